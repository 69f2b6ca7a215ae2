/*
 * Draws one bet area and keeps its stake, total and drawing state. readFromPlist loads the sprites
 * and the area's size; the setters then only store values and update labels, and visit turns that
 * state into pictures on each drawn frame. The banker's hand decides which state counts: while it
 * is unopened the lit, flashing and blinking pictures can show, afterwards only the win mark. The
 * sprites are held by this object's own references, which dropPictures gives back on reload and
 * destruction.
 */
#include "WBetSeat.h"

#include <cstdio>
#include <string>

#include "Hall/SceneHall.h"
#include "LLabelBMFont.h"
#include "LPlistReader.h"
#include "LWindow.h"
#include "ScenePlay2.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace {

// Tick count cut to 32 bits; it can wrap, so compare two values only by their difference.
int32_t now() { return static_cast<int32_t>(TimeManager::singleton()->RunTick()); }

// The retain keeps the sprite past the autorelease pool, because it is never added as a child;
// dropPictures releases it. The anchor at 0,0 makes a position mean the lower left corner.
engine::Sprite* picture(engine::Texture* texture) {
    engine::Sprite* s = engine::Sprite::createWithTexture(texture);
    if (!s) return nullptr;
    s->retain();
    s->setAnchorPoint(engine::Vec2(0, 0));
    return s;
}

engine::Sprite* picture(const char* file) {
    engine::Sprite* s = engine::Sprite::create(file);
    if (!s) return nullptr;
    s->retain();
    s->setAnchorPoint(engine::Vec2(0, 0));
    return s;
}

// With no hall or no scene the answer is 0, which visit treats as betting still open.
int bankerHandOpened() {
    // Before the hall there is no table either: asking must not make the whole hall.
    if (!SceneHall::made()) return 0;
    ScenePlay2* scene = ScenePlay2::singleton();
    return scene ? scene->getBankerHandOpened() : 0;
}

}  // namespace

WBetSeat* WBetSeat::create(LControl* parent) {
    auto* w = new WBetSeat();
    if (!w->init()) {
        delete w;
        return nullptr;
    }
    w->autorelease();
    if (parent) parent->addChild(w);
    // The pool's pending release takes the creation reference, so this retain is the one the
    // caller must release.
    w->retain();
    return w;
}

WBetSeat::WBetSeat() = default;

WBetSeat::~WBetSeat() { dropPictures(); }

void WBetSeat::dropPictures() {
    for (engine::Sprite*& p : pictures_) engine::safeRelease(p);
    engine::safeRelease(winPicture_);
}

bool WBetSeat::init() {
    if (!LControl::init()) return false;
    // The creation references go to this area (see LControl's ownership rule).
    allBetLabel_ = LLabelBMFont::create();
    myBetLabel_ = LLabelBMFont::create();
    myBetBack_ = LWindow::create();
    if (!allBetLabel_ || !myBetLabel_ || !myBetBack_) return false;
    addChild(allBetLabel_, 10000);
    addChild(myBetLabel_, 10001);
    addChild(myBetBack_, 10000);
    myBetBack_->setCanTouch(false);
    // The back window's touch handler finds the area under a tap and bets it.
    setCanTouch(false);
    setEnabled(false);
    dropPictures();
    return true;
}

void WBetSeat::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    // Without its section the area keeps its present layout and pictures.
    if (!section) return;
    LControl::readFromPlist(dict, key);
    allBetLabel_->readFromPlist(section, "allBet");
    myBetLabel_->readFromPlist(section, "myBet");
    myBetBack_->readFromPlist(section, "myBetBack");
    myBetBack_->setVisible(false);

    std::string file = LPlistReader::getString(*section, "filename");
    engine::Texture* texture = file.empty() ? nullptr : engine::TextureCache::getInstance()->addImage(file);
    if (!texture) return;
    // Released only once the new texture is there, so a missing file leaves the old pictures and
    // size in place.
    dropPictures();
    pictures_[0] = picture(texture);
    size_ = pictures_[0] ? pictures_[0]->getContentSize() : engine::Size();
    char name[48];
    for (int i = 0; i < 4; ++i) {
        // File number i goes to slot i + 1, as slot 0 is the base picture: slots 2 and 3, which
        // visit draws, come from sprstate1 and sprstate2.
        std::snprintf(name, sizeof name, "pic/iphone/game/sprstate%d.png", i);
        pictures_[i + 1] = picture(name);
    }
    winPicture_ = picture("pic/iphone/game/sprWin.png");
    if (winPicture_) winPicture_->setPosition(getWorldPosition());
}

void WBetSeat::setMyBetGold(int32_t gold) {
    myBet_ = gold;
    if (gold != 0) {
        myBetLabel_->setCaption(getNumW(gold, false, true).c_str());
        myBetBack_->setVisible(true);
    } else {
        myBetLabel_->setCaption("");
        myBetBack_->setVisible(false);
    }
}

void WBetSeat::setAllBetGold(int32_t gold) {
    allBet_ = gold;
    allBetLabel_->setCaption(gold != 0 ? getNumW(gold, false, true).c_str() : "");
    const float width = allBetLabel_->getContentSize().width;
    // With an area 200 wide and a label 60 wide, x becomes 70. The width is read after the caption
    // is set, and size_ comes from readFromPlist.
    allBetLabel_->setPosition(engine::Vec2((size_.width - width) / 2, allBetLabel_->getPosition().y));
}

void WBetSeat::addAllBetGold(int32_t gold) {
    setAllBetGold(allBet_ + gold);
    addBetAction();
}

void WBetSeat::addBetAction(float, int) {
    blink_ = 1;
    engine::log("加注闪");
}

void WBetSeat::setFlashing(int on) {
    flashing_ = on;
    if (on) {
        flashStart_ = now();
        flashPicture_ = 3;
    }
}

void WBetSeat::drawPicture(engine::Sprite* p, const engine::Vec2& at) {
    if (!p) return;
    p->setPosition(at);
    p->visit();
}

void WBetSeat::visit() {
    if (!isVisible()) return;
    const engine::Vec2 at = getWorldPosition();
    drawPicture(pictures_[0], at);
    if (bankerHandOpened() == 0) {
        if (isEnabled()) {
            if (flashing_) {
                drawPicture(pictures_[flashPicture_], at);
                // Unsigned subtraction stays right across a wrap: from 2147483647 to -2147483648
                // gives 1 ms. The switch follows the drawing, so it shows from the next frame.
                if (static_cast<int32_t>(static_cast<uint32_t>(now()) - static_cast<uint32_t>(flashStart_)) > 500)
                    flashPicture_ = flashPicture_ == 2 ? 3 : 2;
            } else {
                drawPicture(pictures_[2], at);
            }
        }
        if (blink_) {
            engine::log("---  一闪");
            drawPicture(pictures_[3], at);
            // Cleared only here, so a blink asked for while the hand is open waits until it reads
            // 0 again.
            blink_ = 0;
        }
    } else if (win_ == 1 && winPicture_) {
        winPicture_->visit();
    }
    engine::Node::visit();
}
