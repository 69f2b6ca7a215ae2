// The shared windows driven by a game server over a real loopback connection, at the three
// layout heights: the waiting indicator, the server's message box and the merchant dialog in
// place (pixels), answers to the dialog, and a telephone link that dials only after OK.
#include "SharedWindowsFixture.h"

#include <chrono>
#include <thread>

#include "COMMANDITEM.h"
#include "CommonLayout.h"
#include "LButton.h"
#include "LEditBox.h"
#include "LLabelTTF.h"
#include "LRichText.h"
#include "LoopbackServer.h"
#include "NetManager.h"
#include "PacketTestUtil.h"
#include "Packets/PacketCatalogue.h"
#include "Screenshot.h"
#include "StringUtil.h"
#include "WMerchantDlg.h"
#include "WMsgBox.h"
#include "WMsgBoxInput.h"
#include "WWaiting.h"

using namespace packettest;
namespace Id = Packets::Id;

namespace corewin_test {

// Sends real frames from a loopback server and checks how the client's shared windows react, in
// state, in pixels and in the answers that come back. Each test starts with a finished connection
// and ends with a closed one. In between, send() writes a packet, until() runs frames until its
// effect shows, and tapRun() finds a link in the rich text and taps it. The network manager and
// the windows are shared objects, so leftovers would reach the next test.
std::string shownText(LRichText* text);

namespace {

class ServerWindows : public SharedWindowsTest, public ::testing::WithParamInterface<int> {
protected:
    ServerWindows() : SharedWindowsTest(GetParam(), true) {}
    // The packet types are registered before connecting. The wait for state 3 makes sure that the
    // client, and not just the server, sees the connection as up.
    void SetUp() override {
        registerCatalogue();
        ASSERT_GT(server_.port(), 0);
        net_->ConnectToServer("127.0.0.1", server_.port());
        ASSERT_TRUE(server_.waitForClient());
        ASSERT_TRUE(until([this] { return net_->getConnectState() == 3; }));
    }
    void TearDown() override {
        net_->Close();
        // Closing takes effect over the following frames; waiting for state 0 keeps the old
        // connection out of the next test.
        until([this] { return !net_->isConnecting() && net_->getConnectState() == 0; });
    }
    // Frames (33 ms each on the client's clock) until pred holds; bounded by real time.
    bool until(const std::function<bool()>& pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested after a frame, so at least one frame always runs. A pass takes
        // 33 ms on the client's clock but only about a millisecond of sleep, and after five real
        // seconds the result is false.
        for (;;) {
            frame();
            if (pred()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The assertion leaves only this helper: the test itself goes on after a failure and then
    // fails at its next wait.
    void send(uint16_t id, const Bytes& body) {
        server_.sendFrame(id, body, 0x5a);
        ASSERT_TRUE(server_.waitSent());
    }
    // A point on screen over the first run of that type (and command) in the rich text.
    bool pointOfRun(LRichText* text, uint8_t type, const std::string& command, engine::Vec2& out) {
        // Scans from the top row down and from left to right in steps of 2, so of several matching
        // runs the first in reading order is hit. Text coordinates have y upwards, and out is
        // written only on success.
        engine::Size s = text->getContentSize();
        for (int y = static_cast<int>(s.height) - 1; y >= 0; y -= 2)
            for (int x = 0; x < s.width; x += 2) {
                COMMANDITEM* item = text->getItemAtPos(x, y);
                if (item && item->type == type && item->command == command) {
                    out = text->getWorldPosition() + engine::Vec2(static_cast<float>(x), static_cast<float>(y));
                    return true;
                }
            }
        return false;
    }
    void tapRun(LRichText* text, uint8_t type, const std::string& command) {
        engine::Vec2 p;
        ASSERT_TRUE(pointOfRun(text, type, command, p)) << command;
        tap(p.x, p.y);
    }
    support::PngImage shot(const std::string& name) {
        return support::shoot(*director_, dir_.file(name + ".png"));
    }
    // The backdrop's grey under a veil of alpha a.
    static engine::Color4B grey(float a) {
        // The plain backdrop is 0.8 * 255 = 204. A veil of 0.75 leaves 51 and one of 0.25 leaves
        // 153.
        auto v = static_cast<uint8_t>(0.8f * 255 * (1 - a) + 0.5f);
        return engine::Color4B(v, v, v, 255);
    }
    // True when the design point shows the plain or veiled backdrop.
    bool backdropAt(const support::PngImage& image, float x, float y, float veil) {
        return support::colorNear(image.atDesign(x, y, 960, height_), grey(veil), 10);
    }

    LoopbackServer server_;
    NetManager* net_ = NetManager::Singleton();
};

// Sample points lie 12 outside or 5 inside a window's expected edge. The indicator's left edge is
// at 300, so 288 must show the backdrop and 305 must not; the vertical points follow from its
// height of 90, centred on H. The other windows are probed the same way, with left edges at 200,
// 160 and 220.
TEST_P(ServerWindows, IndicatorBoxAndDialogShowInPlace) {
    const float H = height_;
    layout()->showWaiting("正在进入房间...", true);
    frames(10);
    support::PngImage waiting = shot("waiting");
    // The veil darkens everything but the indicator, which sits in the middle.
    EXPECT_TRUE(backdropAt(waiting, 20, 20, 0.75f));
    EXPECT_TRUE(backdropAt(waiting, 288, H / 2, 0.75f));
    EXPECT_TRUE(backdropAt(waiting, 480, (H + 90) / 2 + 12, 0.75f));
    EXPECT_FALSE(backdropAt(waiting, 480, H / 2, 0.75f));
    EXPECT_FALSE(backdropAt(waiting, 305, (H - 90) / 2 + 5, 0.75f));
    // Without the veil the backdrop shows as it is.
    layout()->showWaiting("正在进入房间...", false);
    frame();
    EXPECT_TRUE(backdropAt(shot("waiting-plain"), 20, 20, 0));

    // The server's box hides the indicator.
    send(Id::SCMessageBox, cat({le32(uint32_t(gbk("欢迎回来\\祝您好运").size())), gbk("欢迎回来\\祝您好运"), {0}}));
    ASSERT_TRUE(until([this] { return layout()->m_pMsgBox->isVisible(); }));
    EXPECT_FALSE(layout()->isWaiting());
    EXPECT_EQ(shownText(layout()->m_pMsgBox->getMsg()), "欢迎回来祝您好运");
    frames(10);
    support::PngImage box = shot("msgbox");
    EXPECT_TRUE(backdropAt(box, 20, 20, 0));
    EXPECT_TRUE(backdropAt(box, 188, H / 2, 0));
    EXPECT_TRUE(backdropAt(box, 772, H / 2, 0));
    EXPECT_TRUE(backdropAt(box, 480, (H - 320) / 2 - 12, 0));
    EXPECT_FALSE(backdropAt(box, 205, (H - 320) / 2 + 160, 0));
    EXPECT_FALSE(backdropAt(box, 755, (H + 320) / 2 - 5, 0));
    // Each window is hidden once checked, since it would cover the points sampled for the next
    // one.
    layout()->m_pMsgBox->setVisible(false);

    // The body is the dialog number, the name, a 16-bit byte length and the text. Here the length
    // is 13 + 6 + 3 = 22.
    send(Id::SCMerchantSay, cat({le32(7), str(gbk("老板")), le16(uint16_t(gbk("<LABEL=buy 1>买一个</>").size())),
                                 gbk("<LABEL=buy 1>买一个</>")}));
    ASSERT_TRUE(until([this] { return layout()->m_pMerchantDlg->isVisible(); }));
    frames(10);
    support::PngImage dialog = shot("merchant");
    EXPECT_TRUE(backdropAt(dialog, 20, 20, 0.25f));
    EXPECT_TRUE(backdropAt(dialog, 148, H / 2, 0.25f));
    EXPECT_TRUE(backdropAt(dialog, 812, H / 2, 0.25f));
    EXPECT_FALSE(backdropAt(dialog, 165, (H - 380) / 2 + 5, 0.25f));
    EXPECT_FALSE(backdropAt(dialog, 795, (H + 380) / 2 - 5, 0.25f));
    EXPECT_STREQ(layout()->m_pMerchantDlg->getName()->getCaption(), "老板");
    layout()->m_pMerchantDlg->hide();

    layout()->m_pMsgBoxInput->showMsg("请输入赠送人昵称：");
    frames(2);
    support::PngImage input = shot("input");
    EXPECT_TRUE(backdropAt(input, 208, H / 2, 0));
    EXPECT_TRUE(backdropAt(input, 752, H / 2, 0));
    EXPECT_TRUE(backdropAt(input, 480, (H + 260) / 2 + 12, 0));
    EXPECT_FALSE(backdropAt(input, 225, (H - 260) / 2 + 5, 0));
    EXPECT_FALSE(backdropAt(input, 735, (H + 260) / 2 - 5, 0));
    // Both ends of the edit field lie on its light background.
    LEditBox* edit = layout()->m_pMsgBoxInput->getEdit();
    engine::Vec2 at = edit->getWorldPosition();
    engine::Size size = edit->getContentSize();
    for (float x : {at.x + 3, at.x + size.width - 3}) {
        engine::Color4B c = input.atDesign(x, at.y + size.height / 2, 960, H);
        EXPECT_TRUE(c.r > 200 && c.g > 200 && c.b > 200) << x << ": " << support::describe(c);
    }
    layout()->m_pMsgBoxInput->setVisible(false);
}

// A tapped label answers with the dialog's number and the label's command, and the dialog stays
// open until the server replaces or closes it.
TEST_P(ServerWindows, MerchantChoicesAnswerTheOpenDialog) {
    send(Id::SCMerchantSay, cat({le32(7), str(gbk("老板")), le16(uint16_t(gbk("<LABEL=buy 1>买一个</>").size())),
                                 gbk("<LABEL=buy 1>买一个</>")}));
    ASSERT_TRUE(until([this] { return layout()->m_pMerchantDlg->isVisible(); }));
    frames(8);
    // Kept to compare after the next page: an unchanged show time means that the dialog was not
    // opened afresh.
    int shown = layout()->m_pMerchantDlg->getShowTime();
    tapRun(layout()->m_pMerchantDlg->getMsg(), RICH_LABEL, "buy 1");
    LoopbackServer::Frame f;
    ASSERT_TRUE(until([&] { return server_.readFrame(f, 1); }));
    EXPECT_EQ(f.id, Id::CSMerchantDlgSelect);
    EXPECT_EQ(f.body, cat({le32(7), str(std::string("buy 1"))}));
    EXPECT_TRUE(layout()->m_pMerchantDlg->isVisible());

    // The next page replaces the dialog without replaying its pop-in.
    send(Id::SCMerchantSay, cat({le32(8), str(gbk("老板")), le16(uint16_t(gbk("<LABEL=卖出>卖</>").size())),
                                 gbk("<LABEL=卖出>卖</>")}));
    // The dialog is already visible, so its visibility says nothing about the new page; the
    // changed number does.
    ASSERT_TRUE(until([this] { return layout()->merchantDlgId == 8; }));
    EXPECT_EQ(layout()->m_pMerchantDlg->getShowTime(), shown);
    frames(2);
    tapRun(layout()->m_pMerchantDlg->getMsg(), RICH_LABEL, "卖出");
    ASSERT_TRUE(until([&] { return server_.readFrame(f, 1); }));
    // The answer carries the new number, 8, and the command returns in GBK, which the plain ASCII
    // "buy 1" could not show.
    EXPECT_EQ(f.body, cat({le32(8), str(gbk("卖出"))}));

    send(Id::SCMerchantDlgClose, {});
    ASSERT_TRUE(until([this] { return !layout()->m_pMerchantDlg->isVisible(); }));
    // An empty command sends nothing.
    COMMANDITEM empty;
    empty.type = RICH_LABEL;
    layout()->onRichTextItemClicked(nullptr, &empty);
    frames(3);
    EXPECT_FALSE(server_.readFrame(f, 50));
}

TEST_P(ServerWindows, RefusalsAndGroupAnswers) {
    layout()->showWaiting("正在进入房间...", true);
    // This refusal, arriving while the indicator is up, ends the waiting without opening the
    // message box, unlike the greeting in the test above.
    std::string full = "房间已满员，请稍后再试";
    send(Id::SCMessageBox, cat({le32(uint32_t(gbk(full).size())), gbk(full), {0}}));
    ASSERT_TRUE(until([this] { return !layout()->isWaiting(); }));
    EXPECT_FALSE(layout()->m_pMsgBox->isVisible());

    send(Id::SCAddGroupMember, {0});
    // Code 0 has no visible effect to wait for, so a few frames pass before the box is checked.
    // Code 254 then opens it with OK alone.
    frames(5);
    EXPECT_FALSE(layout()->m_pMsgBox->isVisible());
    send(Id::SCAddGroupMember, {254});
    ASSERT_TRUE(until([this] { return layout()->m_pMsgBox->isVisible(); }));
    EXPECT_EQ(shownText(layout()->m_pMsgBox->getMsg()), "添加队伍成员失败：队伍成员数量已经达到上限。");
    EXPECT_FALSE(layout()->m_pMsgBox->getCancelButton()->isVisible());
}

TEST_P(ServerWindows, ATelephoneLinkInAServerBoxDialsOnlyAfterOk) {
    std::string text = "客服电话：<TEL=4008001234>4008001234</>";
    send(Id::SCMessageBox, cat({le32(uint32_t(gbk(text).size())), gbk(text), {0}}));
    ASSERT_TRUE(until([this] { return layout()->m_pMsgBox->isVisible(); }));
    frames(10);
    // The tap on the link must not dial. It turns the box into a question with a Cancel button,
    // and ten frames pass to show that no call goes out until OK is pressed.
    tapRun(layout()->m_pMsgBox->getMsg(), RICH_TEL, "4008001234");
    frames(10);
    EXPECT_TRUE(host_.calls.empty());
    ASSERT_TRUE(layout()->m_pMsgBox->getCancelButton()->isVisible());
    engine::Vec2 ok = centreOf(layout()->m_pMsgBox->getOKButton());
    tap(ok.x, ok.y);
    EXPECT_EQ(host_.calls, std::vector<std::string>{"tel:4008001234"});
}

// The whole set runs once per layout height, and the height names the run, as in H540.
INSTANTIATE_TEST_SUITE_P(Heights, ServerWindows, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& info) { return "H" + std::to_string(info.param); });

} // namespace
} // namespace corewin_test
