/*
 * Drives a modal wait indicator: a caption beside an image that keeps turning. Showing it sets the
 * caption, starts the turn and opens the window modally; each drawn frame then derives the pop-in
 * scale from the time since the show stamp. The stamp moves only with visibility, so a new message
 * on an open indicator swaps the text without replaying the pop-in.
 */
#include "WWaiting.h"

#include "CreateHeld.h"
#include "LImage.h"
#include "LRichText.h"
#include "PopIn.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"

namespace {
int now() { return TimeManager::singleton()->RunTick(); }
} // namespace

WWaiting* WWaiting::create() { return createHeld<WWaiting>(); }

WWaiting::~WWaiting() = default;

bool WWaiting::init() {
    if (!LWindow::init()) return false;
    m_pMsg = LRichText::create();
    m_pImgWaiting = LImage::create();
    if (!m_pMsg || !m_pImgWaiting) return false;
    addChild(m_pMsg);
    // It turns about its centre.
    m_pImgWaiting->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    addChild(m_pImgWaiting);
    // The base call hides the window without touching the show time, which the override would
    // stamp.
    LWindow::setVisible(false);
    readFromPlist(UIConfig::sharedDict(), "wWaiting");
    return true;
}

void WWaiting::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    m_pMsg->readFromPlist(section, "Msg");
    m_pImgWaiting->readFromPlist(section, "imgWaiting");
}

void WWaiting::showMsg(const std::string& text, bool dim) {
    m_bDim = dim;
    m_pMsg->setCaption(text);
    if (!isVisible()) m_nShowTime = now();
    // Drops the turn left by an earlier message; repeated calls would otherwise stack rotations
    // and speed the image up. The endless turn starts from a callback because a sequence needs
    // actions of finite length.
    m_pImgWaiting->stopAllActions();
    m_pImgWaiting->runAction(engine::Sequence::create(engine::Delay::create(0.01f),
                                                      engine::Callback::create(this, &WWaiting::imgActionRepeat)));
    showModal();
}

void WWaiting::imgActionRepeat(engine::Node* node) {
    if (!node) return;
    node->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, -360.f)));
}

void WWaiting::setVisible(bool visible) {
    if (visible == isVisible()) return;
    m_nShowTime = now();
    LWindow::setVisible(visible);
}

void WWaiting::setColor(const engine::Color3B& color) {
    if (getModalWindow() == this) return;
    LWindow::setColor(color);
}

void WWaiting::visit() {
    if (!isVisible()) return;
    int elapsed = now() - m_nShowTime;
    // Drawn before the window so that the veil lies behind it, and sized to the whole design area.
    if (m_bDim) {
        engine::Size design = engine::Director::getInstance()->getWinSize();
        engine::drawSolidRect(engine::Vec2(0, 0), engine::Vec2(design.width, design.height),
                              engine::Color4F(0, 0, 0, 0.75f));
    }
    scaleAboutCentre(this, popInScale(elapsed));
    LWindow::visit();
}
