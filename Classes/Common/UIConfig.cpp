/*
 * Loads three property-list dictionaries on demand and fills one settings object from the
 * key-value store, the host application and the channel configuration. The layout depends on the
 * config dictionary, whose web origin completes the layout's marked texts, so sharedDict() may
 * load config first. singeton() runs loadSetupParams() once, and that reads both dictionaries. The
 * maps are static and refilled in place: a pointer to a whole map survives a reload, but a pointer
 * to a section inside it does not.
 */
#include "UIConfig.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GameApplication.h"
#include "LControl.h"
#include "LayoutMisses.h"
#include "StringUtil.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/UserDefault.h"

namespace {

const int kGameId = 53;
const char* const kFallbackChannel = "68tqv";

struct Dictionary {
    engine::ValueMap map;
    bool loaded = false;
    // A file not found or unreadable is read again once the search paths change (a host may
    // set the resource root after loading the library): the failure is not kept for the run.
    bool failed = false;
    unsigned searchGeneration = 0;
    // A failed load is tried again only when the search generation differs from the one noted at
    // the last attempt, so a missing file is not searched for on every call. A dictionary that
    // loaded well is kept even if the search paths change.
    bool needsLoad() const {
        return !loaded || (failed && searchGeneration != engine::FileUtils::getInstance()->getSearchGeneration());
    }
};

// Built on first use, so it is ready whichever caller comes first.
Dictionary& layoutDictionary() {
    static Dictionary d;
    return d;
}

Dictionary& configDictionary() {
    static Dictionary d;
    return d;
}

std::string& configFile() {
    static std::string file = "config.plist";
    return file;
}

Dictionary& singleDictionary() {
    static Dictionary d;
    return d;
}

// name: what the misses of lookups in it are recorded under.
void load(Dictionary& d, const char* file, const char* name) {
    // Marked as loaded and failed up front: both early returns below then leave the dictionary
    // empty but open to a later retry, and only a non-empty result clears failed at the end.
    d.loaded = true;
    d.failed = true;
    d.searchGeneration = engine::FileUtils::getInstance()->getSearchGeneration();
    d.map.clear();
    LayoutMisses::nameRoot(&d.map, name);
    std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        engine::log("UIConfig: %s not found; using an empty dictionary", file);
        return;
    }
    d.map = engine::loadPlistDictionary(path);
    if (d.map.empty()) {
        engine::log("UIConfig: %s is empty or unreadable; using an empty dictionary", file);
        return;
    }
    d.failed = false;
}

// Texts that start with the mark are addresses under the web origin that config.plist names
// under "web": they are completed once, when the file is read, so --config moves them all.
const char* const kWebMark = "{web}";

// Walks nested dictionaries and lists and rewrites matching texts in place; keys and other value
// types stay as they are. With an origin O, the text "{web}/a" becomes O followed by "/a".
void completeWebAddresses(engine::Value& v, const std::string& origin, int& unresolved) {
    switch (v.getType()) {
    case engine::Value::Type::MAP:
        for (auto& entry : v.asValueMap()) completeWebAddresses(entry.second, origin, unresolved);
        break;
    case engine::Value::Type::VECTOR:
        for (engine::Value& item : v.asValueVector()) completeWebAddresses(item, origin, unresolved);
        break;
    case engine::Value::Type::STRING: {
        std::string s = v.asString();
        // The comparison covers only the first five characters; a shorter text simply does not
        // match.
        if (s.compare(0, std::strlen(kWebMark), kWebMark) != 0) break;
        if (origin.empty()) {
            // The text keeps its mark and is only counted, so the caller can log one line per file
            // instead of one per address.
            ++unresolved;
            break;
        }
        v = origin + s.substr(std::strlen(kWebMark));
        break;
    }
    default:
        break;
    }
}

// The origin without a closing slash ("http://127.0.0.1:9180"); empty when not a text.
std::string webOriginOf(const engine::ValueMap& config) {
    auto it = config.find("web");
    if (it == config.end() || it->second.getType() != engine::Value::Type::STRING) return std::string();
    std::string origin = it->second.asString();
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    return origin;
}

void completeWebAddresses(engine::ValueMap& map, const std::string& origin, const char* file) {
    int unresolved = 0;
    for (auto& entry : map) completeWebAddresses(entry.second, origin, unresolved);
    if (unresolved > 0)
        engine::log("UIConfig: %d addresses in %s need the web origin, which config.plist does not name under \"web\"",
                    unresolved, file);
}

// A sub-dictionary, or null when missing or not a dictionary.
const engine::ValueMap* section(const engine::ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    if (it == map.end() || it->second.getType() != engine::Value::Type::MAP) return nullptr;
    return &it->second.asValueMap();
}

// Tells a missing key from an empty text, which text() reports alike; loadSetupParams() needs the
// difference to keep its defaults.
bool has(const engine::ValueMap& map, const char* key) { return map.find(key) != map.end(); }

// A missing key reads as an empty text.
std::string text(const engine::ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second.asString();
}

// A missing key reads as 0; a text as its leading decimal number ("true" is 0).
int integer(const engine::ValueMap& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end()) return 0;
    if (it->second.getType() != engine::Value::Type::STRING) return it->second.asInt();
    std::string s = it->second.asString();
    long v = std::strtol(s.c_str(), nullptr, 10);
    // On platforms where long is wider than int, a large number would otherwise change its value
    // in the cast.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// format must hold exactly one %d: "Shortcut%d" becomes "Shortcut53". Keys longer than 63
// characters would be cut.
std::string keyWithGameId(const char* format) {
    char key[64];
    std::snprintf(key, sizeof key, format, kGameId);
    return key;
}

} // namespace

// These two values stand unless the channel's section has the keys "myName" and "homepage".
UIConfig::UIConfig() : myName("青石湾"), homepage("http://m.qingshiwan.example/") {}

UIConfig* UIConfig::singeton() {
    // loadSetupParams() gets the object as an argument and must not call singeton(), directly or
    // through others: that would re-enter this initialiser before it has finished.
    static UIConfig* instance = [] {
        auto* config = new UIConfig();
        loadSetupParams(config);
        return config;
    }();
    return instance;
}

const char* UIConfig::layoutFileForFrame(float width, float height) {
    // Written as negated comparisons so that a NaN size also takes the default and the division
    // never sees a zero height.
    if (!(width > 0) || !(height > 0)) return "iphone.plist";
    float ratio = width / height;
    // For example, 1024x768 is 1.33 and takes the iPad file, 960x640 is 1.5 and takes the iPhone 4
    // file, 1136x640 is 1.775 and takes the last one.
    if (ratio < 1.4) return "ipad.plist";
    if (ratio < 1.6375) return "iphone4.plist";
    return "iphone.plist";
}

engine::ValueMap* UIConfig::sharedDict() {
    Dictionary& d = layoutDictionary();
    if (d.needsLoad()) {
        // The frame is measured only when a load is due, so a later change of shape does not
        // switch the layout file.
        engine::Size frame = engine::Director::getInstance()->getView()->getFrameSize();
        const char* file = layoutFileForFrame(frame.width, frame.height);
        if (frame.width > 0 && frame.height > 0) {
            float ratio = frame.width / frame.height;
            engine::log("屏幕分辨率：%.0fX%.0f，比率：%f,配置文件：%s", static_cast<double>(frame.width),
                        static_cast<double>(frame.height), static_cast<double>(ratio), file);
        }
        load(d, file, "layout");
        // Must follow each load, since a fresh map holds the marks again. webOrigin() may itself
        // load the config dictionary here.
        completeWebAddresses(d.map, webOrigin(), file);
    }
    return &d.map;
}

engine::ValueMap* UIConfig::sharedConfig() {
    Dictionary& d = configDictionary();
    if (d.needsLoad()) {
        load(d, configFile().c_str(), "config");
        // The origin is taken as a copy before the walk starts to rewrite texts in the same map.
        completeWebAddresses(d.map, webOriginOf(d.map), configFile().c_str());
    }
    return &d.map;
}

std::string UIConfig::webOrigin() { return webOriginOf(*sharedConfig()); }

void UIConfig::setConfigFile(const std::string& file) {
    configFile() = file.empty() ? std::string("config.plist") : file;
    // Makes the next sharedConfig() read the new file. A layout already loaded keeps the origin it
    // was completed with, so the file has to be named before the first sharedDict().
    configDictionary().loaded = false;
}

std::string UIConfig::configText(const char* sectionName, const char* key) {
    const engine::ValueMap* found = LControl::getSectionByKey(sharedConfig(), sectionName);
    if (!found) return std::string();
    LayoutMisses::keyLookup(found, key);
    auto value = found->find(key);
    if (value == found->end() || value->second.getType() != engine::Value::Type::STRING) return std::string();
    return value->second.asString();
}

engine::ValueMap* UIConfig::singleConfig() {
    Dictionary& d = singleDictionary();
    // No web completion here: a text in this file that starts with the mark keeps it.
    if (d.needsLoad()) load(d, "single.plist", "single");
    return &d.map;
}

void UIConfig::reloadDictionariesForTest() {
    for (auto [d, name] : {std::pair{&layoutDictionary(), "layout"}, {&configDictionary(), "config"},
                           {&singleDictionary(), "single"}}) {
        // Each map is emptied at once, so a pointer already handed out sees no entries until the
        // matching accessor is called again.
        d->loaded = false;
        d->map.clear();
        LayoutMisses::nameRoot(&d->map, name);
    }
}

bool UIConfig::readBool(const char* key, bool defaultValue) {
    return engine::UserDefault::getInstance()->getBoolForKey(key, defaultValue);
}

void UIConfig::writeBool(const char* key, bool value) { engine::UserDefault::getInstance()->setBoolForKey(key, value); }

int UIConfig::readInt(const char* key, int defaultValue) {
    return engine::UserDefault::getInstance()->getIntegerForKey(key, defaultValue);
}

void UIConfig::writeInt(const char* key, int value) { engine::UserDefault::getInstance()->setIntegerForKey(key, value); }

std::string UIConfig::readStr(const char* key, const std::string& defaultValue) {
    return engine::UserDefault::getInstance()->getStringForKey(key, defaultValue);
}

void UIConfig::writeStr(const char* key, const std::string& value) {
    engine::UserDefault::getInstance()->setStringForKey(key, value);
}

float UIConfig::readFloat(const char* key, float defaultValue) {
    return engine::UserDefault::getInstance()->getFloatForKey(key, defaultValue);
}

void UIConfig::writeFloat(const char* key, float value) {
    engine::UserDefault::getInstance()->setFloatForKey(key, value);
}

void UIConfig::flush() { engine::UserDefault::getInstance()->flush(); }

// The order of the steps matters: the stored volumes must be read before they go to the audio
// engine, and verType from the channel section decides both the shortcut and the default of
// closeTheCasino.
void UIConfig::loadSetupParams(UIConfig* c) {
    if (!c) return;
    // 1-3: general settings.
    c->autoReconnect = readBool("AutoReconnect", true);
    c->playBgm = readBool("PlayBgm", true);
    c->playEffect = readBool("PlayEffect", true);
    c->functionPrompt = readBool("FunctionPrompt", true);
    LControl::setEnableClickSound(c->playEffect);

    // The key spellings belong to the stored data: with another spelling, values saved earlier
    // would no longer be found and the default would be used.
    c->bgmVolume = readFloat("BgmVolumn", 0.5f);
    c->effectVolume = readFloat("EffectVolumn", 0.8f);
    c->autoLogin = readBool("AutoLogin", true);
    c->guidelines = readBool("Guidelines", true);
    c->canPickGuidelines = readBool("CanPickGuidelines", true);
    c->vibrate = readBool("Vibrat", true);
    c->recvBytes = readInt("RecvBytes", 0);
    c->sendBytes = readInt("SendBytes", 0);
    c->hintOutCard = readInt("hintOutCard", 10);
    c->lastNoticeId = readInt(keyWithGameId("lastNoticeId_%d").c_str(), 0);
    c->lastNoticeTime = readInt("lastNoticeTime", 0);
    c->sPayMoblleNum = readStr("sPayMoblleNum", "");

    LControl::setEnableClickSound(c->playEffect);
    // A negative stored total starts again from 0.
    if (c->recvBytes < 0) c->recvBytes = 0;
    if (c->sendBytes < 0) c->sendBytes = 0;

    // 4: audio.
    engine::Audio::getInstance()->setMusicVolume(c->bgmVolume);
    engine::Audio::getInstance()->setEffectsVolume(c->effectVolume);

    // 5: the host's version.
    GameApplication* app = GameApplication::getInstance();
    c->versionBuild = app->getVersionBuild();
    // A null name leaves the default "1.00" in place.
    if (const char* name = app->getVersionName()) c->versionName = name;

    // 6: channel configuration.
    const engine::ValueMap* update = section(*sharedConfig(), "update");
    // Without this section the channel fields keep their initial values, so verType stays 0 for
    // the steps below.
    if (update) {
        c->officialDownUrl = text(*update, "officialDownUrl");
        c->commonFileUrl = text(*update, "commonFileUrl");
        c->company = text(*update, "company");

        const char* code = app->getChannelName();
        // A null name is replaced first, because a std::string must not be assigned from a null
        // pointer.
        c->channelCode = code ? code : "";
        const engine::ValueMap* channel = section(*update, c->channelCode);
        if (!channel) {
            engine::log("渠道代码“%s”无独立版本配置，转换为：68tqv", c->channelCode.c_str());
            // Code and section change together, so channelCode names the section that is read. If
            // the fallback section is missing too, the code still changes and the channel fields
            // keep their defaults.
            c->channelCode = kFallbackChannel;
            channel = section(*update, kFallbackChannel);
        }
        if (channel) {
            // Only myName and homepage keep their defaults when absent; the other texts become
            // empty.
            if (has(*channel, "myName")) c->myName = text(*channel, "myName");
            c->versionUrl = text(*channel, "versionUrl");
            if (has(*channel, "homepage")) c->homepage = text(*channel, "homepage");
            c->noticeUrl = text(*channel, "noticeUrl");
            c->verType = strToInt(text(*channel, "verType"));
            // Only the number 1 turns this on; the text "true" reads as 0 and leaves it off.
            c->launchGameCenter = integer(*channel, "launchGameCenter") == 1;
            c->mobileRegNum = text(*channel, "mobileRegNum");
            c->channelName = text(*channel, "channelName");
        }
    }

    // 7: scroll-bar picture of the control library.
    if (const engine::ValueMap* box = section(*sharedDict(), "CommonBox")) {
        std::string file = text(*box, "scrollbarfile");
        if (!file.empty()) LControl::setScrollbarFile(file.c_str());
    }

    // 8: a home-screen shortcut, once per installation.
    std::string shortcutKey = keyWithGameId("Shortcut%d");
    if (c->verType != 1 && !readBool(shortcutKey.c_str(), false)) {
        // The flag is stored and flushed before the request, so if the program ends during
        // createShortcut() the next start does not ask for a second shortcut.
        writeBool(shortcutKey.c_str(), true);
        flush();
        app->createShortcut();
    }

    // 9.
    c->closeTheCasino = readBool("closeTheCasino", c->verType == 3);
}

bool UIConfig::isHaveMatch() const {
    // Looked up in the dictionary on each call, so a reloaded config takes effect here; a missing
    // section gives false.
    const engine::ValueMap* other = section(*sharedConfig(), "other");
    return other && integer(*other, "haveMatch") == 1;
}

bool UIConfig::isHallTop() const {
    const engine::ValueMap* other = section(*sharedConfig(), "other");
    return other && integer(*other, "hallTop") == 1;
}

// To keep the level for the next start, the caller must also store it under "BgmVolumn", the key
// loadSetupParams() reads.
void UIConfig::setBgmVolumn(float volume) {
    bgmVolume = volume;
    engine::Audio::getInstance()->setMusicVolume(volume);
}

// The matching stored key is "EffectVolumn".
void UIConfig::setEffectsVolumn(float volume) {
    effectVolume = volume;
    engine::Audio::getInstance()->setEffectsVolume(volume);
}
