/*
 * Keeps a count and a label in step. show and addCount only change the count and then call
 * setVisible, which decides whether the badge appears, so the label text and the reset are handled
 * in that one place.
 */
#include "WRedPoint.h"

#include <string>

#include "CreateHeld.h"
#include "LLabelTTF.h"
#include "UIConfig.h"

WRedPoint* WRedPoint::create() { return createHeld<WRedPoint>(); }

WRedPoint::WRedPoint() = default;
WRedPoint::~WRedPoint() = default;

bool WRedPoint::init() {
    if (!LWindow::init()) return false;
    // Goes to the base directly, since there is no label or count to reset yet.
    LWindow::setVisible(false);
    readFromPlist(getSectionByKey(UIConfig::sharedDict(), "hall"), "wRedHint");
    return true;
}

void WRedPoint::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    setCanTouch(false);
    // A second layout reuses the label instead of adding another.
    if (!m_pLbNum) {
        m_pLbNum = LLabelTTF::create(" ", "HelveticaNeue-Bold", 18);
        if (!m_pLbNum) return;
        addChild(m_pLbNum);
    }
    m_pLbNum->setContentSize(getContentSize());
    m_pLbNum->setAlignment(ALIGNMENT_CENTER);
    m_pLbNum->readFromPlist(section, "lbnum");
}

void WRedPoint::setVisible(bool visible) {
    if (visible) {
        // show(0), or addCount(-3) on a count of 2, ends here and falls through to the hiding
        // branch below.
        if (m_nCount < 1) {
            m_nCount = 0;
            visible = false;
        } else if (m_pLbNum) {
            m_pLbNum->setIntCaption(m_nCount);
        }
    }
    if (!visible) {
        m_nCount = 0;
        if (m_pLbNum) m_pLbNum->setCaption(" ");
    }
    LWindow::setVisible(visible);
}

void WRedPoint::show(int count) {
    m_nCount = count;
    setVisible(true);
}

void WRedPoint::addCount(int n) {
    m_nCount += n;
    setVisible(true);
}

void WRedPoint::setScalPosition(const engine::Vec2& ratio) {
    engine::Node* parent = getParent();
    if (!parent) return;
    engine::Size p = parent->getContentSize();
    engine::Size s = getContentSize();
    // Parent 100 x 40, badge 20 x 20, ratio (1, 1): the position is (90, 32).
    setPosition(engine::Vec2(p.width * ratio.x - s.width / 2, p.height * ratio.y - s.height / 2 + 2));
}

void WRedPoint::visit() {
    if (!isVisible()) return;
    LWindow::visit();
}
