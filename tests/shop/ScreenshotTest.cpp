// The mall on screen at the three layout heights: the recharge tab with its channel boxes and
// goods, the goods tab, and the loading row of a channel whose feed has not answered yet.
#include "ShopFixture.h"

#include "CommonLayout.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LListView.h"
#include "Screenshot.h"
#include "Shop/WGameShop.h"
#include "Shop/WMall.h"
#include "Shop/WShop.h"
#include "WMsgBox.h"

namespace shop_test {
namespace {

const engine::Color4B kMallBack(40, 60, 90, 255);
const engine::Color4B kShopBack(60, 40, 30, 255);
const engine::Color4B kTabUp(90, 90, 110, 255);
const engine::Color4B kTabDown(220, 160, 40, 255);
const engine::Color4B kChannelUp(70, 100, 70, 255);
const engine::Color4B kChannelDown(40, 170, 60, 255);
const engine::Color4B kCell(120, 80, 50, 255);

class MallPixels : public ShopTest, public ::testing::WithParamInterface<int> {
protected:
    MallPixels() : ShopTest(GetParam(), true) {}
    support::PngImage shot(const std::string& name) {
        return support::shoot(*director_, dir_.file(name + ".png"));
    }
    ::testing::AssertionResult at(const support::PngImage& image, const engine::Vec2& p, const engine::Color4B& c) {
        return support::designPixelNear(image, p.x, p.y, 960, height_, c, 12);
    }
    float oy() const { return (height_ - 540) / 2; }
};

TEST_P(MallPixels, BothTabsAndTheLoadingRow) {
    setFeed("web", feed({"1:一:100:1", "2:二:250:1", "3:三:300:1", "4:四:400:1"}));
    useChannels({"web", "conf", "slow"});
    mall()->show(WMall::kRecharge);
    ASSERT_TRUE(until([&] { return shop()->getPayChannel("web")->loadState == 1; }));
    frames(2);
    support::PngImage recharge = shot("recharge");
    EXPECT_TRUE(at(recharge, engine::Vec2(90, 200 + oy()), kMallBack));
    EXPECT_TRUE(at(recharge, engine::Vec2(110, 340 + oy()), kShopBack));
    EXPECT_TRUE(at(recharge, centreOf(mall()->getRechargeTab()), engine::Color4B(219, 176, 65, 255)));
    EXPECT_TRUE(at(recharge, centreOf(mall()->getGoodsTab()), engine::Color4B(56, 68, 85, 255)));
    EXPECT_TRUE(at(recharge, centreOf(shop()->getChannelBoxes()[0]), engine::Color4B(219, 177, 66, 255)));
    EXPECT_TRUE(at(recharge, centreOf(shop()->getChannelBoxes()[1]), engine::Color4B(56, 68, 85, 255)));
    // Four goods: a full row of three and a second row; each cell shows its back at the left
    // edge of its name.
    LListView* list = shop()->getGoodsList();
    ASSERT_EQ(list->getCount(), 2);
    for (engine::Node* row : list->getChildren())
        for (engine::Node* cell : row->getChildren()) {
            auto* c = static_cast<LControl*>(cell);
            engine::Vec2 p = c->getWorldPosition() + engine::Vec2(76, 4);
            EXPECT_TRUE(at(recharge, p, kCell));
        }

    // The slow channel: its loading row sits over the shop's back.
    LCheckBox* slow = shop()->getChannelBoxes()[2];
    tapControl(slow);
    frame();
    ASSERT_EQ(rows(list), (std::vector<std::vector<std::string>>{{"           正在获取商品列表..."}}));
    support::PngImage loading = shot("loading");
    engine::Vec2 origin = static_cast<LControl*>(list->getChildren()[0])->getWorldPosition();
    int lit = 0;
    for (int x = 0; x < 300; x += 2)
        for (int y = 0; y < 30; y += 2)
            if (!support::colorNear(loading.atDesign(origin.x + 175 + x, origin.y + 120 + y, 960, height_), kShopBack, 30))
                ++lit;
    EXPECT_GT(lit, 10) << "no text in the loading row";
    EXPECT_TRUE(at(loading, centreOf(slow), engine::Color4B(219, 177, 66, 255)));
    ASSERT_TRUE(until([&] { return hits("/feed/slow") == 1 && shop()->getPayChannel("slow")->loadState == 3; }));

    // Its failure box answered, the goods tab: the goods shop over the same back panel, no
    // channel boxes.
    ASSERT_TRUE(layout()->m_pMsgBox->isVisible());
    layout()->m_pMsgBox->setVisible(false);
    tapControl(mall()->getGoodsTab());
    frames(2);
    support::PngImage goods = shot("goods");
    EXPECT_TRUE(at(goods, centreOf(mall()->getGoodsTab()), engine::Color4B(219, 176, 65, 255)));
    EXPECT_TRUE(at(goods, centreOf(mall()->getRechargeTab()), engine::Color4B(56, 68, 85, 255)));
    EXPECT_FALSE(shop()->isVisible());
    EXPECT_TRUE(at(goods, engine::Vec2(110, 340 + oy()), kShopBack));
    EXPECT_FALSE(at(goods, centreOf(shop()->getChannelBoxes()[1]), kChannelUp));
}

INSTANTIATE_TEST_SUITE_P(Shop, MallPixels, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& i) { return "H" + std::to_string(i.param); });

} // namespace
} // namespace shop_test
