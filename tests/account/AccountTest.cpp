// The player's own window in the hall after a real login at a loopback game server, against a
// local account service: the base page, the three changes and their replies, the bank, the avatar
// chooser, and the login window's push binding and share award.
#include <mutex>
#include <string>
#include <vector>

#include "CommonLayout.h"
#include "GameApplication.h"
#include "HostNatives.h"
#include "HttpServer.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LEditBox.h"
#include "LImage.h"
#include "LListItem.h"
#include "LListView.h"
#include "LLabelTTF.h"
#include "LUIManager.h"
#include "LoginFixture.h"
#include "Md5.h"
#include "NetManager.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "StatisticalData.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "Hall/SceneHall.h"
#include "Login/WLogin.h"
#include "Login/WMyInfoBar.h"
#include "Packets/PacketCatalogue.h"
#include "engine/HttpClient.h"

using namespace packettest;

namespace login_test {
namespace {

// Drives the player's window through its own handlers after a loopback login and checks what it
// sends over HTTP, shows and stores. The fixture points the window's address templates at a local
// service, which notes each request under a mutex and gives the currently set reply. A test
// usually runs enter, open, answer, a handler and then waitHits, because the reply must be set
// before the request leaves and is handled in later frames. Expected signatures are rebuilt here
// from the known or received values and a key.
const char* const kSalt = "change-me-salt16";
// Ends the signed text of the push binding; the other signatures checked here end with kSalt. Both
// must match what the client signs with.
const char* const kPushKey = "0123456789abcdef";

// One request as the service saw it, copied so that it outlives the request object. The parameters
// are already decoded, so tests compare them with the raw text that was typed.
struct Hit {
    std::string path;
    httplib::Params params;
    // An absent parameter gives a marker instead of an empty string. The bank test relies on this:
    // it expects op to be present but empty.
    std::string param(const std::string& k) const {
        auto it = params.find(k);
        return it == params.end() ? std::string("<none>") : it->second;
    }
};

class AccountTest : public LoginTest {
protected:
    // The routes and address templates must be in place before enter creates the window. All
    // routes share one handler, so a reply set by answer goes to whichever path is asked next, the
    // statistics included.
    AccountTest() {
        for (const char* path : {"/account/psd", "/account/sex", "/account/nickname", "/account/bank", "/stats",
                                 "/push/bind", "/share/award"}) {
            http_.server().Get(path, [this, path](const httplib::Request& req, httplib::Response& res) {
                std::string body;
                int status = 200;
                {
                    // The hit is noted and the reply copied under one lock, so a request is paired
                    // with the reply that was set when it arrived. The hit shows up before the
                    // client has its answer, which is why waitHits goes on waiting after it has
                    // counted.
                    std::lock_guard<std::mutex> lock(mutex_);
                    hits_.push_back({path, req.params});
                    body = reply_;
                    status = status_;
                }
                res.status = status;
                res.set_content(body, "text/plain");
            });
        }
        http_.start();
        engine::ValueMap* bar = LControl::getSectionByKey(
            LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "myInfoBar");
        engine::ValueMap* psd = LControl::getSectionByKey(bar, "wPsdModi");
        engine::ValueMap* bank = LControl::getSectionByKey(bar, "wBank");
        (*psd)["url"] = http_.url("/account/psd?op=%d&chrid=%d&platform=%d&old=%s&new=%s&token=%s&sign=%s");
        (*psd)["urlsex"] = http_.url("/account/sex?op=%d&chrid=%d&platform=%d&sex=%d&token=%s&sign=%s");
        (*psd)["urlnikename"] = http_.url("/account/nickname?op=%d&account=%s&nickname=%s&sign=%s");
        (*bank)["url"] =
            http_.url("/account/bank?op=%s&account=%s&pswd2=%s&currency=%s&direction=%s&amount=%s&sign=%s");
        // Statistics go to the same service, so tests can read the records through hits.
        StatisticalData::singeton()->setService(http_.url("/stats"), "stat-key");
        CommonLayout* layout = CommonLayout::singleton();
        // The layout is shared by the whole process, so the destructor puts these counts back.
        // With 8 faces of which 3 are VIP, pictures 0 to 2 are the VIP ones and 3 to 7 the
        // ordinary ones.
        savedFaces_ = layout->faceCount;
        savedVipFaces_ = layout->vipFaceCount;
        layout->facePath = "pic/iphone/common/";
        layout->faceCount = 8;
        layout->vipFaceCount = 3;
        // Starts from an ordinary picture, so a player without VIP keeps it.
        UIConfig::writeInt("headIdx4", 5);
    }
    // The window is null if enter stopped at a failed ASSERT. Hiding a shown window sends a
    // record, so it is done while the service still runs.
    ~AccountTest() override {
        if (bar_) {
            bar_->setVisible(false);
            bar_->removeFromParent();
            bar_->release();
        }
        CommonLayout* layout = CommonLayout::singleton();
        layout->faceCount = savedFaces_;
        layout->vipFaceCount = savedVipFaces_;
        // Otherwise the id set by the push test could be bound again by a later login.
        login_->m_sPushUserId.clear();
        // No handler may run once the hits are gone.
        http_.stop();
    }

    // Logs in with the record, the hall shows and holds a fresh window.
    void enter(uint8_t flags = 0, const std::string& nickname = "acc1001", int wins = 0, int losses = 0) {
        start("acc1001", "secret");
        greet(server_, "127.0.0.1", server_.port());
        LoopbackServer::Frame f;
        // Two frames follow the greeting; the first is read and dropped, and the second must be
        // the login request.
        ASSERT_TRUE(next(server_, f));
        ASSERT_TRUE(next(server_, f));
        ASSERT_EQ(f.id, Packets::Id::CSLogin);
        // The 5000 is the gold and, with the 77 diamonds below, comes back in the window's labels
        // and in the signed push binding.
        Packets::CLIENTUSER u = user(1001, nickname, 5000, flags);
        u.wins = wins;
        u.losses = losses;
        u.diamonds = 77;
        send(server_, Packets::Id::SCLogin, cat({le32(0), userWire(u)}));
        ASSERT_TRUE(until([this] { return login_->isLogined() && PlayerManager::Myself(); }));
        // The requests carry this id as chrid, so the window is created only after it has reached
        // the player.
        send(server_, Packets::Id::SCChrDBID, le32(4711));
        ASSERT_TRUE(until([] { return PlayerManager::Myself()->getChrId() == 4711; }));
        bar_ = WMyInfoBar::create();
        SceneHall::singleton()->getUIManager()->addControl(bar_);
        frame(1);
    }
    void open() {
        bar_->setVisible(true);
        frame(1);
    }
    // Returns a copy made under the lock, so the caller can index it while the service goes on
    // adding hits.
    std::vector<Hit> hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Hit> out;
        for (const Hit& h : hits_)
            // Other windows send records of their own.
            if (h.path == path && (path != "/stats" || h.param("str").find("|4711|0|") != std::string::npos)) out.push_back(h);
        return out;
    }
    // Holds for each later request until the next call. In the replies used here a leading 1 means
    // success, and the fields after it are text or amounts.
    void answer(const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = body;
        status_ = status;
    }
    // Frames until count hits of path arrived and were answered on the main thread.
    bool waitHits(const std::string& path, size_t count) {
        // The count is the total for the path since the test began, not the number of new hits, so
        // callers pass one more than they have already seen. False means the hits did not arrive
        // in time.
        bool ok = until([&] { return hits(path).size() >= count; });
        until([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; });
        frame(1);
        return ok;
    }
    // The indices used here are 1 for gold, 2 for diamonds, 5 for the win rate and 10 for the VIP
    // level.
    std::string label(int i) { return bar_->getValueLabel(i)->getCaption(); }
    // Calls the box's handler with its OK button as sender. The box is shared, so this answers
    // whatever question was put last.
    void ok() {
        WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
        box->onButton(box->getOKButton(), engine::Vec2());
    }
    void cancel() {
        WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
        box->onButton(box->getCancelButton(), engine::Vec2());
    }
    // A tap toggles the box, then its handler runs.
    void click(LCheckBox* box, void (WMyInfoBar::*handler)(LControl*, const engine::Vec2&)) {
        box->setChecked(!box->isChecked());
        (bar_->*handler)(box, engine::Vec2());
    }

    // Declared before the mutex and the hits, so it would be destroyed after them; the destructor
    // therefore stops it by hand first.
    support::HttpServer http_;
    // Guards hits_, reply_ and status_, which the service's handlers and the test thread both use.
    std::mutex mutex_;
    std::vector<Hit> hits_;
    std::string reply_ = "1|ok";
    int status_ = 200;
    WMyInfoBar* bar_ = nullptr;
    int savedFaces_ = 0;
    int savedVipFaces_ = 0;
};

// A window hidden before it was ever shown must send nothing, while one that was shown sends a
// single record when it is hidden.
TEST_F(AccountTest, ShowingTwiceRefreshesNothingAndANeverShownWindowSendsNoRecord) {
    enter();
    bar_->setVisible(false);
    // A few frames give a wrongly sent record time to arrive, so that an empty result means
    // something.
    frames(5, 10);
    for (const Hit& h : hits("/stats")) ADD_FAILURE() << h.param("str");
    open();
    // No refresh would write this text, so it survives only if showing a visible window leaves the
    // labels alone.
    bar_->getValueLabel(1)->setCaption("x");
    bar_->setVisible(true);
    EXPECT_EQ(label(1), "x");
    advance(3000);
    bar_->setVisible(false);
    ASSERT_TRUE(waitHits("/stats", 1));
    std::string record = hits("/stats")[0].param("str");
    EXPECT_EQ(record.rfind("10008|53|", 0), 0u) << record;
    EXPECT_NE(record.find("|4711|0|"), std::string::npos) << record;
    // The 3000 milliseconds advanced while the window was open appear as 3 seconds in the record.
    EXPECT_EQ(record.substr(record.size() - 4), "|3|1") << record;
}

// The flags, nickname, wins and losses go into the login record; the other fields are what the
// page must then show.
struct BaseCase {
    const char* name;
    uint8_t flags;
    const char* nickname;
    int wins, losses;
    const char* vip;
    bool vipButton;
    const char* winRate;
    bool editButton;
};
class BasePage : public AccountTest, public ::testing::WithParamInterface<BaseCase> {};

TEST_P(BasePage, ShowsTheRecord) {
    const BaseCase& c = GetParam();
    enter(c.flags, c.nickname, c.wins, c.losses);
    open();
    EXPECT_TRUE(bar_->getBasePage()->isVisible());
    EXPECT_FALSE(bar_->getBankPage()->isVisible());
    EXPECT_EQ(label(10), c.vip);
    EXPECT_EQ(bar_->getVipButton()->isVisible(), c.vipButton);
    EXPECT_EQ(label(5), c.winRate);
    EXPECT_EQ(label(1), "5,000");
    EXPECT_EQ(label(2), "77");
    EXPECT_EQ(label(11), "无");
    EXPECT_EQ(bar_->getEditButton()->isVisible(), c.editButton);
    // Bit 0 of the flags is the sex, and exactly one of the two boxes is checked for it.
    bool female = c.flags & 1;
    EXPECT_EQ(bar_->getSexBox(0)->isChecked(), !female);
    EXPECT_EQ(bar_->getSexBox(1)->isChecked(), female);
    EXPECT_EQ(std::string(bar_->getNicknameLabel()->getCaption()), c.nickname);
}

// The VIP level starts at bit 3: 0x19 is 25, so the level is 25 >> 3 = 3 and the low bit makes the
// player female. One win in three games gives 33.33%, and no games at all gives a text instead of
// a division by zero. The row whose nickname differs from the account acc1001 expects no edit
// button.
INSTANTIATE_TEST_SUITE_P(
    Cases, BasePage,
    ::testing::Values(BaseCase{"MaleNoVipNoGames", 0x00, "acc1001", 0, 0, "未开通", true, "不统计", true},
                      BaseCase{"FemaleVip3", 0x19, "小明同学", 1, 2, "3", false, "33.33%", false},
                      BaseCase{"AllWins", 0x00, "acc1001", 7, 0, "未开通", true, "100.00%", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountTest, PasswordChangeIsSignedAndNeverLogged) {
    enter();
    open();
    bar_->onBtnPicClick(bar_->getPsdButton(), engine::Vec2());
    EXPECT_TRUE(bar_->getPsdModiWindow()->isVisible());
    struct Check {
        const char *oldPsd, *newPsd, *again, *hint;
    };
    // Each row fails one check: no old password, a new one of five characters, a repeat of five,
    // and two of equal length that differ. A request sent by any of these rounds would become the
    // first hit and fail the comparisons below.
    for (const Check& c : {Check{"", "abcdef", "abcdef", "请输入原密码"}, Check{"old", "abcde", "abcde", "请正确输入新密码！"},
                           Check{"old", "abcdef", "abcde", "请再次输入新密码！"},
                           Check{"old", "abcdef", "abcdeg", "两次输入的密码不一致"}}) {
        bar_->getPsdBox(0)->setInputText(c.oldPsd);
        bar_->getPsdBox(1)->setInputText(c.newPsd);
        bar_->getPsdBox(2)->setInputText(c.again);
        bar_->psdHttpRequest(nullptr, engine::Vec2());
        EXPECT_EQ(std::string(bar_->getPsdHint()->getCaption()), c.hint);
    }
    // The ampersand and the space would break the query if they were not encoded. Six characters
    // is the shortest new password accepted.
    bar_->getPsdBox(0)->setInputText("o&ld pw");
    bar_->getPsdBox(1)->setInputText("n&ew12");
    bar_->getPsdBox(2)->setInputText("n&ew12");
    answer("1|密码修改成功");
    bar_->psdHttpRequest(nullptr, engine::Vec2());
    ASSERT_TRUE(waitHits("/account/psd", 1));
    Hit h = hits("/account/psd")[0];
    EXPECT_EQ(h.param("op"), "1100");
    EXPECT_EQ(h.param("chrid"), "4711");
    EXPECT_EQ(h.param("old"), "o&ld pw");
    EXPECT_EQ(h.param("new"), "n&ew12");
    std::string token = h.param("token");
    // The signature covers the raw values in the order of the address, not their encoded form,
    // with the salt directly after the token.
    EXPECT_EQ(h.param("sign"), test_md5::hex("1100|4711|2|o&ld pw|n&ew12|" + token + kSalt));
    EXPECT_FALSE(bar_->getPsdModiWindow()->isVisible());
    // The login window must not keep the old password, which no longer works after the change.
    EXPECT_EQ(login_->getPasswordBox()->getInputText(), "");
    EXPECT_EQ(boxText(), "密码修改成功! 确定用新密码立即重新登录吗？");
    // The passwords, the token and the salt all pass through the request code, so the whole log is
    // searched for each of them.
    for (const std::string& line : log_.lines()) {
        EXPECT_EQ(line.find("o&ld"), std::string::npos) << line;
        EXPECT_EQ(line.find("n&ew12"), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(kSalt), std::string::npos) << line;
    }
    // OK closes the game-server connection.
    ok();
    EXPECT_TRUE(until([this] { return closed(); }));
}

TEST_F(AccountTest, SexChangeClosesTheWindowAndWritesTheSetting) {
    enter(0x00);
    open();
    // Tapping the sex the player already has leaves its box checked and asks nothing.
    bar_->onCbSexClick(bar_->getSexBox(0), engine::Vec2());
    EXPECT_TRUE(bar_->getSexBox(0)->isChecked());
    EXPECT_FALSE(boxShowing());
    bar_->onCbSexClick(bar_->getSexBox(1), engine::Vec2());
    EXPECT_EQ(boxText(), "确定要将性别修改为 女 吗？");
    // The request leaves when the question is confirmed, so the reply is set before ok.
    answer("1|ok");
    ok();
    ASSERT_TRUE(waitHits("/account/sex", 1));
    Hit h = hits("/account/sex")[0];
    EXPECT_EQ(h.param("sex"), "1");
    EXPECT_EQ(h.param("sign"), test_md5::hex("1002|4711|2|1|" + h.param("token") + kSalt));
    // The player and the stored setting change with the reply, without waiting for the new login
    // that the box offers.
    EXPECT_TRUE(PlayerManager::Myself()->isFemale());
    EXPECT_EQ(UIConfig::readInt("sex", 0), 1);
    EXPECT_FALSE(bar_->isVisible());
    EXPECT_EQ(boxText(), "性别修改成功！重新登录后生效! 点击确定按钮立即重新登录!");
    // Declining the new login must leave the game connection open.
    cancel();
    EXPECT_FALSE(closed());
}

// One service reply and its outcome. The body and status are sent as they stand; an empty box text
// is expected where the reply counts as neither a success nor a readable refusal.
struct ReplyCase {
    const char* name;
    std::string body;
    int status;
    std::string nickname;  // the player's nickname afterwards
    std::string box;       // what the message box shows
};
class NicknameReply : public AccountTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(NicknameReply, ChangesOnlyOnSuccess) {
    const ReplyCase& c = GetParam();
    enter();
    open();
    bar_->onBtnPicClick(bar_->getEditButton(), engine::Vec2());
    bar_->getNicknameBox()->setInputText("新的昵称");
    answer(c.body, c.status);
    // The request is started by the edit box closing; there is no separate confirm button.
    bar_->onNicknameEdboxhide(nullptr);
    ASSERT_TRUE(waitHits("/account/nickname", 1));
    Hit h = hits("/account/nickname")[0];
    EXPECT_EQ(h.param("nickname"), "新的昵称");
    // This signature runs its parts together without separators, unlike those of the password and
    // sex changes.
    EXPECT_EQ(h.param("sign"), test_md5::hex(std::string("1acc1001新的昵称") + kSalt));
    // The name is taken from the reply and not from the edit box, as the long name row shows: its
    // reply differs from what was typed.
    EXPECT_EQ(std::string(PlayerManager::Myself()->getUserInfo().nickname), c.nickname);
    // The hall's own label follows a change at once (cut to its width as at entry).
    std::string hallName = SceneHall::singleton()->getNicknameLabel()->getCaption();
    if (c.nickname != "acc1001")
        EXPECT_TRUE(!hallName.empty() && c.nickname.compare(0, hallName.size(), hallName) == 0) << hallName;
    else
        EXPECT_NE(hallName, "新的昵称");
    EXPECT_EQ(boxText(), c.box);
    // The waiting cover must go after any reply, a server error included, or the window would stay
    // blocked.
    EXPECT_FALSE(CommonLayout::singleton()->isWaiting());
}

// A lone 1 without a second field changes nothing, and status 500 outweighs a body that looks like
// a success. A reply of 45 letters is cut to 40, both in the player's record and in the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, NicknameReply,
    ::testing::Values(
        ReplyCase{"Success", "1|新的昵称", 200, "新的昵称",
                  "修改成功！您的昵称已修改为：新的昵称，重新登录后生效! 点击确定按钮立即重新登录!"},
        ReplyCase{"Refusal", "0|昵称已存在", 200, "acc1001", "昵称已存在"},
        ReplyCase{"OneAlone", "1", 200, "acc1001", ""},
        ReplyCase{"ServerError", "1|x", 500, "acc1001", ""},
        ReplyCase{"LongNameCut", "1|" + std::string(45, 'n'), 200, std::string(40, 'n'),
                  "修改成功！您的昵称已修改为：" + std::string(40, 'n') + "，重新登录后生效! 点击确定按钮立即重新登录!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountTest, NicknameChecksBeforeSending) {
    enter();
    open();
    // Closing the edit box with the present nickname is no change, so neither a message nor a
    // request follows.
    bar_->getNicknameBox()->setInputText("acc1001");
    bar_->onNicknameEdboxhide(nullptr);
    EXPECT_FALSE(boxShowing());
    bar_->getNicknameBox()->setInputText("小明");  // 6 bytes is enough... but two Chinese characters are 6
    bar_->getNicknameBox()->setInputText("abcde");
    bar_->onNicknameEdboxhide(nullptr);
    EXPECT_EQ(boxText(), "昵称不能小于6个字符");
    // Lets a wrongly sent request reach the service before its absence is checked.
    frames(5, 10);
    EXPECT_TRUE(hits("/account/nickname").empty());
}

TEST_F(AccountTest, BankQueriesOncePerAccountAndAppliesOperations) {
    enter();
    open();
    // The fields are success, 12 gold and 300 silver; the bank counts gold in millions, as its
    // label shows.
    answer("1|12|300");
    click(bar_->getBankTab(), &WMyInfoBar::onCbBankClick);
    ASSERT_TRUE(waitHits("/account/bank", 1));
    Hit q = hits("/account/bank")[0];
    EXPECT_EQ(q.param("op"), "get");
    EXPECT_EQ(q.param("account"), "acc1001");
    EXPECT_EQ(q.param("sign"), test_md5::hex(std::string("get") + kSalt));
    EXPECT_TRUE(bar_->isBankInfoKnown());
    EXPECT_EQ(std::string(bar_->getBankGoldLabel()->getCaption()), "12百万");
    EXPECT_EQ(std::string(bar_->getBankSilverLabel()->getCaption()), "300");
    EXPECT_TRUE(bar_->getAtm()->isVisible());
    // Leaving the bank page and coming back must use the known balance, so the count stays at one
    // request.
    click(bar_->getBaseTab(), &WMyInfoBar::onCbBaseInfoClick);
    click(bar_->getBankTab(), &WMyInfoBar::onCbBankClick);
    frames(5, 10);
    EXPECT_EQ(hits("/account/bank").size(), 1u);

    struct Op {
        const char *gold, *silver, *pswd, *box;
    };
    // The rows enter neither amount, both amounts, and an amount without the second password.
    for (const Op& o : {Op{"", "", "p", "请输入需要操作的金币或钻石数额，两个项目至少需要输入一项。"},
                        Op{"1", "1", "p", "金币或钻石输入一次只能输入1个项目。"}, Op{"5", "", "", "请输入二级密码。"}}) {
        bar_->getBankBox(0)->setInputText(o.gold);
        bar_->getBankBox(1)->setInputText(o.silver);
        bar_->getBankBox(2)->setInputText(o.pswd);
        bar_->onBtnBankOkClick(nullptr, engine::Vec2());
        EXPECT_EQ(boxText(), o.box);
    }
    // The tag holds the expected direction and then the currency: direction 0 is a deposit and 1 a
    // withdrawal, currency 0 is gold and 1 silver. The bank amounts are the balance after the
    // move, and each row builds on the one before.
    struct Move {
        bool deposit;
        const char *gold, *silver, *reply, *tag;
        int bankGold, bankSilver;
    };
    // Starts at one because the balance query is already among the hits.
    size_t n = 1;
    // A negative amount counts as not entered, so 5 and -3 is a gold move of 5. The reply's amount
    // changes the balance: 2500000 is two whole millions, so 12 gold becomes 10. Refused and
    // malformed replies leave it alone. Withdrawing 4000000000 from 303 stops at INT32_MIN instead
    // of wrapping round, and repeating it stays there.
    for (const Move& m : {Move{false, "5", "-3", "1|ok|2500000", "10", 10, 300},
                          Move{true, "-5", "3", "1|ok|3", "01", 10, 303}, Move{true, "7", "", "0|refused|7000000", "00", 10, 303},
                          Move{true, "7", "", "error|x|7000000", "00", 10, 303},
                          Move{false, "", "9", "1|ok|4000000000", "11", 10, INT32_MIN},
                          Move{false, "", "9", "1|ok|4000000000", "11", 10, INT32_MIN}}) {
        if (m.deposit) click(bar_->getBankSaveBox(), &WMyInfoBar::onCbBankSaveClick);
        else click(bar_->getBankLoadBox(), &WMyInfoBar::onCbBankLoadClick);
        bar_->getBankBox(0)->setInputText(m.gold);
        bar_->getBankBox(1)->setInputText(m.silver);
        bar_->getBankBox(2)->setInputText("p&2");
        answer(m.reply);
        bar_->onBtnBankOkClick(nullptr, engine::Vec2());
        ASSERT_TRUE(waitHits("/account/bank", ++n));
        Hit h = hits("/account/bank").back();
        // Adding 1 to the tag skips its first character, so "01" gives the currency "1".
        std::string currency = m.tag + 1, direction(1, m.tag[0] == '0' ? '0' : '1');
        std::string amount = currency == "0" ? m.gold : m.silver;
        EXPECT_EQ(h.param("op"), "");
        EXPECT_EQ(h.param("direction") + h.param("currency"), std::string(m.tag) == "10" ? "10" : direction + currency);
        EXPECT_EQ(h.param("amount"), amount);
        // The signed text starts with the second password and has no separators. The currency
        // comes before the direction, the reverse of the tag: the first row signs p&2, 0, 1, 5 and
        // the salt.
        EXPECT_EQ(h.param("sign"), test_md5::hex("p&2" + currency + direction + amount + kSalt));
        EXPECT_EQ(bar_->getBankGold(), m.bankGold) << m.reply;
        EXPECT_EQ(bar_->getBankSilver(), m.bankSilver) << m.reply;
    }
    for (const std::string& line : log_.lines()) EXPECT_EQ(line.find("p&2"), std::string::npos) << line;
}

TEST_F(AccountTest, LateBankReplyAfterHidingStillCounts) {
    enter();
    open();
    answer("1|4|5");
    click(bar_->getBankTab(), &WMyInfoBar::onCbBankClick);
    // The reply is handled in a later frame, so the window is already hidden when it comes. Hiding
    // lifts the waiting cover but does not drop the request.
    bar_->setVisible(false);
    EXPECT_FALSE(CommonLayout::singleton()->isWaiting());
    ASSERT_TRUE(waitHits("/account/bank", 1));
    EXPECT_EQ(bar_->getBankGold(), 4);
    EXPECT_EQ(bar_->getBankSilver(), 5);
}

TEST_F(AccountTest, BankRefusesOperationsUntilTheBalanceArrived) {
    enter();
    open();
    // A reply without the expected fields leaves the balance unknown, so the cover stays over the
    // bank's controls.
    answer("short");
    click(bar_->getBankTab(), &WMyInfoBar::onCbBankClick);
    ASSERT_TRUE(waitHits("/account/bank", 1));
    EXPECT_FALSE(bar_->isBankInfoKnown());
    EXPECT_TRUE(bar_->getAtmCover()->isVisible());
    click(bar_->getBaseTab(), &WMyInfoBar::onCbBaseInfoClick);
    click(bar_->getBankTab(), &WMyInfoBar::onCbBankClick);
    frames(5, 10);
    // A query that failed is not repeated on the next visit either.
    EXPECT_EQ(hits("/account/bank").size(), 1u);
    bar_->onBtnBankOkClick(nullptr, engine::Vec2());
    EXPECT_EQ(boxText(), "未获取您当前银行存款金额，无法执行相关操作。");
}

// The picture index a cell holds and whether its mark shows.
std::vector<int> marked(LListView* list) {
    // Pictures sit three levels down, in list, row and cell. The child with tag 999 is the mark,
    // and the picture's own tag is its index. Each visible mark is collected, so a second one left
    // behind would show up in the result.
    std::vector<int> out;
    for (engine::Node* row : list->getChildren())
        for (engine::Node* cell : row->getChildren())
            for (engine::Node* picture : cell->getChildren())
                if (engine::Node* mark = picture->getChildByTag(999))
                    if (mark->isVisible()) out.push_back(picture->getTag());
    return out;
}
// Asks for the mark child as well as the tag, since another node in the cell may carry the same
// number. Returns null if the list has no such picture.
LControl* pictureAt(LListView* list, int index) {
    for (engine::Node* row : list->getChildren())
        for (engine::Node* cell : row->getChildren())
            for (engine::Node* picture : cell->getChildren())
                if (picture->getTag() == index && picture->getChildByTag(999)) return static_cast<LControl*>(picture);
    return nullptr;
}

TEST_F(AccountTest, ChooserTapsAndApplying) {
    enter(0x00);
    open();
    // The index stored by the fixture is the one chosen at the start.
    EXPECT_EQ(bar_->getChosenIndex(), 5);
    bar_->onBtnPicClick(bar_->getOpenChooserButton(), engine::Vec2());
    ASSERT_TRUE(bar_->getPicModiWindow()->isVisible());
    LListView* list = bar_->getHeadList();
    EXPECT_EQ(marked(list), std::vector<int>{5});
    EXPECT_TRUE(bar_->getChooserOk()->isEnabled());
    // An ordinary picture moves the mark.
    bar_->onSelHeadItemClicked(pictureAt(list, 6), engine::Vec2());
    EXPECT_EQ(marked(list), std::vector<int>{6});
    // A VIP picture offers the gift and keeps the mark.
    bar_->onSelHeadItemClicked(pictureAt(list, 1), engine::Vec2());
    EXPECT_EQ(boxText(), "迅速充值，免费领取VIP礼包!");
    EXPECT_EQ(marked(list), std::vector<int>{6});
    ok();
    // The other sex: no mark, OK disabled, taps ignored.
    click(bar_->getGirlBox(), &WMyInfoBar::onChkSexClicked);
    EXPECT_FALSE(bar_->getBoyBox()->isChecked());
    EXPECT_TRUE(marked(list).empty());
    EXPECT_FALSE(bar_->getChooserOk()->isEnabled());
    // Picture 7 exists in this list too, but it belongs to the other sex, so the earlier choice of
    // 6 stands.
    bar_->onSelHeadItemClicked(pictureAt(list, 7), engine::Vec2());
    EXPECT_EQ(bar_->getChosenIndex(), 6);
    click(bar_->getBoyBox(), &WMyInfoBar::onChkSexClicked);
    // The close button hides the window and applies nothing.
    bar_->onBtnCloseClick(bar_->getChooserClose(), engine::Vec2());
    EXPECT_FALSE(bar_->isVisible());
    EXPECT_EQ(UIConfig::readInt("headIdx4", 0), 5);
    open();
    bar_->onBtnPicClick(bar_->getOpenChooserButton(), engine::Vec2());
    bar_->onSelHeadItemClicked(pictureAt(bar_->getHeadList(), 7), engine::Vec2());
    // A background tap applies.
    bar_->onBtnCloseClick(bar_->getPicModiWindow(), engine::Vec2());
    EXPECT_FALSE(bar_->getPicModiWindow()->isVisible());
    EXPECT_TRUE(bar_->isVisible());
    EXPECT_EQ(UIConfig::readInt("headIdx4", 0), 7);
    // The path is the layout's face folder, the word for the sex, and the chosen index.
    EXPECT_EQ(PlayerManager::Myself()->getInfoHeadPath(), "pic/iphone/common/boy7.png");
}

TEST_F(AccountTest, VipPlayerMovesTheMarkToAVipPicture) {
    // 0x08 is VIP level 1 for a male player, so the low pictures are open to him.
    enter(0x08);
    open();
    bar_->onBtnPicClick(bar_->getOpenChooserButton(), engine::Vec2());
    bar_->onSelHeadItemClicked(pictureAt(bar_->getHeadList(), 0), engine::Vec2());
    EXPECT_EQ(marked(bar_->getHeadList()), std::vector<int>{0});
    EXPECT_FALSE(boxShowing());
}

// The random number is passed in as r, so the result can be foretold. A stored 5 is kept, but a
// stored 1 is a VIP picture and turns into 3 + 4 % (8 - 3) = 7 for an ordinary player. A stored 9
// is out of range and gives a VIP player 4 % 3 = 1. The last two rows have no picture to draw
// from, so the divisor would be zero and 0 is expected.
TEST(AvatarIndex, NeverDividesByZero) {
    struct C {
        int stored;
        bool vip;
        int faces, vipFaces;
        long r;
        int want;
    };
    for (const C& c : {C{5, false, 8, 3, 4, 5}, C{1, false, 8, 3, 4, 3 + 4 % 5}, C{1, true, 8, 3, 4, 1},
                       C{9, true, 8, 3, 4, 1}, C{-1, true, 8, 0, 4, 0}, C{-1, false, 3, 3, 4, 0}}) {
        EXPECT_EQ(WMyInfoBar::avatarIndex(c.stored, c.vip, c.faces, c.vipFaces, c.r), c.want) << c.stored;
    }
}

TEST_F(AccountTest, PushBindAfterLoginAndShareAward) {
    login_->m_sPushBindUrl = http_.url(
        "/push/bind?chrid=%u&userid=%s&gold=%d&diamonds=%d&channel=%s&game=%d&version=%s&time=%u&sign=%s");
    login_->m_sShareAwardUrl =
        http_.url("/share/award?type=%d&chrid=%d&device=%s&game=%d&platform=%d&token=%s&sign=%s");
    // The push id arrives before there is a player, so it must be held back and bound after the
    // login.
    HostNatives::setPushUserId("push user&1", "chan 9");
    frames(3, 10);
    EXPECT_TRUE(hits("/push/bind").empty());
    enter();
    ASSERT_TRUE(waitHits("/push/bind", 1));
    Hit h = hits("/push/bind").back();
    EXPECT_EQ(h.param("chrid"), "4711");
    EXPECT_EQ(h.param("userid"), "push user&1");
    EXPECT_EQ(h.param("channel"), "chan 9");
    std::string version = UIConfig::singeton()->versionName;
    // The parts follow one another without separators: id, push id, 5000 gold, 77 diamonds,
    // channel, 53, version, time and key.
    EXPECT_EQ(h.param("sign"), test_md5::hex("4711push user&1500077chan 953" + version + h.param("time") + kPushKey));
    // Once the player is logged in, a new push id is bound straight away. The earlier hits are
    // counted first, so that only a further request satisfies the wait.
    size_t before = hits("/push/bind").size();
    HostNatives::setPushUserId("pu2", "pc2");
    ASSERT_TRUE(waitHits("/push/bind", before + 1));
    EXPECT_EQ(hits("/push/bind").back().param("userid"), "pu2");

    answer("1|领取成功");
    // A share reported as 0 earns nothing, and the many frames give a wrong request time to
    // appear.
    HostNatives::onShareToQQComplete("0");
    frames(40, 50);
    EXPECT_TRUE(hits("/share/award").empty());
    HostNatives::onShareToQQComplete("1");
    ASSERT_TRUE(waitHits("/share/award", 1));
    Hit s = hits("/share/award")[0];
    EXPECT_EQ(s.param("device"), (*host_.device));
    std::string token = s.param("token");
    // Here the salt has a separator before it, unlike in the password and sex signatures.
    EXPECT_EQ(s.param("sign"), test_md5::hex("1|4711|" + (*host_.device) + "|53|2|" + token + "|" + kSalt));
    // The outcome is looked for in the log, where it must appear exactly once.
    EXPECT_TRUE(until([this] { return log_.countContaining("onHttpGetShareAwardCompleted---- 1 --领取成功") == 1; }));
    for (const std::string& line : log_.lines()) {
        EXPECT_EQ(line.find(kPushKey), std::string::npos) << line;
        EXPECT_EQ(line.find(kSalt), std::string::npos) << line;
    }
}

} // namespace
} // namespace login_test
