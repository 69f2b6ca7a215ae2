/*
 * Builds a window of task rows sorted into tabs, and a popup that shows what a task paid out.
 * showList throws away the tabs and lists, sorts m_vTaskList and passes each task to createItem,
 * which makes tabs on demand and fills one row. A row and its button carry the task id as their
 * tag, and a click finds its task by that id in m_vTaskList before acting on its flag. m_vTabs,
 * m_vTabLists and m_vTabNumbers are parallel, so one index stands for the same tab in all three.
 * readFromPlist must have built the back before rows can be created.
 */
#include "WTask.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CommonLayout.h"
#include "GameApplication.h"
#include "Hall/SceneHall.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "Packets/ItemPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"

namespace {

using namespace layoutparts;

// Distance between neighbouring tabs: the third tab created is moved 2 * 185 = 370 from the
// position its layout entry gives.
constexpr float kTabStep = 185;
constexpr const char* kParticles = "pic/iphone/hall/hallAnimation/qcbeijingxingguang2_1.plist";

// Attaches the control before reading its layout and hands it back, so creation, parenting and
// layout fit in one expression. A failed create gives null, which is why callers test the result
// before using it.
template <class T>
T* placed(T* control, engine::Node* parent, engine::ValueMap* dict, const char* key, int z = 0) {
    if (!control) return nullptr;
    adopt(control, parent, z);
    control->readFromPlist(dict, key);
    return control;
}

// Only web pages open from a task's text: it comes from the server.
bool isWebAddress(const char* link) {
    // The comparison is case-sensitive and looks at the prefix alone: a link whose scheme is in
    // capitals is refused, and so is one with no scheme. The text must be null-terminated.
    return std::strncmp(link, "http://", 7) == 0 || std::strncmp(link, "https://", 8) == 0;
}

// Takes a control out of its parent with the creator's reference it still carries.
void removeControl(engine::Node* parent, engine::Node* child) {
    if (!parent || !child) return;
    // The creator's reference goes first, while the parent still holds the child; after
    // removeChild the pointer may no longer be valid.
    if (auto* control = dynamic_cast<LControl*>(child)) control->giveUpCreationReference();
    parent->removeChild(child, true);
}

} // namespace

WTask::WTask() = default;
WTask::~WTask() = default;

// The window starts hidden and takes its layout from the shared configuration, so a new instance
// is ready for showList but shows nothing until setVisible(true).
bool WTask::init() {
    if (!LWindow::init()) return false;
    LWindow::setVisible(false);
    readFromPlist(section(UIConfig::sharedDict(), "CommonBox"), "WTask");
    return true;
}

engine::ValueMap* WTask::sectionDict() const { return section(section(UIConfig::sharedDict(), "CommonBox"), "WTask"); }

// Builds the fixed controls a single time. The flag is set only once the section is found, so a
// call with a missing section changes nothing and a later call can still do the layout; after
// that, further calls return at once and cannot add a second set of controls.
void WTask::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    if (!s || m_bLaidOut) return;
    m_bLaidOut = true;
    LWindow::readFromPlist(dict, key);
    m_pBack = placed(LWindow::create(), this, s, "wBack");
    m_pBtnClose = placed(LButton::create(this, &WTask::onBtnClick), m_pBack, s, "btnClose");
    placed(LWindow::create(), m_pBack, s, "midBack");
    LWindow* titleBack = placed(LWindow::create(), m_pBack, s, "wTitleBack");
    if (titleBack) placed(LWindow::create(), titleBack, s, "wTitle");

    engine::ValueMap* r = section(s, "wReward");
    // The popup is a child of the window itself, not of m_pBack, and its order of 999 keeps it
    // above the tabs and lists that are added to m_pBack later.
    m_pReward = placed(LWindow::create(), this, s, "wReward", 999);
    if (!m_pReward) return;
    m_pReward->setVisible(false);
    m_pRewardBack = placed(LWindow::create(), m_pReward, r, "wRewardBack");
    placed(LWindow::create(), m_pRewardBack, r, "wRewardTitle");
    m_pBtnOK = placed(LButton::create(this, &WTask::onBtnClick), m_pRewardBack, r, "btnOK");
    m_pBtnCancel = placed(LButton::create(this, &WTask::onBtnClick), m_pRewardBack, r, "btnCancel");
    m_pLbTitle = placed(LLabelTTF::create(), m_pRewardBack, r, "lbTitle");
    m_pLbToBeVip = placed(LLabelTTF::create(), m_pRewardBack, r, "lbToBeVip");
    // The layout position of the OK button is kept because showTaskReward moves the button to the
    // centre for a VIP and needs this x to put it back for others.
    if (m_pBtnOK) m_okPos = m_pBtnOK->getPosition();
    if (r) LPlistReader::readPoint(*r, "ccpCenter", m_ccpCenter);
    engine::ValueMap* qq = section(section(dict, "share"), "QQ");
    m_sShareImage = text(qq, "imgUrl");
    m_sShareTarget = text(qq, "targetUrl");
    m_pParticles = engine::ParticleSystem::create(kParticles);
    if (m_pParticles && m_pRewardBack) {
        m_pRewardBack->addChild(m_pParticles, 200);
        // The particles are a child of the reward back, so the back's position is subtracted to
        // aim them at (480, 320) in the popup's coordinates. With the back at (200, 100) they get
        // (280, 220).
        m_pParticles->setPosition(engine::Vec2(480, 320) - m_pRewardBack->getPosition());
        m_pParticles->stop();
    }
    m_pReward->setVisible(false);
}

void WTask::setVisible(bool on) {
    // The flag is cleared after showList, because createItem can set it again during the rebuild
    // when a task id occurs twice in the list.
    if (on && m_nRebuildOnShow) {
        showList(nullptr);
        m_nRebuildOnShow = 0;
    }
    LWindow::setVisible(on);
}

// Finds or makes the task's tab, then finds or makes its row, so calling it for a task that is
// already listed refreshes the row in place. It does not touch m_vTaskList: the caller has to keep
// the task there too, or the row's button finds nothing to act on.
void WTask::createItem(Packets::TASKINFO task, int rowTag) {
    engine::ValueMap* s = sectionDict();
    engine::ValueMap* list = section(s, "list");
    if (!s || !m_pBack) return;
    // 2
    LListView* view = nullptr;
    // Tabs come in the order their numbers are first met, so the index found here is a place in
    // the row of tabs, not the tab number.
    auto found = std::find(m_vTabNumbers.begin(), m_vTabNumbers.end(), task.tab);
    if (found != m_vTabNumbers.end()) {
        view = m_vTabLists[found - m_vTabNumbers.begin()];
    } else {
        m_vTabNumbers.push_back(task.tab);
        char key[32];
        std::snprintf(key, sizeof key, "cbTask%d", task.tab);
        // A tab the layout does not name looks like the first one, moved along as usual.
        if (!hasDict(s, key)) std::snprintf(key, sizeof key, "cbTask0");
        LCheckBox* tab = placed(LCheckBox::create(this, &WTask::onCbTabClick), m_pBack, s, key);
        if (tab) tab->setPositionX(tab->getPositionX() + (m_vTabNumbers.size() - 1) * kTabStep);
        // Pushed even when null, so the three vectors keep the same length and an index found in
        // m_vTabNumbers stays valid in the other two.
        m_vTabs.push_back(tab);
        view = placed(LListView::create(), m_pBack, s, "list");
        if (view) {
            view->setScrollbarStyle(0);
            // A new tab's list stays hidden until its tab is chosen.
            view->setVisible(false);
        }
        m_vTabLists.push_back(view);
    }
    if (!view) return;
    // 3
    LListItem* row = nullptr;
    // The lookup is limited to this tab's list and stops at the first row with the tag.
    for (engine::Node* child : view->getChildren())
        if (child->getTag() == rowTag) {
            row = dynamic_cast<LListItem*>(child);
            break;
        }
    if (!row) {
        row = LListItem::create();
        if (!row) return;
        view->addChild(row);
        row->setTag(rowTag);
    } else {
        row->clean();
        // The refreshed row keeps its place for now. Flags 3 and 4 belong at the end of the list,
        // so the sorting is left to the rebuild at the next showing.
        if (task.flag == 3 || task.flag == 4) m_nRebuildOnShow = 1;
    }
    // 4
    LWindow* bar = LWindow::create();
    if (!bar) return;
    row->addSubitem(bar, rowTag);
    bar->readFromPlist(list, "wBar");
    LWindow* nameBack = placed(LWindow::create(), bar, list, "nameBack");
    if (LLabelTTF* name = placed(LLabelTTF::create(), nameBack, list, "lbitemname")) name->setCaption(task.name);
    LWindow* timeBack = placed(LWindow::create(), bar, list, "timeBack");
    if (LLabelTTF* reward = placed(LLabelTTF::create(), timeBack, list, "lbTime")) {
        std::string t = std::string("奖励:") + task.reward;
        // An empty VIP reward leaves its part of the caption out altogether.
        if (task.vipReward[0]) t += std::string("   VIP奖励:") + task.vipReward;
        reward->setCaption(t.c_str());
    }
    if (LLabelTTF* details = placed(LLabelTTF::create(), bar, list, "lbDetails")) {
        details->setCanTouch(false);
        details->setCaption(task.description);
    }
    placed(LWindow::create(), bar, list, "iconBack");
    if (LImage* icon = placed(LImage::create(), bar, list, "imgIcon")) {
        char file[64];
        std::snprintf(file, sizeof file, "pic/iphone/common/task%d.png", task.icon);
        icon->loadImage(file);
    }
    // 5
    int number = task.flag;
    // The button's layout entry normally follows the flag. A flag 1 task with an action but no
    // counts has no progress to show and takes entry 5 instead: action 2 with 0 and 0 gives
    // btnAct5, while action 2 with 3 and 10 gives btnAct1 and a progress label.
    if (task.flag == 1 && task.action != 0 && task.data1 == 0 && task.data2 == 0) number = 5;
    char key[32];
    std::snprintf(key, sizeof key, "btnAct%d", number);
    if (hasDict(list, key)) {
        LButton* button = placed(LButton::create(this, &WTask::onBtnActivityClick), bar, list, key);
        if (button) {
            button->setTag(rowTag);
            // Flag 4 has nothing left to do, so its button is only a picture.
            if (task.flag == 4) button->setCanTouch(false);
            if (task.flag == 1 && number != 5) {
                if (LLabelTTF* progress = placed(LLabelTTF::create(), button, list, "lbBtnNum")) {
                    std::string t = getNumW(task.data1, true, true) + "/" + getNumW(task.data2, true, true);
                    progress->setCaption(t.c_str());
                }
            }
        }
    } else {
        engine::log("WTask: no button %s in the layout", key);
    }
    // 6
    view->resize();
}

// Orders the tasks in three passes: flag 2 first, then the rest, then flags 3 and 4. Each pass
// keeps the order the tasks had, so flags 0, 3, 2, 1, 4 become 2, 0, 1, 3, 4. No task is dropped,
// since the three conditions cover every flag exactly once.
void WTask::sortTaskInfo() {
    std::vector<Packets::TASKINFO> sorted;
    sorted.reserve(m_vTaskList.size());
    for (const auto& t : m_vTaskList)
        if (t.flag == 2) sorted.push_back(t);
    for (const auto& t : m_vTaskList)
        if (t.flag != 2 && t.flag != 3 && t.flag != 4) sorted.push_back(t);
    for (const auto& t : m_vTaskList)
        if (t.flag == 3 || t.flag == 4) sorted.push_back(t);
    m_vTaskList.swap(sorted);
}

// Takes the tabs and lists out of the back and empties their vectors. The index of the checked tab
// is saved first, as the check boxes that hold this state are about to go.
void WTask::createAllList() {
    for (size_t i = 0; i < m_vTabs.size(); ++i) {
        LCheckBox* tab = m_vTabs[i];
        if (!tab) continue;
        if (tab->isChecked()) m_nRememberedTab = static_cast<int>(i);
        removeControl(m_pBack, tab);
    }
    m_vTabs.clear();
    for (LListView* view : m_vTabLists)
        if (view) removeControl(m_pBack, view);
    m_vTabLists.clear();
}

// The parameter is not used. The tab numbers must be cleared together with the tabs and lists; a
// number left behind would make createItem look up a list that is gone.
void WTask::showList(LListView*) {
    // 1
    createAllList();
    // 2
    m_vTabNumbers.clear();
    // Sorting comes before the rows are made, because createItem adds new rows and tabs in the
    // order it is called.
    sortTaskInfo();
    // 3
    for (const Packets::TASKINFO& task : m_vTaskList) createItem(task, static_cast<int>(task.taskId));
    // 4
    m_nTabCount = static_cast<int>(m_vTabNumbers.size());
    for (LListView* view : m_vTabLists)
        if (view) view->resize();
    // 5
    if (m_nRememberedTab < static_cast<int>(m_vTabs.size())) onCbTabClick(m_vTabs[m_nRememberedTab], engine::Vec2());
}

// Checks the clicked tab and shows its list while unchecking and hiding the others. showList calls
// it directly to reopen the remembered tab, so it must work without a real click.
void WTask::onCbTabClick(LControl* sender, const engine::Vec2&) {
    for (size_t i = 0; i < m_vTabs.size(); ++i) {
        bool on = m_vTabs[i] == sender;
        if (m_vTabs[i]) m_vTabs[i]->setChecked(on);
        if (m_vTabLists[i]) m_vTabLists[i]->setVisible(on);
    }
}

// Acts on the task whose id is the button's tag. The flag picks the step, and for flag 1 the
// action picks where to send the player. A task no longer in the list is ignored.
void WTask::onBtnActivityClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    const unsigned id = static_cast<unsigned>(sender->getTag());
    auto it = std::find_if(m_vTaskList.begin(), m_vTaskList.end(),
                           [id](const Packets::TASKINFO& t) { return t.taskId == id; });
    if (it == m_vTaskList.end()) return;
    // A copy, so the values stay good even if a call below changes m_vTaskList.
    const Packets::TASKINFO task = *it;
    const uint16_t wireId = static_cast<uint16_t>(task.taskId);
    CommonLayout* layout = CommonLayout::singleton();
    switch (task.flag) {
    case 0: {
        Packets::CSTaskInfo ask;
        ask.taskId = wireId;
        NetManager::SendPacket(&ask);
        break;
    }
    case 1:
        switch (task.action) {
        case 0: {
            Packets::CSTaskInfo ask;
            ask.taskId = wireId;
            NetManager::SendPacket(&ask);
            break;
        }
        case 1:
            if (m_pBtnClose && layout) {
                m_pBtnClose->setQVTag(10);
                layout->QuickPay(m_pBtnClose, engine::Vec2());
            }
            break;
        case 2:
            if (SceneHall* hall = SceneHall::singleton()) hall->onbtnLeaderboardClick(nullptr, engine::Vec2());
            break;
        case 3:
            if (SceneHall* hall = SceneHall::singleton()) hall->onBtnExchangeClicked(nullptr, engine::Vec2());
            break;
        case 4: {
            // The field may be filled to its last byte with no terminator, so it is copied into a
            // buffer one byte longer that always ends in a null.
            char link[sizeof task.link + 1];
            std::memcpy(link, task.link, sizeof task.link);
            link[sizeof task.link] = '\0';
            if (!link[0]) break;
            if (!isWebAddress(link)) {
                engine::log("WTask: a task link that is no web address is not opened");
                break;
            }
            if (GameApplication* app = GameApplication::getInstance()) app->openUrl(link);
            break;
        }
        case 5:
            if (SceneHall* hall = SceneHall::singleton()) hall->onBtnBindClick(m_pBtnClose, engine::Vec2());
            break;
        default:
            break;
        }
        break;
    case 2: {
        engine::log("领奖");
        Packets::CSDelTask claim;
        claim.taskId = wireId;
        NetManager::SendPacket(&claim);
        break;
    }
    case 3:
        engine::log("分享");
        if (layout)
            layout->shareToQQ("鹤翁牛牛!", "完成了任务!", "imageUrl", m_sShareImage.c_str(), m_sShareTarget.c_str());
        break;
    case 4:
        engine::log("已完成");
        break;
    default:
        break;
    }
}

// Drops the task from the data first and then its row. An id that is not listed returns early, and
// a tab left without rows stays until the next showList.
void WTask::delTaskByID(unsigned taskId) {
    auto it = std::find_if(m_vTaskList.begin(), m_vTaskList.end(),
                           [taskId](const Packets::TASKINFO& t) { return t.taskId == taskId; });
    if (it == m_vTaskList.end()) return;
    m_vTaskList.erase(it);
    for (int i = 0; i < m_nTabCount && i < static_cast<int>(m_vTabLists.size()); ++i) {
        LListView* view = m_vTabLists[i];
        if (!view) continue;
        for (engine::Node* child : view->getChildren())
            if (child->getTag() == static_cast<int>(taskId)) {
                removeControl(view, child);
                view->resize();
                // Returning at once matters: the removal has changed the children being looped
                // over, so the loop must not go on.
                return;
            }
    }
}

// Fills and opens the popup. The items of the previous reward are removed first, as the popup is
// reused and they would otherwise pile up under the new ones.
void WTask::showTaskReward(TASKREWARD reward) {
    if (!m_pReward || !m_pRewardBack) return;
    engine::ValueMap* r = section(sectionDict(), "wReward");
    // 1
    if (m_pParticles) m_pParticles->restart();
    engine::Audio::getInstance()->playEffect(std::string("sound/") + "goldRain" + ".ogg");
    // 2
    for (LWindow* item : m_vRewardItems) removeControl(m_pRewardBack, item);
    m_vRewardItems.clear();
    // 3
    if (m_pLbTitle) m_pLbTitle->setCaption("恭喜获得任务奖励");
    // 4
    Player* me = PlayerManager::Myself();
    // No player counts as no VIP. Then both buttons show and m_nGoVip makes OK open the mall; for
    // a VIP only OK remains, centred, and it just closes the popup.
    if (!me || me->getVipLevel() == 0) {
        if (m_pLbToBeVip) m_pLbToBeVip->setCaption("成为VIP可获得更多奖励，现在开通VIP?");
        if (m_pBtnCancel) m_pBtnCancel->setVisible(true);
        if (m_pBtnOK) m_pBtnOK->setPositionX(m_okPos.x);
        m_nGoVip = 1;
    } else {
        if (m_pLbToBeVip) m_pLbToBeVip->setCaption(" ");
        if (m_pBtnCancel) m_pBtnCancel->setVisible(false);
        if (m_pBtnOK) m_pBtnOK->setPositionX(m_ccpCenter.x);
        m_nGoVip = 0;
    }
    // 5
    const int n = std::min<int>(reward.count, TASKREWARD::kMaxItems);
    for (int k = 0; k < n; ++k) {
        LWindow* item = placed(LWindow::create(), m_pRewardBack, r, "itemBack");
        if (!item) break;
        const float w = item->getContentSize().width;
        // The free width is shared equally among the n + 1 gaps around the items. With a back of
        // 600 and two items of 100 the gap is 400 / 3, cut to 133, which puts the items at x 133
        // and 366.
        const int gap = static_cast<int>((m_pRewardBack->getContentSize().width - n * w) / (n + 1));
        item->setPositionX((k + 1) * gap + k * w);
        if (LImage* icon = placed(LImage::create(), item, r, "icon")) {
            engine::Size is = item->getContentSize(), cs = icon->getContentSize();
            icon->setPosition(engine::Vec2((is.width - cs.width) / 2, (is.height - cs.height) / 2));
        }
        if (LLabelTTF* name = placed(LLabelTTF::create(), item, r, "lbName")) name->setCaption(reward.names[k].c_str());
        if (LLabelTTF* count = placed(LLabelTTF::create(), item, r, "lbCount")) count->setIntCaption(reward.counts[k]);
        m_vRewardItems.push_back(item);
    }
    // 6
    m_pReward->setVisible(true);
}

// Serves the window's close button and both popup buttons, told apart by pointer. OK and Cancel
// hide only the popup, so the task window stays open behind it.
void WTask::onBtnClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    if (sender == m_pBtnClose) {
        setVisible(false);
    } else if (sender == m_pBtnOK) {
        if (m_nGoVip == 1)
            if (CommonLayout* layout = CommonLayout::singleton()) layout->onBtnMallCLick(nullptr, engine::Vec2());
        if (m_pReward) m_pReward->setVisible(false);
    } else if (sender == m_pBtnCancel) {
        if (m_pReward) m_pReward->setVisible(false);
    }
}
