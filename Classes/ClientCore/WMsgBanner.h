#pragma once
// The marquee strip: system messages scroll from right to left, one after the other, clipped to
// the strip, at 100 points a second whatever the frame rate. Messages that arrive while one runs
// wait their turn; the strip hides itself when the last one has gone by.
#include <cstdint>
#include <deque>
#include <string>

#include "LWindow.h"

class LImage;
class LRichText;

class WMsgBanner : public LWindow {
public:
    // Hidden and held by the caller; null when the layout has no "Marquee" section.
    static WMsgBanner* create();
    WMsgBanner();
    ~WMsgBanner() override;
    bool init() override;
    // Changes only when the visibility differs.
    void setVisible(bool visible) override;
    // Moves and draws the run inside the strip.
    void visit() override;

    // Runs the text now when hidden, else queues it; an empty text is dropped.
    void addMsg(const std::string& text);
    // Puts the text on the run at the text start.
    void createLabMsg(const std::string& text);
    // Drops every waiting message and hides the strip.
    void clearMsg();

    LRichText* getRun() const { return m_pRun; }
    LImage* getBackground() const { return m_pBg; }
    // The text on the run and the texts waiting.
    const std::string& getCurrentMsg() const { return m_sCurrent; }
    const std::deque<std::string>& getQueue() const { return m_qMsgs; }
    const engine::Vec2& getClipOrigin() const { return m_ccpBanner; }
    const engine::Size& getClipSize() const { return m_sizeBanner; }
    const engine::Vec2& getTextStart() const { return m_ccpzi; }

private:
    // Points the run moves per 20 ms.
    static constexpr float kSpeed = 2.0f;
    // How far past the strip's left edge the run goes before the next message.
    static constexpr float kGap = 50.0f;

    LImage* m_pBg = nullptr;
    engine::Vec2 m_ccpBanner;
    engine::Vec2 m_ccpzi;
    engine::Size m_sizeBanner;
    uint32_t m_nLastMove = 0;
    float m_fSpeed = kSpeed;
    std::deque<std::string> m_qMsgs;
    LRichText* m_pRun = nullptr;
    std::string m_sCurrent;
};
