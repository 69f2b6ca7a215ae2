// The small-games menu: the title light's period, games opening inside it and closing back to
// it, the hall's back step over a spin or a round, and screenshots of the menu, the slot machine
// after a win and blackjack mid-round at the three layout heights.
#include <gtest/gtest.h>

#include "CommonLayout.h"
#include "LButton.h"
#include "LImage.h"
#include "Hall/SceneHall.h"
#include "Packets/PacketCatalogue.h"
#include "SideGame/WBlackJack.h"
#include "SideGame/WEntertainment.h"
#include "SideGame/WTiger.h"
#include "SideGameFixture.h"

using namespace sidegame_test;
using namespace packettest;
namespace Id = Packets::Id;

namespace {

class MenuTest : public SideGameTest {};

// Records when the light changes over three seconds of 10 ms frames and checks the spacing. A
// change needs more than 500 ms, so it falls on the frame at 510.
TEST_F(MenuTest, TitleLightBlinksEveryHalfSecondAfterOpening) {
    layout()->showEntertainment();
    const int opened = tick();
    LImage* light = menu()->getTitleLight();
    // The starting state is read rather than assumed, so the test holds whether the light opens
    // lit or dark.
    bool shown = light->isVisible();
    std::vector<int> toggles;
    while (tick() - opened < 3000) {
        frame(10);
        if (light->isVisible() != shown) {
            shown = !shown;
            toggles.push_back(tick() - opened);
        }
    }
    // At a spacing of 510 ms the changes fall near 510, 1020, 1530, 2040 and 2550, which leaves
    // one to spare.
    ASSERT_GE(toggles.size(), 4u);
    EXPECT_GT(toggles[0], 500);
    for (size_t i = 1; i < toggles.size(); ++i) EXPECT_NEAR(toggles[i] - toggles[i - 1], 510, 10);
}

TEST_F(MenuTest, GamesOpenInsideTheMenuAndCloseBackToIt) {
    layout()->showEntertainment();
    menu()->onBtnTigerClick(menu()->getTigerButton(), engine::Vec2());
    ASSERT_NE(tiger(), nullptr);
    EXPECT_EQ(tiger()->getParent(), menu());
    EXPECT_TRUE(tiger()->isVisible());
    // The game is a child of the menu, so the menu itself must stay visible while a game is open.
    // What gets hidden is its back, and the game's close button shows that again.
    EXPECT_FALSE(menu()->getBack()->isVisible());
    tiger()->onBtnCloseClicked(tiger()->getCloseButton(), engine::Vec2());
    EXPECT_FALSE(tiger()->isVisible());
    EXPECT_TRUE(menu()->getBack()->isVisible());

    menu()->onBtnBlackJackClick(menu()->getBlackJackButton(), engine::Vec2());
    ASSERT_NE(blackJack(), nullptr);
    EXPECT_EQ(blackJack()->getParent(), menu());
    EXPECT_FALSE(menu()->getBack()->isVisible());
    blackJack()->onBtnCloseClick(blackJack()->getCloseButton(), engine::Vec2());
    EXPECT_TRUE(menu()->getBack()->isVisible());

    menu()->onBtnCloseClick(menu()->getCloseButton(), engine::Vec2());
    EXPECT_FALSE(menu()->isVisible());
}

// Walks the back step through its stages. True means the small games used up the step: first it
// shows a message during the spin, then closes the game, then the menu. False leaves the step to
// the hall.
TEST_F(MenuTest, HallBackStepWaitsForASpinThenClosesTheGameThenTheMenu) {
    SceneHall* hall = SceneHall::singleton();
    ASSERT_NE(hall, nullptr);
    EXPECT_FALSE(hall->backFromSmallGames()) << "menu closed: the back action goes on";
    WTiger* w = openTiger();
    w->onBtnBetClicked(w->getBetButton(0), engine::Vec2());
    w->onBtnStartClicked(w->getStartButton(), engine::Vec2());
    ASSERT_TRUE(expectSent(Id::CSTigerCall));
    ASSERT_TRUE(w->isSpinning());
    EXPECT_TRUE(hall->backFromSmallGames());
    EXPECT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "游戏进行中");
    EXPECT_TRUE(w->isVisible());
    closeBox();
    // The spin ends only once the server has answered, so an answer without a win is supplied
    // here.
    send(Id::SCTigerCall, tigerCallBody(0, 0, 0, 0, 1));
    ASSERT_TRUE(until([&] { return !w->isSpinning(); }, 3000));
    EXPECT_TRUE(hall->backFromSmallGames());
    // The earlier box was closed by hand, so a visible box here would mean the step still took the
    // reels for running.
    EXPECT_FALSE(boxShown());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(menu()->getBack()->isVisible());
    EXPECT_TRUE(hall->backFromSmallGames());
    EXPECT_FALSE(menu()->isVisible());
}

TEST_F(MenuTest, HallBackStepWaitsForABlackjackRound) {
    SceneHall* hall = SceneHall::singleton();
    WBlackJack* w = openBlackJack();
    // The deal is sent without a start request: the window takes the answer as it comes and
    // becomes busy.
    send(Id::SCBlackJackFirstCard, cat({Bytes{0x1F, 0x33, 0xC1, 0x52, 5, 18, 0}, le32(0)}));
    ASSERT_TRUE(until([&] { return w->isBusy(); }, 20));
    EXPECT_TRUE(hall->backFromSmallGames());
    EXPECT_EQ(boxText(), "游戏进行中");
    EXPECT_TRUE(w->isVisible());
    closeBox();
    send(Id::SCBlackJackGameOver, cat({le32(0), Bytes{2, 0, 0}}));
    // The result was sent during the deal and waits for the hold to end. About 3700 ms of deal and
    // 3500 ms of result fit within 400 frames of 33 ms.
    ASSERT_TRUE(until([&] { return !w->isBusy(); }, 400));
    EXPECT_TRUE(hall->backFromSmallGames());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(menu()->getBack()->isVisible());
}

TEST_F(MenuTest, HallButtonOpensTheMenu) {
    SceneHall::singleton()->onbtnEntertainmentClick(nullptr, engine::Vec2());
    EXPECT_TRUE(menu()->isVisible());
}

// Runs the scenes with real drawing at the layout height given by the parameter, and puts that
// height in the picture's name, as in menu-540, so that the runs do not overwrite each other's
// pictures.
class MenuShots : public SideGameTest, public ::testing::WithParamInterface<int> {
protected:
    MenuShots() : SideGameTest(GetParam(), true) {}
    std::string name(const char* what) { return std::string(what) + "-" + std::to_string(GetParam()); }
    // Whether a design point shows something other than the grey backdrop.
    bool drawnAt(const support::PngImage& image, float x, float y) {
        // A point counts as drawn when its colour is not near the backdrop's 204 grey. Something
        // painted in almost the same grey would be missed, so sample points need a clearly
        // different colour.
        return !support::colorNear(image.atDesign(x, y, 960, height_), engine::Color4B(204, 204, 204, 255), 6);
    }
};

TEST_P(MenuShots, MenuSlotAfterAWinAndBlackjackMidRound) {
    const float H = height_;
    layout()->showEntertainment();
    frames(3);
    support::PngImage m = shot(name("menu"));
    EXPECT_TRUE(drawnAt(m, 480, H / 2));
    // Centred in a width of 960, the menu covers x from 200 to 760: 480 lies in its middle and 100
    // outside it.
    EXPECT_FALSE(drawnAt(m, 100, H / 2)) << "the menu is 560 wide, centred";

    WTiger* t = openTiger();
    // The arrays live inside a lambda that is called on the spot. That is enough, because
    // tigerInitBody turns them into bytes before they go out of scope.
    send(Id::SCTigerInitCall, [] {
        double pay[10] = {0, 1, 2, 3, 5, 8, 12, 30, 80, 200}, lv[10] = {1, 5, 10, 20, 30, 50, 60, 80, 90, 101},
               sh[10] = {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
        const char* const r[10] = {"1 甲 100", "2 乙 90", "3 丙 80", "4 丁 70", "5 戊 60",
                                   "6 己 50", "7 庚 40", "8 辛 30", "9 壬 20", "10 癸 10"};
        return tigerInitBody(600000, 5000, 5000000, pay, lv, sh, r);
    }());
    frames(3);
    t->onBtnBetClicked(t->getBetButton(1), engine::Vec2());
    t->onBtnStartClicked(t->getStartButton(), engine::Vec2());
    ASSERT_TRUE(expectSent(Id::CSTigerCall));
    send(Id::SCTigerCall, tigerCallBody(0, 6, 600000, 0, 3456789));
    ASSERT_TRUE(until([&] { return !t->isSpinning(); }, 3000));
    waitMs(1600);
    support::PngImage win = shot(name("tiger-win"));
    // The window spans 900 x 500 from (30, (H - 500) / 2); the reels' middle row shows cards.
    engine::Vec2 mid = t->convertToWorldSpace(t->cardStart() + engine::Vec2(0, t->vertInterval()));
    EXPECT_TRUE(drawnAt(win, mid.x, mid.y));
    // At height 540 the window starts at (30, 20), so this samples (40, 30), just inside its
    // corner. The next check at x = 10 lies left of the window.
    EXPECT_TRUE(drawnAt(win, 40, (H - 500) / 2 + 10));
    EXPECT_FALSE(drawnAt(win, 10, H / 2));
    waitMs(4000);
    t->onBtnCloseClicked(t->getCloseButton(), engine::Vec2());

    WBlackJack* b = openBlackJack();
    b->onBtnBetClick(b->getBetButton(1), engine::Vec2());
    b->onBtnStartClick(b->getStartButton(), engine::Vec2());
    ASSERT_TRUE(expectSent(Id::CSBlackJackFirstCard));
    send(Id::SCBlackJackFirstCard, cat({Bytes{0x1F, 0x33, 0xC1, 0x52, 5, 18, 0}, le32(0)}));
    // The last card has landed by 3700 ms after the deal begins; the extra 100 ms cover the frame
    // in which the message is taken up.
    waitMs(3800);
    support::PngImage round = shot(name("blackjack"));
    engine::Vec2 card = b->convertToWorldSpace(b->playerStart());
    EXPECT_TRUE(drawnAt(round, card.x, card.y));
    send(Id::SCBlackJackGameOver, cat({le32(0), Bytes{2, 0, 0}}));
    // The round is played to its end so that the shared window is not left busy for the next
    // height.
    ASSERT_TRUE(until([&] { return !b->isBusy(); }, 400));
}

INSTANTIATE_TEST_SUITE_P(Heights, MenuShots, ::testing::Values(540, 640, 720),
                         ::testing::PrintToStringParamName());

}  // namespace
