/*
 * Scrolls one rich-text run leftwards through a fixed strip and feeds it from a queue. Visibility
 * doubles as the busy flag: addMsg starts a text at once while the strip is hidden and queues it
 * otherwise. The drawing pass does the rest: visit moves the run by the elapsed time, loads the
 * next queued text once the run has left the strip, and hides the strip when the queue is empty.
 */
#include "WMsgBanner.h"

#include "CreateHeld.h"
#include "LImage.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/Log.h"

namespace {
// Unsigned, so that the difference of two ticks stays right across a wrap of the counter.
uint32_t now() { return static_cast<uint32_t>(TimeManager::singleton()->RunTick()); }
} // namespace

WMsgBanner* WMsgBanner::create() { return createHeld<WMsgBanner>(); }

WMsgBanner::WMsgBanner() = default;

WMsgBanner::~WMsgBanner() {
    // Neither is a child: the banner draws both itself.
    if (m_pBg) m_pBg->giveUpCreationReference();
    if (m_pRun) m_pRun->giveUpCreationReference();
}

bool WMsgBanner::init() {
    if (!LWindow::init()) return false;
    engine::ValueMap* section = getSectionByKey(UIConfig::sharedDict(), "Marquee");
    if (!section) {
        engine::log("WMsgBanner: no \"Marquee\" section in the layout");
        return false;
    }
    m_pBg = LImage::create();
    m_pRun = LRichText::create();
    if (!m_pBg || !m_pRun) return false;
    m_pRun->setFontSize(26);
    m_pRun->setClipped(false);
    m_pRun->setFontName("Helvetica-Bold");
    m_pRun->setColor(engine::Color3B(255, 255, 255));
    LPlistReader::readPoint(*section, "ccpBanner", m_ccpBanner);
    LPlistReader::readSize(*section, "sizeBanner", m_sizeBanner);
    LPlistReader::readPoint(*section, "ccpzi", m_ccpzi);
    m_pBg->readFromPlist(section, "imgNewsBg");
    LWindow::setVisible(false);
    return true;
}

void WMsgBanner::setVisible(bool visible) {
    if (visible == isVisible()) return;
    LWindow::setVisible(visible);
}

void WMsgBanner::createLabMsg(const std::string& text) {
    m_sCurrent = text;
    m_pRun->setPosition(m_ccpzi);
    // Ten points a byte is a starting width, so 12 bytes give 120 points. autoSize must come last,
    // because visit uses the resulting width to tell when the run has gone by.
    m_pRun->setContentSize(engine::Size(10.0f * static_cast<float>(text.size()), 16));
    m_pRun->setCaption(text);
    m_pRun->autoSize();
}

void WMsgBanner::addMsg(const std::string& text) {
    if (text.empty()) return;
    if (!isVisible()) {
        // Restarts the clock; otherwise the time spent hidden would count as travel in the first
        // frame.
        m_nLastMove = now();
        createLabMsg(text);
    } else {
        m_qMsgs.push_back(text);
    }
    setVisible(true);
}

void WMsgBanner::clearMsg() {
    m_qMsgs.clear();
    setVisible(false);
}

void WMsgBanner::visit() {
    if (!isVisible()) return;
    uint32_t t = now();
    uint32_t elapsed = t - m_nLastMove;
    setViewPort(m_ccpBanner, m_sizeBanner);
    m_pBg->visit();
    // After 30 ms the run moves 30 / 20 * 2 = 3 points. At 20 ms or less the last move time stays
    // as it is, so short frames add up instead of being lost.
    if (elapsed > 20) {
        // Time-driven: a slow frame moves the run farther.
        float distance = static_cast<float>(elapsed) / 20.0f * m_fSpeed;
        m_nLastMove = t;
        float x = m_pRun->getPositionX() - distance;
        // With the strip's left edge at 100 and a run 200 wide, the run goes on until x falls
        // below 100 - 200 - 50 = -150.
        if (x >= m_ccpBanner.x - m_pRun->getContentSize().width - kGap) {
            m_pRun->setPositionX(x);
        } else if (!m_qMsgs.empty()) {
            createLabMsg(m_qMsgs.front());
            m_qMsgs.pop_front();
        } else {
            setVisible(false);
        }
    }
    m_pRun->visit();
    // Replaces the strip's rectangle before the base class draws, so the clip covers just the
    // background and the run.
    setViewPort(engine::Vec2(), engine::Size());
    LWindow::visit();
}
