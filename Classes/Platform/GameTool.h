#pragma once
// The static calls into the host's tool class GameTool, through the host bridge. A missing
// host method gives its default (see HostBridge). Text results are owned by the bridge and
// stay valid at least until the end of the current frame (the next 63 text answers);
// callers copy what they keep. Null stands for none. Main thread only.
#include <vector>

#include "HostBridge.h"

class GameTool {
public:
    static const char* getChannelName();
    static const char* getStartParams();
    static bool startGameCenter(const char* params);
    static bool sendSMS(const char* number, const char* text);
    static bool callTel(const char* number);
    static const char* getIMSI();
    static const char* getDeviceId();
    static const char* getProviderName();
    static const char* getVersionName();
    static int getVersionBuild();
    static int getBatteryLevel();
    static int getNetType();
    static int checkApp(const char* package);
    static bool startOtherApp(const char* package, const char* activity, const char* params);
    static bool startDownLoad(const char* title, const char* text, const char* address);
    static int openOtherApp(const char* a, const char* b, const char* c, const char* d);
    static void onPageStart(const char* page);
    static void onPageEnd(const char* page);
    static void installShortcut();
    static void shareToQQ(const char* a, const char* b, const char* c, const char* d, const char* e);

    // Channel login kits (platform types 4 to 7) and their account calls.
    static void login360();
    static void loginBaidu();
    static void loginQifan();
    static void loginAndGame();
    static void switchAccount360();
    static void switchAccountBaidu();
    static void quitAccount360();
    static void andGameOutGame();
    // In-app web page: the address first, then its title.
    static void WebBrowser(const char* address, const char* title, bool flag);
    static const char* getPhoneNum();
    // Carrier billing.
    static void smsUnicom(const char* text);
    // A payment kit's static method named by the configuration (class, method, signature):
    // texts in, nothing or a boolean out (flag). found false: the class or method is missing.
    static HostBridge::KitAnswer callKit(const char* className, const char* method, const char* signature,
                                         const std::vector<const char*>& args, bool flag);

    // The bridge's copy of a text answer (null for none).
    static const char* keepText(const HostBridge::Text& text);
};
