#pragma once
// Balances take changes from the wire; a hostile or broken value never wraps one round.
#include <cstdint>

inline int32_t addChange(int32_t value, long long change) {
    long long sum = static_cast<long long>(value) + change;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}
