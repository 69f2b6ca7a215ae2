#pragma once
// Goods of a pay channel, as the quick-payment offers read them.
#include <cstdint>
#include <string>

struct PAYSHOPITEM {
    int id = 0;
    std::string name;
    // Price in fen.
    int32_t price = 0;
    std::string desc;
    std::string picPath;
    int gold = 0;
    // Second-currency amount.
    int diamond = 0;
};
