#pragma once
// The application object: the life-cycle hooks (launch, background, foreground), the host
// operations the rest of the client uses and the launch-argument text.
// Text results come from the host bridge (see GameTool) and stay valid at least until the
// end of the current frame; null stands for none. Main thread only.
#include <optional>
#include <string>

#include "engine/Types.h"

class GameApplication {
public:
    // The one application object.
    static GameApplication* getInstance();
    virtual ~GameApplication() = default;

    // ---- life cycle --------------------------------------------------------------------------
    // View and design resolution, window fit rates, 1/30 s frames, random seed, every message
    // factory, then the splash scene. True.
    virtual bool applicationDidFinishLaunching();
    // Frame loop stopped, then the current scene's pauseSound.
    virtual void applicationDidEnterBackground();
    // With launch arguments (and the splash scene gone) logs in again through the login scene;
    // then the frame loop starts again and the current scene's resumeSound runs.
    virtual void applicationWillEnterForeground();
    // "&"-separated launch text from another app: with more than 5 pieces it becomes the
    // "|"-joined launch arguments and, unless the splash scene is current, a new login.
    virtual void launchedFromOtherApp(const char* text);

    // Design size for a frame: 960 wide, 720 / 640 / 540 high as width / height (in single
    // precision) is below 1.4, below 1.6375, or above; 960 x 540 for a frame not positive.
    static engine::Size designResolutionFor(float frameWidth, float frameHeight);
    static constexpr float kDesignWidth = 960;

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
    // The engine's platform code as the web services know it: 3, Android.
    int getTargetPlatform() const { return 3; }
    bool canOpenApp(const char* package);
    // Starts the app (no download address) or downloads it.
    bool openApp(const char* name, const char* package, const char* downloadAddress, const char* params);
    bool startDownload(const char* title, const char* text, const char* address);
    void UmengPageStart(const char* page);
    void UmengPageEnd(const char* page);
    void createShortcut();

private:
    GameApplication() = default;
    // Closes the connection and starts the login again with the current launch arguments.
    void loginAgain();

    std::optional<std::string> args_;
};
