// The award service against a local HTTP server: the address, its values and signature (the
// MD5 computed here), a device id that needs encoding, the replies of both kinds, failed and
// refused requests, and "awardUrl" values whose conversions are not the eight values.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <regex>
#include <thread>

#include "COMMANDITEM.h"
#include "CommonLayout.h"
#include "GuideFixture.h"
#include "HttpServer.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "Md5.h"
#include "Table/WGameGuidelines.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "engine/HttpClient.h"

using namespace guide_test;

namespace {

// The letters and their order are part of the rule: the fifth, seventh and eighth values are text,
// the other five whole numbers. The formats in OtherConversions are variations on this one, and
// none of them gets a request sent.
constexpr const char* kEight = "?k=%d&c=%d&p=%d&g=%d&i=%s&pl=%d&r=%s&s=%s";

// Joins the pieces of all lines with nothing between them, so a text that was wrapped in the box
// still equals the unwrapped string a case expects.
std::string shownText(LRichText* text) {
    std::string out;
    for (const auto& line : text->getLines())
        for (const COMMANDITEM* item : line) out += item->text;
    return out;
}

// The target is the address as it was sent, still percent-encoded, while params holds the decoded
// values. The signature test needs both: "dev%261%20x" in the one is "dev&1 x" in the other.
struct Hit {
    std::string target;
    std::multimap<std::string, std::string> params;
};

// Points the guidelines window at a local server whose answer each test picks with reply(). The
// handler runs on the server's own thread, so hits_, status_ and body_ are touched only under
// mutex_.
class Award : public GuideTest {
protected:
    Award() {
        web_.server().Get("/g", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before the answer is filled in, so once a reply has been handled its hit is
            // already in the list.
            hits_.push_back({req.target, req.params});
            res.status = status_;
            res.set_content(body_, "text/plain");
        });
        web_.start();
        start();
        guide()->setVisible(false);
        point(web_.url("/g") + kEight);
    }
    // The message box and the window's layout are reached through shared objects, so an open box
    // is hidden and the shipped section is read in again.
    ~Award() override {
        if (WMsgBox* box = CommonLayout::singleton()->m_pMsgBox) box->setVisible(false);
        point("");
    }
    // The shipped section with another "awardUrl" (empty: the shipped one).
    void point(const std::string& url) {
        // A copy, so that the new "awardUrl" never gets into the shared dictionary and point("")
        // can still find the shipped one there.
        engine::ValueMap section = *LControl::getSectionByKey(
            LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "wGuidelines");
        if (!url.empty()) section["awardUrl"] = engine::Value(url);
        engine::ValueMap dict;
        dict["wGuidelines"] = engine::Value(section);
        guide()->readFromPlist(&dict, "wGuidelines");
    }
    // Status and body change under one lock, so the handler can't pair a new status with an old
    // body.
    void reply(int status, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
        body_ = body;
    }
    // Returns a copy, which the test can go through without holding the lock.
    std::vector<Hit> hits() {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_;
    }
    // Sends the request and pumps frames until its reply was handled (or ms of real time).
    void ask(int kind, int ms = 5000) {
        guide()->httpRequest(kind);
        settle(ms);
    }
    // Runs at least one frame even when nothing is pending, as after a refused format. Running out
    // of time isn't silent: the check at the end fails if a request is still open.
    void settle(int ms = 5000) {
        engine::HttpClient* http = engine::HttpClient::getInstance();
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            frame(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (http->getPendingCount() > 0 && std::chrono::steady_clock::now() < end);
        EXPECT_EQ(http->getPendingCount(), 0u);
    }
    // The marker keeps a parameter that is absent apart from one sent with an empty value.
    static std::string param(const Hit& h, const std::string& key) {
        auto it = h.params.find(key);
        return it == h.params.end() ? std::string("<none>") : it->second;
    }

    support::HttpServer web_;
    std::mutex mutex_;
    std::vector<Hit> hits_;
    int status_ = 200;
    std::string body_ = "1";
};

TEST_F(Award, TheAddressCarriesTheEightValuesAndASignatureOverTheRawDeviceId) {
    const std::string salt = LPlistReader::getString(*UIConfig::sharedConfig(), "requestSalt");
    ASSERT_FALSE(salt.empty());
    for (int kind : {0, 1}) {
        ask(kind);
        // The kind also counts the requests: one hit after kind 0, two after kind 1.
        ASSERT_EQ(hits().size(), size_t(kind + 1));
        const Hit h = hits().back();
        EXPECT_EQ(param(h, "k"), std::to_string(kind));
        EXPECT_EQ(param(h, "c"), "4321");
        EXPECT_EQ(param(h, "p"), "2");
        EXPECT_EQ(param(h, "g"), "53");
        EXPECT_EQ(param(h, "i"), "dev&1 x");
        EXPECT_EQ(param(h, "pl"), "2");
        const std::string token = param(h, "r");
        EXPECT_TRUE(std::regex_match(token, std::regex("[0-9]+_[0-9]{1,6}"))) << token;
        // The signature covers the seven other values in address order, each followed by a bar,
        // and then the salt. With kind 0 and a token "17_5" the text is "0|4321|2|53|dev&1
        // x|2|17_5|", with the device id not encoded.
        const std::string signedText = std::to_string(kind) + "|4321|2|53|dev&1 x|2|" + token + "|";
        EXPECT_EQ(param(h, "s"), test_md5::hex(signedText + salt));
        // Encoded in the address: the "&" of the id starts no parameter of its own.
        EXPECT_NE(h.target.find("i=dev%261%20x&pl=2"), std::string::npos) << h.target;
    }
    // The salt must not show up in any log line. Counting the address lines, one per request,
    // proves that the log did record these requests.
    size_t urls = 0;
    for (const std::string& line : log_.lines()) {
        EXPECT_EQ(line.find(salt), std::string::npos) << line;
        urls += line.find("Guidelines url = ") != std::string::npos;
    }
    EXPECT_EQ(urls, 2u);
}

// One reply: the request kind, the server's answer, the flag before and after, the box.
struct ReplyCase {
    const char* name;
    int kind;
    int status;
    const char* body;
    bool before;
    bool after;
    const char* box;  // text the message box shows, null: no box
    const char* logged;  // a line logged, null: none asked
};

class Replies : public Award, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(Replies, SetTheFlagAndTheBox) {
    const ReplyCase& c = GetParam();
    UIConfig::singeton()->canPickGuidelines = c.before;
    // The store starts with the other value, so that a write shows.
    UIConfig::writeBool("CanPickGuidelines", !c.before);
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    box->setVisible(false);
    reply(c.status, c.body);
    ask(c.kind);
    ASSERT_EQ(hits().size(), 1u);
    EXPECT_EQ(UIConfig::singeton()->canPickGuidelines, c.after);
    // A query answered with 200 always writes the store, even for "7|x", where it writes the
    // unchanged flag. A pick writes only when the body is exactly "1". In the remaining cases the
    // opposite value put there above must still be found.
    const bool written = c.status == 200 && (c.kind == 0 || std::string(c.body) == "1");
    EXPECT_EQ(UIConfig::readBool("CanPickGuidelines", c.before), written ? c.after : !c.before);
    EXPECT_EQ(box->isVisible(), c.box != nullptr);
    if (c.box) {
        EXPECT_EQ(shownText(box->getMsg()), c.box);
    }
    if (c.logged) {
        EXPECT_GE(log_.countContaining(c.logged), 1u) << c.logged;
    }
}

// Both error rows carry the body "1", which with status 200 would set the flag for the query and
// clear it for the pick. The unchanged flag thus shows that the status decides before the body is
// looked at.
INSTANTIATE_TEST_SUITE_P(
    Table, Replies,
    ::testing::Values(ReplyCase{"QueryOneSetsIt", 0, 200, "1|more", false, true, nullptr, nullptr},
                      ReplyCase{"QueryZeroClearsIt", 0, 200, "0", true, false, nullptr, nullptr},
                      ReplyCase{"QueryOtherStoresItUnchanged", 0, 200, "7|x", false, false, nullptr, nullptr},
                      ReplyCase{"QueryEmptyStoresItUnchanged", 0, 200, "", true, true, nullptr, nullptr},
                      ReplyCase{"PickZeroShowsTheText", 1, 200, "0|今天已领过了", true, true, "今天已领过了", nullptr},
                      ReplyCase{"PickZeroWithoutText", 1, 200, "0", true, true, nullptr, "a refused pick without a text"},
                      ReplyCase{"PickOneClearsIt", 1, 200, "1", true, false, nullptr, nullptr},
                      ReplyCase{"PickOtherDoesNothing", 1, 200, "x|y", true, true, nullptr, nullptr},
                      ReplyCase{"QueryNotFound", 0, 404, "1", false, false, nullptr, " ERROR 404"},
                      ReplyCase{"PickServerError", 1, 500, "1", true, true, nullptr, " ERROR 500"}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST_F(Award, ARefusedConnectionChangesNothing) {
    point("http://127.0.0.1:" + std::to_string(support::unusedLoopbackPort()) + "/g" + kEight);
    UIConfig::singeton()->canPickGuidelines = true;
    UIConfig::writeBool("CanPickGuidelines", true);
    // Compared as a growth, since the log may already hold error lines from before the request.
    const size_t before = log_.countContaining(" ERROR ");
    ask(1);
    EXPECT_GT(log_.countContaining(" ERROR "), before);
    EXPECT_TRUE(UIConfig::singeton()->canPickGuidelines);
    EXPECT_TRUE(UIConfig::readBool("CanPickGuidelines", false));
}

class OtherConversions : public Award, public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherConversions, SendNothing) {
    point(web_.url("/g") + GetParam());
    // Counted after the layout was read, so the growth checked below comes from the request
    // itself.
    const size_t refused = log_.countContaining("awardUrl");
    ask(0);
    EXPECT_TRUE(hits().empty());
    EXPECT_GT(log_.countContaining("awardUrl"), refused);
    EXPECT_EQ(log_.countContaining("Guidelines url = "), 0u);
}

// Covers too few and too many conversions, a wrong letter in the first, fifth or last place, and a
// huge width or precision on letters that are otherwise right. Checking the letters alone would
// let those last ones through.
INSTANTIATE_TEST_SUITE_P(Formats, OtherConversions,
                         ::testing::Values("?k=%d&c=%d", "?k=%d&c=%d&p=%d&g=%d&i=%d&pl=%d&r=%s&s=%s",
                                           "?k=%s&c=%d&p=%d&g=%d&i=%s&pl=%d&r=%s&s=%s",
                                           "?k=%d&c=%d&p=%d&g=%d&i=%s&pl=%d&r=%s&s=%s&x=%s",
                                           "?k=%d&c=%d&p=%d&g=%d&i=%s&pl=%d&r=%s&s=%n",
                                           "?k=%2147483647d&c=%d&p=%d&g=%d&i=%s&pl=%d&r=%s&s=%s",
                                           "?k=%d&c=%.99999999999d&p=%d&g=%d&i=%s&pl=%d&r=%s&s=%s", ""));

// A NUL byte inside the format (a damaged layout) is no conversion letter nor flag.
TEST_F(Award, AFormatHoldingANulByteSendsNothing) {
    // The explicit lengths keep what a plain C string would lose at the NUL. The first format ends
    // with the NUL right after its last percent sign (41 bytes), the second has it between the
    // first percent sign and its "d" (42 bytes).
    for (const std::string& tail : {std::string("?k=%d&c=%d&p=%d&g=%d&i=%s&pl=%d&r=%s&s=%\0", 41),
                                   std::string("?k=%\0d&c=%d&p=%d&g=%d&i=%s&pl=%d&r=%s&s=%s", 42)}) {
        point(web_.url("/g") + tail);
        ask(0);
    }
    // Hits add up over the loop, so one check covers both formats.
    EXPECT_TRUE(hits().empty());
    EXPECT_EQ(log_.countContaining("Guidelines url = "), 0u);
}

} // namespace
