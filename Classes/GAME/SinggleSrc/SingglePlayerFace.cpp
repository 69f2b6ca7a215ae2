/*
 * Builds the panel's controls, places them from a layout section and redraws them as a combatant's
 * record changes. init creates the children, readParts places them for both a full and a partial
 * reading, and setPlayer, deleteLife and showNN fill them. The life bar is the front image set to
 * a fraction of the back image's width, so the back must have its size first. runActionLifeAdd
 * only starts the regrowth; visit advances it frame by frame. The chat bubble is held apart from
 * the children, because showChat hangs it under the fight's background.
 */
#include "SingglePlayerFace.h"

#include <cstdio>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "LayoutParts.h"
#include "SceneSinggleGame.h"
#include "UIConfig.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Audio.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

// Has to run before Armature::create, which looks its armature up by name.
void registerArmature(engine::ValueMap* dict) {
    engine::ArmatureDataManager::getInstance()->addArmatureFiles(text(dict, "sPng"), text(dict, "sPlist"),
                                                                 text(dict, "sJson"));
}

void tint(LControl* c, const engine::Color3B& colour) {
    if (c) c->setColor(colour);
}

} // namespace

SingglePlayerFace* SingglePlayerFace::create() { return createHeld<SingglePlayerFace>(); }

SingglePlayerFace::SingglePlayerFace() = default;

SingglePlayerFace::~SingglePlayerFace() {
    // The bubble is not a child: it sits under the fight's background, or nowhere yet.
    if (m_chat) {
        // A bubble without a parent still has its creation reference outstanding, so that one is
        // given up too. The release below answers the retain in init.
        if (!m_chat->getParent()) m_chat->giveUpCreationReference();
        m_chat->release();
    }
}

bool SingglePlayerFace::init() {
    if (!LWindow::init()) return false;
    m_head = adopt(LImage::create(), this);
    m_name = adopt(LLabelTTF::create(), this);
    m_bloodBack = adopt(LImage::create(), this);
    m_bloodFront = adopt(LImage::create(), this);
    m_lifeText = adopt(LLabelTTF::create(), this);
    m_start = adopt(LWindow::create(), this);
    if (m_start) m_start->setScale(0.5f);
    m_chat = LWindow::create();
    if (m_chat) {
        // The face's own reference keeps the bubble valid even if the background it hangs under
        // goes first.
        m_chat->retain();
        m_chat->setVisible(false);
        m_chat->setCanTouch(false);
        m_chatText = adopt(LLabelTTF::create(), m_chat);
    }
    return true;
}

void SingglePlayerFace::readFromPlist(engine::ValueMap* dict, const char* key) { readParts(dict, key, nullptr); }

void SingglePlayerFace::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    if (changed) readParts(dict, key, changed);
}

void SingglePlayerFace::readParts(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    // An empty changed stands for a full reading, in which every entry is wanted.
    auto wants = [&changed](const char* sub, const char* k) { return !changed || changed(sub, k); };
    engine::ValueMap* entry = section(dict, key);
    if (!entry) return;
    const bool own = wants(nullptr, nullptr);
    if (own) LWindow::readFromPlist(dict, key);
    if (m_head && wants(nullptr, "headPic")) m_head->readFromPlist(entry, "headPic");
    if (m_name && wants(nullptr, "name")) m_name->readFromPlist(entry, "name");
    if (m_bloodBack && wants(nullptr, "imgBlood0")) m_bloodBack->readFromPlist(entry, "imgBlood0");
    if (m_bloodFront && wants(nullptr, "imgBlood1")) {
        m_bloodFront->readFromPlist(entry, "imgBlood1");
        // Set after the reading so that the layout does not decide them: showLife sets the width,
        // and without centring the bar keeps its edge while it shortens.
        m_bloodFront->setAutoSize(false);
        m_bloodFront->setCenter(false);
    }
    if (m_lifeText && wants(nullptr, "lbBlood")) m_lifeText->readFromPlist(entry, "lbBlood");
    if (m_start && wants(nullptr, "wStart")) m_start->readFromPlist(entry, "wStart");

    if (engine::ValueMap* nntype = wants(nullptr, "nntype") ? section(entry, "nntype") : nullptr) {
        engine::ArmatureDataManager::getInstance()->clearCache();
        registerArmature(nntype);
        // A repeated reading replaces the old armature; otherwise two would lie on top of each
        // other.
        if (m_winType) m_winType->removeFromParent();
        m_winType = engine::Armature::create("winType");
        engine::Vec2 pos;
        LPlistReader::readPoint(*nntype, "pos", pos);
        m_winType->setPosition(pos);
        m_winType->setVisible(false);
        addChild(m_winType, 800);
    }

    if (m_chat) {
        // The bubble's place is the face's plus its own.
        if (own || wants(nullptr, "wChatBack")) {
            m_chat->readFromPlist(entry, "wChatBack");
            m_chat->setPosition(getPosition() + m_chat->getPosition());
            // On the right side of the screen the bubble hangs from its top right corner and so
            // grows to the left.
            if (getPositionX() > 700) m_chat->setAnchorPoint(engine::Vec2(1, 1));
        }
        if (m_chatText && wants("wChatBack", "lbChat")) m_chatText->readFromPlist(section(entry, "wChatBack"), "lbChat");
    }
}

float SingglePlayerFace::lifeRatio(float life, float maxLife) {
    // A monster's life is a server byte: a zero maximum must not divide.
    if (maxLife <= 0 || life <= 0) return 0;
    float r = life / maxLife;
    // Life 3 of 12 gives 0.25; life 15 of 12 is cut to 1, so the front never outgrows the back.
    return r > 1 ? 1 : r;
}

void SingglePlayerFace::showLife(const PlayerData& data, float life) {
    if (!m_bloodFront || !m_bloodBack) return;
    engine::Size full = m_bloodBack->getContentSize();
    // With a back 200 wide and a ratio of 0.25 the front becomes 50 wide; the height stays that of
    // the back.
    m_bloodFront->setContentSize(engine::Size(full.width * lifeRatio(life, float(data.maxLife)), full.height));
}

void SingglePlayerFace::setPlayer(PlayerData& data) {
    if (m_name) {
        m_name->setCaption(data.name);
        // Takes away the grey that deleteLife may have left on the name.
        m_name->setColor(engine::Color3B(255, 255, 255));
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d", data.life, data.maxLife);
    if (m_lifeText) m_lifeText->setCaption(buf);
    showLife(data, float(data.life));
    CommonLayout* layout = CommonLayout::singleton();
    std::string path = layout ? layout->facePath : std::string();
    char file[512];
    // Both formats take the same arguments: hero 3 loads hw3.png and monster 3 loads mo3.png, each
    // under the face path.
    std::snprintf(file, sizeof file, data.isHero ? "%shw%d.png" : "%smo%d.png", path.c_str(), data.id);
    if (m_head) m_head->loadImage(file);
    engine::log(data.isHero ? "人物" : "怪物");
}

void SingglePlayerFace::deleteLife(PlayerData& data) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d", data.life, data.maxLife);
    if (m_lifeText) m_lifeText->setCaption(buf);
    showLife(data, float(data.life));
    // Life of 1 or more sets white again, so a revived hero loses the grey through this same call.
    engine::Color3B colour = data.life < 1 ? engine::Color3B(128, 128, 128) : engine::Color3B(255, 255, 255);
    tint(m_head, colour);
    tint(m_name, colour);
    tint(m_bloodBack, colour);
    tint(m_bloodFront, colour);
}

void SingglePlayerFace::showNN(int type) {
    if (m_winType) {
        m_winType->setVisible(true);
        // The type picks both the movement and the sound file: type 7 plays movement 7 and
        // niu7.ogg. The sound does not depend on the armature.
        m_winType->play(type);
    }
    char sound[64];
    std::snprintf(sound, sizeof sound, "sound/0/boy/type/niu%d.ogg", type);
    if (UIConfig::singeton()->playEffect) engine::Audio::getInstance()->playEffect(sound);
}

void SingglePlayerFace::runActionLifeAdd(PlayerData data) {
    // A copy, because visit goes on reading it in later frames, after the caller's record may have
    // changed.
    m_restoreData = data;
    m_restoring = true;
    m_shownLife = 0;
    // Sets the text to the final life at once and clears the grey; only the bar takes time.
    deleteLife(data);
    // The green armature is made once and played again on later restores. Without its layout entry
    // the bar still grows.
    if (m_restore) {
        m_restore->setVisible(true);
        m_restore->play(0);
        return;
    }
    engine::ValueMap* fight = section(section(UIConfig::sharedDict(), "singgleGame"), "singgleGame");
    engine::ValueMap* ying = section(section(fight, "animation"), "ying1");
    if (!ying) return;
    registerArmature(ying);
    m_restore = engine::Armature::create("ying1");
    addChild(m_restore);
    m_restore->setVisible(true);
    m_restore->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    engine::Size size = getContentSize();
    m_restore->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    m_restore->play(0);
    m_restore->setColor(engine::Color3B(0, 255, 0));
}

void SingglePlayerFace::visit() {
    LWindow::visit();
    if (!m_restoring) return;
    if (m_shownLife < float(m_restoreData.life)) {
        // A step per drawn frame, whatever time has passed: life 5 is reached in six steps, the
        // last being 5.4, and lifeRatio caps what goes beyond the maximum.
        m_shownLife += 0.9f;
        showLife(m_restoreData, m_shownLife);
    } else {
        m_restoring = false;
        if (m_restore) m_restore->setVisible(false);
        if (m_bloodFront && m_bloodBack) m_bloodFront->setContentSize(m_bloodBack->getContentSize());
    }
}

void SingglePlayerFace::showChat(const char* text) {
    if (!m_chat) return;
    // Attached on first use, since the fight's background may not exist when the face is built.
    // Without it nothing is shown and the next call tries again.
    if (!m_chat->getParent()) {
        SceneSinggleGame* fight = SceneSinggleGame::singleton();
        LWindow* back = fight ? fight->getBack() : nullptr;
        if (!back) return;
        back->addChild(m_chat, 5000);
    }
    m_chat->setVisible(true);
    // The fade of an earlier chat left the opacity at 0.
    m_chat->setOpacity(255);
    if (m_chatText) {
        m_chatText->setCaption(text ? text : "");
        m_chatText->setOpacity(255);
        // Measured after the caption is set, so that the width follows the new text, with 20 to
        // spare.
        m_chat->setContentSize(engine::Size(m_chatText->getContentSize().width + 20, m_chat->getContentSize().height));
    }
    m_chat->runAction(engine::Sequence::create(engine::Delay::create(5.0f), engine::FadeTo::create(2.0f, 0)));
}
