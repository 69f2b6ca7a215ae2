/*
 * Runs a draw among three boxes. Showing the window lays it out afresh and resets the boxes; the
 * first click sends the request, reveals m_nPrizeIndex in the clicked box and fills the other two
 * with decoys. The reveal happens in the same call as the request, so m_nPrizeIndex must be set
 * before the click. After a click, visit watches the time and closes the window by itself.
 */
#include "WTreasureBox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace {

using namespace layoutparts;

constexpr const char* kLightFile = "pic/iphone/common/wTreasureBox/imgBoxLight.png";
constexpr const char* kHint = "点击宝箱抽奖";
// Compared with the difference of two RunTick readings, counted from the latest click.
constexpr int kAutoCloseMs = 13799;

int now() { return TimeManager::singleton()->RunTick(); }

// Pop: 1, 1.6, back to 1 in 0.2 s steps while rising 50.
engine::Action* pop(engine::Callback* atEnd) {
    // The three scalings take 0.6 s and the rise only the first 0.2 s. A spawn lasts as long as
    // its longest part, so atEnd runs 0.6 s after the start. Without a callback the spawn is
    // returned alone.
    auto* scales = engine::Sequence::create(engine::ScaleTo::create(0.2f, 1), engine::ScaleTo::create(0.2f, 1.6f),
                                            engine::ScaleTo::create(0.2f, 1));
    auto* spawn = engine::Spawn::create(scales, engine::MoveBy::create(0.2f, engine::Vec2(0, 50)));
    if (!atEnd) return spawn;
    return engine::Sequence::create(spawn, atEnd);
}

// From 1 s after the pick: up 10 and back, over and over.
engine::Action* floatAfterPick() {
    auto* bob = engine::Sequence::create(engine::MoveBy::create(0.8f, engine::Vec2(0, 10)),
                                         engine::MoveBy::create(0.8f, engine::Vec2(0, -10)));
    // The 1 s delay lets the 0.6 s pop finish before the bobbing starts. A bob takes 1.6 s, so
    // 5000 of them last 8000 s, far beyond the automatic close.
    return engine::Sequence::create(engine::Delay::create(1.0f), engine::Repeat::create(bob, 5000));
}

} // namespace

WTreasureBox::WTreasureBox() = default;
WTreasureBox::~WTreasureBox() = default;

// Makes a texture whose alpha is the brightest of the three colour channels, so black turns fully
// transparent and a pixel of (10, 200, 30) gets alpha 200. Returns null when the file is not found
// or cannot be decoded.
engine::Texture* WTreasureBox::makeLightTexture(const char* file) {
    std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file ? file : "");
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (path.empty() || !engine::loadImageRGBA(path, rgba, w, h) || w <= 0 || h <= 0) return nullptr;
    for (size_t p = 0; p + 3 < rgba.size(); p += 4) rgba[p + 3] = std::max({rgba[p], rgba[p + 1], rgba[p + 2]});
    return engine::Texture::createWithRGBA(rgba.data(), w, h);
}

// Only kind 4 has its own picture; any other value, including -1, gets the common one.
const char* WTreasureBox::prizePicture(int kind) {
    return kind == 4 ? "pic/iphone/common/Items/2008.png" : "pic/iphone/common/Items/28w.png";
}

// Fails as soon as one control is missing, because the other methods use these pointers without
// testing them. Only the light picture is optional: without it the light buttons are left with no
// texture.
bool WTreasureBox::init() {
    if (!LWindow::init()) return false;
    for (int i = 0; i < 3; ++i) {
        m_pBoxWnd[i] = adopt(LWindow::create(), this);
        if (!m_pBoxWnd[i]) return false;
        m_pBoxBtn[i] = adopt(LCheckBox::create(this, &WTreasureBox::onBoxClick), m_pBoxWnd[i]);
        if (!m_pBoxBtn[i]) return false;
        // The tag is the box's index, which onBoxClick reads back to learn which box was picked.
        m_pBoxBtn[i]->setTag(i);
    }
    m_pTitle = adopt(LImage::create(), this);
    m_pLottery = adopt(LImage::create(), this);
    m_pBtnClose = adopt(LButton::create(this, &WTreasureBox::onBtnCloseClicked), this);
    m_pHint = adopt(LLabelTTF::create(), this);
    if (!m_pTitle || !m_pLottery || !m_pBtnClose || !m_pHint) return false;
    engine::Texture* light = makeLightTexture(kLightFile);
    if (!light) engine::log("WTreasureBox: no light picture");
    for (int i = 0; i < 3; ++i) {
        m_pLight[i] = adopt(LButton::create(), m_pBoxWnd[i]);
        m_pFrame[i] = adopt(LImage::create(), m_pBoxWnd[i]);
        m_pPrize[i] = adopt(LImage::create(), m_pBoxWnd[i]);
        m_pAmount[i] = adopt(LLabelBMFont::create(), m_pBoxWnd[i]);
        m_pShade[i] = adopt(LWindow::create(), m_pBoxWnd[i]);
        if (!m_pLight[i] || !m_pFrame[i] || !m_pPrize[i] || !m_pAmount[i] || !m_pShade[i]) return false;
        if (light) m_pLight[i]->setFileWithTexture(light);
        m_pLight[i]->setCanTouch(false);
        m_pLight[i]->setVisible(false);
        m_pShade[i]->setVisible(false);
    }
    return true;
}

// Can be run again at any time, since it only sets values on the controls init made. setVisible
// relies on that to undo the moves of the last draw.
void WTreasureBox::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    const bool different = integer(s, "boBackDifferent") == 1;
    char name[16];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(name, sizeof name, "back%d", i);
        m_pBoxWnd[i]->readFromPlist(s, different ? name : "back");
        // The boxes stand side by side from x 3: with a width of 200 they are at 3, 203 and 403.
        m_pBoxWnd[i]->setPosition(engine::Vec2(3 + i * m_pBoxWnd[i]->getContentSize().width, 3));
        m_pBoxBtn[i]->readFromPlist(s, "cbxBox");
        m_pBoxBtn[i]->setPosition(engine::Vec2(24, 80));
    }
    m_pBtnClose->readFromPlist(s, "btnClose");
    m_pTitle->readFromPlist(s, "imgTitle");
    m_pLottery->readFromPlist(s, "imgLottery");
    m_pHint->readFromPlist(s, "lbHint");
    m_pHint->setCaption(kHint);
    for (int k = 0; k < 5; ++k) {
        std::snprintf(name, sizeof name, "gifttype%d", k);
        // One amount for each prize kind from 0 to 4, the same range onBoxClick accepts.
        m_nAmounts[k] = integer(s, name);
    }
    const std::string font = text(s, "numfont");
    for (int i = 0; i < 3; ++i) {
        m_pPrize[i]->loadImage(prizePicture(0));
        m_pPrize[i]->setPosition(engine::Vec2(77, 188));
        m_pFrame[i]->readFromPlist(s, "imgGiftFrame");
        m_pFrame[i]->setPosition(engine::Vec2(69, 180));
        if (!font.empty()) m_pAmount[i]->setFontName(font.c_str());
        m_pAmount[i]->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        m_pAmount[i]->setCaption("x0");
        m_pAmount[i]->setPosition(engine::Vec2(69, 145));
        m_pAmount[i]->setContentSize(engine::Size(80, 40));
        m_pAmount[i]->setAlignment(ALIGNMENT_CENTER);
        m_pShade[i]->readFromPlist(s, "wShade");
    }
}

void WTreasureBox::setVisible(bool visible) {
    // Showing a window that is already open does nothing, so a repeated call cannot reset a draw
    // in progress.
    if (visible == isVisible()) return;
    LWindow::setVisible(visible);
    if (!visible) {
        m_bAutoClose = 0;
        return;
    }
    if (engine::ValueMap* box = section(UIConfig::sharedDict(), "CommonBox")) {
        // Back to 0, so that the next click counts as the first one and draws again.
        m_nClicks = 0;
        // Laid out again at every showing: that puts back what the last pick moved.
        readFromPlist(box, "wTreasureBox");
    }
    for (int i = 0; i < 3; ++i) {
        m_pBoxBtn[i]->setChecked(false);
        m_pBoxBtn[i]->setCanTouch(true);
        // The bobbing or a pending pop may still be attached from the last draw. Left running,
        // they would move the prize off its fresh position, and the frame's callback would show
        // the amount before any pick.
        m_pPrize[i]->stopAllActions();
        m_pFrame[i]->stopAllActions();
        m_pAmount[i]->stopAllActions();
        m_pLight[i]->stopAllActions();
        m_pPrize[i]->setVisible(false);
        m_pFrame[i]->setVisible(false);
        m_pAmount[i]->setVisible(false);
        m_pLight[i]->setVisible(false);
        m_pShade[i]->setVisible(false);
        m_nShownKind[i] = -1;
    }
    m_pHint->setVisible(true);
}

// Draws a half-transparent black sheet over the whole window size first, so the boxes appear on
// top of it. The time check sits here because visit runs with the drawing: a click at tick 1000
// closes the window at the first visit after tick 14799.
void WTreasureBox::visit() {
    if (!isVisible()) return;
    engine::Size s = engine::Director::getInstance()->getWinSize();
    engine::drawSolidRect(engine::Vec2(0, 0), engine::Vec2(s.width, s.height), engine::Color4F(0, 0, 0, 0.5f));
    if (m_bAutoClose && now() - m_nClickedAt > kAutoCloseMs) {
        m_bAutoClose = 0;
        setVisible(false);
        return;
    }
    LWindow::visit();
}

void WTreasureBox::onBtnCloseClicked(LControl*, const engine::Vec2&) {
    m_bAutoClose = 0;
    setVisible(false);
}

// Sets the kind, picture and caption together so they agree; visibility is left to the caller.
void WTreasureBox::fillBox(int i, int kind) {
    m_nShownKind[i] = kind;
    m_pPrize[i]->loadImage(prizePicture(kind));
    char caption[24];
    std::snprintf(caption, sizeof caption, "x%d", prizeAmount(kind));
    m_pAmount[i]->setCaption(caption);
}

// Locks all three boxes, then reveals the result. A further click in the same showing only
// restarts the closing time: the count is then past 1, so no second request is sent.
void WTreasureBox::onBoxClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    for (LCheckBox* box : m_pBoxBtn) box->setCanTouch(false);
    m_bAutoClose = 1;
    m_nClickedAt = now();
    m_pHint->setVisible(false);
    if (++m_nClicks != 1) return;
    // No field is filled in, so the request does not say which box was picked.
    Packets::CSBBox open;
    NetManager::SendPacket(&open);
    // Decides which of the two unpicked boxes is sure to get kind 1; the other gets a random kind
    // from 0 to 4. With box 1 picked and a start of 0, box 0 is random and box 2 gets kind 1; a
    // start of 1 swaps them.
    int decoySwitch = std::rand() % 2;
    const int picked = sender->getTag();
    for (int i = 0; i < 3; ++i) {
        if (i == picked) {
            int kind = m_nPrizeIndex;
            if (kind < 0 || kind > 4) {
                engine::log("WTreasureBox: prize index %d outside the prizes", m_nPrizeIndex);
                // A prize outside the range is still revealed, with the common picture.
                kind = -1;
            }
            fillBox(i, kind);
            m_pPrize[i]->stopAllActions();
            m_pFrame[i]->stopAllActions();
            m_pPrize[i]->setVisible(true);
            m_pFrame[i]->setVisible(true);
            m_pShade[i]->setVisible(false);
            LButton* light = m_pLight[i];
            // The light grows from nothing out of a point near its lower edge, so it seems to rise
            // from the box.
            light->setAnchorPoint(engine::Vec2(0.5f, 0.14f));
            light->setPosition(engine::Vec2(109, 155));
            light->setScale(0);
            light->setVisible(true);
            light->runAction(engine::ScaleTo::create(0.25f, 1));
            m_pPrize[i]->runAction(pop(nullptr));
            LLabelBMFont* amount = m_pAmount[i];
            // The amount is not animated itself. It stays hidden until the frame's pop ends and is
            // then lifted by the same 50, from y 145 to 195, to keep its place on the frame.
            m_pFrame[i]->runAction(pop(engine::Callback::create([amount]() {
                amount->setVisible(true);
                amount->setPosition(amount->getPosition() + engine::Vec2(0, 50));
            })));
            m_pPrize[i]->runAction(floatAfterPick());
            m_pFrame[i]->runAction(floatAfterPick());
            continue;
        }
        int kind = decoySwitch == 1 ? 1 : std::rand() % 5;
        decoySwitch = decoySwitch == 1 ? 0 : 1;
        m_pShade[i]->setVisible(true);
        fillBox(i, kind);
        // The unpicked boxes are checked by code, as no click did it; their prizes appear at once,
        // shaded and without any animation.
        m_pBoxBtn[i]->setChecked(true);
        m_pPrize[i]->setVisible(true);
        m_pFrame[i]->setVisible(true);
        m_pAmount[i]->setVisible(true);
    }
}
