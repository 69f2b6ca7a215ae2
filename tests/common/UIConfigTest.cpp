/*
 * Checks how UIConfig builds its settings from stored user values, answers of the host and the
 * sections of config.plist, and how it picks a layout file for the screen. The fixture redirects
 * the writable path and, where a test needs its own files, the resource root to temporary folders.
 * UIConfig keeps its two dictionaries in shared state and fills them on first use, so a change of
 * root or files takes effect only after reloadDictionariesForTest(). The last test works without
 * the fixture and checks how the {web} prefix is replaced in both files.
 */
#include <gtest/gtest.h>

#include <string>

#include "DesktopHost.h"
#include "HostBridge.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "UIConfig.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/UserDefault.h"

using engine::Value;
using engine::ValueMap;

namespace {

// The tail of the log line written when a channel has no section of its own. The channel code
// stands before this text, so counting the tail finds the line for whichever code was asked.
const char* const kFallbackLine = "无独立版本配置，转换为：68tqv";

class UIConfigTest : public ::testing::Test {
protected:
    // The settings store, root, host options and dictionaries are shared by the whole process, so
    // each test starts by resetting them. The root itself is only remembered here: tests that do
    // not call useConfig() read the installed resources.
    void SetUp() override {
        writable.useAsWritablePath();
        oldRoot = engine::FileUtils::getInstance()->getResourceRoot();
        HostBridge::install(nullptr);
        DesktopHost::shared()->setOptions({});
        UIConfig::reloadDictionariesForTest();
    }
    void TearDown() override {
        // The root goes back before the reload, so that the next load does not look in this test's
        // temporary folder.
        engine::FileUtils::getInstance()->setResourceRoot(oldRoot);
        UIConfig::reloadDictionariesForTest();
        DesktopHost::shared()->setOptions({});
    }

    // Serves the given config.plist (and a layout file unless told not to) from a temp folder.
    void useConfig(const ValueMap& config, bool withLayout = true) {
        // A failed ASSERT in this helper returns from the helper only; the calling test carries on
        // with the old root and dictionaries.
        ASSERT_TRUE(engine::writePlistXml(Value(config), resources.file("config.plist")));
        if (withLayout) {
            ValueMap box{{"scrollbarfile", Value("pic/bar.png")}};
            ASSERT_TRUE(engine::writePlistXml(Value(ValueMap{{"CommonBox", Value(box)}}), resources.file("iphone.plist")));
        }
        engine::FileUtils::getInstance()->setResourceRoot(resources.path());
        // Must come after both the writes and the change of root, or a dictionary loaded earlier
        // would still be served.
        UIConfig::reloadDictionariesForTest();
    }
    void useChannel(const char* code) {
        DesktopHost::Options o;
        o.channel = code;
        DesktopHost::shared()->setOptions(o);
    }
    UIConfig loaded() {
        UIConfig c;
        // Loading writes over a freshly constructed object, so a field whose source is missing
        // shows its constructor value.
        UIConfig::loadSetupParams(&c);
        return c;
    }

    support::TempDir writable;
    support::TempDir resources;
    std::string oldRoot;
};

// Builds an "update" section in which company is shared by the channels, while the channel's own
// keys sit one level deeper under its code.
ValueMap updateWith(const std::string& code, const ValueMap& channel) {
    return ValueMap{{"update", Value(ValueMap{{"company", Value("co")}, {code, Value(channel)}})}};
}

} // namespace

TEST_F(UIConfigTest, FreshInstallationReadsEveryDefault) {
    support::LogCapture log;
    UIConfig c = loaded();
    EXPECT_TRUE(c.autoReconnect);
    EXPECT_TRUE(c.playBgm);
    EXPECT_TRUE(c.playEffect);
    EXPECT_FLOAT_EQ(0.5f, c.bgmVolume);
    EXPECT_FLOAT_EQ(0.8f, c.effectVolume);
    EXPECT_TRUE(c.vibrate);
    EXPECT_TRUE(c.functionPrompt);
    EXPECT_EQ(0, c.sendBytes);
    EXPECT_EQ(0, c.recvBytes);
    EXPECT_TRUE(c.autoLogin);
    EXPECT_TRUE(c.guidelines);
    EXPECT_TRUE(c.canPickGuidelines);
    EXPECT_EQ(10, c.hintOutCard);
    EXPECT_EQ(0, c.lastNoticeId);
    EXPECT_EQ(0, c.lastNoticeTime);
    EXPECT_EQ("", c.sPayMoblleNum);
    EXPECT_EQ(0, c.versionBuild);
    EXPECT_EQ("1.00", c.versionName);
    EXPECT_FALSE(c.closeTheCasino);
    // Loading also passes the volumes on to the audio engine; they are not just stored in the
    // object.
    EXPECT_FLOAT_EQ(0.5f, engine::Audio::getInstance()->getMusicVolume());
    EXPECT_FLOAT_EQ(0.8f, engine::Audio::getInstance()->getEffectsVolume());
    // The installed configuration's own channel: no conversion.
    EXPECT_EQ("68tqv", c.channelCode);
    EXPECT_EQ(0u, log.countContaining(kFallbackLine));
    EXPECT_EQ("http://127.0.0.1:9180/version", c.versionUrl);
    EXPECT_EQ(0, c.verType);

    // The shortcut is asked for once per installation, also after a restart.
    EXPECT_EQ(1u, log.countContaining("home-screen shortcut"));
    // Rereading the store drops values that were never flushed, so finding the flag afterwards
    // proves that loading saved it. Without that, each restart would ask for the shortcut again.
    engine::UserDefault::getInstance()->reload();
    EXPECT_TRUE(UIConfig::readBool("Shortcut53", false));
    loaded();
    EXPECT_EQ(1u, log.countContaining("home-screen shortcut"));
}

TEST_F(UIConfigTest, StoredSettingsAndHostAnswersWin) {
    UIConfig::writeBool("PlayBgm", false);
    UIConfig::writeBool("AutoLogin", false);
    // The key is spelt "Volumn" in the store as well. Correcting it in one place would make values
    // saved earlier read as the default.
    UIConfig::writeFloat("BgmVolumn", 0.25f);
    UIConfig::writeInt("RecvBytes", -5);
    UIConfig::writeInt("SendBytes", 77);
    UIConfig::writeInt("lastNoticeId_53", 9);
    UIConfig::writeInt("hintOutCard", 3);
    UIConfig::writeStr("sPayMoblleNum", "10658");
    DesktopHost::Options o;
    o.versionName = "2.3.1";
    o.versionBuild = 42;
    DesktopHost::shared()->setOptions(o);

    UIConfig c = loaded();
    EXPECT_FALSE(c.playBgm);
    EXPECT_FALSE(c.autoLogin);
    EXPECT_FLOAT_EQ(0.25f, c.bgmVolume);
    EXPECT_FLOAT_EQ(0.25f, engine::Audio::getInstance()->getMusicVolume());
    EXPECT_EQ(0, c.recvBytes);  // a negative stored total reads as 0
    EXPECT_EQ(77, c.sendBytes);
    EXPECT_EQ(9, c.lastNoticeId);
    EXPECT_EQ(3, c.hintOutCard);
    EXPECT_EQ("10658", c.sPayMoblleNum);
    EXPECT_EQ("2.3.1", c.versionName);
    EXPECT_EQ(42, c.versionBuild);
}

TEST_F(UIConfigTest, UnknownChannelFallsBackToTheDefaultSection) {
    useChannel("nosuch");
    support::LogCapture log;
    UIConfig c = loaded();
    EXPECT_EQ(1u, log.countContaining("渠道代码“nosuch”无独立版本配置，转换为：68tqv"));
    // The code itself is replaced, not only the section looked up, so later readers of channelCode
    // see the fallback and not "nosuch".
    EXPECT_EQ("68tqv", c.channelCode);
    EXPECT_EQ("http://127.0.0.1:9180/version", c.versionUrl);
    EXPECT_EQ("http://127.0.0.1:9180/notice", c.noticeUrl);
    EXPECT_EQ("http://127.0.0.1:9180/download/bullclient.apk", c.officialDownUrl);
}

TEST_F(UIConfigTest, ChannelSectionValues) {
    // verType is parsed from text: "0x10" is read as hexadecimal 16, and "abc" gives 0.
    // launchGameCenter is on for 1, as text or as a number, but not for "2". Type 3 closes the
    // casino by default, and type 1 asks for no shortcut.
    struct Case { ValueMap channel; int verType; bool gameCenter; bool casinoClosed; bool shortcut; };
    const Case cases[] = {
        {{{"verType", Value("7")}, {"launchGameCenter", Value("1")}}, 7, true, false, true},
        {{{"verType", Value("0x10")}, {"launchGameCenter", Value("2")}}, 16, false, false, true},
        {{{"verType", Value("abc")}}, 0, false, false, true},
        {{{"verType", Value("3")}, {"launchGameCenter", Value(1)}}, 3, true, true, true},
        {{{"verType", Value("1")}}, 1, false, false, false},  // no shortcut for type 1
    };
    for (const Case& k : cases) {
        // Each row gets an empty store. Otherwise the Shortcut53 flag saved by the first row would
        // still be set in the last one, which expects it to be absent.
        support::TempDir store;
        store.useAsWritablePath();
        useConfig(updateWith("abc", k.channel));
        useChannel("abc");
        support::LogCapture log;
        UIConfig c = loaded();
        EXPECT_EQ(k.verType, c.verType);
        EXPECT_EQ(k.gameCenter, c.launchGameCenter);
        EXPECT_EQ(k.casinoClosed, c.closeTheCasino);
        EXPECT_EQ(k.shortcut, UIConfig::readBool("Shortcut53", false)) << k.verType;
        EXPECT_EQ("abc", c.channelCode);
        EXPECT_EQ(0u, log.countContaining(kFallbackLine));
        // Keys the section lacks: empty texts, the product name kept.
        EXPECT_EQ("", c.versionUrl);
        EXPECT_EQ("青石湾", c.myName);
        // This comes from the "update" level, not from the channel's section.
        EXPECT_EQ("co", c.company);
    }
}

TEST_F(UIConfigTest, StoredCasinoSwitchBeatsThePlatformDefault) {
    useConfig(updateWith("abc", {{"verType", Value("3")}}));
    useChannel("abc");
    // Type 3 alone would give true, so the false read below can only come from the store: a stored
    // false counts as an answer, not as a missing value.
    UIConfig::writeBool("closeTheCasino", false);
    EXPECT_FALSE(loaded().closeTheCasino);
}

TEST_F(UIConfigTest, MissingSectionsKeepConstructorValues) {
    // No "update" at all: step 6 is skipped, even the channel code stays empty.
    useConfig({{"other", Value(ValueMap{})}});
    UIConfig c = loaded();
    EXPECT_EQ("", c.channelCode);
    EXPECT_EQ("青石湾", c.myName);
    EXPECT_EQ("http://m.qingshiwan.example/", c.homepage);
    EXPECT_EQ("", c.versionUrl);
    EXPECT_EQ(0, c.verType);

    // "update" without the channel's section or "68tqv": the channel fields stay empty.
    useConfig({{"update", Value(ValueMap{{"officialDownUrl", Value("http://127.0.0.1/d")}})}});
    useChannel("xyz");
    support::LogCapture log;
    c = loaded();
    // The fallback is logged and the code replaced even though "68tqv" has no section here either.
    // Only values directly under "update", such as officialDownUrl, are then filled in.
    EXPECT_EQ(1u, log.countContaining(kFallbackLine));
    EXPECT_EQ("68tqv", c.channelCode);
    EXPECT_EQ("http://127.0.0.1/d", c.officialDownUrl);
    EXPECT_EQ("", c.channelName);
    EXPECT_EQ("青石湾", c.myName);
}

TEST_F(UIConfigTest, MissingOrBrokenFilesGiveEmptyDictionaries) {
    engine::FileUtils::getInstance()->setResourceRoot(resources.path());
    UIConfig::reloadDictionariesForTest();
    // The capture can start after the reload because the files are read on first use, not by the
    // reload itself.
    support::LogCapture log;
    engine::ValueMap* config = UIConfig::sharedConfig();
    ASSERT_NE(nullptr, config);
    EXPECT_TRUE(config->empty());
    EXPECT_EQ(1u, log.countContaining("config.plist"));
    // The second call returns the same map without trying the file again, so a missing file is
    // logged once and not at each access.
    EXPECT_EQ(config, UIConfig::sharedConfig());
    EXPECT_EQ(1u, log.countContaining("config.plist"));
    ASSERT_NE(nullptr, UIConfig::singleConfig());
    EXPECT_TRUE(UIConfig::sharedDict()->empty());

    // The file exists but its XML breaks off after the first key; nothing of it is kept.
    ASSERT_TRUE(resources.write("config.plist", "<plist><dict><key>update</key>"));
    UIConfig::reloadDictionariesForTest();
    EXPECT_TRUE(UIConfig::sharedConfig()->empty());
    // Callers may hold on to this pointer across a reload, but references to entries inside the
    // map do not have that guarantee.
    EXPECT_EQ(config, UIConfig::sharedConfig());  // the same map, refilled
    UIConfig c = loaded();
    EXPECT_EQ("", c.channelCode);
    // Stored settings and their defaults do not depend on config.plist, so they still load when it
    // is broken.
    EXPECT_TRUE(c.playEffect);
}

TEST_F(UIConfigTest, MatchAndHallSwitches) {
    struct Case { ValueMap config; bool match; bool top; };
    const Case cases[] = {
        {{{"other", Value(ValueMap{{"haveMatch", Value("1")}, {"hallTop", Value("1")}})}}, true, true},
        {{{"other", Value(ValueMap{{"haveMatch", Value("true")}, {"hallTop", Value("2")}})}}, false, false},
        {{{"other", Value(ValueMap{{"haveMatch", Value(1)}})}}, true, false},
        {{{"other", Value(ValueMap{})}}, false, false},
        {{{"update", Value(ValueMap{})}}, false, false},
    };
    // One object serves all rows and is never loaded, so both switches must look in the shared
    // dictionary at each call. They are on only for 1, as text or number; "true", "2" and a
    // missing key or section read as off.
    UIConfig c;
    for (const Case& k : cases) {
        useConfig(k.config);
        EXPECT_EQ(k.match, c.isHaveMatch());
        EXPECT_EQ(k.top, c.isHallTop());
    }
}

TEST_F(UIConfigTest, LayoutFileFollowsTheAspectRatio) {
    // A wider frame moves from ipad to iphone4 to iphone. 960 / 640 = 1.5 and 1280 / 800 = 1.6
    // fall in the middle band, and 1.6375 begins the last one. A zero width or height gives no
    // usable ratio and goes to iphone.plist.
    struct Case { float w, h; const char* file; };
    const Case cases[] = {
        {1024, 768, "ipad.plist"},     {1400, 1000, "ipad.plist"},  // 1.39999998 in single precision
        {960, 640, "iphone4.plist"},   {1280, 800, "iphone4.plist"},
        {1310, 800, "iphone.plist"},   // 1.63750005, not below 1.6375
        {800, 480, "iphone.plist"},    {1920, 1080, "iphone.plist"},
        {0, 0, "iphone.plist"},        {1024, 0, "iphone.plist"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.file, UIConfig::layoutFileForFrame(c.w, c.h)) << c.w << "x" << c.h;
}

TEST_F(UIConfigTest, LayoutDictionaryIsLoadedOnceForTheFrame) {
    engine::View* view = engine::Director::getInstance()->getView();
    // The view belongs to the shared Director, so its size is put back at the end for the tests
    // that follow.
    engine::Size old = view->getFrameSize();
    view->setFrameSize(1024, 768);
    support::LogCapture log;
    engine::ValueMap* layout = UIConfig::sharedDict();
    EXPECT_EQ(1u, log.countContaining("屏幕分辨率：1024X768，比率：1.333333,配置文件：ipad.plist"));
    EXPECT_NE(layout->end(), layout->find("CommonBox"));
    view->setFrameSize(800, 480);
    // The frame counts only when the dictionary is first loaded. At 800 x 480 the iphone layout
    // would fit, yet the ipad one stays until a reload.
    EXPECT_EQ(layout, UIConfig::sharedDict());
    EXPECT_EQ(1u, log.countContaining("屏幕分辨率"));

    // Without a frame: no line, the widest layout.
    view->setFrameSize(0, 0);
    UIConfig::reloadDictionariesForTest();
    EXPECT_NE(UIConfig::sharedDict()->end(), UIConfig::sharedDict()->find("CommonBox"));
    EXPECT_EQ(1u, log.countContaining("屏幕分辨率"));
    view->setFrameSize(old.width, old.height);
}

TEST_F(UIConfigTest, WritesStayInMemoryUntilFlushed) {
    UIConfig::writeInt("hintOutCard", 4);
    UIConfig::writeStr("lastAccount", "abc");
    EXPECT_EQ(4, UIConfig::readInt("hintOutCard", 10));
    // Discards what was written but not flushed, so the reads below fall back to the defaults
    // passed to them.
    engine::UserDefault::getInstance()->reload();
    EXPECT_EQ(10, UIConfig::readInt("hintOutCard", 10));
    EXPECT_EQ("none", UIConfig::readStr("lastAccount", "none"));

    // Written again because the reload above threw the first 4 away; this time flush() saves it
    // before the next reload.
    UIConfig::writeInt("hintOutCard", 4);
    UIConfig::writeFloat("EffectVolumn", 0.125f);
    UIConfig::flush();
    engine::UserDefault::getInstance()->reload();
    EXPECT_EQ(4, UIConfig::readInt("hintOutCard", 10));
    EXPECT_FLOAT_EQ(0.125f, UIConfig::readFloat("EffectVolumn", 0.8f));
}

TEST_F(UIConfigTest, VolumeSettersReachTheAudioEngineOnly) {
    UIConfig c;
    c.setBgmVolumn(0.3f);
    c.setEffectsVolumn(0.6f);
    EXPECT_FLOAT_EQ(0.3f, c.bgmVolume);
    EXPECT_FLOAT_EQ(0.6f, c.effectVolume);
    EXPECT_FLOAT_EQ(0.3f, engine::Audio::getInstance()->getMusicVolume());
    EXPECT_FLOAT_EQ(0.6f, engine::Audio::getInstance()->getEffectsVolume());
    // The setters change the field and the engine but leave the store alone. To outlast a restart,
    // a volume also has to go through writeFloat() and flush().
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("BgmVolumn"));
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("EffectVolumn"));
}

TEST(UIConfigWebTest, LayoutAndConfigAddressesFollowTheConfiguredOrigin) {
    support::TempDir writable;
    support::TempDir resources;
    writable.useAsWritablePath();
    std::string oldRoot = engine::FileUtils::getInstance()->getResourceRoot();
    // Covers the places a value can sit: directly in a section, in a list, next to a number, and
    // as text with {web} in the middle. Only a leading {web} is replaced; the number and the
    // complete address stay as they are.
    ValueMap layout{{"wSignIn", Value(ValueMap{{"queryurl", Value("{web}/signin/query")},
                                               {"list", Value(engine::ValueVector{Value("{web}/a"), Value(3)})},
                                               {"inside", Value("see {web}/x")},
                                               {"other", Value("http://127.0.0.1:7/x")}})}};
    ASSERT_TRUE(engine::writePlistXml(Value(layout), resources.file("iphone.plist")));
    struct Case { const char* origin; const char* expected; size_t logged; };
    const Case cases[] = {
        {"http://127.0.0.1:5555", "http://127.0.0.1:5555", 0},
        {"http://127.0.0.1:5555/", "http://127.0.0.1:5555", 0},  // no doubled slash
        {nullptr, "{web}", 2},                                   // left as written, with a line per file
    };
    for (const Case& c : cases) {
        ValueMap config{{"games", Value(ValueMap{{"url", Value("{web}/games/gamelist.xml")}})}};
        // Leaving the key out altogether is the third case: the prefix then stays, and the layout
        // and the config each log one line, which makes 2.
        if (c.origin) config["web"] = Value(c.origin);
        ASSERT_TRUE(engine::writePlistXml(Value(config), resources.file("config.plist")));
        engine::FileUtils::getInstance()->setResourceRoot(resources.path());
        UIConfig::reloadDictionariesForTest();
        support::LogCapture log;
        // This refers into the shared dictionary, so it must not be used after the next reload;
        // each round fetches it anew.
        const ValueMap& section = UIConfig::sharedDict()->at("wSignIn").asValueMap();
        std::string origin = c.expected;
        EXPECT_EQ(origin + "/signin/query", section.at("queryurl").asString()) << c.expected;
        EXPECT_EQ(origin + "/a", section.at("list").asValueVector()[0].asString());
        EXPECT_EQ(3, section.at("list").asValueVector()[1].asInt());
        EXPECT_EQ("see {web}/x", section.at("inside").asString());
        EXPECT_EQ("http://127.0.0.1:7/x", section.at("other").asString());
        EXPECT_EQ(origin + "/games/gamelist.xml", UIConfig::configText("games", "url"));
        EXPECT_EQ(c.logged, log.countContaining("need the web origin"));
    }
    // There is no fixture to do this here, so the root is restored by hand, again before the
    // reload.
    engine::FileUtils::getInstance()->setResourceRoot(oldRoot);
    UIConfig::reloadDictionariesForTest();
}
