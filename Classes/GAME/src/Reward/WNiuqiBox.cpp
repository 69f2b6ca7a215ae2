/*
 * Runs a room's bull-luck bar, its reward lists and the five-box prize round. changeNiuqiBar
 * starts a progress action, visit moves the label and flag along with it, and its end callback
 * settles the bar. A tap on the bar opens the boxes when it is full and the lists otherwise. The
 * round is a chain: showOpenBox, hideOtherBox, waitingForChoose, a pick that sends a packet,
 * showOpenBoxResult, showOtherBox, hideChoosePanel. setReward has to fill a room's entries before
 * CreateRewardList builds its rows, and a room without a list cannot open boxes.
 */
#include "WNiuqiBox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "Hall/SceneHall.h"
#include "Hall/WRoomList.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "Packets/BullLuckPackets.h"
#include "UIConfig.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace {

using namespace layoutparts;

constexpr const char* kParticles = "pic/iphone/hall/hallAnimation/qcbeijingxingguang2_1.plist";
const engine::Color3B kWhite{255, 255, 255};
const engine::Color3B kGrey{128, 128, 128};
const engine::Color3B kDim{200, 200, 200};

// Hands null straight back when creation failed, so a caller can nest a create call here and test
// one result. The z order matters where siblings overlap: the bar's label passes 100 to stay above
// the progress fill, which is added after it.
template <class T>
T* placed(T* control, engine::Node* parent, engine::ValueMap* dict, const char* key, int z = 0) {
    if (!control) return nullptr;
    adopt(control, parent, z);
    control->readFromPlist(dict, key);
    return control;
}

// An armature of the layout's dictionary, added to parent; null without the dictionary.
engine::Node* armatureOf(engine::ValueMap* dict, engine::Node* parent) {
    if (!dict) return nullptr;
    engine::ArmatureDataManager* data = engine::ArmatureDataManager::getInstance();
    data->clearCache();
    data->addArmatureFiles(text(dict, "pic"), text(dict, "plist"), text(dict, "ExportJson"));
    engine::Armature* armature = engine::Armature::create(text(dict, "name"));
    if (!armature) return nullptr;
    engine::Vec2 pos;
    LPlistReader::readPoint(*dict, "pos", pos);
    armature->setPosition(pos);
    parent->addChild(armature);
    return armature;
}

} // namespace

int niuqiKindOf(const std::string& name) {
    if (name == "金币") return 0;
    if (name == "钻石") return 1;
    if (name == "礼券") return 2;
    return 3;
}

// A missing layout section does not fail init: readFromPlist returns early and the control
// pointers stay null, which is why the other methods test them before use.
bool WNiuqiBox::init() {
    if (!LWindow::init()) return false;
    readFromPlist(section(UIConfig::sharedDict(), "CommonBox"), "WNiuqiBox");
    return true;
}

void WNiuqiBox::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    // The flag lets the build happen once. A second pass would add another set of controls and
    // overwrite the pointers to the first, so it stops before even the window's own layout is read
    // again.
    if (!s || m_bLaidOut) return;
    m_bLaidOut = true;
    LWindow::readFromPlist(dict, key);
    // 1
    m_pBar = placed(LWindow::create(), this, s, "niuqiBar0");
    if (!m_pBar) return;
    m_pBar->setOnTouches(this, nullptr, nullptr, &WNiuqiBox::onBtnClick);
    // 2
    m_pLbNiuqi = placed(LLabelTTF::create(), m_pBar, s, "lbNiuqi", 100);
    if (m_pLbNiuqi) m_pLbNiuqi->setCaption("(0/100)");
    // 3
    if (engine::Sprite* fill = engine::Sprite::create(text(s, "nqBarFile"))) {
        m_pProgress = engine::ProgressTimer::create(fill);
        if (m_pProgress) {
            m_pProgress->setKind(engine::ProgressTimer::Kind::Bar);
            m_pProgress->setAnchorPoint(engine::Vec2(0, 0));
            // With the midpoint at 0 and a change rate of 1 in x and 0 in y, the fill grows from
            // the left at full height; at 25 percent a quarter of the width shows.
            m_pProgress->setMidpoint(engine::Vec2(0, 0));
            m_pProgress->setBarChangeRate(engine::Vec2(1, 0));
            m_pProgress->setPercentage(0);
            engine::Vec2 pos;
            LPlistReader::readPoint(*s, "nqBarPos", pos);
            m_pProgress->setPosition(pos);
            m_pBar->addChild(m_pProgress);
        }
    }
    // 4, 5
    m_pAniFull = armatureOf(section(s, "aniNiuqi"), m_pBar);
    if (m_pAniFull) m_pAniFull->setVisible(false);
    m_pAniFlag = armatureOf(section(s, "aniNiuqiFlag"), m_pBar);
    if (auto* flag = dynamic_cast<engine::Armature*>(m_pAniFlag)) flag->play(0);
    // 6
    engine::ValueMap* open = section(s, "wOpenBox");
    m_pOpenBox = placed(LWindow::create(), this, s, "wOpenBox");
    if (m_pOpenBox) {
        m_pOpenBox->setVisible(false);
        m_pOpenBack = placed(LWindow::create(), m_pOpenBox, open, "wBack");
        placed(LWindow::create(), m_pOpenBack, open, "wTitle");
        m_pBtnClose = placed(LButton::create(this, &WNiuqiBox::onBtnClick), m_pOpenBack, open, "btnClose");
        // Box i carries its index as tag, which onCKBoxClick reads back as the pick. Its layout
        // position is kept in m_homes, since the shuffle moves the boxes and showOpenBox has to
        // put them back.
        for (int i = 0; i < 5; ++i) {
            char k[16];
            std::snprintf(k, sizeof k, "chBox%d", i);
            m_pBoxes[i] = placed(LButton::create(this, &WNiuqiBox::onCKBoxClick), m_pOpenBack, open, k);
            if (!m_pBoxes[i]) continue;
            m_pBoxes[i]->setTag(i);
            m_homes[i] = m_pBoxes[i]->getPosition();
            m_pBoxIcons[i] = placed(LImage::create(), m_pBoxes[i], open, "boxIcon");
            if (m_pBoxIcons[i]) m_pBoxIcons[i]->setCanTouch(false);
            m_pBoxCounts[i] = placed(LLabelTTF::create(), m_pBoxes[i], open, "lbDetails");
        }
        m_pLbHint = placed(LLabelTTF::create(), m_pOpenBack, open, "lbHint");
        m_pImgOpenBox = placed(LImage::create(), m_pOpenBack, open, "imgOpenBox");
        if (m_pImgOpenBox) m_pImgOpenBox->setVisible(false);
        // 7
        m_pParticles = engine::ParticleSystem::create(kParticles);
        if (m_pParticles && m_pOpenBack) {
            m_pOpenBack->addChild(m_pParticles, 200);
            // Child positions count from the parent, so the back's own position is taken off the
            // fixed point: with the back at (100, 50) the particles get (380, 270).
            m_pParticles->setPosition(engine::Vec2(480, 320) - m_pOpenBack->getPosition());
            m_pParticles->stop();
        }
    }
    // 8
    engine::ValueMap* reward = section(s, "wReward");
    m_pReward = placed(LWindow::create(), this, s, "wReward", 999);
    if (m_pReward) {
        m_pReward->setVisible(false);
        m_pRewardBack = placed(LWindow::create(), m_pReward, reward, "wRewardBack");
        m_pBtnCancel = placed(LButton::create(this, &WNiuqiBox::onBtnClick), m_pRewardBack, reward, "btnCancel");
        m_pRtHint = placed(LRichText::create(), m_pRewardBack, reward, "rtHint");
        if (m_pRtHint) m_pRtHint->setCaption(text(reward, "sHint"));
        placed(LWindow::create(), m_pRewardBack, reward, "midBack");
    }
    for (int i = 0; i < 4; ++i) {
        char k[16];
        std::snprintf(k, sizeof k, "iconFile%d", i);
        m_sIcons[i] = text(reward, k);
    }
}

void WNiuqiBox::visit() {
    // The running action changes nothing but the percentage, so the label and flag have to be
    // brought along on each visit until the end callback clears the flag.
    if (m_bRunning) onNiuqiBarRunning();
    LWindow::visit();
}

// The exact float comparison works because the end callback in progressBarAct writes the clamped
// target itself: a run to 100 ends on 100.0f, not on 99.99.
bool WNiuqiBox::isFull() const { return m_pProgress && m_pProgress->getPercentage() == 100.0f; }

// ---- the bar ---------------------------------------------------------------------------------

void WNiuqiBox::changeNiuqiBar(int value, int fromStored) {
    // Without a hall or a room list the last known room is kept; it decides which list and prizes
    // later taps use.
    if (SceneHall* hall = SceneHall::made())
        if (WRoomList* rooms = hall->getRoomList()) m_btRoom = static_cast<uint8_t>(rooms->m_nRoomId);
    // A passed value is already a percentage and moves the bar over one second. Stored points are
    // turned into one, 50 of 200 giving 25, and reach it in 0.01 seconds by the same path, so the
    // label and the full animation are settled alike. A maximum of 0 gives 0 instead of a division
    // by zero.
    if (fromStored == 0) progressBarAct(1.0f, static_cast<float>(value), 0);
    else progressBarAct(0.01f, static_cast<float>(m_nMax > 0 ? m_nPoints * 100 / m_nMax : 0), 0);
    engine::log("当前房间 id = %d", m_btRoom);
}

void WNiuqiBox::progressBarAct(float seconds, float target, int) {
    if (!m_pProgress) return;
    float start = m_pProgress->getPercentage();
    if (m_pAniFull) m_pAniFull->setVisible(false);
    // Clamped, so 130 runs to 100 and counts as full, while -5 empties the bar.
    target = std::max(0.0f, std::min(100.0f, target));
    // The earlier run is dropped together with its callback; otherwise that callback would set its
    // old target and clear m_bRunning under the new run.
    m_pProgress->stopAllActions();
    m_pProgress->runAction(engine::Sequence::create(
        engine::ProgressFromTo::create(seconds, start, target), engine::Delay::create(0.1f),
        engine::Callback::create([this, target] {
            // The run ends on its target, whatever rounding the steps left.
            m_pProgress->setPercentage(target);
            onProgressBarActOver();
        })));
    m_bRunning = true;
}

void WNiuqiBox::onNiuqiBarRunning() {
    if (!m_pProgress) return;
    float p = m_pProgress->getPercentage();
    if (m_pLbNiuqi) {
        char t[32];
        std::snprintf(t, sizeof t, "(%d/%d)", static_cast<int>(p / 100 * m_nMax), m_nMax);
        m_pLbNiuqi->setCaption(t);
    }
    if (m_pAniFlag) m_pAniFlag->setPositionX(m_pProgress->getContentSize().width * p / 100);
}

void WNiuqiBox::onProgressBarActOver() {
    // visit stops updating once the flag drops, so the final percentage is written to the label
    // and the flag picture first.
    onNiuqiBarRunning();
    m_bRunning = false;
    bool full = isFull();
    if (m_pAniFull) {
        m_pAniFull->setVisible(full);
        if (auto* a = dynamic_cast<engine::Armature*>(m_pAniFull); a && full) a->play(0);
    }
}

// ---- taps and lists ----------------------------------------------------------------------

void WNiuqiBox::onBtnClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    if (sender == m_pBtnCancel) {
        if (m_pReward) m_pReward->setVisible(false);
    } else if (sender == m_pBar) {
        if (isFull()) {
            showOpenBox(1);
        } else {
            // The last tab made for this room; tabs follow the lists' arrival.
            int tab = 0;
            for (size_t i = 0; i < m_vRooms.size(); ++i)
                if (m_vRooms[i] == m_btRoom) tab = static_cast<int>(i);
            showRewardList(tab);
        }
    } else if (sender == m_pBtnClose) {
        // Hiding does not cancel the callbacks already waiting on the panel; hideOtherBox
        // therefore tests visibility itself.
        if (m_pOpenBox) m_pOpenBox->setVisible(false);
    }
}

bool WNiuqiBox::setReward(const NIUQIREWARD& r) {
    // Both fields are unsigned, so the upper bounds are enough: room 7 with index 14 is the last
    // slot taken, and room 8 is refused. A second entry for the same slot replaces the first.
    if (r.room >= kRooms || r.index >= kEntries) return false;
    m_rewards[r.room][r.index] = r;
    return true;
}

void WNiuqiBox::CreateRewardList(uint8_t room, int count) {
    if (!m_pRewardBack || room >= kRooms) return;
    // Looked up again: the layout dictionary may have been loaded anew since.
    engine::ValueMap* dict = section(section(section(UIConfig::sharedDict(), "CommonBox"), "WNiuqiBox"), "wReward");
    // Clamped because the loop below reads m_rewards[room][i]: a count of 20 builds 15 entries and
    // -1 builds none.
    count = std::max(0, std::min(count, kEntries));
    m_nListCounts[room] = count;
    // 1, 2
    m_vRooms.push_back(room);
    char key[32];
    // Tabs are laid out by arrival, not by room id: the first list made uses cbRoom0 even if it
    // belongs to room 5.
    std::snprintf(key, sizeof key, "cbRoom%d", static_cast<int>(m_vRooms.size()) - 1);
    LCheckBox* tab = placed(LCheckBox::create(this, &WNiuqiBox::onCbTabClick), m_pRewardBack, dict, key);
    if (tab) tab->setChecked(false);
    // Pushed even when null, as the list is below, so that m_vRooms, m_vTabs and m_vLists keep the
    // same length and one index serves them.
    m_vTabs.push_back(tab);
    // 3
    LListView* list = placed(LListView::create(), m_pRewardBack, dict, "list");
    m_vLists.push_back(list);
    if (!list) return;
    // 4
    const int columns = std::max(1, list->getColumnCount());
    LListItem* row = nullptr;
    for (int i = 0; i < count; ++i) {
        // With 3 columns and 5 rewards, rows start at i = 0 and i = 3.
        if (i % columns == 0 || !row) {
            row = LListItem::create();
            if (!row) break;
            list->addChild(row);
        }
        const NIUQIREWARD& r = m_rewards[room][i];
        LWindow* item = LWindow::create();
        if (!item) break;
        item->readFromPlist(dict, "itemBack");
        row->addSubitem(item, i);
        if (LLabelTTF* name = placed(LLabelTTF::create(), item, dict, "lbName")) name->setCaption(r.name.c_str());
        if (LImage* icon = placed(LImage::create(), item, dict, "icon")) icon->loadImage(iconFor(r.kind).c_str());
        if (LLabelTTF* n = placed(LLabelTTF::create(), item, dict, "lbCount")) n->setIntCaption(r.count);
    }
    // 5
    list->resize();
    list->setVisible(false);
}

void WNiuqiBox::showRewardList(int tab) {
    if (!m_pReward) return;
    m_pReward->setVisible(true);
    if (m_vTabs.empty()) return;
    if (tab < 0 || tab >= static_cast<int>(m_vTabs.size())) tab = 0;
    onCbTabClick(m_vTabs[tab], engine::Vec2());
}

void WNiuqiBox::onCbTabClick(LControl* sender, const engine::Vec2&) {
    for (size_t i = 0; i < m_vTabs.size(); ++i) {
        if (!m_vTabs[i]) continue;
        bool on = m_vTabs[i] == sender;
        m_vTabs[i]->setChecked(on);
        if (m_vLists[i]) m_vLists[i]->setVisible(on);
    }
}

// Takes down the lists and tabs so that CreateRewardList starts again at cbRoom0. Stored rewards
// and counts stay; with m_vRooms empty, showOpenBox and showOpenBoxResult refuse the room until
// its list is made again.
void WNiuqiBox::initializeData() {
    m_vRooms.clear();
    for (LListView* list : m_vLists)
        if (list) {
            list->giveUpCreationReference();
            // The back needs no test here: a list or tab that is not null was made after
            // CreateRewardList found it set.
            m_pRewardBack->removeChild(list, true);
        }
    for (LCheckBox* tab : m_vTabs)
        if (tab) {
            tab->giveUpCreationReference();
            m_pRewardBack->removeChild(tab, true);
        }
    m_vLists.clear();
    m_vTabs.clear();
}

// ---- the boxes -------------------------------------------------------------------------------

void WNiuqiBox::getRandIndex(int kept, std::vector<int>& list) {
    // Moves kept to the end and puts the rest before it in random order: {0, 1, 2, 3, 4} with kept
    // 2 may become {3, 0, 4, 1, 2}. showOpenBoxResult relies on the last place for the prize, and
    // showOtherBox on the first four for the rest.
    std::vector<int> others;
    for (int v : list)
        if (v != kept) others.push_back(v);
    list.clear();
    static std::mt19937 rng(std::random_device{}());
    std::shuffle(others.begin(), others.end(), rng);
    list = others;
    list.push_back(kept);
}

// box is a place on the panel, while r.index is the prize's place in the room's list. With 3
// entries listed, a box given index 3 or 4 keeps its icon and count hidden. Callers set room and
// index themselves, because a slot that setReward never filled still holds zeros.
void WNiuqiBox::showBoxContent(int box, const NIUQIREWARD& r, const engine::Color3B& tint) {
    // A box beyond the room's list shows nothing.
    bool listed = r.index < m_nListCounts[m_btRoom < kRooms ? m_btRoom : 0] && r.room == m_btRoom;
    if (LLabelTTF* count = m_pBoxCounts[box]) {
        char t[24];
        std::snprintf(t, sizeof t, "x%d", r.count);
        count->setCaption(t);
        count->setColor(kWhite);
        count->setVisible(listed);
    }
    if (LImage* icon = m_pBoxIcons[box]) {
        icon->loadImage(iconFor(r.kind).c_str());
        icon->setColor(tint);
        icon->setVisible(listed);
    }
}

void WNiuqiBox::showOpenBox(int mode) {
    if (!m_pOpenBox) return;
    if (mode != 1) {
        m_pOpenBox->setVisible(false);
        return;
    }
    // 1
    if (std::find(m_vRooms.begin(), m_vRooms.end(), m_btRoom) == m_vRooms.end() || m_btRoom >= kRooms) return;
    // 2
    m_pOpenBox->setVisible(true);
    if (m_pImgOpenBox) m_pImgOpenBox->setVisible(false);
    // 3
    for (int i = 0; i < 5; ++i) {
        if (!m_pBoxes[i]) continue;
        // Boxes stay locked until waitingForChoose. Movement left from an earlier round is stopped
        // before they go home, or a running MoveTo would drag them away again.
        m_pBoxes[i]->setCanTouch(false);
        m_pBoxes[i]->setColor(kDim);
        m_pBoxes[i]->stopAllActions();
        m_pBoxes[i]->setPosition(m_homes[i]);
    }
    // 4
    if (m_pLbHint) m_pLbHint->setCaption(" ");
    // 5
    std::vector<int> contents{0, 1, 2, 3, 4};
    // This first showing is a preview in random order; the prize itself is placed later by
    // showOpenBoxResult.
    getRandIndex(std::abs(std::rand()) % 5, contents);
    // 6
    for (int k = 0; k < 5; ++k) {
        NIUQIREWARD r = m_rewards[m_btRoom][contents[k]];
        r.index = static_cast<uint8_t>(contents[k]);
        r.room = m_btRoom;
        showBoxContent(k, r, kWhite);
    }
    // 7
    m_pOpenBox->stopAllActions();
    // The stop just above also removes a close still pending from the previous round, which would
    // otherwise hide the new panel.
    m_pOpenBox->runAction(engine::Sequence::create(engine::Delay::create(1.0f),
                                                   engine::Callback::create(this, &WNiuqiBox::hideOtherBox)));
}

void WNiuqiBox::hideOtherBox() {
    // A panel closed in its first second does not shuffle.
    if (!m_pOpenBox || !m_pOpenBox->isVisible()) return;
    for (int i = 0; i < 5; ++i) {
        if (m_pBoxIcons[i]) m_pBoxIcons[i]->setVisible(false);
        if (m_pBoxCounts[i]) m_pBoxCounts[i]->setVisible(false);
    }
    for (int i = 0; i < 5; ++i) {
        if (!m_pBoxes[i]) continue;
        // The callback hangs on the last box alone, so it runs once: after 0.3 + 0.3 + 0.2 seconds
        // of movement and 0.1 more, when the other boxes are home too. Those get an empty delay to
        // fill the sequence's last place.
        engine::FiniteTimeAction* last = i == 4 ? static_cast<engine::FiniteTimeAction*>(engine::Sequence::create(
                                                      engine::Delay::create(0.1f),
                                                      engine::Callback::create(this, &WNiuqiBox::waitingForChoose)))
                                                : static_cast<engine::FiniteTimeAction*>(engine::Delay::create(0));
        // The shuffle is for show: the boxes meet at the home of box 2 and return to their own, so
        // tags and positions still agree.
        m_pBoxes[i]->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, m_homes[2]), engine::Delay::create(0.3f),
                                                        engine::MoveTo::create(0.2f, m_homes[i]), last));
    }
}

void WNiuqiBox::waitingForChoose() {
    for (LButton* box : m_pBoxes)
        if (box) {
            box->setCanTouch(true);
            box->setColor(kWhite);
        }
}

void WNiuqiBox::onCKBoxClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    // Clamped so that m_nChosen can index the five-element arrays directly. The pick decides where
    // the prize appears; which prize it is comes in as the index of showOpenBoxResult.
    m_nChosen = std::max(0, std::min(4, sender->getTag()));
    Packets::CSNiuqi open;
    open.kind = 2;
    NetManager::SendPacket(&open);
    engine::log("请求开宝箱");
}

void WNiuqiBox::showOpenBoxResult(int index) {
    if (!m_pOpenBox) return;
    // A prize this room's list does not hold shows nothing: the panel closes.
    if (m_btRoom >= kRooms || std::find(m_vRooms.begin(), m_vRooms.end(), m_btRoom) == m_vRooms.end() || index < 0 ||
        index >= m_nListCounts[m_btRoom] || index > 4) {
        engine::log("WNiuqiBox: prize %d is not in the list of room %d", index, m_btRoom);
        hideChoosePanel();
        return;
    }
    // 1
    m_vReveal = {0, 1, 2, 3, 4};
    // The prize goes to the end: for index 2, m_vReveal may be {4, 0, 3, 1, 2}. The member
    // outlives this call because showOtherBox needs the first four a second later.
    getRandIndex(index, m_vReveal);
    // 2
    LButton* chosen = m_pBoxes[m_nChosen];
    if (m_pImgOpenBox && chosen) {
        m_pImgOpenBox->setVisible(true);
        float w = m_pImgOpenBox->getContentSize().width, bw = chosen->getContentSize().width;
        // Moves the picture left by half the width difference plus 8: widths 200 and 150 give 25 +
        // 8 = 33.
        m_pImgOpenBox->setPositionX(chosen->getPositionX() - static_cast<int>((w - bw) / 2 + 8));
    }
    // 3
    for (LButton* box : m_pBoxes)
        if (box) {
            box->setCanTouch(false);
            box->setColor(kGrey);
        }
    // 4
    NIUQIREWARD prize = m_rewards[m_btRoom][m_vReveal.back()];
    prize.room = m_btRoom;
    prize.index = static_cast<uint8_t>(m_vReveal.back());
    showBoxContent(m_nChosen, prize, kWhite);
    // 5
    if (m_pLbHint) {
        char t[256];
        std::snprintf(t, sizeof t, "恭喜您获得: %s x%d", prize.name.c_str(), prize.count);
        m_pLbHint->setCaption(t);
    }
    // 6
    if (prize.kind == 0) {
        if (m_pParticles) m_pParticles->restart();
        engine::Audio::getInstance()->playEffect(std::string("sound/") + "goldRain" + ".ogg");
    }
    // 7
    m_pOpenBox->stopAllActions();
    m_pOpenBox->runAction(engine::Sequence::create(engine::Delay::create(1.0f),
                                                   engine::Callback::create(this, &WNiuqiBox::showOtherBox)));
}

void WNiuqiBox::showOtherBox() {
    // i walks the boxes and j the leftover prizes, and j advances when a box is filled. With box 2
    // chosen, boxes 0, 1, 3 and 4 take m_vReveal[0] to m_vReveal[3]; the last element is the prize
    // already on view.
    int j = 0;
    for (int i = 0; i < 5 && j < 4; ++i) {
        if (i == m_nChosen) continue;
        NIUQIREWARD r = m_rewards[m_btRoom][m_vReveal[j]];
        r.room = m_btRoom;
        r.index = static_cast<uint8_t>(m_vReveal[j]);
        showBoxContent(i, r, kGrey);
        ++j;
    }
    m_pOpenBox->runAction(engine::Sequence::create(engine::Delay::create(3.0f),
                                                   engine::Callback::create(this, &WNiuqiBox::hideChoosePanel)));
}

void WNiuqiBox::hideChoosePanel() {
    if (m_pOpenBox) m_pOpenBox->setVisible(false);
}
