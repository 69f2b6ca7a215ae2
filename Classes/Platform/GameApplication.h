#pragma once
// The application object. Here: the host operations the rest of the client uses and the
// launch-argument text; the start-up hooks come with the start-up code.
// Text results come from the host bridge (see GameTool) and stay valid at least until the
// end of the current frame; null stands for none. Main thread only.
#include <optional>
#include <string>

class GameApplication {
public:
    // The one application object.
    static GameApplication* getInstance();

    // Replaces the launch-argument text with a copy (null: no text).
    void setArgs(const char* text);
    // The launch-argument text; asks the host (getStartParams) when it is absent or empty
    // and keeps the answer. Null when the host answered none.
    const char* getArgs();

    void openUrl(const char* address);
    bool launchGameCenter(const char* params);
    const char* getChannelName();
    bool sendSMS(const char* number, const char* text);
    bool callTel(const char* number);
    const char* getIMSI();
    const char* getIMEI();
    const char* getProviderName();
    const char* getVersionName();
    int getVersionBuild();
    // The host's percent / 100: 0.0 to 1.0.
    float getBatteryLevel();
    bool isWiFiEnabled() const { return true; }
    bool is3GEnabled() const { return true; }
    // The host's network type code.
    int getNetState();
    bool canOpenApp(const char* package);
    // Starts the app (no download address) or downloads it.
    bool openApp(const char* name, const char* package, const char* downloadAddress, const char* params);
    bool startDownload(const char* title, const char* text, const char* address);
    void UmengPageStart(const char* page);
    void UmengPageEnd(const char* page);
    void createShortcut();

private:
    GameApplication() = default;

    std::optional<std::string> args_;
};
