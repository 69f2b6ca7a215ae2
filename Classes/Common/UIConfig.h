#pragma once
// The client's settings object: the three configuration dictionaries, typed reads and
// writes of the engine's key-value store, and an in-memory copy of the general settings,
// the host's version and channel and the channel's configuration, read once at first use.
#include <string>

#include "engine/Value.h"

// Scheme and host of the channel web-login service (a build setting).
#ifndef BULL_CHANNEL_LOGIN_URL
#define BULL_CHANNEL_LOGIN_URL "http://127.0.0.1:9180"
#endif

class UIConfig {
public:
    // The one object; constructed and filled by loadSetupParams on first use, never destroyed.
    static UIConfig* singeton();

    // The layout dictionary of the screen's shape ("ipad.plist", "iphone4.plist" or
    // "iphone.plist"), "config.plist" and "single.plist". Loaded on the first call and kept
    // for the whole run: never null, empty (with a log line) when the file is missing or broken.
    static engine::ValueMap* sharedDict();
    static engine::ValueMap* sharedConfig();
    static engine::ValueMap* singleConfig();
    // The file sharedConfig() reads: "config.plist" through the search paths unless another
    // is named (the desktop runner's --config) before the first read; empty restores it.
    static void setConfigFile(const std::string& file);
    // The web services' origin, config.plist's "web" without a closing slash. Texts in the
    // layout and in config.plist that start with "{web}" are read with it in its place.
    static std::string webOrigin();
    // The text under key in the named section of "config.plist"; empty when the section, the
    // key or a text there is missing.
    static std::string configText(const char* section, const char* key);

    // Layout file for a frame size: "ipad.plist" below 1.4, "iphone4.plist" below 1.6375,
    // else (also for a frame that is not positive) "iphone.plist".
    static const char* layoutFileForFrame(float width, float height);

    // Typed reads (stored value or the default) and writes (memory only until flush()).
    static bool readBool(const char* key, bool defaultValue);
    static void writeBool(const char* key, bool value);
    static int readInt(const char* key, int defaultValue);
    static void writeInt(const char* key, int value);
    static std::string readStr(const char* key, const std::string& defaultValue);
    static void writeStr(const char* key, const std::string& value);
    static float readFloat(const char* key, float defaultValue);
    static void writeFloat(const char* key, float value);
    // Writes the settings store to the device.
    static void flush();

    // The first read of settings, host answers and channel configuration.
    static void loadSetupParams(UIConfig* config);

    // "other" section of "config.plist": true only for the integer value 1.
    bool isHaveMatch() const;
    bool isHallTop() const;

    // Adds the bytes exchanged since its last call to sendBytes/recvBytes and stores them.
    // Defined with the connection manager, whose running totals it reads.
    void saveNetBytes();

    // Set the field and the audio engine's volume at once; the settings store is not written.
    void setBgmVolumn(float volume);
    void setEffectsVolumn(float volume);

    // Tests only: forget the loaded dictionaries so that the next call reads the files again.
    // The pointers handed out stay valid (the same maps are refilled).
    static void reloadDictionariesForTest();

    UIConfig();

    // Settings store ("AutoReconnect", "PlayBgm", ...).
    bool autoReconnect = true;
    bool playBgm = true;
    bool playEffect = true;
    float bgmVolume = 0.5f;
    float effectVolume = 0.8f;
    bool vibrate = true;
    bool functionPrompt = true;
    int sendBytes = 0;
    int recvBytes = 0;
    bool autoLogin = true;
    bool guidelines = true;
    bool canPickGuidelines = true;
    int hintOutCard = 10;
    int lastNoticeId = 0;
    int lastNoticeTime = 0;
    // Host.
    int versionBuild = 0;
    std::string versionName = "1.00";
    // Channel section and "update".
    std::string versionUrl;
    std::string myName;
    std::string homepage;
    std::string noticeUrl;
    std::string commonFileUrl;
    std::string mobileRegNum;
    std::string sPayMoblleNum;
    std::string company;
    std::string channelName;
    std::string channelCode;
    std::string officialDownUrl;
    // Filled by the login scene from the version reply.
    std::string payList;
    int verType = 0;
    bool launchGameCenter = false;
    bool closeTheCasino = false;
    bool storeReview = false;
    bool showGuidelines = false;
    // The channel web-login service's base address.
    std::string channelLoginUrl = BULL_CHANNEL_LOGIN_URL;
};
