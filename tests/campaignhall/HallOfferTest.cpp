// Offers of the campaign when diamonds fall short, with the quick-pay configuration and goods
// from the local HTTP server: the mall prompt without goods; with goods, whatever the point's
// configured notify, the true price first and nothing paid before OK.
#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "LButton.h"
#include "SceneSinggleGame.h"
#include "SceneSinggleHall.h"
#include "SelectHero.h"
#include "ShopFixture.h"
#include "SinggleBalance.h"
#include "SinggleDataControl.h"
#include "SpriteGate.h"
#include "Shop/QuickPayment.h"
#include "Shop/WMall.h"
#include "Shop/WShop.h"
#include "UIConfig.h"
#include "WMsgBox.h"

// Drives five campaign actions that cost diamonds and checks the message box each one opens. A
// test loads a quick-pay configuration, writes campaign data straight into the data control, calls
// a button handler, then compares the box's text and the payment calls that the substitute host
// has kept. The hall, the data control and the quick payment are reached through singletons, so
// the fixture resets the payment state and swaps the host around each test. Within a test,
// loadPoints and campaign have to run before tap, because the handlers read what those two set up.
class LRichText;
namespace corewin_test {
std::string shownText(LRichText* text);
}

namespace {

using namespace shop_test;

// A host with the payment kits; only payments are kept.
class KitHost : public ProviderHost {
public:
    // The init call is answered but left out of the record, so an empty kits means that no payment
    // was tried. Other calls are kept as class, method and first argument only.
    KitAnswer callKit(const char* className, const char* method, const char*, const std::vector<const char*>& args,
                      bool) override {
        if (std::string(method) == "init") return KitAnswer{true, true};
        kits.push_back(std::string(className) + "." + method + "(" + (args.empty() ? "" : args[0]) + ")");
        return KitAnswer{true, true};
    }
    Text getIMSI() override { return std::string("4600 7"); }
    std::vector<std::string> kits;
};

// Only notify varies, so two configurations built here for the same point differ in nothing else.
std::string isp(const std::string& notify) {
    return "<isp><ispid>3</ispid><payclass>kit</payclass><goodsmode>1</goodsmode><notify>" + notify +
           "</notify><payjudge id=\"0\"><goodsid>110</goodsid><goodsidpay></goodsidpay></payjudge></isp>";
}
std::string act(int id, const std::string& notify) {
    return "<act><actid>" + std::to_string(id) + "</actid>" + isp(notify) + "</act>";
}

SinggleDataControl* hub() { return SinggleDataControl::singeton(); }
SceneSinggleHall* theHall() { return SceneSinggleHall::singleton(); }

enum class Tap { AddVit, GateAtNoStamina, BuyHero, RaiseStars, Revive };

struct OfferCase {
    const char* name;
    Tap tap;
    // Goes into the configuration as the actid, so goods exist for this point alone. Both stamina
    // taps expect their offer at point 15.
    int point;
    const char* lead;  // the text before the price line
};
// Lets gtest print a failing case by its name instead of its bytes.
std::ostream& operator<<(std::ostream& os, const OfferCase& c) { return os << c.name; }

class Offer : public ShopTest, public ::testing::WithParamInterface<OfferCase> {
protected:
    // The base class is built first and kits_ exists before this body runs, so its address can
    // replace the host the base works with.
    Offer() {
        HostBridge::install(&kits_);
        QuickPayment::singleton()->resetForTest();
    }
    // The bridge was given the address of kits_, which is destroyed right after this body, so
    // provider_ has to be installed again here. The hero choice belongs to the hall, which
    // outlives the test, and would otherwise stay open for the next one.
    ~Offer() override {
        QuickPayment::singleton()->resetForTest();
        if (SelectHero* s = theHall()->getSelectHero()) s->setVisible(false);
        HostBridge::install(&provider_);
    }

    // The quick-pay configuration with the points' acts (none: no goods anywhere).
    void loadPoints(const std::string& acts) {
        useChannels({"kit"});
        shop()->fillCarrierLists();
        setFeed("qp", "<?xml version=\"1.0\"?><quickpay>" + acts + "</quickpay>");
        shop()->loadPayItems();
        shop()->loadChanelsGoodsForUrl();
        QuickPayment::singleton()->loadQuickPayConfig();
        // The configuration does not have to be there when loadQuickPayConfig returns, so the test
        // waits for it before anything is tapped.
        ASSERT_TRUE(until([] { return QuickPayment::singleton()->isConfigLoaded(); }));
        // The box is shared. Hiding it here means that a box visible after tap was opened by that
        // tap.
        layout()->m_pMsgBox->setVisible(false);
    }

    // The campaign as hall data would leave it: heroes dearer than the player's 50 diamonds.
    void campaign() {
        SinggleDataControl* d = hub();
        d->m_heroList = {FigureData{1, 3, 20, 1, 12, 1, 80, 0}, FigureData{2, 3, 25, 0, 15, 2, 90, 0}};
        // Hero 1 is owned and hero 2 is not, so list index 0 serves for raising stars and index 1
        // for buying, which are the indexes tap selects.
        d->m_ownedHeroes = {1};
        d->m_currPeopleID = 1;
        // Without stamina a tap on a gate ends in the same offer as the add-stamina button.
        d->m_vit = 0;
        d->m_maxVit = 5;
        d->m_screenId = 3;
        d->m_gateCount = 5;
        d->m_revivePrice = 70;
        std::vector<GateData> gates;
        // Gates 0 to 2 get true and 1, gates 3 and 4 get false and 0; i = 2 gives {2, true, 1, 0}
        // and i = 3 gives {3, false, 0, 0}.
        for (int i = 0; i < 5; ++i) gates.push_back(GateData{i, i < 3, i < 3 ? 1 : 0, 0});
        d->m_gates = gates;
        theHall()->updateGate(gates);
    }

    void tap(Tap t) {
        switch (t) {
        case Tap::AddVit: theHall()->onBtnAddVit(nullptr, engine::Vec2()); break;
        case Tap::GateAtNoStamina: theHall()->getCurrSpriteGate(3)->onBtnGateClick(nullptr, engine::Vec2()); break;
        case Tap::BuyHero:
        case Tap::RaiseStars: {
            // The avatar click opens the hero choice, so it comes before getSelectHero and before
            // a hero is selected in it.
            theHall()->onbtnAvatarClick(nullptr, engine::Vec2());
            SelectHero* s = theHall()->getSelectHero();
            s->setCurSelectIndex(t == Tap::BuyHero ? 1 : 0);
            if (t == Tap::BuyHero) s->onBtnSelectLayerBuy(nullptr, engine::Vec2());
            else s->onBtnUpXing(nullptr, engine::Vec2());
            break;
        }
        case Tap::Revive: SceneSinggleGame::singleton()->getBalance()->onBtnRepateClick(nullptr, engine::Vec2()); break;
        }
    }

    std::string shown() { return corewin_test::shownText(layout()->m_pMsgBox->getMsg()); }

    KitHost kits_;
};

TEST_P(Offer, NoGoodsLeadsToTheMall) {
    const OfferCase& c = GetParam();
    // An empty string still yields a well-formed quickpay document, so the configuration counts as
    // loaded but offers nothing for the point.
    loadPoints("");
    campaign();
    tap(c.tap);
    ASSERT_TRUE(layout()->m_pMsgBox->isVisible());
    EXPECT_EQ(shown(), c.lead);
    layout()->m_pMsgBox->onButton(layout()->m_pMsgBox->getOKButton(), engine::Vec2());
    EXPECT_TRUE(mall()->isVisible());
    EXPECT_TRUE(kits_.kits.empty());
}

TEST_P(Offer, GoodsShowTheirTruePriceAndOnlyOKPays) {
    const OfferCase& c = GetParam();
    for (const char* notify : {"0", "1"}) {
        SCOPED_TRACE(notify);
        // Drops the configuration of the previous round, so the second pass is judged by notify 1
        // and not by what was loaded for 0.
        QuickPayment::singleton()->resetForTest();
        loadPoints(act(c.point, notify));
        campaign();
        kits_.kits.clear();
        tap(c.tap);
        ASSERT_TRUE(layout()->m_pMsgBox->isVisible());
        // The shown text carries neither the colour tags nor the line break that offerText puts
        // before the price line, so the lead and the price follow each other directly.
        EXPECT_EQ(shown(), std::string(c.lead) + "现在充2.00元马上获得k。");
        EXPECT_TRUE(kits_.kits.empty());
        layout()->m_pMsgBox->onButton(layout()->m_pMsgBox->getOKButton(), engine::Vec2());
        ASSERT_EQ(kits_.kits.size(), 1u);
        // A result of 0 from rfind with start 0 means the call begins with this text. What follows
        // the second bar is left unchecked.
        EXPECT_EQ(kits_.kits[0].rfind("org/example/MissingKit.pay(soft-kit|keys-kit|", 0), 0u) << kits_.kits[0];
        layout()->m_pMsgBox->setVisible(false);
    }
}

TEST_P(Offer, CancelOrCloseBuysNothing) {
    const OfferCase& c = GetParam();
    loadPoints(act(c.point, "0"));
    campaign();
    tap(c.tap);
    WMsgBox* box = layout()->m_pMsgBox;
    ASSERT_TRUE(box->isVisible());
    // A box without a visible cancel button is dismissed by hiding it, which covers the closing
    // half of the test.
    if (box->getCancelButton()->isVisible()) box->onButton(box->getCancelButton(), engine::Vec2());
    else box->setVisible(false);
    EXPECT_TRUE(kits_.kits.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Points, Offer,
    ::testing::Values(OfferCase{"AddVit", Tap::AddVit, 15, "购买体力需要80钻石！您的钻石不够！请购买钻石！"},
                      OfferCase{"GateAtNoStamina", Tap::GateAtNoStamina, 15, "购买体力需要80钻石！您的钻石不够！请购买钻石！"},
                      OfferCase{"BuyHero", Tap::BuyHero, 16, "您的钻石不足。赶快购买钻石吧。"},
                      OfferCase{"RaiseStars", Tap::RaiseStars, 17, "您的钻石不足。赶快购买钻石吧。"},
                      OfferCase{"Revive", Tap::Revive, 19, "您的钻石不足。赶快购买钻石吧。"}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

TEST(OfferText, YuanWithTwoDecimals) {
    // The price is given in hundredths: 199 becomes 1.99, and 600 becomes 6.00 with its zeros
    // kept.
    EXPECT_EQ(SceneSinggleHall::vitOfferText(20, 199, "钻石"),
              "购买体力需要20钻石！您的钻石不够！请购买钻石！\n现在充<C=$0000FF>1.99元</>马上获得<C=$0000FF>钻石</>。");
    EXPECT_EQ(SelectHero::offerText("x", 600, "g"), "x\n现在充<C=$0000FF>6.00元</>马上获得<C=$0000FF>g</>。");
}

}  // namespace
