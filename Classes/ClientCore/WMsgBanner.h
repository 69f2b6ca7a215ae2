#pragma once
// The scrolling banner. Stand-in until it is built: it keeps the messages queued on it.
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"

class WMsgBanner : public LWindow {
public:
    static WMsgBanner* create() { return createHeld<WMsgBanner>(); }
    void addMsg(const std::string& text) { m_vMsgs.push_back(text); }
    void clearMsg() { m_vMsgs.clear(); }
    std::vector<std::string> m_vMsgs;
};
