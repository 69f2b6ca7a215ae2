/*
 * Animates a small figure in front of a house whose two pictures stand for lit and unlit. Runing()
 * shows the figure, and visit() draws it and moves it on by elapsed time. The frame height chooses
 * the behaviour: at kRunningHeight the figure walks to the house and switches the light, at any
 * other height it changes frames on the spot. Nothing moves until readFromPlist() has loaded a
 * texture.
 */
#include "WRoomAnimation.h"

#include "LImage.h"
#include "LPlistReader.h"
#include "LayoutParts.h"
#include "TimeManager.h"
#include "engine/Parse.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace layoutparts;

WRoomAnimation::~WRoomAnimation() {
    // Null when init() stopped before creating the sprite.
    if (m_pRunner) m_pRunner->release();
}

bool WRoomAnimation::init() {
    if (!LWindow::init()) return false;
    m_pBg = adopt(LImage::create(), this);
    m_pHouse1 = adopt(LImage::create(), this);
    m_pHouse2 = adopt(LImage::create(), this);
    m_pHouse2->setVisible(false);
    m_pRunner = engine::Sprite::create();
    if (!m_pRunner) return false;
    // The sprite is never added as a child, so this reference keeps it alive until the destructor
    // releases it.
    m_pRunner->retain();
    m_pRunner->setAnchorPoint(engine::Vec2(0, 0));
    m_pRunner->setVisible(false);
    return true;
}

void WRoomAnimation::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    if (!s) {
        setVisible(false);
        return;
    }
    LWindow::readFromPlist(dict, key);
    m_pBg->readFromPlist(s, "imgbg");
    m_pHouse1->readFromPlist(s, "imghouse1");
    m_pHouse2->readFromPlist(s, "imghouse2");
    std::string size = text(s, "animationSize");
    // Used when the layout gives no "animationSize".
    engine::Size frame(78, 87);
    if (!size.empty()) frame = engine::sizeFromString(size);
    m_frame = engine::Rect(0, 0, frame.width, frame.height);
    if (engine::ValueMap* run = section(s, "imgrun")) {
        engine::Vec2 pos;
        if (LPlistReader::readPoint(*run, "pos", pos)) m_pRunner->setPosition(pos);
        std::string file = text(run, "filename");
        if (!file.empty())
            if (engine::Texture* t = engine::TextureCache::getInstance()->addImage(file)) {
                m_pRunner->setTexture(t);
                m_pRunner->setTextureRect(m_frame);
                m_bHasTexture = true;
            }
    }
}

void WRoomAnimation::Lighting(bool on) {
    m_btLit = on ? 1 : 0;
    m_pHouse1->setVisible(on);
    m_pHouse2->setVisible(!on);
}

void WRoomAnimation::Runing(bool on) {
    m_pRunner->setVisible(on);
    // Only the walking figure returns to its start; the other keeps its layout position.
    if (m_frame.size.height == kRunningHeight)
        m_pRunner->setPosition(engine::Vec2(kRunnerStart, m_pRunner->getPosition().y));
}

// Three frames lie below one another in the texture: at height 87 the top edge goes 0, 87, 174 and
// back to 0.
void WRoomAnimation::advanceFrame() {
    m_nFrame = (m_nFrame + 1) % 3;
    m_frame.origin = engine::Vec2(0, m_frame.size.height * static_cast<float>(m_nFrame));
    m_pRunner->setTextureRect(m_frame);
}

void WRoomAnimation::visit() {
    if (!isVisible()) return;
    LWindow::visit();
    if (!m_bHasTexture || !m_pRunner->isVisible()) return;
    // The runner is no child: it is drawn in the parent's transform, moved by the panel's place.
    const engine::Vec2 at = m_pRunner->getPosition();
    m_pRunner->setPosition(at + getPosition());
    m_pRunner->visit();
    // Restored before the steps below, which compare and change the position relative to the
    // panel.
    m_pRunner->setPosition(at);
    uint32_t now = static_cast<uint32_t>(TimeManager::singleton()->RunTick());
    uint32_t d = now - m_nStepTick;
    bool running = m_frame.size.height == kRunningHeight;
    // Walking: a new frame and 2 units to the right, at most once per 100 ms, until kRunnerHouse
    // is reached.
    if (d > 100 && m_pRunner->getPosition().x < kRunnerHouse && running) {
        advanceFrame();
        m_pRunner->setPosition(m_pRunner->getPosition() + engine::Vec2(2, 0));
        m_nStepTick = now;
    } else if (d > 400) {
        // A walking figure gets here only at the house, 400 ms after its last step; it is then
        // moved to kRunnerAway and the light changes over.
        if (running) {
            m_pRunner->setPosition(engine::Vec2(kRunnerAway, m_pRunner->getPosition().y));
            Lighting(!m_btLit);
        } else {
            advanceFrame();
        }
        m_nStepTick = now;
    }
}
