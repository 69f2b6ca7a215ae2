/*
 * Builds a hidden text window whose show() sets the caption and then makes the window visible,
 * which stamps the tick that visit() turns into a growing scale on each drawn frame until the
 * button hides it again.
 */
#include "WDiploma.h"

#include "LButton.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "PopIn.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"

using namespace layoutparts;

namespace {
uint32_t runTick() { return static_cast<uint32_t>(TimeManager::singleton()->RunTick()); }
} // namespace

WDiploma::~WDiploma() = default;

bool WDiploma::init() {
    if (!LWindow::init()) return false;
    m_pMsg = adopt(LRichText::create(), this);
    m_pBtnCancel = adopt(LButton::create(this, &WDiploma::onBtnClicked), this);
    // Calls the base version on purpose: starting hidden does not stamp the pop-in tick.
    LWindow::setVisible(false);
    readFromPlist(UIConfig::sharedDict(), "wDiploma");
    return m_pMsg && m_pBtnCancel;
}

void WDiploma::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    m_pBtnCancel->readFromPlist(s, "btnCancel");
    m_pMsg->readFromPlist(s, "Msg");
}

// Only a real change stamps the tick, so show() on an open diploma swaps the text without
// replaying the pop-in.
void WDiploma::setVisible(bool visible) {
    if (visible == isVisible()) return;
    m_nShowTick = runTick();
    LWindow::setVisible(visible);
}

void WDiploma::show(const std::string& text) {
    m_sText = "     " + text;
    m_pMsg->setCaption(m_sText);
    setVisible(true);
}

void WDiploma::showDiploma(uint8_t flag, const std::string& text) {
    if (flag != 0) show(text);
}

void WDiploma::onBtnClicked(LControl*, const engine::Vec2&) { setVisible(false); }

void WDiploma::visit() {
    if (!isVisible()) return;
    engine::Size design = engine::Director::getInstance()->getWinSize();
    engine::drawSolidRect(engine::Vec2(0, 0), engine::Vec2(design.width, design.height), engine::Color4F(0, 0, 0, 0.75f));
    // The unsigned difference stays right even when the tick counter wraps past zero between
    // showing and drawing.
    scaleAboutCentre(this, popInScale(static_cast<int>(runTick() - m_nShowTick)));
    LWindow::visit();
}
