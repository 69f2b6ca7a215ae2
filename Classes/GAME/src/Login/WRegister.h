#pragma once
// The registration window. Stand-in until the login feature is built.
#include <string>

#include "LWindow.h"

class WRegister : public LWindow {
public:
    static WRegister* create();

    // Fills a generated account and registers it (the registration feature builds it).
    void autoRegister();
    // Puts the stored SMS code into the code input box.
    void setRegAuthCode(LControl* sender);

    // SMS registration code, filled by the host natives.
    std::string m_sRegAuthCode;
    // Set by a successful registration: one automatic quick game after login.
    static bool s_bAutoQuickStart;
};
