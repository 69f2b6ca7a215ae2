#pragma once
// The one bridge from the core to the host (the phone's Java host, or the desktop runner):
// the static methods of the host's tool class GameTool and the host activity's openUrl.
// Every operation of this base answers the way a host that lacks the method answers, so an
// implementation overrides what it can do and falls back to these for the rest.
// Text arguments may be null (passed on as none). Main thread only.
#include <optional>
#include <string>
#include <vector>

class HostBridge {
public:
    // A text answer; std::nullopt when the host answered none.
    using Text = std::optional<std::string>;

    virtual ~HostBridge() = default;

    virtual Text getChannelName() { return std::string("68tqv"); }
    virtual Text getStartParams() { return std::string(); }
    virtual bool startGameCenter(const char* /*params*/) { return false; }
    virtual bool sendSMS(const char* /*number*/, const char* /*text*/) { return false; }
    virtual bool callTel(const char* /*number*/) { return false; }
    virtual Text getIMSI() { return std::nullopt; }
    virtual Text getDeviceId() { return std::nullopt; }
    virtual Text getProviderName() { return std::string("未知"); }
    virtual Text getVersionName() { return std::string("1.00"); }
    virtual int getVersionBuild() { return 0; }
    // Percent, 0 to 100.
    virtual int getBatteryLevel() { return 0; }
    virtual int getNetType() { return 0; }
    virtual int checkApp(const char* /*package*/) { return 0; }
    virtual bool startOtherApp(const char* /*package*/, const char* /*activity*/, const char* /*params*/) {
        return false;
    }
    virtual bool startDownLoad(const char* /*title*/, const char* /*text*/, const char* /*address*/) {
        return false;
    }
    virtual int openOtherApp(const char*, const char*, const char*, const char*) { return 0; }
    virtual void onPageStart(const char* /*page*/) {}
    virtual void onPageEnd(const char* /*page*/) {}
    virtual void installShortcut() {}
    virtual void shareToQQ(const char*, const char*, const char*, const char*, const char*) {}
    // In-app web page (address, title, flag).
    virtual void WebBrowser(const char* /*address*/, const char* /*title*/, bool /*flag*/) {}
    virtual Text getPhoneNum() { return std::nullopt; }
    // Other GameTool statics taking only texts and answering nothing: the channel login kits
    // (no arguments), carrier billing, the payment kits whose names come from the configuration.
    virtual void callVoid(const char* /*method*/, const std::vector<const char*>& /*args*/) {}

    // A payment kit's static method, by class ("a/b/Kit"), name and signature, with text
    // arguments; either no result or a boolean one (flag). found is false when the class or the
    // method is missing (the call is skipped); value is the boolean answer.
    struct KitAnswer {
        bool found = false;
        bool value = false;
    };
    virtual KitAnswer callKit(const char* /*className*/, const char* /*method*/, const char* /*signature*/,
                              const std::vector<const char*>& /*args*/, bool /*flag*/) {
        return KitAnswer{};
    }

    // The host activity's static openUrl.
    virtual void openUrl(const char* /*address*/) {}

    // The 32-byte key that protects stored passwords; none when it cannot be had. The base
    // keeps it in a file readable by the user only, made at random on first use, in the key
    // folder (outside the writable directory).
    virtual std::optional<std::vector<unsigned char>> protectedKey();
    // The key folder; empty restores the default (the user's configuration folder).
    static void setKeyDir(const std::string& dir);
    static std::string keyDir();

    // The bridge in use: the installed one, else the desktop host. Never null.
    static HostBridge* current();
    // Installs a bridge (not owned; it must outlive its use); null goes back to the desktop host.
    static void install(HostBridge* bridge);
};
