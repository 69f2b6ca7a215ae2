/*
 * Shows one campaign gate and, on a tap, asks the server for its screen. readFromPlist builds the
 * buttons and images hidden; setValue then stores the gate's data and decides which of them are
 * seen. Taps on the gate, its buttons and its images all reach onBtnGateClick, which weighs the
 * stored index against the progress in SinggleDataControl. The marker armature belongs to the hall
 * and is moved to the gate the player has reached.
 */
#include "SpriteGate.h"

#include <cstdio>

#include "CommonLayout.h"
#include "LButton.h"
#include "LImage.h"
#include "NetManager.h"
#include "Packets/CampaignPackets.h"
#include "SceneSinggleHall.h"
#include "SinggleDataControl.h"
#include "WMsgBox.h"
#include "engine/Armature.h"
#include "engine/Log.h"

namespace {

constexpr const char* kNotOpen = "关卡尚未开放，敬请期待！";
constexpr const char* kEarlierFirst = "请先完成前面的关卡！";

void notice(const char* text) {
    if (WMsgBox* box = CommonLayout::singleton()->m_pMsgBox) box->showMsg(text, true, false);
}

} // namespace

SpriteGate::SpriteGate() = default;

SpriteGate* SpriteGate::create() {
    SpriteGate* gate = new SpriteGate();
    // The retain outweighs the pool's later release, so the gate lives on even before it has a
    // parent.
    gate->autorelease();
    gate->retain();
    gate->recordCreationReference();
    return gate;
}

void SpriteGate::visit() { engine::Node::visit(); }

bool SpriteGate::readFromPlist(engine::ValueMap* dict) {
    if (!dict) return false;
    setCanTouch(true);
    setOnTouches(this, nullptr, nullptr, &SpriteGate::onBtnGateClick);
    auto button = [&](const char* key) {
        LButton* b = LButton::create(this, &SpriteGate::onBtnGateClick);
        b->readFromPlist(dict, key);
        b->setVisible(false);
        addChild(b);
        return b;
    };
    auto image = [&](const char* key, engine::Node* parent) {
        LImage* i = LImage::create();
        i->readFromPlist(dict, key);
        i->setVisible(false);
        i->setOnTouches(this, nullptr, nullptr, &SpriteGate::onBtnGateClick);
        parent->addChild(i);
        return i;
    };
    m_notPassed = button("imgS0");
    m_passed = button("imgS1");
    m_boss = image("imgStartBoos", this);
    m_starBack = image("imgStartBg", this);
    const char* starKeys[3] = {"imgStart1", "imgStart2", "imgStart3"};
    // The stars hang under the star background, so hiding that hides them too.
    for (int k = 0; k < 3; ++k) m_stars[k] = image(starKeys[k], m_starBack);
    return true;
}

void SpriteGate::rereadLayout(engine::ValueMap* dict, const LayoutReads::Changed& changed) {
    // Without m_notPassed the children were not built yet and there is nothing to lay out again.
    if (!dict || !m_notPassed || !changed) return;
    auto lay = [&](LControl* c, const char* key) {
        if (changed(nullptr, key)) c->readFromPlist(dict, key);
    };
    lay(m_notPassed, "imgS0");
    lay(m_passed, "imgS1");
    lay(m_boss, "imgStartBoos");
    lay(m_starBack, "imgStartBg");
    const char* starKeys[3] = {"imgStart1", "imgStart2", "imgStart3"};
    for (int k = 0; k < 3; ++k) lay(m_stars[k], starKeys[k]);
}

void SpriteGate::setValue(GateData data) {
    // 1
    m_data = data;
    // Data set before the layout is read is kept, but nothing is shown from it until the next
    // call.
    if (!m_notPassed) return;
    // 2
    m_starBack->setVisible(data.stars > 0);
    // 3
    m_notPassed->setVisible(data.passed == 0);
    m_passed->setVisible(data.passed != 0);
    // 4
    for (int k = 0; k < 3; ++k) m_stars[k]->setVisible(k < data.stars);
    // 5
    if (data.bossPic < 1) {
        m_boss->setVisible(false);
    } else {
        // An unpassed gate with bossPic 3 loads 3_0.png, a passed one 3_1.png.
        char file[96];
        std::snprintf(file, sizeof file, data.passed ? "pic/iphone/singgleGame/boss/%d_1.png"
                                                     : "pic/iphone/singgleGame/boss/%d_0.png",
                      data.bossPic);
        m_boss->loadImage(file);
        m_boss->setVisible(true);
    }
    // 6
    SceneSinggleHall* hall = SceneSinggleHall::singleton();
    engine::Armature* marker = hall ? hall->getGateMarker() : nullptr;
    // The test for a negative index keeps an unopened gate (-1) from ever taking the marker.
    if (data.index >= 0 && data.index == SinggleDataControl::singeton()->m_screenId) {
        if (marker) {
            // Held across the move, since leaving the old parent may drop the last reference; no
            // cleanup, so its actions survive.
            marker->retain();
            if (marker->getParent()) marker->removeFromParentAndCleanup(false);
            addChild(marker);
            marker->release();
            marker->setVisible(true);
            engine::Vec2 at = hall->getGateMarkerOffset();
            // Relies on the boss picture being settled above: a visible one lifts the marker by
            // its height.
            if (m_boss->isVisible()) at.y += m_boss->getContentSize().height;
            marker->setPosition(at);
        }
        // Drawn over sibling gates, which sit at 100, so they don't cover the marker.
        setLocalZOrder(1000);
    } else {
        setLocalZOrder(100);
    }
}

// The checks run in order and the first that fails ends the tap. With m_screenId 4, gate index 6
// is refused and the hall is given 6 and 4, while indexes 0 to 4 go on to the vit check.
void SpriteGate::onBtnGateClick(LControl*, const engine::Vec2&) {
    SinggleDataControl* data = SinggleDataControl::singeton();
    // 1
    if (m_data.index == -1) {
        notice(kNotOpen);
        return;
    }
    // 2
    if (data->m_screenId < m_data.index) {
        notice(kEarlierFirst);
        if (SceneSinggleHall* hall = SceneSinggleHall::singleton()) hall->doTouchMoveTo(m_data.index, data->m_screenId);
        return;
    }
    // 3
    if (data->m_vit <= 0) {
        if (SceneSinggleHall* hall = SceneSinggleHall::singleton()) hall->onBtnAddVit(nullptr, engine::Vec2());
        return;
    }
    // 4
    data->m_enterScreenId = m_data.index;
    Packets::CSGetScreen msg;
    // The message counts gates from 1, so index 4 goes out as 5; one byte holds indexes up to 254.
    msg.gate = static_cast<uint8_t>(m_data.index + 1);
    msg.heroId = data->m_currPeopleID;
    engine::log("进入 人物 : %d", data->m_currPeopleID);
    NetManager::SendPacket(&msg);
}
