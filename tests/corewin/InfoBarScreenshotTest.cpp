// The player's own window drawn headless at each screen height: the base page, the bank page,
// the avatar chooser and the password window each put something on the screen, and each page
// looks different from the base page.
#include "WidgetsFixture.h"

#include <cstdio>
#include <string>

#include "CommonLayout.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "Login/WMyInfoBar.h"
#include "Packets/PacketRecords.h"
#include "PlayerManager.h"

namespace corewin_test {
namespace {

// Registers a player, opens the info window and photographs its pages one after another, comparing
// each with the first shot by the number of changed pixels. The click handlers are called directly
// with the button as sender, so no taps are involved. Each page is closed or switched back before
// the next is opened, otherwise a difference could come from the page before.
const engine::Color4B kGrey(204, 204, 204, 255);

// A pixel counts when it is off by more than the tolerance of 12. The loops run over the size of
// a, so b must be at least as large.
size_t differing(const support::PngImage& a, const support::PngImage& b) {
    size_t n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!support::colorNear(a.at(x, y), b.at(x, y), 12)) ++n;
    return n;
}

class InfoBarShots : public WidgetsTest, public ::testing::WithParamInterface<int> {
public:
    InfoBarShots() : WidgetsTest(GetParam(), true) {}
    // The window goes before the player it shows. The face count belongs to the shared layout and
    // is put back for later tests.
    ~InfoBarShots() override {
        if (bar_) {
            bar_->setVisible(false);
            bar_->release();
        }
        CommonLayout::singleton()->faceCount = savedFaces_;
        PlayerManager* registry = PlayerManager::Singleton();
        if (Player* me = PlayerManager::Myself()) registry->delPlayer(me);
    }
    std::string name(const char* what) const { return std::string(what) + std::to_string(GetParam()); }
    WMyInfoBar* bar_ = nullptr;
    int savedFaces_ = 0;
};

TEST_P(InfoBarShots, EachPageDraws) {
    Packets::CLIENTUSER u{};
    u.userId = 1;
    std::snprintf(u.account, sizeof u.account, "%s", "acc1");
    std::snprintf(u.nickname, sizeof u.nickname, "%s", "acc1");
    u.gold = 8800;
    PlayerManager::Singleton()->newPlayer(&u);
    // No face pictures: the chooser shows an empty list.
    CommonLayout* layout = CommonLayout::singleton();
    savedFaces_ = layout->faceCount;
    layout->faceCount = 0;
    bar_ = WMyInfoBar::create();
    add(bar_);
    bar_->setVisible(true);
    support::PngImage base = shot(name("infobar-base"));
    const float H = static_cast<float>(GetParam());
    EXPECT_FALSE(support::colorNear(at(base, 480, H / 2), kGrey, 6)) << "window back";

    // The handler does not get a real click, so the tab is ticked by hand first.
    bar_->getBankTab()->setChecked(true);
    bar_->onCbBankClick(bar_->getBankTab(), engine::Vec2());
    support::PngImage bank = shot(name("infobar-bank"));
    EXPECT_GT(differing(base, bank), 1000u);

    // Back to the base page, so that the next shot differs from it by the chooser alone.
    bar_->getBaseTab()->setChecked(true);
    bar_->onCbBaseInfoClick(bar_->getBaseTab(), engine::Vec2());
    bar_->onBtnPicClick(bar_->getOpenChooserButton(), engine::Vec2());
    support::PngImage chooser = shot(name("infobar-chooser"));
    EXPECT_GT(differing(base, chooser), 1000u);
    bar_->onBtnCloseClick(bar_->getPicModiWindow(), engine::Vec2());

    // The same handler opened the chooser above; the button passed in decides which window
    // appears.
    bar_->onBtnPicClick(bar_->getPsdButton(), engine::Vec2());
    support::PngImage psd = shot(name("infobar-password"));
    EXPECT_GT(differing(base, psd), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Heights, InfoBarShots, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& info) { return "H" + std::to_string(info.param); });

} // namespace
} // namespace corewin_test
