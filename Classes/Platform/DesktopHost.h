#pragma once
// The host bridge of the desktop program. Answers come from the command line
// (--channel, --device-id, --args "<launch text>", --net-type, --imsi, --provider,
// --version-name, --version-build, --battery), else from the settings store
// ("host.channel", "host.deviceId", "host.args", "host.netType", "host.imsi",
// "host.provider", "host.versionName", "host.versionBuild", "host.battery"), else as a
// host that lacks the method. What only a phone can do (text messages, calls, other apps,
// shortcuts, shares, login and payment kits, web pages) is logged and answered as missing.
#include <optional>
#include <string>

#include "HostBridge.h"

class DesktopHost : public HostBridge {
public:
    struct Options {
        std::optional<std::string> channel;
        std::optional<std::string> deviceId;
        std::optional<std::string> args;
        std::optional<std::string> imsi;
        std::optional<std::string> provider;
        std::optional<std::string> versionName;
        std::optional<int> netType;
        std::optional<int> versionBuild;
        std::optional<int> battery;
    };

    // The process-wide desktop host (the default bridge).
    static DesktopHost* shared();

    // Replaces the shared host's options with those on the command line ("--name value" or
    // "--name=value") and removes them from argv, keeping the rest in order; argv[result]
    // becomes null. Returns the new argc. A bad or missing value is ignored: it is logged, or
    // with `error` given, the first one is described there instead.
    static int parseOptions(int argc, char** argv, std::string* error = nullptr);

    void setOptions(const Options& options) { options_ = options; }
    const Options& getOptions() const { return options_; }

    Text getChannelName() override;
    Text getStartParams() override;
    bool startGameCenter(const char* params) override;
    bool sendSMS(const char* number, const char* text) override;
    bool callTel(const char* number) override;
    Text getIMSI() override;
    Text getDeviceId() override;
    Text getProviderName() override;
    Text getVersionName() override;
    int getVersionBuild() override;
    int getBatteryLevel() override;
    int getNetType() override;
    int checkApp(const char* package) override;
    bool startOtherApp(const char* package, const char* activity, const char* params) override;
    bool startDownLoad(const char* title, const char* text, const char* address) override;
    int openOtherApp(const char* a, const char* b, const char* c, const char* d) override;
    void onPageStart(const char* page) override;
    void onPageEnd(const char* page) override;
    void installShortcut() override;
    void shareToQQ(const char* a, const char* b, const char* c, const char* d, const char* e) override;
    void WebBrowser(const char* address, const char* title, bool flag) override;
    Text getPhoneNum() override;
    void callVoid(const char* method, const std::vector<const char*>& args) override;
    // No payment kits here: missing, logged by name only.
    KitAnswer callKit(const char* className, const char* method, const char* signature,
                      const std::vector<const char*>& args, bool flag) override;
    void openUrl(const char* address) override;

private:
    Text text(const std::optional<std::string>& option, const char* settingKey, const Text& fallback) const;
    int number(const std::optional<int>& option, const char* settingKey, int fallback) const;

    Options options_;
};
