#pragma once
// Prices arrive in fen; every payment prompt shows them as yuan with two decimals.
#include <string>

// 199 -> "1.99", 600 -> "6.00", -5 -> "-0.05".
std::string yuanText(long long fen);
