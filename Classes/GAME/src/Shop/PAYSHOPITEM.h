#pragma once
// One pay channel of the recharge shop and one of its goods. The shop owns both for the run.
#include <cstdint>
#include <string>
#include <vector>

struct PAYSHOPITEM {
    int id = 0;
    std::string name;
    // Price in fen.
    int32_t price = 0;
    // Rich-text markup.
    std::string desc;
    // The shop's picture folder followed by the picture name; empty for none.
    std::string picPath;
    int gold = 0;
    // Second-currency amount.
    int diamond = 0;
    // Listed in the shop window; hidden goods can still be bought through quick payment.
    bool show = false;
};

struct PAYCHANNEL {
    int id = 0;
    // The channel's identity: request tags, quick-pay configuration, carrier lists.
    std::string key;
    std::string m_sName;
    // The goods feed; empty when the goods come from the configuration or there are none.
    std::string goodsUrl;
    std::string softCode;
    std::string keys;
    // Empty for web and carrier channels.
    std::string m_sJniClassName;
    // The kit's pay method, or with no class the web pay address format.
    std::string jniMethod;
    std::string initMethod;
    std::string upFile;
    std::string downFile;
    std::string createOrderUrl;
    // 0 not loaded, 1 loaded, 2 feed asked and not answered, 3 asking failed.
    uint8_t loadState = 0;
    std::vector<PAYSHOPITEM*> goods;
};
