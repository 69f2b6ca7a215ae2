#pragma once
// The recharge shop window. Stand-in until the shop is built: the fields and operations the
// host natives reach.
#include <string>

#include "LWindow.h"

class WShop : public LWindow {
public:
    static WShop* create();

    // Hides the shop again after a purchase started in quick mode.
    void doQuickPayFinish();
    // Logs the stored payment result, then doQuickPayFinish.
    void onPayResponse(LControl* sender);
    // Puts the stored carrier-billing code into the code input box.
    void setCMCCAuthCode(LControl* sender);

    // Carrier-billing SMS code and payment result, filled by the host natives.
    std::string m_sCMCCAuthCode;
    int m_nPayResult = 0;
};
