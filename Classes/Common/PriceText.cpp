/*
 * Formats by integer division, so no cent is rounded; the unsigned magnitude also covers the
 * lowest long long.
 */
#include "PriceText.h"

#include <cstdio>

std::string yuanText(long long fen) {
    unsigned long long magnitude = fen < 0 ? 0ULL - static_cast<unsigned long long>(fen) : static_cast<unsigned long long>(fen);
    char text[32];
    std::snprintf(text, sizeof text, "%s%llu.%02llu", fen < 0 ? "-" : "", magnitude / 100, magnitude % 100);
    return text;
}
