// The flower donation: the flower kinds the loopback server sends to the room list, the items in
// rows, the remembered choice, a donation that reaches the server, a short purchase that always
// asks first, and the award of a confirmed donation.
#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "Hall/WRoomList.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LRichText.h"
#include "PacketTestUtil.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Reward/WDonateFlower.h"
#include "RewardFixture.h"
#include "Shop/QuickPayment.h"
#include "Shop/WMall.h"
#include "Shop/WShop.h"
#include "LUIManager.h"
#include "WGetTheProps.h"
#include "WMsgBox.h"

namespace corewin_test {
std::string shownText(LRichText* text);
}

namespace reward_test {
namespace {

using packettest::Bytes;
using packettest::cat;
using packettest::gbk;
using packettest::le32;

// Keeps the purchase pages as "address title" instead of opening them. A null argument becomes
// empty text, because building a string from null is undefined.
class PayHost : public shop_test::ProviderHost {
public:
    void WebBrowser(const char* address, const char* title, bool) override {
        pages.push_back(std::string(address ? address : "") + " " + (title ? title : ""));
    }
    std::vector<std::string> pages;
};

struct Flower {
    uint32_t id;
    std::string name;
    int price;
    // Chooses the picture of the flower.
    int effect;
};

// One record is 57 bytes: id 4, name length 1, name field 32, three numbers 12, price 4 and effect
// 4. The length is taken before the field is padded, so "玫瑰" gives 4 followed by 28 zero bytes.
// Names have to fit into 32 GBK bytes.
Bytes flowerRecord(const Flower& f) {
    Bytes field = gbk(f.name);
    uint8_t len = uint8_t(field.size());
    field.resize(32, 0);
    return cat({le32(f.id), {len}, field, le32(1), le32(2), le32(3), le32(uint32_t(f.price)), le32(uint32_t(f.effect))});
}

// The prices differ so that each item can be told apart, and effect 99 has no picture, which
// exercises the fallback.
const std::vector<Flower> kFive = {
    {11, "玫瑰", 520, 1}, {12, "百合", 1000, 2}, {13, "兰花", 3000, 3}, {14, "雏菊", 5000, 4}, {15, "奇花", 8000, 99}};

// The window, the room list and the quick payment are shared between tests, so both the
// constructor and the destructor reset what the tests change in them.
class Donate : public RewardTest {
protected:
    Donate() {
        HostBridge::install(&host_);
        QuickPayment::singleton()->resetForTest();
        rooms()->flowerRecords.clear();
        // Every byte is different, so a swapped half or byte order would show in the packet sent
        // to the server.
        rooms()->selStarId = 0x0102030405060708LL;
        // More than the dearest flower at 8000, so a donation is short of gold only in tests that
        // lower the amount.
        gold(100000);
    }
    ~Donate() override {
        // Hidden first, so the window is closed before its flower list is emptied.
        window()->setVisible(false);
        rooms()->flowerRecords.clear();
        rooms()->selStarId = 0;
        QuickPayment::singleton()->resetForTest();
        // host_ is a member and is about to be destroyed, so the bridge may not keep pointing to
        // it.
        HostBridge::install(&provider_);
    }
    WDonateFlower* window() const { return layout()->m_pDonateFlower; }
    static WRoomList* rooms() { return SceneHall::singleton()->getRoomList(); }
    static void gold(int amount) { PlayerManager::Myself()->getUserInfo().gold = amount; }
    // The flower list as the server sends it.
    void sendFlowers(const std::vector<Flower>& flowers) {
        // The body is the number of records followed by the records themselves.
        Bytes body = le32(uint32_t(flowers.size()));
        for (const Flower& f : flowers) body = cat({body, flowerRecord(f)});
        server_.sendFrame(Packets::Id::SCFlowerList, body);
        // The wait ends when the number of flowers matches. A new list therefore needs a different
        // length from the one already held, or the wait ends before it arrives.
        ASSERT_TRUE(until([&] { return rooms()->flowerRecords.size() == flowers.size(); }));
    }
    // Opens the window with these flowers and the first one chosen.
    void open(const std::vector<Flower>& flowers) {
        sendFlowers(flowers);
        window()->setVisible(true);
        // Guards the access to the first item on the next line. The click is needed because the
        // window remembers the choice of an earlier test.
        ASSERT_FALSE(window()->items().empty());
        window()->onItemBarClick(window()->items()[0], engine::Vec2());
    }
    // Collects the positions of all checked items, so a test comparing it with one position also
    // proves that no second item is on.
    std::vector<int> onItems() const {
        std::vector<int> on;
        for (size_t i = 0; i < window()->items().size(); ++i)
            if (window()->items()[i]->isChecked()) on.push_back(static_cast<int>(i));
        return on;
    }
    void donate() { window()->onBtnDonateClick(window()->getDonateButton(), engine::Vec2()); }
    // Quick pay for point 20: goods 3 at 1.99 yuan on the web channel, notify as given.
    void quickPayFlowers(const std::string& notify) { quickPayGoods(20, "金币礼包", notify); }

    PayHost host_;
};

// Five items at three per row need two rows, the second with two items and so four texts instead
// of six. Each item's tag is the flower's id, not its position.
TEST_F(Donate, FiveKindsFillTwoRowsOfThreeColumns) {
    open(kFive);
    LListView* list = window()->getList();
    ASSERT_EQ(list->getCount(), 2);
    std::vector<std::vector<std::string>> rows = texts(list);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"玫瑰", "520", "百合", "1000", "兰花", "3000"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"雏菊", "5000", "奇花", "8000"}));
    std::vector<int> tags;
    for (LCheckBox* item : window()->items()) tags.push_back(item->getTag());
    EXPECT_EQ(tags, (std::vector<int>{11, 12, 13, 14, 15}));
    EXPECT_EQ(onItems(), std::vector<int>{0});
    // A picture number without a picture shows the fallback flower.
    auto icon = [this](int i) {
        for (engine::Node* c : window()->items()[i]->getChildren())
            if (auto* image = dynamic_cast<LImage*>(c)) return image->getTextureSize();
        return engine::Size();
    };
    EXPECT_GT(icon(0).width, 0);
    EXPECT_GT(icon(4).width, 0);
    // The missing picture is logged once, for the fifth flower only, even though it shows the
    // fallback.
    EXPECT_EQ(startup_test::countLines(log_, "特效 id= 99"), 1u);
    // Choosing sets one item on.
    window()->onItemBarClick(window()->items()[3], engine::Vec2());
    EXPECT_EQ(onItems(), std::vector<int>{3});
    EXPECT_EQ(window()->selectedIndex(), 3);
}

// Position 4 does not exist in a list of two, so item 0 is switched on while the remembered
// position stays 4. When five flowers are back, the old choice applies again without a click.
TEST_F(Donate, AShrunkListSetsTheFirstItemOnButRemembersTheChoice) {
    open(kFive);
    window()->onItemBarClick(window()->items()[4], engine::Vec2());
    window()->setVisible(false);
    sendFlowers({kFive[0], kFive[1]});
    window()->setVisible(true);
    EXPECT_EQ(window()->items().size(), 2u);
    EXPECT_EQ(onItems(), std::vector<int>{0});
    EXPECT_EQ(window()->selectedIndex(), 4);
    window()->setVisible(false);
    sendFlowers(kFive);
    window()->setVisible(true);
    EXPECT_EQ(onItems(), std::vector<int>{4});
}

// Pairs an amount of gold with whether the donation goes out; the message box is expected in
// exactly the opposite cases.
struct GoldCase {
    const char* name;
    int gold;
    bool sends;
};

class DonateGold : public Donate, public ::testing::WithParamInterface<GoldCase> {};

TEST_P(DonateGold, OnlyGoldBelowThePriceIsShort) {
    open(kFive);
    // The third flower costs 3000, so the cases lie at the price, one above and one below it.
    window()->onItemBarClick(window()->items()[2], engine::Vec2());
    gold(GetParam().gold);
    donate();
    std::vector<uint8_t> body;
    bool sent_ = sent(Packets::Id::CSBuyFlower, body, 200);
    EXPECT_EQ(sent_, GetParam().sends);
    if (sent_) {
        // The flower id comes first, then the star id as a little-endian 64-bit number: its low
        // half 0x05060708 goes before its high half 0x01020304.
        EXPECT_EQ(body, cat({le32(13), le32(0x05060708), le32(0x01020304)}));
    }
    EXPECT_EQ(msgShown(), !GetParam().sends);
}

INSTANTIATE_TEST_SUITE_P(Flowers, DonateGold,
                         ::testing::Values(GoldCase{"Equal", 3000, true}, GoldCase{"Above", 3001, true},
                                           GoldCase{"OneShort", 2999, false}),
                         [](const ::testing::TestParamInfo<GoldCase>& i) { return i.param.name; });

TEST_F(Donate, ShortWithoutGoodsTheBoxOffersTheMall) {
    open(kFive);
    gold(0);
    donate();
    ASSERT_TRUE(msgShown());
    EXPECT_EQ(msgText(), "亲,金币不足。赶快购买金币吧。");
    // Without goods to offer there is only one way on, so the box has no cancel button and OK
    // leads to the mall.
    EXPECT_FALSE(layout()->m_pMsgBox->getCancelButton()->isVisible());
    layout()->m_pMsgBox->onButton(layout()->m_pMsgBox->getOKButton(), engine::Vec2());
    EXPECT_TRUE(mall()->isVisible());
    mall()->setVisible(false);
}

class DonateOffer : public Donate, public ::testing::WithParamInterface<const char*> {};

TEST_P(DonateOffer, ShortWithGoodsAlwaysAsksFirst) {
    // The goods have to be known before the donation is tried, since they decide which text and
    // buttons the box gets.
    quickPayFlowers(GetParam());
    open(kFive);
    gold(0);
    donate();
    frames(3);
    // Checked after a few frames, so a purchase started without asking would have been recorded by
    // now.
    EXPECT_TRUE(host_.pages.empty());
    ASSERT_TRUE(msgShown());
    EXPECT_EQ(msgText(), "亲,金币不足。赶快购买金币吧。现在充1.99元马上获得金币礼包。");
    EXPECT_TRUE(layout()->m_pMsgBox->getCancelButton()->isVisible());
    // Cancel buys nothing; OK buys the goods.
    layout()->m_pMsgBox->onButton(layout()->m_pMsgBox->getCancelButton(), engine::Vec2());
    frames(3);
    EXPECT_TRUE(host_.pages.empty());
    // The box is closed by the cancel, and the choice and the lack of gold are unchanged, so a
    // second try brings the same question.
    donate();
    layout()->m_pMsgBox->onButton(layout()->m_pMsgBox->getOKButton(), engine::Vec2());
    frames(3);
    ASSERT_EQ(host_.pages.size(), 1u);
    // The ampersand ends the number, so goods 30 or 31 would not match.
    EXPECT_NE(host_.pages[0].find("goods=3&"), std::string::npos);
    std::vector<uint8_t> body;
    // Buying the gold does not carry on with the donation; the player has to donate again.
    EXPECT_FALSE(sent(Packets::Id::CSBuyFlower, body, 100));
}

INSTANTIATE_TEST_SUITE_P(Notify, DonateOffer, ::testing::Values("1", "0"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The parameter is a text, so its first character is enough to tell
                             // the two cases apart and name them.
                             return std::string(info.param[0] == '1' ? "ConfirmOn" : "ConfirmOff");
                         });

// The chosen item still stands for flower 12, which the new list lacks. The window then sends
// nothing and rebuilds its items, keeping position 1, which now means flower 22. This keeps the
// player from paying for a flower that was never shown.
TEST_F(Donate, AFlowerNoLongerListedIsNotSentAndTheListIsRebuilt) {
    open(kFive);
    window()->onItemBarClick(window()->items()[1], engine::Vec2());
    // A new list arrives while the window is open.
    sendFlowers({{21, "新花", 10, 1}, {22, "新草", 20, 2}});
    donate();
    std::vector<uint8_t> body;
    EXPECT_FALSE(sent(Packets::Id::CSBuyFlower, body, 150));
    ASSERT_EQ(window()->items().size(), 2u);
    EXPECT_EQ(window()->items()[1]->getTag(), 22);
    EXPECT_EQ(onItems(), std::vector<int>{1});
    // Now the item stands for its kind again.
    donate();
    ASSERT_TRUE(sent(Packets::Id::CSBuyFlower, body));
    // Four bytes of flower id and eight of star id.
    EXPECT_EQ(body.size(), 12u);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 4), le32(22));
}

TEST_F(Donate, ThePayButtonOffersPointNineAndCloseHides) {
    LUIManager* manager = scene()->getUIManager();
    // A tap reaches the window only through the scene's control manager, so it is added if needed
    // and removed at the end.
    if (!manager->hasControl(window())) manager->addControl(window());
    open(kFive);
    frame();
    EXPECT_EQ(window()->getPayButton()->getQVTag(), 9);
    tapControl(window()->getPayButton());
    EXPECT_EQ(startup_test::countLines(log_, "qpid = 9"), 1u);
    mall()->setVisible(false);
    tapControl(window()->getCloseButton());
    EXPECT_FALSE(window()->isVisible());
    manager->delControl(window());
}

TEST_F(Donate, AConfirmedDonationPlaysTheFlowerWithIntimacyAndCharity) {
    WGetTheProps* props = layout()->m_pGetTheProps;
    if (!scene()->getUIManager()->hasControl(props)) scene()->getUIManager()->addControl(props);
    // Plays out awards queued earlier, so the labels checked below belong to this donation. The
    // limit of 200 frames keeps a stuck queue from hanging the test.
    for (int i = 0; i < 200 && props->queued() > 0; ++i) frame(500);
    // Giver, effect, own charity, the other value, intimacy.
    server_.sendFrame(Packets::Id::SCBuyFlower,
                      cat({packettest::str(gbk("粉丝")), le32(3), le32(20), le32(77), le32(5)}));
    ASSERT_TRUE(until([&] { return startup_test::countLines(log_, "WGetTheProps: icon = ") > 0; }));
    // Effect 3 selects the picture e3.png, and the count of one shows that a single donation
    // queues a single picture.
    EXPECT_EQ(startup_test::countLines(log_, "WGetTheProps: icon = pic/iphone/hall/starRoom/e3.png, byte = 1"), 1u);
    // The last number sent, 5, is the intimacy and the 20 is the charity. The distinct values
    // would reveal fields read in the wrong order, and the 77 appears in neither label.
    EXPECT_STREQ(props->getNameLabel()->getCaption(), "我的明星亲密度 +5");
    EXPECT_STREQ(props->getCountLabel()->getCaption(), "我的慈善积分   +20");
    EXPECT_GT(props->getIcon()->getTextureSize().width, 0);
    // Empties the queue again, because the award window is shared with later tests.
    for (int i = 0; i < 200 && props->queued() > 0; ++i) frame(500);
}

} // namespace
} // namespace reward_test
