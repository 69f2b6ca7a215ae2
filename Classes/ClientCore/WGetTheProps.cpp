/*
 * Plays a queue of gained items as one continuous animation. The first item starts the slide of
 * the banner and the picture; the end of the picture's slide pops up the icon, which starts the
 * lights and a two-second timer. When the timer fires, the shown item leaves the queue and the
 * next one re-enters at the icon step, or the overlay fades out. The front of the queue is
 * therefore the item on screen, and m_bPlaying tells a fresh start from a follow-up.
 */
#include "WGetTheProps.h"

#include <cstdio>

#include "CreateHeld.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "UIConfig.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Log.h"
#include "engine/Parse.h"

namespace {
// Where the banner and the you-got picture start their slide.
constexpr float kBannerStartX = 1475;
constexpr float kYougetStartX = -137;
// The fade-out's tag, so a new gain can stop it.
constexpr int kFadeTag = 0x6e7;
} // namespace

WGetTheProps* WGetTheProps::create() { return createHeld<WGetTheProps>(); }

WGetTheProps::WGetTheProps() = default;

WGetTheProps::~WGetTheProps() {
    // The labels are the banner's children only while showing.
    for (LLabelTTF* label : {m_pLbName, m_pLbNumber})
        if (label && !label->getParent()) label->giveUpCreationReference();
    if (m_pRose) m_pRose->release();
}

bool WGetTheProps::init() {
    if (!LWindow::init()) return false;
    readLayout(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "WGetTheProps");
    LWindow::setVisible(false);
    return true;
}

// Can run again for a new layout: the controls are created on the first pass and merely laid out
// afterwards. The two labels get no parent here; StartPlay attaches them for the show.
bool WGetTheProps::readLayout(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return false;
    LWindow::readFromPlist(dict, key);

    if (!m_pImgBg) {
        m_pImgBg = LImage::create();
        m_pImgYouget = LImage::create();
        m_pImgIcon = LImage::create();
        m_pLbName = LLabelTTF::create();
        m_pLbNumber = LLabelTTF::create();
        for (LImage*& light : m_pLight) light = LImage::create();
        if (!m_pImgBg || !m_pImgYouget || !m_pImgIcon || !m_pLbName || !m_pLbNumber || !m_pLight[0] || !m_pLight[1])
            return false;
        addChild(m_pImgBg);
        for (LImage* light : m_pLight) m_pImgBg->addChild(light);
        addChild(m_pImgYouget);
        m_pImgBg->addChild(m_pImgIcon);
    }

    m_pImgBg->readFromPlist(section, "imgBg");
    m_bannerSize = m_pImgBg->getTextureSize();
    m_pImgBg->setCanTouch(false);
    // The layout position is kept as the target of the slide, because StartPlay moves the banner
    // away from it.
    m_bannerHome = m_pImgBg->getPosition();
    m_pImgBg->setPosition(m_bannerHome);

    for (LImage* light : m_pLight) {
        light->readFromPlist(section, "imgLinght");
        light->setVisible(false);
        light->setBlendFunc(engine::BlendFunc::Additive);
    }

    m_pImgYouget->readFromPlist(section, "imgYouget");
    m_pImgYouget->setCanTouch(false);
    m_yougetHome = m_pImgYouget->getPosition();

    m_sYouget0 = LPlistReader::getString(*section, "yougetfile0");
    m_sYouget1 = LPlistReader::getString(*section, "yougetfile1");

    m_pLbName->readFromPlist(section, "lbName");
    m_pLbNumber->readFromPlist(section, "lbNumber");

    m_pImgIcon->readFromPlist(section, "imgicon");
    m_pImgIcon->setVisible(false);

    if (engine::ValueMap* rose = getSectionByKey(section, "roseAni")) {
        engine::ArmatureDataManager* armatures = engine::ArmatureDataManager::getInstance();
        armatures->clearCache();
        armatures->addArmatureFiles(LPlistReader::getString(*rose, "sPng"), LPlistReader::getString(*rose, "sPlist"),
                                    LPlistReader::getString(*rose, "sJson"));
        if (m_pRose) {
            m_pRose->removeFromParent();
            m_pRose->release();
        }
        m_pRose = engine::Armature::create(LPlistReader::getString(*rose, "sName"));
        m_pRose->retain();
        // The window's own position is taken off: "pos" (300, 200) with the window at (100, 50)
        // gives (200, 150).
        m_pRose->setPosition(engine::pointFromString(LPlistReader::getString(*rose, "pos")) - getPosition());
        m_pRose->play(0);
        m_pImgIcon->addChild(m_pRose);
    }
    LWindow::setVisible(false);
    return true;
}

void WGetTheProps::setVisible(bool visible) {
    if (visible == isVisible()) return;
    LWindow::setVisible(visible);
}

void WGetTheProps::visit() {
    if (!isVisible()) return;
    setViewPort(engine::Vec2(), engine::Size());
    LWindow::visit();
}

// The item being shown stays in the queue until its time is over, so a gain arriving meanwhile
// makes the size 2 or more and simply waits. Starting on any other size would cut into the running
// show.
void WGetTheProps::setProps(const ADDITME& item) {
    m_qItems.push_back(item);
    if (m_qItems.size() == 1) StartPlay();
}

// While m_bPlaying is set, the slide is skipped and just the icon, lights and texts are renewed.
// Three items queued together take 1 s of slide, 3 x 2 s of display and 0.5 s of fade, 7.5 s in
// total.
void WGetTheProps::StartPlay() {
    if (!m_pImgBg) return;
    if (m_bPlaying) {
        ActionComplete();
        setItemValue();
        return;
    }
    m_bPlaying = true;
    // A gain during the fade-out starts afresh at full opacity.
    stopActionByTag(kFadeTag);
    if (!m_pLbName->getParent()) m_pImgBg->addChild(m_pLbName);
    if (!m_pLbNumber->getParent()) m_pImgBg->addChild(m_pLbNumber);
    // The previous show ended by fading the window to zero without hiding it, so the opacity has
    // to be restored.
    setOpacity(255);
    m_pImgIcon->setVisible(false);
    setVisible(true);
    setItemValue();

    m_pImgBg->stopAllActions();
    m_pImgBg->setPosition(engine::Vec2(kBannerStartX, m_pImgBg->getPositionY()));
    m_pImgBg->runAction(engine::EaseBackInOut::create(engine::MoveTo::create(1.0f, m_bannerHome)));

    m_pImgYouget->stopAllActions();
    m_pImgYouget->setPosition(engine::Vec2(kYougetStartX, m_pImgYouget->getPositionY()));
    // This slide carries the callback that continues the show; the banner's slide, equally long,
    // has none.
    m_pImgYouget->runAction(
        engine::Sequence::create(engine::EaseBackInOut::create(engine::MoveTo::create(1.0f, m_yougetHome)),
                                 engine::Callback::create(this, &WGetTheProps::ActionComplete)));
}

void WGetTheProps::setItemValue() {
    if (m_qItems.empty()) return;
    ADDITME item = m_qItems.front();
    // Ends the copied name inside its array, so that formatting it with %s below cannot read past
    // the end.
    item.name[sizeof item.name - 1] = 0;
    if (item.kind == 1) {
        m_pImgYouget->loadImage(m_sYouget1.c_str());
        m_pImgIcon->loadImage(item.picture.c_str());
        m_pLbName->setCaption(item.caption.c_str());
        m_pLbNumber->setCaption(item.caption2.c_str());
    } else {
        m_pImgYouget->loadImage(m_sYouget0.c_str());
        char path[64];
        std::snprintf(path, sizeof path, "pic/iphone/common/Items/%u.png", item.iconId);
        m_pImgIcon->loadImage(path);
        // A name "Rose" with count 3 becomes "Rose x 3". The second label then gets a blank, which
        // also replaces a caption left by an item of kind 1.
        char text[80];
        std::snprintf(text, sizeof text, "%s x %d", item.name, item.count);
        m_pLbName->setCaption(text);
        m_pLbNumber->setCaption(" ");
    }
    engine::log("WGetTheProps: icon = %s, byte = %d", item.picture.c_str(), item.kind);
}

void WGetTheProps::ActionComplete() {
    m_pImgIcon->stopAllActions();
    m_pImgIcon->setVisible(true);
    m_pImgIcon->setScale(0);
    m_pImgIcon->runAction(engine::EaseBackInOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
    MoveLight();
}

// Movement and fading run side by side for one second, so the light is at its brightest halfway
// along its path.
void WGetTheProps::sweep(LImage* light, const engine::Vec2& from, const engine::Vec2& to) {
    light->stopAllActions();
    light->setVisible(true);
    light->setPosition(from);
    light->runAction(engine::Spawn::create(
        engine::MoveTo::create(1.0f, to),
        engine::Sequence::create(engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f))));
}

// The lights run in opposite directions. On a 600 x 120 banner the first goes from (530, 100) to
// (-70, 100), the second from (-70, -18) to (530, -18).
void WGetTheProps::MoveLight() {
    float w = m_bannerSize.width, h = m_bannerSize.height;
    sweep(m_pLight[0], engine::Vec2(w - 70, h - 20), engine::Vec2(-70, h - 20));
    sweep(m_pLight[1], engine::Vec2(-70, -18), engine::Vec2(w - 70, -18));
    LateOver();
}

void WGetTheProps::LateOver() {
    runAction(engine::Sequence::create(engine::Delay::create(2.0f),
                                       engine::Callback::create(this, &WGetTheProps::LateOverComplete)));
}

// m_bPlaying is still true when StartPlay is called from here, which selects the short path for
// the next item. It is cleared once the queue is empty, so a gain during the fade begins with the
// full slide.
void WGetTheProps::LateOverComplete() {
    engine::log("结束了！！！！！！");
    if (!m_qItems.empty()) m_qItems.pop_front();
    if (!m_qItems.empty()) {
        StartPlay();
        return;
    }
    engine::Action* fade = engine::FadeOut::create(0.5f);
    fade->setTag(kFadeTag);
    runAction(fade);
    if (m_pLbName->getParent()) m_pLbName->removeFromParent();
    if (m_pLbNumber->getParent()) m_pLbNumber->removeFromParent();
    m_bPlaying = false;
    for (LImage* light : m_pLight) light->setVisible(false);
}
