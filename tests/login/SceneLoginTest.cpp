// The login scene around its window: the version answer and the update offer, the item
// description file, the notice list, launch arguments and the automatic start, the back key and
// the first-run marker. Web replies come from a local HTTP server.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>

#include "CommonLayout.h"
#include "GameApplication.h"
#include "HostNatives.h"
#include "LButton.h"
#include "LComboBox.h"
#include "LEditBox.h"
#include "LoginFixture.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Login/WRegister.h"
#include "Md5.h"
#include "Packets/PacketCatalogue.h"
#include "Hall/SceneHall.h"
#include "Reward/WNotice.h"
#include "Shop/WBag.h"
#include "SceneManager.h"
#include "SplashScene.h"
#include "StatisticalData.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"

namespace {

using login_test::LoginTest;

// Hands the box its own OK button instead of simulating a touch, so no screen position matters.
// The box pointer is not checked: call it when a box is known to be showing, as the update test
// asserts first.
void pressOk() {
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    box->onButton(box->getOKButton(), engine::Vec2());
}
void pressCancel() {
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    box->onButton(box->getCancelButton(), engine::Vec2());
}

// Remembers the host calls the scene makes.
class RecordingHost : public login_test::TestHost {
public:
    // Null texts are stored as empty strings, since building a std::string from a null pointer is
    // undefined.
    bool startDownLoad(const char* title, const char* text, const char* address) override {
        downloads.push_back({title ? title : "", text ? text : "", address ? address : ""});
        return true;
    }
    // Null is kept apart from an empty text here, because the launch test expects exactly one call
    // with "".
    bool startGameCenter(const char* params) override {
        gameCenter.push_back(params ? params : "(null)");
        return true;
    }
    // Keeps the method name and drops the arguments. Tests compare the whole vector with a
    // one-element list, so a second host call makes that comparison false.
    void callVoid(const char* method, const std::vector<const char*>&) override { calls.push_back(method); }
    Text getStartParams() override { return std::string(); }
    struct Download {
        std::string title, text, address;
    };
    std::vector<Download> downloads;
    std::vector<std::string> gameCenter;
    std::vector<std::string> calls;
};

// One path of the local server answering with a status and a body the test sets.
struct Reply {
    // A path asked for before serve() set it gets this default: status 200 with an empty body.
    int status = 200;
    std::string body;
};

// Adds a local web server, a recording host and a known configuration to the login fixture. Server
// handlers run on other threads, so they meet the test thread through mutex_, while the
// configuration and the scene's fields are plain shared state that the constructor sets and tests
// then change.
class SceneLoginTest : public LoginTest {
protected:
    SceneLoginTest() {
        HostBridge::install(&rec_);
        // The first group leaves out the extension, so /itemdesc.plist is served and counted under
        // "itemdesc". \w does not match a slash, so the /pay/ addresses fall through to the next
        // route.
        http_.server().Get(R"(/(\w+)(\.plist)?)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            std::string path = req.matches[1];
            ++hits_[path];
            Reply r = replies_[path];
            res.status = r.status;
            res.set_content(r.body, "text/xml");
        });
        // All channel addresses share the one reply and counter "pay"; the real path is kept in
        // exchanges_ so a test can still tell them apart.
        http_.server().Get(R"(/pay/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++hits_["pay"];
            exchanges_.push_back({req.path, {}});
            // Request parameters are a multimap of decoded values. Copying them into single keys
            // means the last one wins if a key is repeated.
            for (const auto& [key, value] : req.params) exchanges_.back().params[key] = value;
            // The target is the request line before decoding. It is needed beside the parameters
            // because decoded values cannot show whether the sender escaped them.
            rawTarget_ = req.target;
            Reply r = replies_["pay"];
            res.status = r.status;
            res.set_content(r.body, "text/plain");
        });
        // Routes are registered before the start, and the addresses built from url() and port()
        // below come after it.
        http_.start();
        UIConfig* c = UIConfig::singeton();
        // The configuration is a singleton that outlives the test, so the whole object is copied
        // here and put back by the destructor.
        saved_ = *c;
        // Build 10 is the pivot of the version cases: a curcode of 11 is newer, and a lowcode of
        // 11 forces the update.
        c->versionBuild = 10;
        c->versionName = "1.2";
        c->myName = "牛牛";
        c->channelCode = "68tqv";
        c->commonFileUrl = http_.url("/");
        c->storeReview = false;
        c->closeTheCasino = false;
        c->verType = 0;
        c->channelLoginUrl = "http://127.0.0.1:" + std::to_string(http_.port());
        // A currentBuild still at 0 after a reply means that no version was taken from it.
        scene_->currentBuild = 0;
        scene_->lowestBuild = -1;
        // Version answers naming item description 2 therefore match what the scene has, while 3
        // and 4 lead to a download.
        scene_->itemDescVersion = 2;
        scene_->notices.clear();
        scene_->noticesPending = false;
    }
    ~SceneLoginTest() override {
        // Some tests leave the director ended, such as the cancelled forced update. It is a
        // singleton, so that state would reach the next test without a restart.
        engine::Director::getInstance()->restart();
        *UIConfig::singeton() = saved_;
        // rec_ is destroyed right after this body. The bridge has to point back to the base
        // fixture's host, which lives longer, or it would keep a dangling pointer.
        HostBridge::install(&host_);
    }

    // Sets the reply for later requests under that name, given without extension ("itemdesc",
    // "version", "notice") or as "pay" for every channel address.
    void serve(const std::string& path, int status, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[path] = {status, body};
    }
    // Gives 0 for a name that was not asked for. It locks mutex_, which is not recursive, so don't
    // call it while holding the lock.
    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_[path];
    }
    // Asks the server at path with the tag and waits for the scene's handler.
    void request(const std::string& path, const std::string& tag) {
        // The ASSERT macros below return from the function they stand in, so this helper has to
        // stay void.
        engine::HttpRequest* request = engine::HttpRequest::create();
        request->setUrl(http_.url("/" + path) + "?v=1");
        request->setRequestType(engine::HttpRequest::Type::GET);
        request->setTag(tag);
        // The tag picks the handler here, and it also reaches the scene, whose log line for a
        // finished request ends with it.
        if (tag == "notice") request->setResponseCallback(scene_, &SceneLogin::onHttpGetNoticeCompleted);
        else request->setResponseCallback(scene_, &SceneLogin::onHttpRequestCompleted);
        size_t before = log_.lines().size();
        ASSERT_TRUE(engine::HttpClient::getInstance()->send(request));
        // Every reply ends with a line of the handler; the notice handler only logs per notice,
        // so wait for the request to be gone from the client as well.
        ASSERT_TRUE(until([&] {
            engine::HttpClient::getInstance()->waitForResponses(5);
            return engine::HttpClient::getInstance()->getPendingCount() == 0 && log_.lines().size() >= before;
        }));
        frame(1);
    }
    // n counts all requests since the fixture was built, not further ones. The hit is counted
    // before the reply leaves the server, so the client's pending count has to reach 0 too. A
    // timeout is not reported here but shows in the caller's checks.
    void waitForItemDesc(int n) {
        until([&] {
            engine::HttpClient::getInstance()->waitForResponses(5);
            return hits("itemdesc") >= n && engine::HttpClient::getInstance()->getPendingCount() == 0;
        });
        frame(1);
    }
    std::string writable(const std::string& name) const {
        return engine::FileUtils::getInstance()->getWritablePath() + name;
    }

    RecordingHost rec_;
    support::HttpServer http_;
    // Guards replies_, hits_, exchanges_ and rawTarget_, which the server's handlers use on their
    // own threads.
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> hits_;
    // One entry for each channel request in order of arrival, with its path and decoded
    // parameters.
    std::vector<startup_test::Hit> exchanges_;
    // Holds just the latest channel request; the test that reads it first asserts that there was
    // exactly one.
    std::string rawTarget_;
    UIConfig saved_;
};

// The body always has a version element, so the case without one writes its XML by hand.
std::string version(const std::string& inner) { return "<root><version>" + inner + "</version></root>"; }

// ---- version answers ----------------------------------------------------------------------------

struct VersionCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within the list.
    const char* name;
    int status;
    std::string body;
    const char* channel;
    // The box's text, or empty for no box.
    std::string box;
    // The build expected on the scene afterwards; 0 is the fixture's start value and stands for an
    // answer that was not taken.
    int currentBuild;
    bool review;
    bool closed;
};

// Lets gtest print the case by name in a failure rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const VersionCase& c) { return os << c.name; }

class VersionAnswerTest : public SceneLoginTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionAnswerTest, SetsTheSwitchesAndOffersTheUpdate) {
    const VersionCase& c = GetParam();
    // Set before the request, because the expected switches depend on the channel at the time the
    // answer is handled.
    UIConfig::singeton()->channelCode = c.channel;
    serve("version", c.status, c.body);
    request("version", "version");
    EXPECT_EQ(scene_->currentBuild, c.currentBuild);
    EXPECT_EQ(boxText(), c.box);
    EXPECT_EQ(UIConfig::singeton()->storeReview, c.review);
    EXPECT_EQ(UIConfig::singeton()->closeTheCasino, c.closed);
    // The stored switch is checked when the answer was taken. The default passed is the opposite
    // of the expected value, so a setting that was not written fails the test.
    if (c.currentBuild != 0) {
        EXPECT_EQ(UIConfig::readBool("closeTheCasino", !c.closed), c.closed);
    }
    // None of these answers has an itemdesc element, so no download may start.
    EXPECT_EQ(hits("itemdesc"), 0);
}

// What the box shows of its rich text (markup and line breaks are not text).
const std::string kOffer = "牛牛2.0有新的版本可更新，是否立即下载？";

// Measured against build 10: curcode 10 shows no box, 11 offers the update, and lowcode 11 adds
// the line that it is compulsory, while lowcode 10 does not. The backslash in "a\b" stands for a
// line break, so the box text reads "ab". On the apple channel, curcode 9 lies below the running
// build and turns on both review and the closed casino, although the answer itself says
// closeTheCasino 0; curcode 10 turns on neither.
INSTANTIATE_TEST_SUITE_P(
    Answers, VersionAnswerTest,
    ::testing::Values(
        VersionCase{"SameBuild", 200, version("<lowcode>5</lowcode><curcode>10</curcode><name>2.0</name><size>9M</size>"),
                    "68tqv", "", 10, false, false},
        VersionCase{"NewerBuild", 200,
                    version("<lowcode>10</lowcode><curcode>11</curcode><name>2.0</name><size>9M</size>"
                            "<msg>修复</msg><closeTheCasino>1</closeTheCasino>"),
                    "68tqv", kOffer + "(大小：9M)更新内容：修复", 11, false, true},
        VersionCase{"ForcedUpdate", 200,
                    version("<lowcode>11</lowcode><curcode>12</curcode><name>2.0</name><msg>a\\b</msg>"),
                    "68tqv", kOffer + "更新内容：ab注意：必须更新才能继续游戏。", 12, false,
                    false},
        VersionCase{"NoSizeNoNotes", 200, version("<curcode>11</curcode><name>2.0</name>"), "68tqv", kOffer, 11, false,
                    false},
        VersionCase{"AppleBelowTheBuild", 200, version("<curcode>9</curcode><closeTheCasino>0</closeTheCasino>"),
                    "apple", "", 9, true, true},
        VersionCase{"AppleAtTheBuild", 200, version("<curcode>10</curcode>"), "apple", "", 10, false, false},
        VersionCase{"NoVersionElement", 200, "<root><other><curcode>11</curcode></other></root>", "68tqv", "", 0,
                    false, false},
        VersionCase{"BrokenBody", 200, "<root><version><curcode>11</cur", "68tqv", "", 0, false, false},
        VersionCase{"ServerError", 500, version("<curcode>11</curcode>"), "68tqv", "", 0, false, false}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// A failed reply still leaves the handler's own line, once, beside the error line with the status.
TEST_F(SceneLoginTest, AFailedVersionReplyIsLoggedWithItsStatus) {
    serve("version", 500, "oops");
    request("version", "version");
    EXPECT_EQ(startup_test::countLines(log_, "获取最新版本号失败，错误码：500"), 1u);
    EXPECT_EQ(startup_test::countLines(log_, "SceneLogin::onHttpRequestCompleted - version"), 1u);
}

struct UpdateCase {
    const char* name;
    // Compared with build 10: 5 leaves the update optional, 11 makes it compulsory.
    int lowcode;
    const char* url;
    bool ok;
    size_t downloads;
    // Whether the director is expected to have ended after the button.
    bool ended;
};
std::ostream& operator<<(std::ostream& os, const UpdateCase& c) { return os << c.name; }

class UpdateAnswerTest : public SceneLoginTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateAnswerTest, OkDownloadsCancelOfAForcedUpdateEnds) {
    const UpdateCase& c = GetParam();
    // curcode is 12 in every case, so the offer appears each time and lowcode alone decides
    // whether it is forced.
    serve("version", 200,
          version("<lowcode>" + std::to_string(c.lowcode) + "</lowcode><curcode>12</curcode><name>2.0</name><url>" +
                  c.url + "</url><size>9M</size><msg>一\\二</msg>"));
    request("version", "version");
    // Has to be an ASSERT, since the button helpers use the box without checking it.
    ASSERT_TRUE(boxShowing());
    if (c.ok) pressOk();
    else pressCancel();
    // Stops the test on a wrong count, because the checks below index the first download.
    ASSERT_EQ(rec_.downloads.size(), c.downloads);
    if (c.downloads) {
        // Built from the game's name "牛牛", the answer's version "2.0" and its size "9M".
        EXPECT_EQ(rec_.downloads[0].title, "牛牛2.0,大小：9M");
        // The backslash in the message reaches the host as a real line break.
        EXPECT_EQ(rec_.downloads[0].text, "一\n二");
        // The 1.2 is the versionName set by the fixture.
        EXPECT_EQ(rec_.downloads[0].address, std::string(c.url) + "?v=1.2");
    }
    EXPECT_EQ(engine::Director::getInstance()->isEnded(), c.ended);
}

// OK starts one download even when the update is forced, and the game keeps running. An address
// that is not a web address starts none and does not end the game either. Cancel ends the game
// just when lowcode 11 makes the update compulsory.
INSTANTIATE_TEST_SUITE_P(Answers, UpdateAnswerTest,
                         ::testing::Values(UpdateCase{"Ok", 5, "http://dl.test/a.apk", true, 1, false},
                                           UpdateCase{"OkWithAQuery", 5, "https://dl.test/a?b=1", true, 1, false},
                                           UpdateCase{"OkForced", 11, "http://dl.test/a.apk", true, 1, false},
                                           UpdateCase{"OkNotAWebAddress", 5, "file:///etc/passwd", true, 0, false},
                                           UpdateCase{"Cancel", 5, "http://dl.test/a.apk", false, 0, false},
                                           UpdateCase{"CancelForced", 11, "http://dl.test/a.apk", false, 0, true}),
                         [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

// ---- item description ---------------------------------------------------------------------------

const char* kPlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>1</key><string>金币</string>"
    "</dict></plist>";

// The answer names version 3 while the scene has 2, so the plist is fetched, written to the
// writable folder and its version stored. The second, identical answer must not fetch it again.
TEST_F(SceneLoginTest, ANewerItemDescriptionIsFetchedOncePerRun) {
    serve("itemdesc", 200, kPlist);
    serve("version", 200, version("<curcode>10</curcode><itemdesc>3</itemdesc>"));
    request("version", "version");
    waitForItemDesc(1);
    request("version", "version");
    // Gives a wrongly started second download some frames to reach the server before the hits are
    // counted.
    frames(3, 1);
    EXPECT_EQ(hits("itemdesc"), 1);
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(writable("itemdesc.plist")), kPlist);
    EXPECT_EQ(UIConfig::readInt("itemdesc", 0), 3);
    // The bag reads the new descriptions at once, not at the next start.
    WBag* bag = CommonLayout::singleton()->m_pBag;
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->getDescriptions(), (engine::ValueMap{{"1", engine::Value("金币")}}));
}

// The answer names the version the scene already has, so there is nothing to fetch.
TEST_F(SceneLoginTest, ItemDescriptionTwoNeverDownloads) {
    serve("version", 200, version("<curcode>10</curcode><itemdesc>2</itemdesc>"));
    request("version", "version");
    frames(3, 1);
    EXPECT_EQ(hits("itemdesc"), 0);
}

struct ItemDescCase {
    const char* name;
    int status;
    const char* body;
};
class ItemDescReplyTest : public SceneLoginTest, public ::testing::WithParamInterface<ItemDescCase> {};

TEST_P(ItemDescReplyTest, OnlyAWholePlistReplacesTheFile) {
    // The temporary stream closes at the end of the statement, so the old file is complete on disk
    // before the request goes out.
    std::ofstream(writable("itemdesc.plist")) << "old";
    serve("itemdesc", GetParam().status, GetParam().body);
    serve("version", 200, version("<curcode>10</curcode><itemdesc>4</itemdesc>"));
    request("version", "version");
    // Without waiting for the reply to be handled, "old" would be found simply because nothing had
    // happened yet.
    waitForItemDesc(1);
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(writable("itemdesc.plist")), "old");
}

// The error page carries a complete plist, so the status alone has to reject it. The cut transfer
// and the empty body come with status 200, so there the content has to be judged.
INSTANTIATE_TEST_SUITE_P(Replies, ItemDescReplyTest,
                         ::testing::Values(ItemDescCase{"ErrorPage", 500, kPlist},
                                           ItemDescCase{"CutTransfer", 200, "<?xml version=\"1.0\"?><plist><dict><key>"},
                                           ItemDescCase{"Empty", 200, ""}),
                         [](const ::testing::TestParamInfo<ItemDescCase>& info) { return std::string(info.param.name); });

// ---- notices ------------------------------------------------------------------------------------

std::string notice(int id, int type, const std::string& title, const std::string& text = "t") {
    // The texts go in unescaped, so callers must not pass characters such as < or &. The fixed
    // view 1 and op 2 are checked in the test on braces.
    return "<notice><id>" + std::to_string(id) + "</id><type>" + std::to_string(type) + "</type><title>" + title +
           "</title><view>1</view><text>" + text + "</text><op>2</op><time></time></notice>";
}

struct NoticeCase {
    const char* name;
    std::string body;
    // The last notice id remembered from an earlier run; 0 makes every positive id new.
    int lastId;
    // Days from today to the last announcement: 0 is today, -1 yesterday.
    int dayOffset;
    bool pending;
    int storedId;  // -5: not written
    // The whole list expected on the scene by id, whether or not the notices count as new.
    std::map<int, std::string> titles;
};
std::ostream& operator<<(std::ostream& os, const NoticeCase& c) { return os << c.name; }

class NoticeReplyTest : public SceneLoginTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeReplyTest, KeepsTheListAndAnnouncesWhatIsNew) {
    const NoticeCase& c = GetParam();
    // Taken from the game's own clock, so the stored day can be compared exactly.
    int today = TimeManager::singleton()->GetDayTime();
    UIConfig* cfg = UIConfig::singeton();
    cfg->lastNoticeId = c.lastId;
    cfg->lastNoticeTime = today + c.dayOffset;
    // Marks both settings with -5, which no case expects to be written, so an untouched setting
    // can be told from a stored one.
    UIConfig::writeInt("lastNoticeId_53", -5);
    UIConfig::writeInt("lastNoticeTime", -5);
    serve("notice", 200, c.body);
    request("notice", "notice");
    EXPECT_EQ(scene_->noticesPending, c.pending);
    EXPECT_EQ(UIConfig::readInt("lastNoticeId_53", 0), c.storedId);
    // The id and the day are written together or not at all.
    EXPECT_EQ(UIConfig::readInt("lastNoticeTime", 0), c.storedId == -5 ? -5 : today);
    std::map<int, std::string> titles;
    for (const auto& [id, item] : scene_->notices) titles[id] = item.title;
    EXPECT_EQ(titles, c.titles);
}

const std::string kThree = "<list>" + notice(1, 0, "a") + notice(2, 0, "b") + notice(3, 0, "c") + "</list>";

// With last id 0, notices 1 to 3 are all new and 3 is stored; with last id 3 none is, yet the list
// is still filled. Type 1 counts again on a new day, so id 1 is announced and stored although 3
// was remembered, but not on the same day. For ids 7 and then 4 the stored id stays 7. In the last
// case the element before the first notice is skipped, while the one after it counts as a notice
// whatever its name, with id 3 and an empty title.
INSTANTIATE_TEST_SUITE_P(
    Lists, NoticeReplyTest,
    ::testing::Values(
        NoticeCase{"Defaults", kThree, 0, 0, true, 3, {{1, "a"}, {2, "b"}, {3, "c"}}},
        NoticeCase{"NextRun", kThree, 3, 0, false, -5, {{1, "a"}, {2, "b"}, {3, "c"}}},
        // The type 2 notice lowers the last id, so the next one counts as new as well.
        NoticeCase{"EveryStart", "<l>" + notice(1, 2, "a") + notice(2, 0, "b") + "</l>", 3, 0, true, 2,
                   {{1, "a"}, {2, "b"}}},
        NoticeCase{"OnceADayNewDay", "<l>" + notice(1, 1, "a") + "</l>", 3, -1, true, 1, {{1, "a"}}},
        NoticeCase{"OnceADaySameDay", "<l>" + notice(1, 1, "a") + "</l>", 3, 0, false, -5, {{1, "a"}}},
        NoticeCase{"RepeatedIdKeepsTheFirst", "<l>" + notice(5, 0, "first") + notice(5, 0, "second") + "</l>", 0, 0,
                   true, 5, {{5, "first"}}},
        NoticeCase{"NotAscending", "<l>" + notice(7, 0, "a") + notice(4, 0, "b") + "</l>", 0, 0, true, 7,
                   {{4, "b"}, {7, "a"}}},
        NoticeCase{"EmptyList", "<l></l>", 0, 0, false, -5, {}},
        NoticeCase{"NotXml", "notices!", 0, 0, false, -5, {}},
        NoticeCase{"ListStartsAtTheFirstNotice", "<l><x>1</x>" + notice(2, 0, "b") + "<other><id>3</id></other></l>",
                   0, 0, true, 3, {{2, "b"}, {3, ""}}}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// Markup is written with braces in the feed, since angle brackets inside the text would be read as
// XML elements. Both {C=...} and {/} are turned into tags, and text without braces passes
// unchanged.
TEST_F(SceneLoginTest, BracesInANoticeBecomeMarkup) {
    serve("notice", 200, "<l>" + notice(1, 0, "a", "{C=$FF0000}红{/} 与 x") + notice(2, 0, "b", "plain") + "</l>");
    request("notice", "notice");
    ASSERT_EQ(scene_->notices.size(), 2u);
    EXPECT_EQ(scene_->notices[1].text, "<C=$FF0000>红</> 与 x");
    EXPECT_EQ(scene_->notices[2].text, "plain");
    EXPECT_EQ(scene_->notices[1].view, 1);
    EXPECT_EQ(scene_->notices[1].op, 2);
}

// The body is a good list of three, so an empty result shows that the status decides.
TEST_F(SceneLoginTest, AFailedNoticeReplyAddsNothing) {
    serve("notice", 500, kThree);
    request("notice", "notice");
    EXPECT_TRUE(scene_->notices.empty());
    EXPECT_EQ(startup_test::countLines(log_, "获取最新版公告失败，错误码：500"), 1u);
}

TEST_F(SceneLoginTest, AnOversizedNoticeFeedIsRefusedAndTheNoticesStay) {
    serve("notice", 200, kThree);
    request("notice", "notice");
    ASSERT_EQ(scene_->notices.size(), 3u);
    // Well-formed, but larger than any notice feed.
    std::string huge = "<list>";
    // Adds notices with 64 KiB of text each until the limit is passed. The ids start at 10, clear
    // of the three already listed, so accepting the feed would change the count.
    for (int id = 10; huge.size() <= engine::HttpRequest::kFeedReplyLimit; ++id)
        huge += notice(id, 0, "n", std::string(64 * 1024, 'x'));
    serve("notice", 200, huge + "</list>");
    request("notice", "notice");
    EXPECT_EQ(scene_->notices.size(), 3u);
    // The unchanged count alone could also mean that the reply was lost; the log line shows that
    // it was refused for its size.
    EXPECT_EQ(log_.countContaining("refused a reply over"), 1u);
}

// ---- launch arguments and the automatic start ------------------------------------------------

struct LaunchCase {
    const char* name;
    // Fields separated by "|"; the first is the account, the second the password.
    const char* args;
    bool gameCenter;
    const char* account;  // null: boxes untouched
    const char* password;
    // The expected index of the account kind; -1 is what the test sets beforehand, so it means
    // untouched.
    int combo;
};
std::ostream& operator<<(std::ostream& os, const LaunchCase& c) { return os << c.name; }

class LaunchArgumentsTest : public SceneLoginTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchArgumentsTest, FillTheBoxesOrStartTheGameCentre) {
    const LaunchCase& c = GetParam();
    UIConfig::singeton()->launchGameCenter = c.gameCenter;
    // Known texts in both boxes make it visible whether the arguments were used or ignored.
    login_->getAccountBox()->setInputText("kept");
    login_->getPasswordBox()->setInputText("keptpw");
    login_->getIdTypes()->setItemIndex(-1);
    // Another scene has to be current first, so that the change below really opens the login
    // scene. Coming from the hall also keeps the automatic start out of this test.
    show(SceneHall::singleton());
    GameApplication::getInstance()->setArgs(c.args);
    SceneManager::changeScene(scene_);
    frame(1);
    // The arguments are used up by the opening, including those that were ignored, so a later
    // opening cannot apply them again.
    const char* left = GameApplication::getInstance()->getArgs();
    EXPECT_TRUE(!left || !*left);
    EXPECT_EQ(login_->getUserID(), c.account ? c.account : "kept");
    EXPECT_EQ(login_->getPassword(), c.password ? c.password : "keptpw");
    EXPECT_EQ(login_->getIdTypes()->itemIndex(), c.combo);
    // Usable arguments win over the game centre, which starts only when the boxes were left alone.
    bool started = !c.account && c.gameCenter;
    EXPECT_EQ(rec_.gameCenter, started ? std::vector<std::string>{""} : std::vector<std::string>{});
    // Handing over to the game centre ends this game.
    EXPECT_EQ(engine::Director::getInstance()->isEnded(), started);
    // Coming back from the hall never logs in by itself.
    EXPECT_FALSE(waiting());
}

// Six fields are needed; "acc|pw|a|b|c" has five and is ignored. The marker after the dot decides
// further: "12345.rxyz" gives account 12345 with kind 1, while "acc.3" and "a.bcc" leave the boxes
// as they were. With the game centre switched on, five fields or none start it, but six fill the
// boxes instead.
INSTANTIATE_TEST_SUITE_P(
    Texts, LaunchArgumentsTest,
    ::testing::Values(LaunchCase{"Six", "acc|pw|a|b|c|d", false, "acc", "pw", 0},
                      LaunchCase{"SecondKind", "12345.rxyz|pw|a|b|c|d", false, "12345", "pw", 1},
                      LaunchCase{"MarkerThree", "acc.3|pw|a|b|c|d", false, nullptr, nullptr, -1},
                      LaunchCase{"MarkerB", "a.bcc|pw|a|b|c|d", false, nullptr, nullptr, -1},
                      LaunchCase{"Five", "acc|pw|a|b|c", false, nullptr, nullptr, -1},
                      LaunchCase{"FiveWithGameCentre", "acc|pw|a|b|c", true, nullptr, nullptr, -1},
                      LaunchCase{"NoneWithGameCentre", "", true, nullptr, nullptr, -1},
                      LaunchCase{"SixWithGameCentre", "acc|pw|a|b|c|d", true, "acc", "pw", 0}),
    [](const ::testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

struct AutoCase {
    const char* name;
    bool afterSplash;
    bool autoLogin;
    const char* account;
    const char* password;
    int verType;
    // 0 nothing, 1 the own login connects, 2 the registration window opens, 3 the 360 kit.
    int outcome;
};
std::ostream& operator<<(std::ostream& os, const AutoCase& c) { return os << c.name; }

class AutoStartTest : public SceneLoginTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutoStartTest, TheFirstOpeningAfterTheSplashStartsByItself) {
    const AutoCase& c = GetParam();
    UIConfig* cfg = UIConfig::singeton();
    cfg->autoLogin = c.autoLogin;
    cfg->verType = c.verType;
    login_->getAccountBox()->setInputText(c.account);
    login_->getPasswordBox()->setInputText(c.password);
    // Hides a registration window that is already there, so one seen afterwards was opened by this
    // start.
    if (WRegister* reg = login_->getRegister()) reg->setVisible(false);
    // The scene shown before decides whether this counts as the first opening.
    if (c.afterSplash) show(SplashScene::create());
    else show(SceneHall::singleton());
    SceneManager::changeScene(scene_);
    frame(1);
    EXPECT_EQ(scene_->firstOpenAfterSplash, c.afterSplash);
    EXPECT_EQ(waiting(), c.outcome == 1);
    WRegister* reg = login_->getRegister();
    EXPECT_EQ(reg && reg->isVisible(), c.outcome == 2);
    // Compares the whole list of host calls, so the 360 case passes only with this single call.
    EXPECT_EQ(rec_.calls == std::vector<std::string>{"login360"}, c.outcome == 3);
    if (reg) reg->setVisible(false);
}

// After the splash, filled boxes connect if autoLogin is set and otherwise do nothing. A missing
// account or password opens the registration window with or without autoLogin. From the hall
// nothing starts, even with empty boxes. With verType 4 the host's login360 takes the place of the
// own login, and it too needs autoLogin.
INSTANTIATE_TEST_SUITE_P(
    Openings, AutoStartTest,
    ::testing::Values(AutoCase{"FilledAutoLogin", true, true, "acc", "pw", 0, 1},
                      AutoCase{"FilledNoAutoLogin", true, false, "acc", "pw", 0, 0},
                      AutoCase{"EmptyNoAutoLogin", true, false, "", "", 0, 2},
                      AutoCase{"NoPasswordAutoLogin", true, true, "acc", "", 0, 2},
                      AutoCase{"FromTheHall", false, true, "acc", "pw", 0, 0},
                      AutoCase{"FromTheHallEmpty", false, true, "", "", 0, 0},
                      AutoCase{"Channel360Filled", true, true, "acc", "pw", 4, 3},
                      AutoCase{"Channel360NoAutoLogin", true, false, "acc", "pw", 4, 0}),
    [](const ::testing::TestParamInfo<AutoCase>& info) { return std::string(info.param.name); });

// ---- back key -----------------------------------------------------------------------------------

struct BackCase {
    const char* name;
    bool notice;
    bool panel;
    bool reg;
    int verType;
    // What is left: 1 notice hidden, 2 registration hidden, 3 panel hidden, 4 ended, 5 360 quit,
    // 6 the carrier's quit.
    int outcome;
};
std::ostream& operator<<(std::ostream& os, const BackCase& c) { return os << c.name; }

class BackKeyTest : public SceneLoginTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTest, TheFirstMatchingCaseOnly) {
    const BackCase& c = GetParam();
    UIConfig::singeton()->verType = c.verType;
    CommonLayout* common = CommonLayout::singleton();
    WNotice* board = common->m_pNotice;
    // The board may not exist yet; the new one is stored in the shared layout, where the scene can
    // find it.
    if (c.notice && !board) board = common->m_pNotice = WNotice::create();
    if (board) board->setVisible(c.notice);
    login_->getAccountBox()->setInputText("");
    login_->getPasswordBox()->setInputText("");
    if (c.reg) login_->onOwnLogin();  // the registration window with a generated account
    // Set after onOwnLogin(), which may itself have opened the window, so that the case has the
    // last word.
    if (WRegister* reg = login_->getRegister()) reg->setVisible(c.reg);
    login_->getLoginPanel()->setVisible(c.panel);

    scene_->onKeypadBackClicked(nullptr);
    WRegister* reg = login_->getRegister();
    // Each check ties one effect to one outcome, so a key press that does two things at once
    // fails.
    EXPECT_EQ(board && !board->isVisible() && c.notice, c.outcome == 1);
    // The panel has to stay visible when the notice board or the registration window took the key.
    EXPECT_EQ(login_->getLoginPanel()->isVisible(), c.panel && c.outcome != 3);
    EXPECT_EQ(reg && reg->isVisible(), c.reg && c.outcome != 2);
    EXPECT_EQ(engine::Director::getInstance()->isEnded(), c.outcome == 4);
    EXPECT_EQ(rec_.calls == std::vector<std::string>{"quitAccount360"}, c.outcome == 5);
    EXPECT_EQ(rec_.calls == std::vector<std::string>{"andGameOutGame"}, c.outcome == 6);
    // The board belongs to the shared layout and would otherwise stay open into the next test.
    if (board) board->setVisible(false);
    if (reg) reg->setVisible(false);
}

// One press closes one thing: with everything open the notice board goes first, then the
// registration window, then the panel. With nothing open the game ends, except with verType 4 and
// 7, where the host is asked to quit and the director keeps running.
INSTANTIATE_TEST_SUITE_P(
    Screens, BackKeyTest,
    ::testing::Values(BackCase{"NoticeBoardFirst", true, true, true, 0, 1},
                      BackCase{"RegistrationInThePanel", false, true, true, 0, 2},
                      BackCase{"Panel", false, true, false, 0, 3},
                      BackCase{"BareScreenEnds", false, false, false, 0, 4},
                      BackCase{"BareScreen360", false, false, false, 4, 5},
                      BackCase{"BareScreenCarrier", false, false, false, 7, 6}),
    [](const ::testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

// ---- per frame: the native boxes ---------------------------------------------------------------

TEST_F(SceneLoginTest, TheRegistrationWindowHidesTheBoxesAndWinsOverTheBoard) {
    CommonLayout* common = CommonLayout::singleton();
    if (!common->m_pNotice) common->m_pNotice = WNotice::create();
    common->m_pNotice->setVisible(false);
    // With both boxes empty, onOwnLogin() leads to the registration window rather than to a
    // connection.
    login_->getAccountBox()->setInputText("");
    login_->getPasswordBox()->setInputText("");
    login_->onOwnLogin();
    ASSERT_NE(login_->getRegister(), nullptr);
    login_->getRegister()->setVisible(true);
    // The scene settles the visibility of the boxes once per frame, so a frame has to run between
    // each change and its check.
    frame(1);
    EXPECT_FALSE(login_->getAccountBox()->isVisible());
    EXPECT_FALSE(login_->getPasswordBox()->isVisible());
    login_->getRegister()->setVisible(false);
    frame(1);
    EXPECT_TRUE(login_->getAccountBox()->isVisible());
    EXPECT_TRUE(login_->getPasswordBox()->isVisible());
    // This verType hides the boxes even with the registration window closed.
    UIConfig::singeton()->verType = 7;
    frame(1);
    EXPECT_FALSE(login_->getAccountBox()->isVisible());
    // Back to 0 with one more frame, so the boxes are not left hidden.
    UIConfig::singeton()->verType = 0;
    frame(1);
}

// ---- first-run marker ---------------------------------------------------------------------------

TEST_F(SceneLoginTest, TheFirstRunIsMarkedAndReportedOnce) {
    // A server of its own for the report, apart from the fixture's web server.
    startup_test::RecordingServer stats({"/stat"});
    StatisticalData::singeton()->setService(stats.url("/stat"), "k3y");
    // Without this, a marker left by an earlier run would make the first check below return false.
    std::remove(SceneLogin::markerFile().c_str());

    EXPECT_TRUE(SceneLogin::checkFirstRun());
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(SceneLogin::markerFile()),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?>");
    // The report travels separately from the return value, so it has to be waited for.
    ASSERT_TRUE(stats.waitFor(1));
    // Hides the fixture's hits() inside this test; these are the requests that reached the
    // statistics server.
    std::vector<startup_test::Hit> hits = stats.hits();
    ASSERT_EQ(hits.size(), 1u);
    const std::string& record = hits[0].params["str"];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(record.rfind("10002|53|", 0), 0u) << record;
    EXPECT_NE(record.find("|10|860123456789012345|3"), std::string::npos) << record;
    // The signature is the MD5 of the record with the key appended, in hex.
    EXPECT_EQ(hits[0].params["sig"], test_md5::hex(record + "k3y"));

    // Next start: the marker loads, nothing is sent; a damaged marker counts as none.
    EXPECT_FALSE(SceneLogin::checkFirstRun());
    // Cuts the file off inside the XML declaration, so it exists but does not load. The next check
    // then returns true again and sends a second report.
    std::ofstream(SceneLogin::markerFile()) << "<?xml version=";
    EXPECT_TRUE(SceneLogin::checkFirstRun());
    ASSERT_TRUE(stats.waitFor(2));
    // The service is a singleton and the server is local to this test, so its address must not
    // remain set.
    StatisticalData::singeton()->setService("", "");
}

// ---- channel logins -----------------------------------------------------------------------------

struct ExchangeCase {
    const char* name;
    int verType;
    // The host's entry point for the channel, taking two texts whose meaning and order differ
    // between channels.
    void (*native)(const char*, const char*);
    const char* path;
    // Query keys and values expected, from the host's texts "c&d%1" and "k 2".
    std::map<std::string, std::string> params;
};
std::ostream& operator<<(std::ostream& os, const ExchangeCase& c) { return os << c.name; }

class ChannelExchangeTest : public SceneLoginTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(ChannelExchangeTest, TheHostsTextsGoOutEncoded100msLater) {
    const ExchangeCase& c = GetParam();
    UIConfig::singeton()->verType = c.verType;
    // A refusal, so the exchange ends in a message box and no game login follows.
    serve("pay", 200, "0|no");
    // The ampersand, percent sign and space would each change the query if they were sent
    // unescaped.
    c.native("c&d%1", "k 2");
    // 50 ms are not enough; together with the 60 below it makes 110, just past the delay.
    frame(50);
    EXPECT_EQ(hits("pay"), 0);
    EXPECT_FALSE(waiting());
    frame(60);
    // Past the 100 ms the exchange starts (the host's call is taken over at the next frame).
    EXPECT_TRUE(until([this] { return waiting(); }));
    ASSERT_TRUE(until([&] {
        engine::HttpClient::getInstance()->waitForResponses(5);
        return boxShowing();
    }));
    // The recorded requests are read directly from here on, so the lock is held to the end; hits()
    // and serve() must not be called below.
    std::lock_guard<std::mutex> lock(mutex_);
    ASSERT_EQ(exchanges_.size(), 1u);
    EXPECT_EQ(exchanges_[0].path, c.path);
    std::map<std::string, std::string> expected = c.params;
    // Each channel adds these two, so they are put in here rather than repeated in the cases.
    expected["regMac"] = "860123456789012345";
    expected["regVer"] = "10";
    // Comparing the whole map also catches a parameter that should not be there.
    EXPECT_EQ(exchanges_[0].params, expected);
    // Nothing of the host's texts went into the query raw.
    EXPECT_EQ(rawTarget_.find("c&d"), std::string::npos) << rawTarget_;
    // Properly escaped, the percent sign becomes %25, so "%1" turns into "%251", which does not
    // contain "%1".
    EXPECT_EQ(rawTarget_.find("%1"), std::string::npos) << rawTarget_;
}

// Shows where the two host texts go. The first is the code for Qihoo, the appid for Baidu, the
// userid for Qifan and p for AndGame; the second is the appkey, code, appid and userid in turn.
// AndGame's appid is the fixed 53, not a host text.
INSTANTIATE_TEST_SUITE_P(
    Channels, ChannelExchangeTest,
    ::testing::Values(
        ExchangeCase{"Qihoo", 4, &HostNatives::loginRequest360, "/pay/360/wap/getauth.aspx",
                     {{"appkey", "k 2"}, {"code", "c&d%1"}, {"rnd", "000000"}, {"channel", "360apk"}, {"version", "1"}}},
        ExchangeCase{"Baidu", 5, &HostNatives::loginRequestBaidu, "/pay/baidu/wap/getauth.aspx",
                     {{"appid", "c&d%1"}, {"code", "k 2"}, {"rnd", "000000"}, {"channel", "baidu"}}},
        ExchangeCase{"Qifan", 6, &HostNatives::loginRequestQifan, "/pay/qifan/getacc.aspx",
                     {{"appid", "k 2"}, {"userid", "c&d%1"}, {"channel", "qifan"}}},
        ExchangeCase{"AndGame", 7, &HostNatives::loginRequestAndGame, "/pay/g10086/getacc.aspx",
                     {{"appid", "53"}, {"userid", "k 2"}, {"p", "c&d%1"}, {"channel", "andgame"}}}),
    [](const ::testing::TestParamInfo<ExchangeCase>& info) { return std::string(info.param.name); });

struct ReplyCase {
    const char* name;
    // "360" starts the Qihoo login, and the other value the Baidu one.
    const char* tag;
    int status;
    const char* body;
    // Logs in with account "acc" and token "tok"; else the box shows this text.
    const char* box;
    const char* userId;
    const char* accessToken;
};
std::ostream& operator<<(std::ostream& os, const ReplyCase& c) { return os << c.name; }

class ChannelReplyTest : public SceneLoginTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ChannelReplyTest, LogsInWithTheTokenOrUnlocksTheScreen) {
    const ReplyCase& c = GetParam();
    UIConfig::singeton()->verType = std::string(c.tag) == "360" ? 4 : 5;
    // Start values that differ from every reply, so a field that was not written can be
    // recognised.
    login_->m_s360UserId = "before";
    login_->m_s360AccessToken = "before";
    login_->getAccountBox()->setInputText("typed");
    serve("pay", c.status, c.body);
    // Calls the step after the host's delay directly, so the screen is already locked on return.
    if (std::string(c.tag) == "360") login_->on360Login(nullptr);
    else login_->onBaiduLogin(nullptr);
    EXPECT_TRUE(waiting());
    if (c.box) {
        ASSERT_TRUE(until([&] {
            engine::HttpClient::getInstance()->waitForResponses(5);
            return boxShowing();
        }));
        EXPECT_EQ(boxText(), c.box);
        EXPECT_FALSE(waiting());
        // A failed exchange must not disturb what the player typed or the ids held from before.
        EXPECT_EQ(login_->getUserID(), "typed");
        EXPECT_EQ(login_->m_s360UserId, "before");
        return;
    }
    bool accepted = false;
    ASSERT_TRUE(until([&] {
        engine::HttpClient::getInstance()->waitForResponses(5);
        // Remembers the first success, so the server is not asked again for a client it has
        // already reported.
        return accepted || (accepted = server_.waitForClient(1));
    }));
    EXPECT_EQ(login_->getUserID(), "acc");
    EXPECT_EQ(login_->m_s360UserId, c.userId);
    EXPECT_EQ(login_->m_s360AccessToken, c.accessToken);
    ASSERT_TRUE(until([this] { return login_->isConnected(); }));
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    // The first frame is read and passed over; the login packet has to be the second.
    ASSERT_TRUE(next(server_, f));
    ASSERT_TRUE(next(server_, f));
    ASSERT_EQ(f.id, Packets::Id::CSLogin);
    login_test::LoginBody body;
    ASSERT_TRUE(login_test::parseLogin(f.body, body, false));
    EXPECT_EQ(body.account, "acc");
    // The token from the reply takes the place of the password digest.
    EXPECT_EQ(body.digest, "tok");
}

// The fields are result, account, token and user id, with the access token as the seventh. With
// four fields the access token is cleared, not kept. Baidu's three clear the user id but leave the
// access token at "before". "0|text" shows the server's own text, while status 500 or a lone "1"
// without an account gives the general network message.
INSTANTIATE_TEST_SUITE_P(
    Replies, ChannelReplyTest,
    ::testing::Values(ReplyCase{"QihooFour", "360", 200, "1|acc|tok|uid", nullptr, "uid", ""},
                      ReplyCase{"QihooSeven", "360", 200, "1|acc|tok|uid|x|y|at6", nullptr, "uid", "at6"},
                      ReplyCase{"BaiduThree", "baidu", 200, "1|acc|tok", nullptr, "", "before"},
                      ReplyCase{"Refused", "360", 200, "0|账号已冻结", "账号已冻结", nullptr, nullptr},
                      ReplyCase{"ServerError", "360", 500, "1|acc|tok", "登录失败：网络错误，请稍后再试。", nullptr, nullptr},
                      ReplyCase{"OneField", "baidu", 200, "1", "登录失败：网络错误，请稍后再试。", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// Nothing listens on the chosen port, so the connection itself fails and there is no status or
// body. The player gets the same message as for a server error, and the screen is unlocked.
TEST_F(SceneLoginTest, ARefusedExchangeUnlocksTheScreen) {
    UIConfig::singeton()->channelLoginUrl = "http://127.0.0.1:" + std::to_string(support::unusedLoopbackPort());
    UIConfig::singeton()->verType = 6;
    login_->onQifanLogin(nullptr);
    ASSERT_TRUE(until([&] {
        engine::HttpClient::getInstance()->waitForResponses(5);
        return boxShowing();
    }));
    EXPECT_EQ(boxText(), "登录失败：网络错误，请稍后再试。");
    EXPECT_FALSE(waiting());
}

} // namespace
