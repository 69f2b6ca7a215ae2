/*
 * Forwards each static call to the bridge in use and turns its text answers into plain C pointers.
 * The bridge returns texts by value, so keepText copies each into a ring of 64 shared strings
 * whose storage outlives the call. Numbers and booleans pass straight through. Calls without a
 * bridge method of their own go by name through callVoid or callKit.
 */
#include "GameTool.h"

#include <array>
#include <string>

namespace {

// Answers handed out recently; a slot is reused only after 63 further answers.
std::array<std::string, 64> g_texts;
// The slot the next text answer will overwrite; it runs from 0 to 63 and then returns to 0.
size_t g_nextText = 0;

// Looked up on each call and not cached, so a newly installed bridge takes effect with the next
// call.
HostBridge* host() { return HostBridge::current(); }

} // namespace

const char* GameTool::keepText(const HostBridge::Text& text) {
    // A missing answer takes no slot, so it does not shorten the life of earlier texts. An empty
    // text does take one and comes back as "", which callers can tell from null.
    if (!text) return nullptr;
    std::string& slot = g_texts[g_nextText];
    g_nextText = (g_nextText + 1) % g_texts.size();
    // Overwriting the slot ends the life of the pointer handed out for it 64 answers ago. The ring
    // is shared by all text getters, so calls to any of them count.
    slot = *text;
    return slot.c_str();
}

const char* GameTool::getChannelName() { return keepText(host()->getChannelName()); }
const char* GameTool::getStartParams() { return keepText(host()->getStartParams()); }
bool GameTool::startGameCenter(const char* params) { return host()->startGameCenter(params); }
bool GameTool::sendSMS(const char* number, const char* text) { return host()->sendSMS(number, text); }
bool GameTool::callTel(const char* number) { return host()->callTel(number); }
const char* GameTool::getIMSI() { return keepText(host()->getIMSI()); }
const char* GameTool::getDeviceId() { return keepText(host()->getDeviceId()); }
const char* GameTool::getProviderName() { return keepText(host()->getProviderName()); }
const char* GameTool::getVersionName() { return keepText(host()->getVersionName()); }
int GameTool::getVersionBuild() { return host()->getVersionBuild(); }
int GameTool::getBatteryLevel() { return host()->getBatteryLevel(); }
int GameTool::getNetType() { return host()->getNetType(); }
int GameTool::checkApp(const char* package) { return host()->checkApp(package); }

bool GameTool::startOtherApp(const char* package, const char* activity, const char* params) {
    return host()->startOtherApp(package, activity, params);
}

bool GameTool::startDownLoad(const char* title, const char* text, const char* address) {
    return host()->startDownLoad(title, text, address);
}

int GameTool::openOtherApp(const char* a, const char* b, const char* c, const char* d) {
    return host()->openOtherApp(a, b, c, d);
}

void GameTool::onPageStart(const char* page) { host()->onPageStart(page); }
void GameTool::onPageEnd(const char* page) { host()->onPageEnd(page); }
void GameTool::installShortcut() { host()->installShortcut(); }

void GameTool::shareToQQ(const char* a, const char* b, const char* c, const char* d, const char* e) {
    host()->shareToQQ(a, b, c, d, e);
}

// The account calls down to andGameOutGame pass an empty argument list and have no result, so a
// caller cannot tell here whether the host has the method.
void GameTool::login360() { host()->callVoid("login360", {}); }
void GameTool::loginBaidu() { host()->callVoid("loginBaidu", {}); }
void GameTool::loginQifan() { host()->callVoid("loginQifan", {}); }
void GameTool::loginAndGame() { host()->callVoid("loginAndGame", {}); }
void GameTool::switchAccount360() { host()->callVoid("switchAccount360", {}); }
void GameTool::switchAccountBaidu() { host()->callVoid("switchAccountBaidu", {}); }
void GameTool::quitAccount360() { host()->callVoid("quitAccount360", {}); }
void GameTool::andGameOutGame() { host()->callVoid("andGameOutGame", {}); }

void GameTool::WebBrowser(const char* address, const char* title, bool flag) {
    host()->WebBrowser(address, title, flag);
}

const char* GameTool::getPhoneNum() { return keepText(host()->getPhoneNum()); }
// The braces make a list of one argument; a null text stays in it as a null element.
void GameTool::smsUnicom(const char* text) { host()->callVoid("smsUnicom", {text}); }

HostBridge::KitAnswer GameTool::callKit(const char* className, const char* method, const char* signature,
                                        const std::vector<const char*>& args, bool flag) {
    // An unusable name is answered like a missing method, without asking the host. An empty
    // signature is let through; only null is refused. Callers need found to tell a missing method
    // from one that answered false.
    if (!className || !*className || !method || !*method || !signature) return HostBridge::KitAnswer{};
    return host()->callKit(className, method, signature, args, flag);
}
