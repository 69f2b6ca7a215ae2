/*
 * Runs a countdown from the clock instead of counting frames: show stores the start tick and the
 * length, and each visit works out what is left, draws it and decides on the warning. The
 * remaining number and the warning therefore change only while the sprite is visible and drawn.
 * The digit strip, its offset and the sound come from readFromPlist, and the two digit sprites are
 * made from the strip on the first draw that needs them. Hiding, restarting and destruction all
 * stop a looping warning sound.
 */
#include "TimerSprite.h"

#include <cstdio>

#include "CreateHeld.h"
#include "LImage.h"
#include "LPlistReader.h"
#include "TimeManager.h"
#include "engine/ActionInterval.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Parse.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {
// Warning once this little is left of a longer countdown.
constexpr int kWarnSeconds = 5;
// A countdown of 5000 ms or less gives no warning, as it would start inside the warning range.
constexpr int kWarnAfterMs = 5000;
} // namespace

TimerSprite* TimerSprite::create(LControl* parent) {
    TimerSprite* timer = createHeld<TimerSprite>();
    if (timer && parent) parent->addChild(timer);
    return timer;
}

TimerSprite::TimerSprite() = default;

TimerSprite::~TimerSprite() {
    stopSound();
    engine::safeRelease(m_pNumber);
    for (engine::Sprite*& s : m_pDigits) engine::safeRelease(s);
}

bool TimerSprite::init() {
    if (!LWindow::init()) return false;
    m_pRunner = LImage::create();
    if (!m_pRunner) return false;
    addChild(m_pRunner);
    LWindow::setVisible(false);
    return true;
}

void TimerSprite::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    std::string number = LPlistReader::getString(*section, "number");
    engine::safeRelease(m_pNumber);
    // The digit sprites were made from the previous strip, so they go with it; visit fills the
    // empty places from the new one.
    for (engine::Sprite*& s : m_pDigits) engine::safeRelease(s);
    if (!number.empty()) {
        m_pNumber = engine::TextureCache::getInstance()->addImage(number);
        if (m_pNumber) m_pNumber->retain();
    }
    LPlistReader::readPoint(*section, "ccpNum", m_ccpNum);
    m_sSound = LPlistReader::getString(*section, "sound");
    if (!m_sSound.empty()) m_sSound += ".ogg";
    m_pRunner->readFromPlist(section, "runner");
}

void TimerSprite::spin(float secondsPerTurn) {
    // Without this the old rotation would go on beside the new one and their speeds would add up.
    m_pRunner->stopAllActions();
    m_pRunner->runAction(engine::RepeatForever::create(engine::RotateBy::create(secondsPerTurn, 360.f)));
}

void TimerSprite::show(int seconds) {
    m_nStartTick = TimeManager::singleton()->RunTick();
    m_nDuration = seconds * 1000;
    spin(1.0f);
    m_pRunner->setColor(engine::Color3B(255, 255, 0));
    m_bWarned = false;
    // A restart during the warning has to silence the loop, and the cleared m_bWarned lets the new
    // countdown warn again.
    stopSound();
    setVisible(true);
}

void TimerSprite::hide() {
    setVisible(false);
    stopSound();
}

void TimerSprite::stopSound() {
    if (!m_bSoundOn) return;
    if (m_nSoundId) engine::Audio::getInstance()->stopEffect(m_nSoundId);
    m_nSoundId = 0;
    m_bSoundOn = false;
}

void TimerSprite::drawDigit(engine::Sprite* sprite, int digit, const engine::Vec2& p) {
    // The strip is ten equal cells: at 250 wide each is 25, and digit 3 starts at 75. The caller
    // must have checked m_pNumber.
    int w = static_cast<int>(m_pNumber->getContentSize().width) / 10;
    float h = m_pNumber->getContentSize().height;
    sprite->setTextureRect(engine::Rect(static_cast<float>(digit * w), 0, static_cast<float>(w), h));
    sprite->setPosition(p);
    sprite->visit();
}

void TimerSprite::visit() {
    if (!isVisible()) return;
    LWindow::visit();
    int elapsed = TimeManager::singleton()->RunTick() - m_nStartTick;
    if (elapsed > m_nDuration) {
        if (m_bAutoHide) {
            hide();
            return;
        }
        // Without auto-hide the display stays at 0 instead of going negative.
        elapsed = m_nDuration;
    }
    // Rounded down: 3500 ms into a 10 second countdown 6500 ms remain, shown as 6, and the whole
    // last second shows 0.
    int seconds = (m_nDuration - elapsed) / 1000;
    m_nCurNum = seconds;

    if (m_pNumber) {
        for (engine::Sprite*& s : m_pDigits) {
            if (s) continue;
            s = engine::Sprite::createWithTexture(m_pNumber);
            if (!s) break;
            s->retain();
            s->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        }
        if (m_pDigits[0] && m_pDigits[1]) {
            int glyph = static_cast<int>(m_pNumber->getContentSize().width) / 10;
            // The reference point: the middle of the sprite, raised by the offset; drawn in the
            // coordinates the sprite itself is placed in.
            engine::Vec2 ref(getPositionX() + getContentSize().width / 2, getPositionY() + m_ccpNum.y);
            char text[16];
            std::snprintf(text, sizeof text, "%d", seconds);
            if (seconds < 10) {
                drawDigit(m_pDigits[0], text[0] - '0', ref);
            } else {
                // A pair centred on the reference point; a third digit is never drawn.
                float x = ref.x - glyph / 2.0f;
                // With glyphs 20 wide and the reference at 100, the digits are centred at 90 and
                // 110.
                for (int i = 0; i < 2; ++i, x += glyph) drawDigit(m_pDigits[i], text[i] - '0', engine::Vec2(x, ref.y));
            }
        }
    }

    // In a 20 second countdown this first holds just past 14000 ms, when 5999 ms are left and
    // seconds becomes 5.
    if (!m_bWarned && m_bNeedSound && m_nDuration > kWarnAfterMs && seconds <= kWarnSeconds) {
        if (!m_sSound.empty() && isEnableClickSound()) {
            std::string full = engine::FileUtils::getInstance()->fullPathForFilename(m_sSound);
            m_nSoundId = engine::Audio::getInstance()->playEffect(full.empty() ? m_sSound : full, true);
            m_bSoundOn = true;
        }
        spin(0.5f);
        m_pRunner->setColor(engine::Color3B(255, 64, 64));
        // Set even when no sound was played, so enabling sound later does not start it in the same
        // countdown.
        m_bWarned = true;
    }
}
