#pragma once
// The recharge shop window. Stand-in until the shop is built: the fields and operations the
// host natives and the shared windows reach.
#include <string>

#include "LWindow.h"

class WShop : public LWindow {
public:
    static WShop* create();

    // Whether the build can sell (through the channel of the key, or any without one).
    static bool hasShopChannel(const char* key = nullptr);
    // Hides the shop again after a purchase started in quick mode.
    void doQuickPayFinish();
    // Logs the stored payment result, then doQuickPayFinish.
    void onPayResponse(LControl* sender);
    // Puts the stored carrier-billing code into the code input box.
    void setCMCCAuthCode(LControl* sender);
    // Asks which once-only purchase bonuses the player has used (the shop feature sends it).
    void httpRequestForBuyState(int kind, const char* channelKey) { (void)kind, (void)channelKey; }
    // The gold and second-currency captions.
    void setGoldCaption(const char*) {}
    void setDiamondCaption(const char*) {}

    // Carrier-billing SMS code and payment result, filled by the host natives.
    std::string m_sCMCCAuthCode;
    int m_nPayResult = 0;
};
