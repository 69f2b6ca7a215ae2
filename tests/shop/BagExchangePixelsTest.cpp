// The bag with an item's details, a quick-gift offer and the exchange list on screen at the
// three layout heights.
#include "ShopFixture.h"

#include "CommonLayout.h"
#include "GameScene.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LListItem.h"
#include "LListView.h"
#include "LUIManager.h"
#include "Screenshot.h"
#include "Shop/WBag.h"
#include "Shop/WExchange.h"
#include "Shop/WQuickGift.h"
#include "UIConfig.h"

namespace shop_test {
namespace {

const engine::Color4B kCell(235, 225, 200, 255);
const engine::Color4B kSelected(255, 240, 170, 255);
const engine::Color4B kUse(80, 180, 80, 255);
const engine::Color4B kGift(250, 210, 120, 255);
const engine::Color4B kPrizeBack(245, 235, 210, 255);
const engine::Color4B kPrizeButton(230, 120, 40, 255);

// Draws the three shop windows at the layout height given as parameter and compares single pixels
// of the picture with the expected colours. The constructor brings the windows to the front and
// the destructor leaves them hidden.
class ShopPixels : public ShopTest, public ::testing::WithParamInterface<int> {
protected:
    // GetParam() is static, so it can be used here although the base class that offers it is
    // constructed after ShopTest.
    ShopPixels() : ShopTest(GetParam(), true) {
        LUIManager* m = scene()->getUIManager();
        // The casts give the braced list one element type; three different window classes would
        // not form a list.
        for (LControl* w : {static_cast<LControl*>(layout()->m_pBag), static_cast<LControl*>(layout()->m_pExchange),
                            static_cast<LControl*>(layout()->m_pQuickGift)}) {
            if (!m->hasControl(w)) m->addControl(w);
            // Whatever lies over a window would be sampled in its place. The order of the list
            // leaves the quick gift on top.
            m->bringToFront(w);
        }
    }
    // Runs before ShopTest's destructor, while the layout can still be used. The bag is emptied
    // and the exchange reset as well as hidden.
    ~ShopPixels() override {
        layout()->m_pBag->setVisible(false);
        layout()->m_pBag->addItems(nullptr, 0);
        layout()->m_pExchange->setVisible(false);
        layout()->m_pExchange->resetForTest();
        layout()->m_pQuickGift->setVisible(false);
        // The modal window is set on the class, not on one control, so it is cleared apart from
        // the windows.
        LControl::setModalWindow(nullptr);
    }
    support::PngImage shot(const std::string& name) {
        return support::shoot(*director_, dir_.file(name + ".png"));
    }
    // The pixel a few points inside the control's lower-left corner.
    ::testing::AssertionResult inside(const support::PngImage& image, LControl* c, const engine::Color4B& want) {
        // The world position is taken as the corner, so a control at (100, 200) is sampled at
        // (106, 206), in from its edge. The coordinates are those of the 960 wide layout, and
        // height_ has to match the height the scene was built with.
        engine::Vec2 p = c->getWorldPosition() + engine::Vec2(6, 6);
        return support::designPixelNear(image, p.x, p.y, 960, height_, want, 14);
    }
};

TEST_P(ShopPixels, TheBagWithAnItemsDetails) {
    WBag::forgetLayoutForTest();
    // Zeroed first, so the fields not set below hold 0 and not leftovers of the stack.
    CLIENTITEM items[3] = {};
    const char* names[3] = {"喇叭", "礼券", "宝石"};
    for (int i = 0; i < 3; ++i) {
        // Cuts a name that is too long for the field and still ends it with a zero byte.
        std::snprintf(items[i].name, sizeof items[i].name, "%s", names[i]);
        items[i].itemId = i + 1;
        items[i].kind = 1;
        items[i].countShown = 1;
        items[i].count = 3 + i;
        items[i].iconId = 1;
    }
    WBag* bag = layout()->m_pBag;
    bag->addItems(items, 3);
    bag->setVisible(true);
    frame();
    // Tapped after a frame has run with the bag visible; two more frames follow before the picture
    // is taken.
    tapControl(bag->cellAt(1));
    frames(2);
    support::PngImage image = shot("bag");
    EXPECT_TRUE(inside(image, bag->cellAt(0), engine::Color4B(44, 53, 67, 255)));
    // The tapped cell shows the same ground colour at this point as the untapped one, so these two
    // checks do not tell whether the selection is drawn.
    EXPECT_TRUE(inside(image, bag->cellAt(1), engine::Color4B(44, 53, 67, 255)));
    EXPECT_TRUE(inside(image, bag->getUseButton(), engine::Color4B(140, 39, 27, 255)));
}

TEST_P(ShopPixels, AnOffer) {
    WQuickGift* gift = layout()->m_pQuickGift;
    gift->readFromPlist(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "wQuickGift");
    // Full scale is set before the message is shown, and ten frames run before the picture, so
    // that the gift picture is sampled at its drawn place.
    gift->getPanel()->setScale(1);
    gift->showMsg("仅需6元购买该礼包！", true, true, nullptr, nullptr, 0, 5000, 0);
    frames(10);
    support::PngImage image = shot("offer");
    EXPECT_TRUE(inside(image, gift->getGiftPicture(), kGift));
}

TEST_P(ShopPixels, TheExchangeList) {
    // The prize list has to be in place before showExchangeItems() asks for it. It holds two
    // prizes, at 10 and 45, whose names go through as UTF-8.
    prizesXml_ = "<dict><key>picpath</key><string>pic/iphone/common/exchange/</string><key>68tqv</key><dict>"
                 "<key>0</key><dict><key>id</key><string>12</string><key>name</key><string>一万金币</string>"
                 "<key>price</key><string>10</string><key>pic</key><string>prize.png</string></dict>"
                 "<key>1</key><dict><key>id</key><string>13</string><key>name</key><string>五万金币</string>"
                 "<key>price</key><string>45</string><key>pic</key><string>prize.png</string></dict></dict></dict>";
    useChannels({"web"});
    WExchange* ex = layout()->m_pExchange;
    // Drops what an earlier run at another height left in the window before the list is requested.
    ex->resetForTest();
    ex->showExchangeItems();
    frames(3);
    support::PngImage image = shot("exchange");
    // The list hands out plain nodes, so the row is cast and checked; a null row or cell ends the
    // test before it is used.
    LListItem* row = dynamic_cast<LListItem*>(ex->getList()->getChildren().at(0));
    ASSERT_NE(row, nullptr);
    LControl* cell = row->getSubitem(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(inside(image, cell, engine::Color4B(44, 52, 66, 255)));
    // The button is found by its type among the cell's parts, so its position in the cell does not
    // matter.
    for (engine::Node* part : cell->getChildren()) {
        if (auto* b = dynamic_cast<LButton*>(part)) {
            EXPECT_TRUE(inside(image, b, engine::Color4B(142, 40, 28, 255)));
        }
    }
}

// Names the runs H540, H640 and H720 after their layout height.
INSTANTIATE_TEST_SUITE_P(Shop, ShopPixels, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& i) { return "H" + std::to_string(i.param); });

} // namespace
} // namespace shop_test
