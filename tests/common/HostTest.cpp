/*
 * Runs the calls that game code makes to its host through GameTool and GameApplication, with three
 * kinds of host behind them: the desktop one, a plain HostBridge that has none of the methods, and
 * one whose text answers are none. What comes back depends on process-wide state: the installed
 * host, the desktop options, the stored launch arguments and the saved settings. The fixture
 * resets the first three around each test and points the writable path at a fresh directory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DesktopHost.h"
#include "GameApplication.h"
#include "GameTool.h"
#include "HostBridge.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "engine/UserDefault.h"

namespace {

std::string str(const char* s) { return s ? s : "<none>"; }

class HostTest : public ::testing::Test {
protected:
    // With nullptr installed the desktop host answers, as the option tests below rely on. The
    // writable path is switched first, before a test stores any settings.
    void SetUp() override {
        writable.useAsWritablePath();
        HostBridge::install(nullptr);
        DesktopHost::shared()->setOptions({});
        GameApplication::getInstance()->setArgs(nullptr);
    }
    // Some tests install a host that is a local variable of the test body. Resetting the bridge
    // here keeps the next test from calling an object that is gone.
    void TearDown() override {
        HostBridge::install(nullptr);
        DesktopHost::shared()->setOptions({});
        GameApplication::getInstance()->setArgs(nullptr);
    }
    // Builds an argument vector like the one main receives: pointers into the strings of args,
    // then a null that the count leaves out. parseOptions moves the arguments it keeps to the
    // front and returns their number. The strings in args must not change while argv points into
    // them.
    int parse(std::vector<std::string>& args, std::vector<std::string>& rest) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        int argc = DesktopHost::parseOptions(static_cast<int>(args.size()), argv.data());
        // The shortened list must end in null again: with 4 arguments kept, argv[4] is null.
        EXPECT_EQ(nullptr, argv[static_cast<size_t>(argc)]);
        for (int i = 0; i < argc; ++i) rest.push_back(argv[static_cast<size_t>(i)]);
        return argc;
    }

    support::TempDir writable;
};

// A host whose text answers are all none.
class SilentHost : public HostBridge {
public:
    // std::nullopt stands for no answer at all. It reaches the caller as a null pointer, not as an
    // empty string.
    Text getStartParams() override { return std::nullopt; }
    Text getChannelName() override { return std::nullopt; }
};

} // namespace

TEST_F(HostTest, ParseOptionsTakesItsOwnAndKeepsTheRest) {
    // Options come both as two arguments and joined with "=". --version-build gets a value that is
    // not a number and --imsi, being last, gets none; --headless and --frames are not host options
    // and have to survive in order, together with the 120.
    std::vector<std::string> args = {"bullclient", "--channel", "abc", "--headless", "--device-id=dev-1",
                                     "--args", "acc|pw|3", "--net-type", "3", "--frames", "120",
                                     "--version-build", "x12", "--battery=57", "--imsi"};
    std::vector<std::string> rest;
    support::LogCapture log;
    EXPECT_EQ(4, parse(args, rest));
    EXPECT_EQ((std::vector<std::string>{"bullclient", "--headless", "--frames", "120"}), rest);
    // The two unusable options are logged by name but still removed from the list.
    EXPECT_EQ(1u, log.countContaining("--version-build"));
    EXPECT_EQ(1u, log.countContaining("--imsi"));

    EXPECT_EQ("abc", str(GameTool::getChannelName()));
    EXPECT_EQ("dev-1", str(GameApplication::getInstance()->getIMEI()));
    EXPECT_EQ("acc|pw|3", str(GameTool::getStartParams()));
    EXPECT_EQ(3, GameApplication::getInstance()->getNetState());
    // The option is a percentage and the getter a fraction: 57 becomes 0.57.
    EXPECT_FLOAT_EQ(0.57f, GameApplication::getInstance()->getBatteryLevel());
    EXPECT_EQ(0, GameApplication::getInstance()->getVersionBuild());  // bad value ignored
    EXPECT_EQ("<none>", str(GameApplication::getInstance()->getIMSI()));

    // A new command line replaces the old options.
    args = {"bullclient"};
    rest.clear();
    EXPECT_EQ(1, parse(args, rest));
    // Back to the built-in channel name, which shows that "abc" did not outlast the second parse.
    EXPECT_EQ("68tqv", str(GameTool::getChannelName()));
}

TEST_F(HostTest, MissingMethodsGiveTheirDefaults) {
    HostBridge absent;  // a host that has none of the methods
    HostBridge::install(&absent);
    GameApplication* app = GameApplication::getInstance();
    EXPECT_EQ("68tqv", str(app->getChannelName()));
    // The defaults differ in kind: start parameters fall back to an empty string, while the device
    // and subscriber ids fall back to null.
    EXPECT_EQ("", str(GameTool::getStartParams()));
    EXPECT_EQ("<none>", str(app->getIMSI()));
    EXPECT_EQ("<none>", str(app->getIMEI()));
    EXPECT_EQ("未知", str(app->getProviderName()));
    EXPECT_EQ("1.00", str(app->getVersionName()));
    EXPECT_EQ(0, app->getVersionBuild());
    EXPECT_FLOAT_EQ(0.0f, app->getBatteryLevel());
    EXPECT_EQ(0, app->getNetState());
    EXPECT_FALSE(app->canOpenApp("com.example.other"));
    EXPECT_FALSE(app->launchGameCenter("x"));
    EXPECT_FALSE(app->sendSMS("10086", "body"));
    EXPECT_FALSE(app->callTel("10086"));
    EXPECT_FALSE(app->openApp("Other", "com.example.other", nullptr, "p=1"));
    EXPECT_FALSE(app->startDownload("t", "x", "http://127.0.0.1/a.apk"));
    EXPECT_EQ(0, GameTool::openOtherApp("a", "b", "c", "d"));
    EXPECT_EQ("<none>", str(GameTool::getPhoneNum()));
    // Both network switches default to true even though the network state above defaults to 0.
    EXPECT_TRUE(app->isWiFiEnabled());
    EXPECT_TRUE(app->is3GEnabled());
    // Calls with no answer do nothing.
    app->UmengPageStart("0");
    app->UmengPageEnd("0");
    app->createShortcut();
    app->openUrl("http://127.0.0.1/");
    GameTool::login360();
    EXPECT_FALSE(GameTool::callKit("org/example/PayKit", "pay", "(Ljava/lang/String;)Z", {"order"}, true).found);
}

TEST_F(HostTest, DesktopAnswersFromSettingsWhenNoOptionIsGiven) {
    // Settings go through the shared UserDefault; the options are still empty at this point, so
    // the stored values win.
    engine::UserDefault::getInstance()->setStringForKey("host.channel", "fromSettings");
    engine::UserDefault::getInstance()->setIntegerForKey("host.netType", 2);
    EXPECT_EQ("fromSettings", str(GameTool::getChannelName()));
    EXPECT_EQ(2, GameTool::getNetType());
    DesktopHost::Options o;
    o.channel = "fromOption";
    DesktopHost::shared()->setOptions(o);
    EXPECT_EQ("fromOption", str(GameTool::getChannelName()));
    // The fallback works per value: the options now name a channel but no network type, so 2 still
    // comes from the settings.
    EXPECT_EQ(2, GameTool::getNetType());
}

TEST_F(HostTest, PhoneOnlyCallsAreLoggedAndRefused) {
    GameApplication* app = GameApplication::getInstance();
    support::LogCapture log;
    EXPECT_FALSE(app->sendSMS("10086", "secret-code-123"));
    EXPECT_FALSE(app->callTel("10086"));
    EXPECT_FALSE(app->canOpenApp("com.example.other"));
    EXPECT_FALSE(app->openApp("Other", "com.example.other", nullptr, "p=1"));
    // Given a download address, openApp logs a download instead of a launch, which is why the
    // launch line below is expected only once although openApp is called twice.
    EXPECT_FALSE(app->openApp("Other", "com.example.other", "http://127.0.0.1/o.apk", nullptr));
    app->openUrl("http://127.0.0.1/pay?token=abc");
    GameTool::WebBrowser("http://127.0.0.1/help?sid=abc", "帮助", true);
    GameTool::loginQifan();
    EXPECT_EQ(1u, log.countContaining("no text messages"));
    EXPECT_EQ(1u, log.countContaining("no telephone"));
    // The launch text can carry a password: only the name is logged.
    EXPECT_EQ(1u, log.countContaining("启动应用:Other"));
    EXPECT_EQ(0u, log.countContaining("p=1"));
    EXPECT_EQ(1u, log.countContaining("下载应用:Other...地址：http://127.0.0.1/o.apk"));
    EXPECT_EQ(1u, log.countContaining("GameTool.loginQifan"));
    // Message bodies and query strings are not logged.
    EXPECT_EQ(0u, log.countContaining("secret-code-123"));
    EXPECT_EQ(0u, log.countContaining("token=abc"));
    // The address is logged up to its query, so the line stays useful without the token.
    EXPECT_EQ(1u, log.countContaining("http://127.0.0.1/pay"));
    // The web page's address comes first, its title second.
    EXPECT_EQ(1u, log.countContaining("no in-app web page here (http://127.0.0.1/help?...)"));
    // In the line for the web page the query is replaced by "...", so its sid must not show.
    EXPECT_EQ(0u, log.countContaining("sid=abc"));
}

TEST_F(HostTest, PageEventsNameTheirPageOrSayNone) {
    support::LogCapture log;
    HostBridge* host = DesktopHost::shared();
    host->onPageStart("sHall");
    host->onPageStart("");
    host->onPageEnd(nullptr);
    EXPECT_EQ(1u, log.countContaining("desktop host: page start sHall"));
    EXPECT_EQ(1u, log.countContaining("desktop host: page start (none)"));
    EXPECT_EQ(1u, log.countContaining("desktop host: page end (none)"));
    // A page without a name is written as "(none)"; no line may end in a blank where the name
    // would have been.
    for (const std::string& line : log.lines()) EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
}

TEST_F(HostTest, LaunchArgumentsAskTheHostOnlyWhenAbsentOrEmpty) {
    DesktopHost::Options o;
    o.args = "host|args";
    DesktopHost::shared()->setOptions(o);
    GameApplication* app = GameApplication::getInstance();

    // Arguments that are set and not empty are returned as they are, although the host has an
    // answer of its own.
    app->setArgs("a|b");
    EXPECT_EQ("a|b", str(app->getArgs()));
    // Cleared after use: the host is asked again and its answer kept.
    app->setArgs("");
    EXPECT_EQ("host|args", str(app->getArgs()));
    DesktopHost::shared()->setOptions({});
    // The host's options are empty by now, so this text can only be the answer kept from the call
    // before.
    EXPECT_EQ("host|args", str(app->getArgs()));

    // A host that answers none.
    SilentHost silent;
    HostBridge::install(&silent);
    // Drops the kept "host|args"; otherwise the silent host would not be asked at all.
    app->setArgs("");
    EXPECT_EQ(nullptr, app->getArgs());
    EXPECT_EQ(nullptr, GameTool::getChannelName());
    app->setArgs("x");
    EXPECT_EQ("x", str(app->getArgs()));
}

TEST_F(HostTest, TextAnswersOutliveLaterCalls) {
    DesktopHost::Options o;
    o.channel = "first";
    DesktopHost::shared()->setOptions(o);
    const char* first = GameTool::getChannelName();
    o.channel = "second";
    DesktopHost::shared()->setOptions(o);
    // The first pointer is still held while 60 further answers with another text are produced. An
    // answer stored in one shared buffer, or in a short rotation of them, would be overwritten by
    // then.
    for (int i = 0; i < 60; ++i) GameTool::getChannelName();
    EXPECT_STREQ("first", first);
}
