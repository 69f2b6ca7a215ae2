/*
 * Slides a strip and a figure in and fades a hint in while cards are played for the user, then
 * takes them out again. init() builds the parts and reads their layout, which also records the
 * resting place show() returns the figure to. show() and hide() stop running actions first, so
 * either can cut the other short midway, and both pass their state on to the table scene's button.
 */
#include "WAutoOutCard.h"

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LButton.h"
#include "LImage.h"
#include "LPlistReader.h"
#include "Packets/RoomPackets.h"
#include "SceneGame.h"
#include "TableNet.h"
#include "UIConfig.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"

WAutoOutCard* WAutoOutCard::create() { return createHeld<WAutoOutCard>(); }

WAutoOutCard::WAutoOutCard() = default;
WAutoOutCard::~WAutoOutCard() = default;

bool WAutoOutCard::init() {
    if (!LWindow::init()) return false;
    m_pBack = LWindow::create();
    m_pFigure = LImage::create();
    m_pHint = LImage::create();
    m_pClose = LButton::create(this, &WAutoOutCard::onBtnCloseClick);
    if (!m_pBack || !m_pFigure || !m_pHint || !m_pClose) return false;
    addChild(m_pBack);
    addChild(m_pFigure);
    addChild(m_pHint);
    addChild(m_pClose);
    if (engine::ValueMap* box = getSectionByKey(UIConfig::sharedDict(), "CommonBox")) readFromPlist(box, "wAutoOutCard");
    setVisible(false);
    return true;
}

void WAutoOutCard::readFromPlist(engine::ValueMap* dict, const char* key) {
    LWindow::readFromPlist(dict, key);
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    m_pClose->readFromPlist(section, "btnClose");
    m_pBack->readFromPlist(section, "autoOutCardBack");
    m_pFigure->readFromPlist(section, "HW");
    // hide() moves the figure away, so its layout position is kept as the target for the next
    // show().
    m_figureHome = m_pFigure->getPosition();
    if (LPlistReader::getInt(*section, "boHWFlipX") == 1) m_pFigure->setFlipX(true);
    m_pHint->readFromPlist(section, "imgRelaxHint");
    m_pFigure->setOpacity(0);
    m_pHint->setOpacity(0);
}

void WAutoOutCard::show() {
    m_pClose->setVisible(true);
    setCanTouch(true);
    m_pBack->stopAllActions();
    m_pFigure->stopAllActions();
    m_pHint->stopAllActions();
    m_pBack->runAction(engine::MoveTo::create(0.2f, engine::Vec2(0, 0)));
    m_pFigure->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::Delay::create(0.2f), engine::MoveTo::create(0.2f, m_figureHome)),
        engine::Sequence::create(engine::Delay::create(0.2f), engine::FadeTo::create(0.2f, 255))));
    // The strip arrives at 0.2 s and the figure at 0.4 s; the hint starts at 0.8 s and is full at
    // 1.1 s.
    m_pHint->runAction(engine::Sequence::create(engine::Delay::create(0.8f), engine::FadeTo::create(0.3f, 255)));
    if (SceneGame* table = SceneGame::tableScene()) table->showAutoOutCardBtn(true);
}

void WAutoOutCard::hide() {
    m_pClose->setVisible(false);
    setCanTouch(false);
    m_pBack->stopAllActions();
    m_pFigure->stopAllActions();
    m_pHint->stopAllActions();
    m_pHint->setOpacity(0);
    m_pFigure->runAction(engine::Spawn::create(engine::MoveTo::create(0.2f, engine::Vec2(960, -10)),
                                               engine::FadeTo::create(0.2f, 0)));
    // The strip waits until the figure has gone, then moves down by its height and 3 more: a
    // height of 100 gives y = -103.
    m_pBack->runAction(engine::Sequence::create(
        engine::Delay::create(0.2f),
        engine::MoveTo::create(0.2f, engine::Vec2(0, -m_pBack->getContentSize().height - 3))));
    if (SceneGame* table = SceneGame::tableScene()) table->showAutoOutCardBtn(false);
}

void WAutoOutCard::onBtnCloseClick(LControl* sender, const engine::Vec2& point) {
    // A set callback replaces both the request and the hiding below, so it has to do them itself
    // if they are wanted.
    if (closeCallback_) {
        closeCallback_(sender, point);
        return;
    }
    Packets::CSAutoOutCard off;
    off.state = 0;
    TableNet::send(&off);
    if (CommonLayout* common = CommonLayout::singleton())
        if (common->m_pAutoOutCard) common->m_pAutoOutCard->hide();
}
