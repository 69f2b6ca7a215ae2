// The registration window and the password recovery of the login window against a local
// account service (a real HTTP server) and the loopback game server: the generated account,
// the checks, the signed requests, the reply table with the login that follows a success, the
// SMS code countdown, the code the host delivers, and both recovery ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "CommonLayout.h"
#include "HostNatives.h"
#include "HttpServer.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LComboBox.h"
#include "LEditBox.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LRichText.h"
#include "LoginFixture.h"
#include "Login/LoginReplies.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Login/WRegister.h"
#include "Md5.h"
#include "Packets/PacketCatalogue.h"
#include "StatisticalData.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"

using namespace packettest;

namespace login_test {
namespace {

// Goes at the end of the text that is hashed to check the sign value of the code, mobile
// registration and password recovery requests.
const char* const kSalt = "change-me-salt16";
// Takes the same place for the normal registration, where the hashed text is just the password
// followed by this key.
const char* const kRegKey = "local-reg-key-01";

// One request as the account service saw it. The params are decoded, while target keeps the raw
// address, which is needed to check the order of the values.
struct Hit {
    std::string path;
    httplib::Params params;
    std::string target;
    std::string param(const std::string& k) const {
        auto it = params.find(k);
        return it == params.end() ? std::string("<none>") : it->second;
    }
};

class RegisterTest : public LoginTest {
protected:
    // Builds a local account service and points the client's configuration at it before the
    // registration window opens. The handlers are added before the server starts. Configuration,
    // face counts and flags are shared by the process, so their old values are kept for the
    // destructor.
    RegisterTest() {
        for (const char* path : {"/account/register", "/account/regcode", "/account/mobilereg", "/account/findpwd",
                                 "/stats"}) {
            http_.server().Get(path, [this, path](const httplib::Request& req, httplib::Response& res) {
                // Handlers run on the server's threads while the test reads from its own, so hits,
                // reply text and status are touched under this lock.
                std::lock_guard<std::mutex> lock(mutex_);
                hits_.push_back({path, req.params, req.target});
                // Usage records get a fixed good answer. A case that sets a refusal or a server
                // error through answer() thus changes the account requests and leaves the
                // statistics alone.
                res.status = path == std::string("/stats") ? 200 : status_;
                res.set_content(path == std::string("/stats") ? std::string("1") : reply_, "text/plain");
            });
        }
        http_.start();
        UIConfig* c = UIConfig::singeton();
        saved_ = *c;
        c->homepage = http_.url("/");
        c->verType = 0;
        c->versionBuild = 12;
        StatisticalData::singeton()->setService(http_.url("/stats"), "stat-key");
        CommonLayout* layout = CommonLayout::singleton();
        savedFaces_ = layout->faceCount;
        savedVip_ = layout->vipFaceCount;
        layout->facePath = "pic/iphone/common/";
        layout->faceCount = 8;
        // Eight faces of which three are VIP ones leave five plain heads. The tests rely on that 5
        // and on the offset of 3 in picture names and stored head numbers.
        layout->vipFaceCount = 3;
        WRegister::s_bAutoQuickStart = false;
        layout->justRegistered = false;
        // A countdown an earlier case started has run out.
        advance(181000);
        // The time step before this goes beyond the 180 second countdown and the extra second its
        // mark remains. This frame lets the window notice, so the next case starts with an enabled
        // code button.
        frame(1);
        login_->onRegisterClick(nullptr, engine::Vec2());
        // The window is fetched after the click that opens it. The destructor still allows for a
        // null pointer, in case the setup did not get that far.
        reg_ = login_->getRegister();
        frame(1);
    }
    // Hides the windows first, because hiding a visible registration window sends one more usage
    // record. The pending requests are then waited for while the server still runs, and it is
    // stopped last, since its handlers use members of this fixture.
    ~RegisterTest() override {
        if (reg_) reg_->setVisible(false);
        if (login_->getFindPwdPanel()) login_->getFindPwdPanel()->setVisible(false);
        if (login_->getInputPhoneWindow()) login_->getInputPhoneWindow()->setVisible(false);
        until([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; });
        frame(1);
        CommonLayout* layout = CommonLayout::singleton();
        layout->faceCount = savedFaces_;
        layout->vipFaceCount = savedVip_;
        WRegister::s_bAutoQuickStart = false;
        layout->justRegistered = false;
        *UIConfig::singeton() = saved_;
        http_.stop();
    }

    std::vector<Hit> hits(const std::string& path) {
        // Copies the matching hits under the lock. Callers can then index and compare the result
        // while the server goes on adding requests.
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Hit> out;
        for (const Hit& h : hits_)
            if (h.path == path) out.push_back(h);
        return out;
    }
    // Usage records of this window only.
    std::vector<Hit> windowRecords() {
        std::vector<Hit> out;
        for (const Hit& h : hits("/stats"))
            if (h.param("str").find("-3|") != std::string::npos) out.push_back(h);
        return out;
    }
    // Sets what the account paths answer from now on, until it is called again. It has to come
    // before the click that sends the request; otherwise the server may still give the previous
    // reply.
    void answer(const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = body;
        status_ = status;
    }
    // Frames until count hits of path arrived and their replies ran on the main thread.
    bool waitHits(const std::string& path, size_t count) {
        bool ok = until([&] { return hits(path).size() >= count; });
        // The server records a hit before its reply has reached the client. Waiting for an empty
        // request queue and running one more frame lets the window's reply handler finish. The
        // result still tells only whether the hits arrived.
        until([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; });
        frame(1);
        return ok;
    }
    void normal(const std::string& account, const std::string& password, const std::string& confirm) {
        // Opening the panel writes a generated account and password into its boxes, so it has to
        // come before the case's own texts. The other order would lose them.
        reg_->onNormalRegister(nullptr, engine::Vec2());
        reg_->getNormalAccountBox()->setInputText(account);
        reg_->getNormalPasswordBox()->setInputText(password);
        reg_->getNormalConfirmBox()->setInputText(confirm);
    }
    // The same order for the mobile panel: open it, then fill the boxes. Tests call this after
    // asking for a code, so the panel is opened a second time and must still know the number the
    // code was meant for.
    void mobile(const std::string& phone, const std::string& password, const std::string& code) {
        reg_->onMobileRegister(nullptr, engine::Vec2());
        reg_->getMobileAccountBox()->setInputText(phone);
        reg_->getMobilePasswordBox()->setInputText(password);
        reg_->getMobileAuthBox()->setInputText(code);
    }
    void okBox() {
        WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
        // Does nothing when no box is up, so a test can call it after a step that may or may not
        // have shown a message.
        if (box->isVisible()) box->onButton(box->getOKButton(), engine::Vec2());
    }
    std::string caption() const { return reg_->getGetAuthCaption()->getCaption(); }
    // Gives an empty string when the file does not exist. Tests can therefore check for "no file"
    // and for missing content with the same call.
    std::string accountFile() const {
        std::string path = engine::FileUtils::getInstance()->getWritablePath() + "vantorSerious.dat";
        engine::FileUtils* files = engine::FileUtils::getInstance();
        return files->isFileExist(path) ? files->getStringFromFile(path) : std::string();
    }
    void removeAccountFile() {
        std::string path = engine::FileUtils::getInstance()->getWritablePath() + "vantorSerious.dat";
        // The result is ignored, since the file being absent already is just as good.
        std::remove(path.c_str());
    }

    support::HttpServer http_;
    std::mutex mutex_;
    std::vector<Hit> hits_;
    std::string reply_ = "1|ok";
    int status_ = 200;
    WRegister* reg_ = nullptr;
    // A copy of the whole configuration, so a case may change any field, such as the home page or
    // the channel kind, without restoring it.
    UIConfig saved_;
    int savedFaces_ = 0;
    int savedVip_ = 0;
};

// ---- generated account ----------------------------------------------------------------------------

struct AutoCase {
    // A number with the account and the password it has to produce. These cases need neither a
    // window nor a server.
    const char* name;
    long value;
    const char* account;
    const char* password;
};

class AutoAccount : public ::testing::TestWithParam<AutoCase> {};

// The account is "L" and the last seven digits, padded with zeros. The password turns the first
// three of those seven into letters and keeps the other four. 1387654321 leaves 7654321, so 765
// becomes "hgf" and 4321 follows; in 8912345 the digits 8, 9 and 1 become k, m and b.
TEST_P(AutoAccount, KeepsItsDigitsAndMapsTheFirstThree) {
    EXPECT_EQ(WRegister::autoAccount(GetParam().value), GetParam().account);
    EXPECT_EQ(WRegister::autoPassword(GetParam().value), GetParam().password);
}

INSTANTIATE_TEST_SUITE_P(Register, AutoAccount,
                         ::testing::Values(AutoCase{"Clock", 1387654321, "L7654321", "hgf4321"},
                                           AutoCase{"ZerosKept", 870000123, "L0000123", "aaa0123"},
                                           AutoCase{"BelowAMillion", 999999, "L0999999", "amm9999"},
                                           AutoCase{"EightAndNine", 8912345, "L8912345", "kmb2345"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegisterTest, TheNormalPanelGetsAGeneratedAccountAndTheHintIsCentred) {
    reg_->onNormalRegister(nullptr, engine::Vec2());
    std::string account = reg_->getNormalAccountBox()->getInputText();
    ASSERT_EQ(account.size(), 8u);
    EXPECT_EQ(account[0], 'L');
    std::string password = reg_->getNormalPasswordBox()->getInputText();
    // Three letters and four digits make seven characters, one fewer than the account, which also
    // has its leading "L". The confirmation box gets the same text, so the player can send the
    // form as it stands.
    EXPECT_EQ(password.size(), 7u);
    EXPECT_EQ(reg_->getNormalConfirmBox()->getInputText(), password);
    EXPECT_TRUE(reg_->getNormalAccountBox()->isVisible());
    EXPECT_FALSE(reg_->getChoicePage()->isVisible());
    EXPECT_LT(reg_->getHeadIndex(), 5);
    // Exactly one sex box is checked, and the other carries the hint tag.
    LCheckBox* checked = reg_->getBoyBox()->isChecked() ? reg_->getBoyBox() : reg_->getGirlBox();
    LCheckBox* other = checked == reg_->getBoyBox() ? reg_->getGirlBox() : reg_->getBoyBox();
    EXPECT_FALSE(other->isChecked());
    EXPECT_EQ(other->getQVTag(), 300);
    EXPECT_EQ(checked->getQVTag(), 0);
    // Either sex may be chosen when the panel opens, so the test first finds the checked box and
    // then compares everything else with it.
    EXPECT_EQ(reg_->isGirl(), checked == reg_->getGirlBox());
    float width = reg_->getHint()->getContentSize().width;
    // The hint is centred on a layout width of 960 by its own measured width, so a longer text
    // starts further to the left.
    EXPECT_FLOAT_EQ(reg_->getHint()->getPositionX(), (960 - width) / 2);
    // The chooser's grid holds the five plain heads.
    size_t cells = 0;
    // The list holds rows and the rows hold the heads, so the children of each row are added up.
    // Counting the list's own children would give the number of rows.
    for (engine::Node* row : reg_->getHeadList()->getChildren()) cells += row->getChildrenCount();
    EXPECT_EQ(cells, 5u);
}

TEST_F(RegisterTest, TappingTheCheckedSexBoxChangesNothingAndSwitchingKeepsTheHead) {
    reg_->onNormalRegister(nullptr, engine::Vec2());
    reg_->onBtnChooseAvatar(nullptr, engine::Vec2());
    EXPECT_TRUE(reg_->getChooser()->isVisible());
    EXPECT_FALSE(reg_->getNormalAccountBox()->isVisible());
    LCheckBox* boy = reg_->getBoyBox();
    LCheckBox* girl = reg_->getGirlBox();
    // The panel may open with the girl chosen. This brings it to a known state, with the boy
    // checked, before the taps that matter.
    if (!boy->isChecked()) {
        boy->setChecked(true);
        reg_->onChkSexClicked(boy, engine::Vec2());
    }
    // A tap toggles the box first.
    boy->setChecked(false);
    reg_->onChkSexClicked(boy, engine::Vec2());
    // The tap had just unchecked the only checked box. The handler has to check it again, because
    // one of the two must stay chosen.
    EXPECT_TRUE(boy->isChecked());
    EXPECT_FALSE(reg_->isGirl());
    girl->setChecked(true);
    reg_->onChkSexClicked(girl, engine::Vec2());
    EXPECT_FALSE(boy->isChecked());
    EXPECT_TRUE(reg_->isGirl());
    int head = reg_->getHeadIndex();
    reg_->onBtnCloseChooseAvatar(nullptr, engine::Vec2());
    EXPECT_FALSE(reg_->getChooser()->isVisible());
    EXPECT_TRUE(reg_->getNormalAccountBox()->isVisible());
    // Picture numbers start with the VIP faces, so the plain heads come three later: head 0 is
    // girl3.png and head 4 is girl7.png.
    EXPECT_EQ(reg_->headFile(), "pic/iphone/common/girl" + std::to_string(head + 3) + ".png");
}

TEST_F(RegisterTest, WithoutAPlainHeadTheGridIsEmptyAndTheFirstPictureAfterTheVipOnesStands) {
    CommonLayout* layout = CommonLayout::singleton();
    // Two faces minus three VIP ones gives less than zero. That has to count as no plain head at
    // all, not as a negative number of cells, and the head index stays 0.
    layout->faceCount = 2;
    layout->vipFaceCount = 3;
    reg_->readFromPlist(LControl::getSectionByKey(UIConfig::sharedDict(), "Login"), "wRegister");
    reg_->onNormalRegister(nullptr, engine::Vec2());
    EXPECT_EQ(reg_->getHeadIndex(), 0);
    EXPECT_EQ(reg_->getHeadList()->getChildrenCount(), 0u);
    EXPECT_EQ(reg_->headFile(), std::string("pic/iphone/common/") + (reg_->isGirl() ? "girl3.png" : "boy3.png"));
    // The window lives on for the other cases: back to five plain heads.
    layout->faceCount = 8;
    // The fixture puts back the face counts but does not read the window again, so the grid is
    // rebuilt here before the next case uses it.
    reg_->readFromPlist(LControl::getSectionByKey(UIConfig::sharedDict(), "Login"), "wRegister");
    EXPECT_EQ(reg_->getHeadCount(), 5);
}

// ---- checks ---------------------------------------------------------------------------------------

struct CheckCase {
    // One filled-in form. first, second and third are account, password and confirmation, or
    // phone, password and code when phone is set.
    const char* name;
    bool phone;
    const char* first;
    const char* second;
    const char* third;
    const char* message;  // "" when the request goes out
    const char* asked;    // the number the code was asked for (mobile cases)
};

class RegisterChecks : public RegisterTest, public ::testing::WithParamInterface<CheckCase> {};

// Runs each form up to the OK button. A message means that no request may have left; an empty
// message means that the request has to arrive, and the server then refuses it so that no login
// follows.
TEST_P(RegisterChecks, StopWithTheirTextOrSend) {
    const CheckCase& c = GetParam();
    const char* path = c.phone ? "/account/mobilereg" : "/account/register";
    if (c.phone) {
        // The code was asked for this number.
        reg_->onMobileRegister(nullptr, engine::Vec2());
        reg_->getMobileAccountBox()->setInputText(c.asked);
        reg_->onGetAuthCode(nullptr, engine::Vec2());
        ASSERT_TRUE(waitHits("/account/regcode", 1));
        okBox();
        // The form is filled after the code request, so its number can differ from the one the
        // code was asked for.
        mobile(c.first, c.second, c.third);
        // The refusal is set before the request can reach the server.
        answer("0|" + u2g("不行"));
        reg_->onBtnMobileOK(nullptr, engine::Vec2());
    } else {
        normal(c.first, c.second, c.third);
        // A refusal keeps the window open and shows its text. Seeing that text proves that the
        // form passed the checks and its reply came back.
        answer("0|" + u2g("不行"));
        reg_->onBtnNormalOK(nullptr, engine::Vec2());
    }
    if (*c.message) {
        // A few frames give a request that was sent by mistake the time to reach the server before
        // the list of hits is checked for being empty.
        frames(3, 10);
        // The box shows the line break as two lines.
        std::string expected = c.message;
        // The line break is taken out of the expected text because boxText() gives the lines back
        // joined.
        expected.erase(std::remove(expected.begin(), expected.end(), '\n'), expected.end());
        EXPECT_EQ(boxText(), expected);
        EXPECT_TRUE(hits(path).empty());
        EXPECT_FALSE(waiting());
    } else {
        ASSERT_TRUE(waitHits(path, 1));
        // The reply is handled in a frame after the server has seen the request.
        EXPECT_TRUE(until([&] { return boxText() == "不行"; })) << boxText();
    }
}

// The rows lie next to the limits. Three Chinese characters are enough, while five letters are one
// too few. "1380000001" is both too short and different from the number asked for, and the message
// is about its length, so that check comes first. Each mobile row asks with a number of its own.
INSTANTIATE_TEST_SUITE_P(
    Register, RegisterChecks,
    ::testing::Values(
        CheckCase{"ThreeChineseCharacters", false, "王小明", "abc123", "abc123", "", ""},
        CheckCase{"FiveLetters", false, "abcde", "abc123", "abc123", "请输入账号。\n账号由6~12个字母数字或3~6个汉字构成。", ""},
        CheckCase{"ShortPassword", false, "abcdef", "abc12", "abc12",
                  "请输入密码。\n密码由6~12个字母数字构成。请尽量使用字母数字混合密码。", ""},
        CheckCase{"ConfirmationDiffers", false, "abcdef", "abc123", "abc124", "确认密码与密码不一致，请重新确认密码！", ""},
        CheckCase{"PhoneOfTen", true, "1380000001", "abc123", "123456", "请输入11位手机号！", "13800000010"},
        CheckCase{"ChangedNumber", true, "13900000011", "abc123", "123456", "手机号码已更改，请重新获取验证码！",
                  "13800000011"},
        CheckCase{"CodeOfFive", true, "13800000012", "abc123", "12345", "请输入6位验证码！", "13800000012"},
        CheckCase{"PhoneAndCodeOfSix", true, "13800000013", "abc123", "123456", "", "13800000013"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- requests -------------------------------------------------------------------------------------

TEST_F(RegisterTest, TheNormalRequestCarriesItsValuesInOrderEncodedAndSigned) {
    // This value contains "&", which would start a new parameter if it were sent unencoded. It is
    // written to the stored settings, so it is emptied again at the end.
    UIConfig::writeStr("extMan", "推广员&1");
    // In a raw address "&" would end the password and "#" would cut off the rest of the request,
    // so this password arrives whole only if it is encoded.
    normal("王小明", "pa&ss#1", "pa&ss#1");
    // The box is checked first and the handler called after it, in the order a real tap has.
    reg_->getGirlBox()->setChecked(true);
    reg_->onChkSexClicked(reg_->getGirlBox(), engine::Vec2());
    answer("0|" + u2g("账号已存在"));
    reg_->onBtnNormalOK(nullptr, engine::Vec2());
    EXPECT_TRUE(waiting());
    ASSERT_TRUE(waitHits("/account/register", 1));
    Hit h = hits("/account/register")[0];
    EXPECT_EQ(h.param("account"), u2g("王小明"));
    EXPECT_EQ(h.param("nickname"), u2g("王小明"));
    EXPECT_EQ(h.param("password"), "pa&ss#1");
    EXPECT_EQ(h.param("mail"), "");
    EXPECT_EQ(h.param("sex"), "1");
    EXPECT_EQ(h.param("platform"), "2");
    EXPECT_EQ(h.param("promoter"), u2g("推广员&1"));
    // The hash is taken over the password as typed, not over its encoded form. Signing the encoded
    // text would give a different value for this password.
    EXPECT_EQ(h.param("sign"), test_md5::hex(std::string("pa&ss#1") + kRegKey));
    EXPECT_EQ(h.param("channel"), "68tqv");
    EXPECT_EQ(h.param("device"), *host_.device);
    EXPECT_EQ(h.param("build"), "12");
    EXPECT_EQ(h.param("game"), "53");
    // The values follow the format's order.
    EXPECT_EQ(h.target.find("/account/register?account="), 0u) << h.target;
    // The decoded parameters have lost their order, so it is checked on the raw address: account
    // comes first and sign before game.
    EXPECT_LT(h.target.find("&sign="), h.target.find("&game=53")) << h.target;
    EXPECT_EQ(boxText(), "账号已存在");
    EXPECT_FALSE(waiting());
    // The window is as it was: the player can correct and resend.
    EXPECT_TRUE(reg_->getNormalPanel()->isVisible());
    EXPECT_EQ(reg_->getNormalPasswordBox()->getInputText(), "pa&ss#1");
    // The password must not reach the log, neither with the request nor with the refusal.
    EXPECT_EQ(log_.countContaining("pa&ss#1"), 0u);
    UIConfig::writeStr("extMan", "");
}

TEST_F(RegisterTest, TheMobileRequestsCarryTheirValuesAndSignatures) {
    reg_->onMobileRegister(nullptr, engine::Vec2());
    reg_->getMobileAccountBox()->setInputText("13812345678");
    answer("1|sent");
    reg_->onGetAuthCode(nullptr, engine::Vec2());
    ASSERT_TRUE(waitHits("/account/regcode", 1));
    Hit code = hits("/account/regcode")[0];
    EXPECT_EQ(code.param("type"), "5");
    EXPECT_EQ(code.param("game"), "53");
    EXPECT_EQ(code.param("phone"), "13812345678");
    EXPECT_EQ(code.param("platform"), "2");
    // The signed text is the type, the phone number and the salt with nothing between them, so it
    // starts with "513812345678". The mobile registration further down separates its parts with
    // bars.
    EXPECT_EQ(code.param("sign"), test_md5::hex(std::string("5") + "13812345678" + kSalt));
    std::string token = code.param("token");
    EXPECT_NE(token.find('_'), std::string::npos) << token;
    // A "1" reply shows nothing; the log line leaves the number out.
    EXPECT_EQ(boxText(), "");
    EXPECT_EQ(log_.countContaining("13812345678"), 0u);

    mobile("13812345678", "pw&d12", "654321");
    answer("0|" + u2g("验证码错误"));
    reg_->onBtnMobileOK(nullptr, engine::Vec2());
    ASSERT_TRUE(waitHits("/account/mobilereg", 1));
    Hit h = hits("/account/mobilereg")[0];
    EXPECT_EQ(h.param("phone"), "13812345678");
    EXPECT_EQ(h.param("code"), "654321");
    EXPECT_EQ(h.param("password"), "pw&d12");
    // The case does not choose a sex, so the expected value follows whichever box the panel has
    // checked.
    EXPECT_EQ(h.param("sex"), reg_->getGirlBox()->isChecked() ? "1" : "0");
    EXPECT_EQ(h.param("build"), "12");
    // The order inside the signed text is fixed: phone, code, password, sex, platform and salt.
    // With the boy checked it starts "13812345678|654321|pw&d12|0|2|". A changed order would give
    // another hash although every value is right.
    EXPECT_EQ(h.param("sign"), test_md5::hex("13812345678|654321|pw&d12|" + h.param("sex") + "|2|" + kSalt));
    EXPECT_EQ(boxText(), "验证码错误");
    EXPECT_EQ(log_.countContaining("654321"), 0u);
    EXPECT_EQ(log_.countContaining("pw&d12"), 0u);
}

// ---- replies --------------------------------------------------------------------------------------

struct ReplyCase {
    // One HTTP answer to a registration, with the text to show if it counts as a failure. For a
    // success shown stays empty, and the login that follows is checked instead.
    const char* name;
    int status;
    std::string body;
    bool success;
    const char* shown;
};

class RegisterReplies : public RegisterTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(RegisterReplies, FailShowTheirTextOrLogInWithTheNewAccount) {
    const ReplyCase& c = GetParam();
    // An account file left by an earlier case could make the check on its content pass, so it is
    // removed first.
    removeAccountFile();
    // No success can store -1, since the stored number is 3 plus the head index. If -1 is still
    // there after a refusal, nothing was written.
    UIConfig::writeInt("headIdx4", -1);
    normal("road0101", "secret1", "secret1");
    answer(c.body, c.status);
    reg_->onBtnNormalOK(nullptr, engine::Vec2());
    ASSERT_TRUE(waitHits("/account/register", 1));
    if (!c.success) {
        EXPECT_EQ(boxText(), c.shown);
        EXPECT_TRUE(reg_->isVisible());
        EXPECT_FALSE(WRegister::s_bAutoQuickStart);
        EXPECT_EQ(UIConfig::readInt("headIdx4", -1), -1);
        return;
    }
    EXPECT_FALSE(reg_->isVisible());
    EXPECT_EQ(login_->getUserID(), "road0101");
    EXPECT_EQ(login_->getPassword(), "secret1");
    EXPECT_TRUE(WRegister::s_bAutoQuickStart);
    EXPECT_TRUE(CommonLayout::singleton()->justRegistered);
    EXPECT_EQ(UIConfig::readInt("headIdx4", -1), 3 + reg_->getHeadIndex());
    EXPECT_NE(accountFile().find("Account=\"road0101\""), std::string::npos) << accountFile();
    // The login goes to the game server at once.
    bool accepted = false;
    // The result is kept in a flag, so once the connection has been accepted, a further round of
    // the wait does not ask for a second one.
    ASSERT_TRUE(until([&] { return accepted || (accepted = server_.waitForClient(1)); }));
    ASSERT_TRUE(until([this] { return login_->isConnected(); }));
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    ASSERT_TRUE(next(server_, f));
    ASSERT_EQ(f.id, Packets::Id::CSLogin);
    LoginBody body;
    ASSERT_TRUE(parseLogin(f.body, body, false));
    EXPECT_EQ(body.account, "road0101");
    // The password that was just registered is hashed for the game server in the same way as a
    // typed one, so the new account logs in without any input.
    EXPECT_EQ(body.digest, test_md5::hex("secret1"));
}

// The rows below keep a pointer into this string. It therefore has to be defined before them and
// live as long as the program.
const std::string kNetwork = "注册失败：网络错误，请检查网络访问是否允许！";

// The part before the bar decides: 1 and 5 are successes, while 0, -1 and letters are refusals
// that show the text after the bar. A missing bar, a status of 500 even with "1|x", and a body of
// 201 bytes (2 + 199) all count as network errors.
INSTANTIATE_TEST_SUITE_P(
    Register, RegisterReplies,
    ::testing::Values(ReplyCase{"ZeroWithGbkText", 200, "0|" + u2g("账号已被注册"), false, "账号已被注册"},
                      ReplyCase{"One", 200, "1|x", true, ""}, ReplyCase{"Five", 200, "5|x", true, ""},
                      ReplyCase{"MinusOneIsARefusal", 200, "-1|" + u2g("系统忙"), false, "系统忙"},
                      ReplyCase{"LettersAreARefusal", 200, "ok|x", false, "x"},
                      ReplyCase{"NoBar", 200, "1", false, kNetwork.c_str()},
                      ReplyCase{"TwoBarsTakeTheMiddle", 200, "0|" + u2g("中间") + "|tail", false, "中间"},
                      ReplyCase{"OverTwoHundredBytes", 200, "0|" + std::string(199, 'a'), false, kNetwork.c_str()},
                      ReplyCase{"ServerError", 500, "1|x", false, kNetwork.c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegisterTest, AMobileRegistrationLogsInWithThePhoneNumber) {
    removeAccountFile();
    reg_->onMobileRegister(nullptr, engine::Vec2());
    reg_->getMobileAccountBox()->setInputText("13600000001");
    answer("1|sent");
    reg_->onGetAuthCode(nullptr, engine::Vec2());
    ASSERT_TRUE(waitHits("/account/regcode", 1));
    // Filled in after the code was asked for the same number; with another number the form would
    // be stopped before a request is sent.
    mobile("13600000001", "phone-pw1", "135790");
    answer("1|" + u2g("注册成功"));
    reg_->onBtnMobileOK(nullptr, engine::Vec2());
    ASSERT_TRUE(waitHits("/account/mobilereg", 1));
    EXPECT_FALSE(reg_->isVisible());
    EXPECT_FALSE(reg_->getMobilePanel()->isVisible());
    // The phone number takes the place of the account name, both in the login boxes and in the
    // account file.
    EXPECT_EQ(login_->getUserID(), "13600000001");
    EXPECT_EQ(login_->getPassword(), "phone-pw1");
    EXPECT_TRUE(WRegister::s_bAutoQuickStart);
    EXPECT_NE(accountFile().find("Account=\"13600000001\""), std::string::npos) << accountFile();
    bool accepted = false;
    ASSERT_TRUE(until([&] { return accepted || (accepted = server_.waitForClient(1)); }));
    ASSERT_TRUE(until([this] { return login_->isConnected(); }));
    greet(server_, "127.0.0.1", server_.port());
    LoopbackServer::Frame f;
    ASSERT_TRUE(next(server_, f));
    ASSERT_TRUE(next(server_, f));
    ASSERT_EQ(f.id, Packets::Id::CSLogin);
    LoginBody body;
    ASSERT_TRUE(parseLogin(f.body, body, false));
    EXPECT_EQ(body.account, "13600000001");
    EXPECT_EQ(body.digest, test_md5::hex("phone-pw1"));
}

TEST(RegisterReplyReader, ExactlyTwoHundredBytesIsRead) {
    RegisterReply reply;
    // Two characters and 198 letters make exactly 200 bytes, which is still read. Together with
    // the 201-byte case above, this fixes the limit.
    readRegisterReply(200, "1|" + std::string(198, 'a'), reply);
    EXPECT_FALSE(reply.networkError);
    EXPECT_TRUE(reply.success);
    // The same object is used again on purpose: success was true before, so the reader has to set
    // it anew. "00" is a refusal just as "0" is.
    readRegisterReply(200, "00|x", reply);
    EXPECT_FALSE(reply.success);
}

TEST_F(RegisterTest, ARefusedRequestShowsTheLinkAndNoIndicator) {
    // Not an http address: the HTTP client refuses the request.
    UIConfig::singeton()->homepage = "nohttp/";
    normal("road0102", "secret1", "secret1");
    reg_->onBtnNormalOK(nullptr, engine::Vec2());
    ASSERT_TRUE(until([this] { return boxShowing(); }));
    // The box text starts with the reason and contains the words of the link to the website, so
    // both are searched for instead of comparing the whole text.
    EXPECT_EQ(boxText().find("注册失败:创建网络连接失败。"), 0u) << boxText();
    EXPECT_NE(boxText().find("点击这里到游戏官方网站"), std::string::npos) << boxText();
    EXPECT_FALSE(waiting());
}

TEST_F(RegisterTest, ChannelKindsFourAndFiveKeepNoAccountFileButStoreTheHead) {
    removeAccountFile();
    // This channel kind keeps no local account file, but the other results of a success, the
    // stored head and the quick start, stay the same.
    UIConfig::singeton()->verType = 5;
    normal("road0103", "secret1", "secret1");
    answer("1|ok");
    reg_->onBtnNormalOK(nullptr, engine::Vec2());
    ASSERT_TRUE(waitHits("/account/register", 1));
    EXPECT_EQ(accountFile(), "");
    EXPECT_EQ(UIConfig::readInt("headIdx4", -1), 3 + reg_->getHeadIndex());
    EXPECT_TRUE(WRegister::s_bAutoQuickStart);
}

TEST_F(RegisterTest, OneUsageRecordPerHideOfAVisibleWindow) {
    ASSERT_TRUE(reg_->isVisible());
    advance(4000);
    reg_->setVisible(false);
    // The window is already hidden here, so this call must not send a second record. The later
    // frames give such a record time to arrive.
    reg_->setVisible(false);
    ASSERT_TRUE(until([this] { return windowRecords().size() >= 1; }));
    frames(5, 10);
    std::vector<Hit> records = windowRecords();
    ASSERT_EQ(records.size(), 1u);
    std::string r = records[0].param("str");
    EXPECT_EQ(r.rfind("10008|53|", 0), 0u) << r;
    // The 4 comes from the 4000 ms for which the window was left open, counted in whole seconds.
    EXPECT_NE(r.find("-3|4|1"), std::string::npos) << r;
}

// ---- countdown and the host's code ----------------------------------------------------------------

TEST_F(RegisterTest, TheCountdownRunsOneEightyThenReEnablesAndThrottlesTheSameNumber) {
    reg_->onMobileRegister(nullptr, engine::Vec2());
    reg_->getMobileAccountBox()->setInputText("13700000001");
    answer("1|sent");
    // The start time is noted before the click, and the later steps are worked out from it, so the
    // frames spent waiting for the server do not shift the checks.
    int start = tick();
    reg_->onGetAuthCode(nullptr, engine::Vec2());
    frame(1);
    EXPECT_EQ(caption(), "180");
    EXPECT_FALSE(reg_->getGetAuthButton()->isEnabled());
    ASSERT_TRUE(waitHits("/account/regcode", 1));
    // The same number again (the button would be disabled; a call still meets the throttle).
    reg_->onGetAuthCode(nullptr, engine::Vec2());
    EXPECT_EQ(boxText(), "请休息一下，稍后再获取验证码！");
    okBox();
    // One millisecond is left for the frame that follows, which then lands on exactly 179500. With
    // 500 ms to go the caption still reads "1", so the remaining seconds are rounded up.
    advance(start + 179500 - tick() - 1);
    frame(1);
    EXPECT_EQ(caption(), "1");
    advance(start + 180000 - tick() - 1);
    frame(1);
    EXPECT_EQ(caption(), "获取验证码");
    EXPECT_TRUE(reg_->getGetAuthButton()->isEnabled());
    // The mark goes a second later.
    EXPECT_TRUE(reg_->isCountingDown());
    // The button is usable again at 180 seconds, but the countdown mark stays until 181. This step
    // goes past that point, and the caption must not change again.
    advance(1000);
    frame(1);
    EXPECT_FALSE(reg_->isCountingDown());
    EXPECT_EQ(caption(), "获取验证码");
    LLabelTTF* label = reg_->getGetAuthCaption();
    EXPECT_GT(label->getContentSize().width, 40);
    // The caption grows from a number to a longer text, so it has to be measured and centred anew.
    // Keeping the position of the number would leave it off centre.
    float x = (reg_->getGetAuthButton()->getContentSize().width - label->getContentSize().width) / 2;
    EXPECT_FLOAT_EQ(label->getPositionX(), x);
    // The second call was answered with a message alone; the server has still seen one request.
    EXPECT_EQ(hits("/account/regcode").size(), 1u);
}

TEST_F(RegisterTest, ARefusedCodeRequestStillCountsDown) {
    // Not an http address: the HTTP client refuses the request.
    UIConfig::singeton()->homepage = "nohttp/";
    reg_->onMobileRegister(nullptr, engine::Vec2());
    reg_->getMobileAccountBox()->setInputText("13700000002");
    reg_->onGetAuthCode(nullptr, engine::Vec2());
    frame(1);
    // The countdown starts although nothing could be sent, so a refused request does not let the
    // player press again at once.
    EXPECT_TRUE(reg_->isCountingDown());
    EXPECT_FALSE(reg_->getGetAuthButton()->isEnabled());
    ASSERT_TRUE(until([this] { return boxShowing(); }));
    EXPECT_EQ(boxText(), "获取验证码失败，请稍候再试。");
}

TEST_F(RegisterTest, TheHostsCodeFillsTheCodeBoxThreeHundredMillisecondsLater) {
    reg_->onMobileRegister(nullptr, engine::Vec2());
    reg_->getMobileAuthBox()->setInputText("");
    HostNatives::smsRegistAuthCode("482910");
    // Five frames of 50 ms make 250 ms, just short of the 300 ms delay, so the box is still empty.
    // The next five bring it to 500 ms and the code has to be there.
    frames(5, 50);
    EXPECT_EQ(reg_->getMobileAuthBox()->getInputText(), "");
    frames(5, 50);
    EXPECT_EQ(reg_->getMobileAuthBox()->getInputText(), "482910");
    EXPECT_EQ(log_.countContaining("482910"), 0u);
}

// ---- password recovery ----------------------------------------------------------------------------

class RecoveryTest : public RegisterTest {
protected:
    // The base fixture leaves the registration window open, so it is hidden first. The account is
    // typed before the click because the recovery panel copies it from the login box when it
    // opens.
    RecoveryTest() {
        reg_->setVisible(false);
        login_->getAccountBox()->setInputText("road0201");
        login_->onBtnGetpswdClick(nullptr, engine::Vec2());
    }
};

TEST_F(RecoveryTest, TheDeviceWayPutsTheNewPasswordIntoTheLoginBox) {
    ASSERT_NE(login_->getFindPwdPanel(), nullptr);
    EXPECT_TRUE(login_->getFindPwdPanel()->isVisible());
    EXPECT_FALSE(login_->getInputPhoneWindow()->isVisible());
    EXPECT_EQ(login_->getFindAccountBox()->getInputText(), "road0201");
    // The name now differs from the one in the login box, which shows that the request uses the
    // panel's own box. Its "&" also needs encoding.
    login_->getFindAccountBox()->setInputText("road&02");
    answer("1|n3wpass");
    // One handler serves all recovery buttons and picks the way by its sender, so the right button
    // has to be passed.
    login_->onBtnFindPwdClick(login_->getByDeviceButton(), engine::Vec2());
    EXPECT_TRUE(waiting());
    ASSERT_TRUE(waitHits("/account/findpwd", 1));
    Hit h = hits("/account/findpwd")[0];
    EXPECT_EQ(h.param("op"), "0");
    EXPECT_EQ(h.param("account"), "road&02");
    EXPECT_EQ(h.param("device"), *host_.device);
    EXPECT_EQ(h.param("platform"), "2");
    // The signed text is the op, the account, the device and the platform joined without
    // separators, then the salt. It begins with "0road&02", again with the name as typed.
    EXPECT_EQ(h.param("sign"), test_md5::hex("0road&02" + *host_.device + "2" + kSalt));
    EXPECT_FALSE(waiting());
    EXPECT_EQ(boxText(), "该账号的密码已重置为：n3wpass ，请使用新密码登录游戏并不定时修改！");
    EXPECT_EQ(login_->getPassword(), "n3wpass");
    EXPECT_STREQ(login_->getOpHint(0)->getCaption(), "n3wpass");
    EXPECT_EQ(log_.countContaining("n3wpass"), 0u);
}

TEST_F(RecoveryTest, ThePhoneWayReturnsToTheRecoveryPanelOnSuccess) {
    login_->onBtnFindPwdClick(login_->getByPhoneButton(), engine::Vec2());
    EXPECT_TRUE(login_->getInputPhoneWindow()->isVisible());
    EXPECT_TRUE(login_->getFindPhoneBox()->isVisible());
    EXPECT_FALSE(login_->getFindAccountBox()->isVisible());
    // Ten digits send nothing.
    login_->getFindPhoneBox()->setInputText("1380000000");
    login_->onBtnFindPwdClick(login_->getInputOkButton(), engine::Vec2());
    EXPECT_STREQ(login_->getOpHint(1)->getCaption(), "请正确输入手机号码");
    EXPECT_FALSE(waiting());
    login_->getFindPhoneBox()->setInputText("13800000000");
    // This reply is sent without u2g(), unlike the registration texts, and still has to be shown
    // unchanged.
    answer("1|" + std::string("新密码已发送"));
    login_->onBtnFindPwdClick(login_->getInputOkButton(), engine::Vec2());
    ASSERT_TRUE(waitHits("/account/findpwd", 1));
    Hit h = hits("/account/findpwd")[0];
    EXPECT_EQ(h.param("op"), "3");
    EXPECT_EQ(h.param("phone"), "13800000000");
    // The phone way signs only the op and the account, so the text is "3road0201" and the salt.
    // The phone number is sent but is not part of the hash.
    EXPECT_EQ(h.param("sign"), test_md5::hex(std::string("3road0201") + kSalt));
    EXPECT_EQ(boxText(), "新密码已发送");
    EXPECT_FALSE(login_->getInputPhoneWindow()->isVisible());
    EXPECT_FALSE(login_->getFindPhoneBox()->isVisible());
    // Success closes the phone window and gives the account box back. Both were switched when the
    // phone way was opened, so the panel is ready for another try.
    EXPECT_TRUE(login_->getFindAccountBox()->isVisible());
}

TEST_F(RecoveryTest, AShortAccountSendsNothingAndAFailureShowsTheReason) {
    login_->getFindAccountBox()->setInputText("abc");
    login_->onBtnFindPwdClick(login_->getByDeviceButton(), engine::Vec2());
    // Three characters are too few and four are enough. The complaint goes to the hint line, and
    // the frames after it show that no request was sent.
    EXPECT_STREQ(login_->getOpHint(0)->getCaption(), "请正确输入账号");
    frames(3, 10);
    EXPECT_TRUE(hits("/account/findpwd").empty());
    login_->getFindAccountBox()->setInputText("abcd");
    answer("0|no such account");
    login_->onBtnFindPwdClick(login_->getByDeviceButton(), engine::Vec2());
    ASSERT_TRUE(waitHits("/account/findpwd", 1));
    EXPECT_STREQ(login_->getOpHint(0)->getCaption(), "no such account");
    // A refusal by the server also stays in the hint line. The message box is used for successes
    // only in these recovery tests.
    EXPECT_EQ(boxText(), "");
    // The back key from the panel shows the login panel; a second press reuses the panel.
    scene_->onKeypadBackClicked(nullptr);
    EXPECT_FALSE(login_->getFindPwdPanel()->isVisible());
    EXPECT_TRUE(login_->getLoginPanel()->isVisible());
    // The pointer is kept to show that the second click shows the same panel again and does not
    // build another. The account is copied afresh, so "abcd" gives way to the name in the login
    // box.
    LWindow* panel = login_->getFindPwdPanel();
    login_->onBtnGetpswdClick(nullptr, engine::Vec2());
    EXPECT_EQ(login_->getFindPwdPanel(), panel);
    EXPECT_EQ(login_->getFindAccountBox()->getInputText(), "road0201");
}

TEST_F(RecoveryTest, ARefusedRequestLeavesNoIndicator) {
    // Not an http address: the HTTP client refuses the request.
    UIConfig::singeton()->homepage = "nohttp/";
    login_->onBtnFindPwdClick(login_->getByDeviceButton(), engine::Vec2());
    frames(3, 10);
    // A refused request may still be listed as pending for a moment. The indicator is read after
    // the list is empty and one more frame has run.
    until([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; });
    frame(1);
    EXPECT_FALSE(waiting());
}

// Reading again goes only through the panels it is told changed: the normal panel's box moves,
// the mobile panel's stays where the whole read put it.
TEST_F(RegisterTest, ReadingAgainTakesOnlyTheChangedPanel) {
    engine::ValueMap* login = LControl::getSectionByKey(UIConfig::sharedDict(), "Login");
    // Works on a copy of the window's section, so the moved positions never enter the layout that
    // the other tests read.
    engine::ValueMap dict{{"wRegister", engine::Value(*LControl::getSectionByKey(login, "wRegister"))}};
    engine::ValueMap& reg = dict["wRegister"].asValueMap();
    // The boxes are moved in both panels. If the mobile box stays where it was, that is because
    // its panel was not read, not because its entry was unchanged.
    for (const char* panel : {"wNormalRegister", "wMobileRegister"})
        for (const char* box : {"edtNormalAccount", "edtMobileAccount"})
            if (reg[panel].asValueMap().count(box)) reg[panel].asValueMap()[box].asValueMap()["pos"] = engine::Value("{5,6}");
    const engine::Vec2 mobile = reg_->getMobileAccountBox()->getPosition();
    reg_->rereadLayout(&dict, "wRegister", [](const char* sub, const char* key) {
        // Entries inside a panel come with the panel's name as sub, while the panel's own entry
        // has no sub and carries the name as its key. Testing whichever is given accepts both.
        return std::string(sub ? sub : key) == "wNormalRegister";
    });
    EXPECT_EQ(reg_->getNormalAccountBox()->getPosition(), engine::Vec2(5, 6));
    EXPECT_EQ(reg_->getMobileAccountBox()->getPosition(), mobile);
    // Makes the check before it meaningful: if the mobile box had stood at {5,6} from the start,
    // it would look unmoved even after a read.
    EXPECT_NE(mobile, engine::Vec2(5, 6));
    // The window is used again by later tests, so the whole section is read from the shared layout
    // to bring the normal panel's box back.
    reg_->readFromPlist(login, "wRegister");
}

} // namespace
} // namespace login_test
