// The hundred-player table's banker seat and queue, the history of past rounds and the way out
// of the table.
#include "ScenePlay2.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "Hall/WRoomList.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LWindow.h"
#include "Packets/RoomPackets.h"
#include "Packets/Table100Packets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "PriceText.h"
#include "Shop/PAYSHOPITEM.h"
#include "Shop/QuickPayment.h"
#include "Shop/WBag.h"
#include "StringUtil.h"
#include "Table/TableNet.h"
#include "TimeManager.h"
#include "WBalance.h"
#include "WBetSeat.h"
#include "WEmotion.h"
#include "WMsgBox.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// Text colours of the queue rows. Where several apply in addToBankerList, the first-row colour
// wins over the player's own, and the own colour over the ordinary one.
const engine::Color3B kRowColour(171, 33, 33);
const engine::Color3B kMyRowColour(255, 0, 0);
const engine::Color3B kFirstRowColour(95, 23, 23);

int now() { return TimeManager::singleton()->RunTick(); }

Player* myself() { return PlayerManager::Myself(); }

// Id 0 matches nobody, so an empty banker seat is not taken for the player; without a player
// object the answer is false as well.
bool isMe(int32_t userId) {
    Player* me = myself();
    return me && userId != 0 && me->getUserId() == userId;
}

// The length is bounded by the size of the nickname array, so a name that fills the array without
// a terminator is not read past its end. An empty result means there is no player or no name, and
// callers test for that before they compare.
std::string myNickname() {
    Player* me = myself();
    if (!me) return std::string();
    const char* n = me->getUserInfo().nickname;
    return std::string(n, strnlen(n, sizeof me->getUserInfo().nickname));
}

// Null for a missing row, a missing column or a sub-item that is not a text label, so callers need
// just one check on the result.
LLabelTTF* rowLabel(LListItem* row, int i) { return row ? dynamic_cast<LLabelTTF*>(row->getSubitem(i)) : nullptr; }

// Adds a sub-control to a row; one the row refuses (no column left for it) is let go.
bool addSub(LListItem* row, LControl* control) {
    if (!row || !control) return false;
    row->addSubitem(control, 0);
    // Having a parent is the sign that the row took the control. A refused one has no owner, so
    // its creation reference is given up here and the caller must not use the pointer again.
    if (control->getParent()) return true;
    control->giveUpCreationReference();
    return false;
}

void colourRow(LListItem* row, const engine::Color3B& colour) {
    // The three columns of a queue row are place number, name and gold, in the order
    // addToBankerList adds them.
    for (int i = 0; i < 3; ++i)
        if (LLabelTTF* l = rowLabel(row, i)) l->setColor(colour);
}

WMsgBox* msgBox() {
    CommonLayout* c = CommonLayout::singleton();
    return c ? c->m_pMsgBox : nullptr;
}

// The picture "n.png" of the chosen star, in the writable folder; empty outside the records.
std::string starPicture(const StarChoice& star) {
    if (star.index < 0 || star.index >= static_cast<int>(star.pictures.size())) return std::string();
    char name[32];
    // With pictures {4, 7, 9} and index 2 the name is "9.png". The file may still be absent, which
    // is why showBankerImg tests the load and has a default picture.
    std::snprintf(name, sizeof name, "%d.png", star.pictures[static_cast<size_t>(star.index)]);
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

}  // namespace

// ---- banker panel ----------------------------------------------------------------------------------

void ScenePlay2::updateBankerInfo() {
    if (m_wTableInfo) m_wTableInfo->setVisible(true);
    if (m_lbBankerName) m_lbBankerName->setCaption(m_banker.name.c_str());
    if (m_lbBankerGold) m_lbBankerGold->setCaption(getNumW(m_banker.gold, true, true).c_str());
    int n = m_banker.rounds;
    // Counts above three wrap round into 1..3, so the label keeps its "/3" form: 4 gives 3 % 3 + 1
    // = 1, 6 gives 5 % 3 + 1 = 3, 7 gives 1 again. Values up to 3 are shown as they are.
    if (n > 3) n = (n - 1) % 3 + 1;
    char count[32];
    std::snprintf(count, sizeof count, "%d/3", n);
    if (m_fntBankerCount) m_fntBankerCount->setCaption(count);
    if (m_fntBankerLast) m_fntBankerLast->setCaption(getNumW(m_banker.lastResult, false, false).c_str());
    if (m_fntBankerTotal) m_fntBankerTotal->setCaption(getNumW(m_banker.totalResult, false, false).c_str());
    if (m_lbSelfLast) m_lbSelfLast->setCaption(("上局输赢：" + getNum(m_nMyLastResult, 4)).c_str());
}

// Picks the picture for an empty seat, a star table, a banker already shown or a new banker. The
// face of a new banker is random, so it is drawn once and remembered in m_sBankerPic with the id
// in m_nPicBankerId; without that pair the face would change at every call.
void ScenePlay2::showBankerImg(int sex) {
    if (!m_imgBanker) return;
    m_imgBanker->setVisible(true);
    Player* me = myself();
    const std::string myFace = me ? me->getHeadPath() : std::string();
    bool sizeLikeHead = false;
    if (m_banker.userId == 0) {
        m_imgBanker->loadImage(m_sNoBankerPic.c_str());
        sizeLikeHead = true;
    } else if (m_gameType == 2) {
        const StarChoice& star = starChoice();
        std::string path = starPicture(star);
        // An empty path (no star chosen, or an index outside the list) and a picture that fails to
        // load both end at the star's default picture.
        if (path.empty() || !m_imgBanker->loadImage(path.c_str())) {
            path = star.defaultPicture;
            m_imgBanker->loadImage(path.c_str());
        }
        m_sBankerPic = path;
        m_imgBanker->setStretch(true);
        m_imgBanker->setContentSize(engine::Size(100, 100));
        // Counted from the stored home position and not from the current one, so repeated calls
        // don't push the picture further left.
        m_imgBanker->setPosition(m_bankerPicHome - engine::Vec2(10, 0));
        return;
    } else if (m_banker.userId == m_nPicBankerId) {
        // The same banker as last time keeps the face drawn then. The player's own head is read
        // anew, so a changed head path shows here too.
        m_imgBanker->loadImage(isMe(m_banker.userId) ? myFace.c_str() : m_sBankerPic.c_str());
        return;
    } else {
        std::string picture;
        if (isMe(m_banker.userId)) {
            picture = myFace;
        } else {
            CommonLayout* common = CommonLayout::singleton();
            const int faces = common ? common->faceCount : 0;
            const std::string prefix = common ? common->facePath : std::string();
            const char* kind = sex == 1 ? "girl" : "boy";
            // No faces at all picks face 0.
            int n = faces > 0 ? std::rand() % faces : 0;
            auto face = [&](int k) {
                char name[32];
                std::snprintf(name, sizeof name, "%d.png", k);
                return prefix + kind + name;
            };
            picture = face(n);
            // Another banker should not wear the player's own face, so the next one is taken,
            // wrapping at the end: with 4 faces, 3 becomes 0. With a single face the step leads
            // back to the same picture.
            if (picture == myFace && faces > 0) picture = face((n + 1) % faces);
        }
        m_sBankerPic = picture;
        m_imgBanker->loadImage(picture.c_str());
        // Remembering the id makes the next call for this banker take the branch above instead of
        // drawing a new face.
        m_nPicBankerId = m_banker.userId;
        sizeLikeHead = true;
    }
    if (sizeLikeHead && m_imgHead) {
        m_imgBanker->setStretch(true);
        m_imgBanker->setContentSize(m_imgHead->getContentSize());
    }
}

// ---- the queue -------------------------------------------------------------------------------------

void ScenePlay2::addToBankerList(const char* name, int32_t gold, int32_t index) {
    engine::log("index : %d", index);
    if (!m_lstBanker) return;
    LListItem* row = LListItem::create();
    if (!row) return;
    // The row goes in before the count is read, so the count includes it: the first row is
    // numbered 1 and is recognised below by a count of 1.
    m_lstBanker->addChild(row, 0, index);
    const char* texts[3] = {"", name ? name : "", ""};
    std::string count = std::to_string(m_lstBanker->getCount());
    std::string money = getNumW(gold, true, true);
    texts[0] = count.c_str();
    texts[2] = money.c_str();
    // The order of adding fixes the columns that rowLabel is asked for later: 1 to find a row by
    // name, 2 to rewrite its gold, 0 to renumber it.
    for (int i = 0; i < 3; ++i) addSub(row, LLabelTTF::create(texts[i], "sans", 18));
    // A row carries no user id, so the player's own entry is recognised by nickname. The empty
    // test keeps a missing player from matching an empty name.
    const bool own = name && !myNickname().empty() && myNickname() == name;
    if (own) boOnBankerList(true);
    colourRow(row, m_lstBanker->getCount() == 1 ? kFirstRowColour : own ? kMyRowColour : kRowColour);
    m_lstBanker->resize();
}

// Serves two purposes by the value of gold: -1 takes the rows with this name out of the queue, any
// other value just rewrites their gold. Both ways end with a resize and fresh place numbers.
void ScenePlay2::delOnBankerList(const char* name, int32_t gold) {
    if (!m_lstBanker || !name) return;
    const std::string mine = myNickname();
    // A copy of the child list, because removeChild below changes the list's own container and
    // would upset a loop running over it.
    std::vector<engine::Node*> rows = m_lstBanker->getChildren();
    for (engine::Node* n : rows) {
        auto* row = dynamic_cast<LListItem*>(n);
        LLabelTTF* label = rowLabel(row, 1);
        if (!label || std::strcmp(label->getCaption(), name) != 0) continue;
        if (gold == -1) {
            if (!mine.empty() && mine == name) boOnBankerList(false);
            // The extra reference keeps the row alive once the list has let go of it, so that
            // giveUpCreationReference still works on a living object. The release must come last.
            row->retain();
            m_lstBanker->removeChild(row);
            row->giveUpCreationReference();
            row->release();
        }
    }
    if (gold != -1) setBankerListGold(name, gold);
    // The removed row may have been the head of the queue, so whichever row is first now gets the
    // first-row colour.
    if (gold == -1 && m_lstBanker->getCount() > 0)
        colourRow(dynamic_cast<LListItem*>(m_lstBanker->getChildren().front()), kFirstRowColour);
    m_lstBanker->resize();
    const auto& left = m_lstBanker->getChildren();
    // Places are counted afresh from 1: when the second of three rows leaves, the former number 3
    // becomes 2.
    for (size_t i = 0; i < left.size(); ++i)
        if (LLabelTTF* number = rowLabel(dynamic_cast<LListItem*>(left[i]), 0))
            number->setCaption(std::to_string(i + 1).c_str());
}

// Rewrites the gold of each row with this name and does not stop at the first match. A name that
// is not queued changes nothing.
void ScenePlay2::setBankerListGold(const char* name, int32_t gold) {
    if (!m_lstBanker || !name) return;
    for (engine::Node* n : m_lstBanker->getChildren()) {
        auto* row = dynamic_cast<LListItem*>(n);
        LLabelTTF* label = rowLabel(row, 1);
        if (!label || std::strcmp(label->getCaption(), name) != 0) continue;
        if (LLabelTTF* money = rowLabel(row, 2)) money->setCaption(getNumW(gold, true, true).c_str());
    }
}

// Keeps the queue flag and the two window buttons in step, showing one button and hiding the
// other. The flag is what appBankerContrl and onBtnReturnRoomClick go by.
void ScenePlay2::boOnBankerList(bool on) {
    m_nOnBankerList = on ? 1 : 0;
    if (LButton* off = getButton("btnwoffbanker")) off->setVisible(on);
    if (LButton* app = getButton("btnwappbanker")) app->setVisible(!on);
}

void ScenePlay2::onWAppBankerClick(LControl* sender, const engine::Vec2&) {
    if (!m_wAppBanker) return;
    if (sender && sender == getButton("btnclose")) {
        m_wAppBanker->setVisible(false);
        return;
    }
    // A sender other than the close button toggles the window. Opening it hides the pay hint, so
    // the two are not up together after this click.
    m_wAppBanker->setVisible(!m_wAppBanker->isVisible());
    if (m_wAppBanker->isVisible() && m_wPayHint) m_wPayHint->setVisible(false);
}

// Sends the wish to join or leave the queue and does not touch m_nOnBankerList. That flag follows
// when addToBankerList or delOnBankerList handles the player's row.
void ScenePlay2::onBtnAppBankerClick(LControl* sender, const engine::Vec2&) {
    m_nHintTick = now();
    if (sender && sender == getButton("btnappbanker")) {
        Packets::CSRobBanker rob;
        rob.apply = 1;
        TableNet::send(&rob, true);
    } else if (sender && sender == getButton("btnoffbanker")) {
        Packets::CSRobBanker rob;
        rob.apply = 0;
        TableNet::send(&rob, true);
        // The box has to be unticked as well, otherwise appBankerContrl would apply again as soon
        // as the player is off the queue.
        if (m_chkAutoBanker) m_chkAutoBanker->setChecked(false);
    } else if (sender && sender == m_chkAutoBanker) {
        if (!m_chkAutoBanker->isChecked()) {
            engine::log("取消申请上庄");
            // Forgetting the open request lets a later tick of the box send a new one at once.
            m_bRobPending = false;
        }
    }
}

void ScenePlay2::onRobBankerAnswer(unsigned code) {
    // Any answer, good or bad, ends the wait and lets appBankerContrl send again. Just the four
    // codes tested below also switch automatic applying off.
    m_bRobPending = false;
    if (code != 6 && code != 8 && code != 9 && code != 10) return;
    // A refusal would come back at every retry: the player ticks the box again when he likes.
    if (m_chkAutoBanker && m_chkAutoBanker->isChecked()) {
        m_chkAutoBanker->setChecked(false);
        engine::log("取消申请上庄: refused with code %u", code);
    }
}

// Sets the four apply and leave buttons from two facts, whether the player is banker and whether
// he is queued, and applies for him while the auto box is ticked. If one of the buttons is missing
// nothing is done, the automatic request included.
void ScenePlay2::appBankerContrl() {
    LButton* app = getButton("btnappbanker");
    LButton* wapp = getButton("btnwappbanker");
    LButton* off = getButton("btnoffbanker");
    LButton* woff = getButton("btnwoffbanker");
    if (!app || !wapp || !off || !woff) return;
    const bool typeOne = m_gameType == 1;
    const bool banker = isMe(m_banker.userId);
    if (banker && !m_nOnBankerList) {
        // A sitting banker can step down only while the table is idle or settling. In the other
        // states the apply button is shown but disabled.
        if (m_tableState == tsIdle || m_tableState == tsBalance) {
            app->setVisible(false);
            wapp->setVisible(false);
            off->setVisible(true);
            off->setEnabled(true);
            woff->setVisible(true);
            woff->setEnabled(typeOne);
        } else {
            app->setVisible(true);
            app->setEnabled(false);
            wapp->setVisible(true);
            off->setVisible(false);
            woff->setVisible(true);
        }
    } else if (m_nOnBankerList) {
        app->setVisible(false);
        wapp->setVisible(false);
        off->setVisible(true);
        off->setEnabled(true);
        woff->setVisible(true);
        woff->setEnabled(true);
    } else {
        app->setVisible(true);
        app->setEnabled(true);
        wapp->setVisible(true);
        wapp->setEnabled(typeOne);
        off->setVisible(false);
        woff->setVisible(false);
        if (m_chkAutoBanker && m_chkAutoBanker->isChecked()) {
            Player* me = myself();
            // Too little gold gives a hint instead of a request, so the server is not asked for a
            // seat the player cannot take. The box stays ticked, and applying starts by itself
            // once his gold reaches the minimum.
            if (me && me->getUserInfo().gold < m_nBankerMinGold) {
                // Written once per minimum: this runs every frame.
                if (m_lbBankerTotal && m_nShortHintFor != m_nBankerMinGold) {
                    m_nShortHintFor = m_nBankerMinGold;
                    std::string hint = "金币不足 " + getNum(m_nBankerMinGold, 4) + " ! 不能上庄！";
                    m_lbBankerTotal->setCaption(hint.c_str());
                    // Centres the hint in a width of 587, after the caption is set because the
                    // width depends on the text: 187 wide gives x = 200.
                    m_lbBankerTotal->setPosition(engine::Vec2((587 - m_lbBankerTotal->getContentSize().width) / 2,
                                                              m_lbBankerTotal->getPosition().y));
                }
            } else if (me && !m_bRobPending) {
                // One request until the server answers.
                m_bRobPending = true;
                // Goes through the click handler with the apply button as sender, since the
                // handler chooses its action by comparing that pointer.
                onBtnAppBankerClick(app, engine::Vec2());
            }
        }
    }
    if (m_imgAutoBanker) m_imgAutoBanker->setVisible(false);
}

// ---- history ----------------------------------------------------------------------------------------

void ScenePlay2::addToHistoryList() {
    uint32_t entry = 0;
    bool anyWon = false;
    for (int a = 0; a < kAreas; ++a) {
        const bool won = m_roundCards[30 + a] == 1;
        anyWon = anyWon || won;
        // Area 0 with value 9 and a win gives 0x29, shifted by 6 to 0xA40. A lost hand of the same
        // value would give 0x240.
        entry |= ((m_roundCards[26 + a] & 0x1Fu) | (won ? 0x20u : 0u)) << (6 * (a + 1));
    }
    // The banker's hand is marked as won only when no area won; a single winning area is enough to
    // show it as lost.
    entry |= (m_roundCards[25] & 0x1Fu) | (anyWon ? 0u : 0x20u);
    // Makes room before the new entry is added, dropping the oldest, so the history holds at most
    // kHistoryMax rounds.
    if (m_vHistory.size() > static_cast<size_t>(kHistoryMax - 1)) m_vHistory.erase(m_vHistory.begin());
    m_vHistory.push_back(entry);
    updateHistoryList();
}

// Builds the whole list anew from m_vHistory, oldest first, and leaves it scrolled to the newest
// round, which alone has the yellow background.
void ScenePlay2::updateHistoryList() {
    if (!m_lstHistory) return;
    m_lstHistory->clean();
    const int columns = m_lstHistory->getColumnCount();
    for (size_t i = 0; i < m_vHistory.size(); ++i) {
        const bool newest = i + 1 == m_vHistory.size();
        LListItem* item = LListItem::create(newest ? "pic/iphone/game/yellowback.png" : nullptr);
        if (!item) continue;
        m_lstHistory->addChild(item);
        for (int j = 0; j < kHands; ++j) {
            const uint32_t group = (m_vHistory[i] >> (6 * j)) & 0x3Fu;
            const uint32_t b = group & 0x0Fu;
            char label[8];
            // One character per hand: 0 to 9 as digits, 10 to 15 as letters, so 12 becomes 'C'.
            if (b <= 9)
                std::snprintf(label, sizeof label, "%u", b);
            else
                std::snprintf(label, sizeof label, "%c", static_cast<char>('A' + (b - 10)));
            LLabelBMFont* font = LLabelBMFont::create(label, ((group & 0x20u) ? m_sWinFont : m_sLostFont).c_str(), 0);
            if (!addSub(item, font)) continue;
            // Hands are placed from the top down, the banker's highest: with five columns hand 0
            // is at 4 * 48 + 8 = 200 and hand 4 at 8.
            font->setPosition(engine::Vec2(font->getPosition().x, static_cast<float>((columns - 1 - j) * 48 + 8)));
        }
    }
    const float item = m_lstHistory->getItemHeight();
    // The list runs sideways, so the item height is measured against the content width. 20 rounds
    // of 50 in a width of 600 give a position of 400, where the last round touches the edge.
    m_lstHistory->setScrollPos(static_cast<float>(m_vHistory.size()) * item - m_lstHistory->getContentSize().width);
    m_lstHistory->resize();
    if (LButton* right = getButton("btnright")) right->setEnabled(false);
}

// Moves by six rounds and keeps the position between 0 and total - visible. The lower bound is
// applied last, so a history shorter than the window ends at 0. With 20 items of 50 and a width of
// 600, going right from 200 gives 500, cut to 400.
void ScenePlay2::onBtnPageHistoryClick(LControl* sender, const engine::Vec2&) {
    if (!m_lstHistory) return;
    const float item = m_lstHistory->getItemHeight();
    const float page = 6 * item;
    const float total = static_cast<float>(m_lstHistory->getCount()) * item;
    const float visible = m_lstHistory->getContentSize().width;
    float pos = m_lstHistory->getScrollPos();
    if (sender && sender == getButton("btnleft")) {
        pos -= page;
        if (pos > total - visible) {
            pos = total - visible;
            engine::log("1");
        }
        if (pos < 0) {
            pos = 0;
            engine::log("2");
        }
    } else if (sender && sender == getButton("btnright")) {
        pos += page;
        if (pos > total - visible) pos = total - visible;
        if (pos < 0) pos = 0;
    } else {
        return;
    }
    m_lstHistory->setScrollPos(pos);
    m_lstHistory->resize();
}

void ScenePlay2::btnHisControl() {
    if (!m_lstHistory) return;
    const float item = m_lstHistory->getItemHeight();
    const float total = static_cast<float>(m_lstHistory->getCount()) * item;
    const float visible = m_lstHistory->getContentSize().width;
    const float pos = m_lstHistory->getScrollPos();
    // An exact float comparison. It relies on the end position having been stored from this same
    // expression, as updateHistoryList and the paging handler do.
    if (LButton* right = getButton("btnright")) right->setEnabled(pos != total - visible);
    if (LButton* left = getButton("btnleft")) left->setEnabled(pos != 0);
}

// Shared by the two pay hint buttons and the history button: a sender that is neither of the first
// two toggles the history window.
void ScenePlay2::onBtnTrendClick(LControl* sender, const engine::Vec2&) {
    if (sender && sender == getButton("btnPay")) {
        if (m_wPayHint) m_wPayHint->setVisible(false);
        if (CommonLayout* c = CommonLayout::singleton()) c->onBtnMallCLick(nullptr, engine::Vec2());
        return;
    }
    if (sender && sender == getButton("btnPayLater")) {
        if (m_wPayHint) m_wPayHint->setVisible(false);
        return;
    }
    if (m_wHistory) m_wHistory->setVisible(!m_wHistory->isVisible());
}

// ---- leaving ------------------------------------------------------------------------------------------

int ScenePlay2::canLeavePlay() {
    engine::log("canLeavePlay---");
    Player* me = myself();
    if (!me || me->m_btPlaying == 0) return 1;
    if (isMe(m_banker.userId)) return 0;
    for (WBetSeat* s : m_betSeat)
        if (s->MyBetGold() != 0) return 0;
    engine::log("可以换桌");
    return 1;
}

void ScenePlay2::onBtnReturnRoomClick(LControl*, const engine::Vec2&) {
    WMsgBox* box = msgBox();
    if (canLeavePlay()) {
        if (m_nOnBankerList) {
            // A queued player is asked first, and nothing is sent yet. The answer arrives in
            // onReturnRoomMsgResult.
            if (box) box->showMsg("正在等待上庄!  确定离开房间吗？", true, true, this, &ScenePlay2::onReturnRoomMsgResult);
            return;
        }
        Packets::CSLeaveTable leave;
        TableNet::send(&leave, true);
        return;
    }
    if (box) box->showMsg("您当前正处于游戏中，请等待当局游戏结束再换桌", true, false);
}

void ScenePlay2::onReturnRoomMsgResult(LControl* sender) {
    WMsgBox* box = dynamic_cast<WMsgBox*>(sender);
    if (!box || box->getModalResult() != 1) return;
    // Clearing the flag makes the second pass skip the question and send the request. canLeavePlay
    // is asked again there, so a round joined while the box was open still holds the player.
    m_nOnBankerList = 0;
    onBtnReturnRoomClick(nullptr, engine::Vec2());
}

// Each press closes one thing, in the order bag, emotion window, balance window. Only when none of
// them is open does the key mean leaving the table.
void ScenePlay2::onKeypadBackClicked(LUIManager*) {
    CommonLayout* c = CommonLayout::singleton();
    LWindow* bag = c ? c->m_pBag : nullptr;
    LWindow* emotion = c ? c->m_pEmotion : nullptr;
    if (bag && bag->isVisible()) {
        bag->setVisible(false);
    } else if (emotion && emotion->isVisible()) {
        emotion->setVisible(false);
    } else if (m_pBalance && m_pBalance->isVisible()) {
        // The balance window is closed through its own return handler rather than just hidden, so
        // whatever that handler does also happens for the key.
        m_pBalance->onBtnReturnClick(nullptr, engine::Vec2());
    } else {
        onBtnReturnRoomClick(nullptr, engine::Vec2());
    }
}

void ScenePlay2::quickBuyGold(LControl*, const engine::Vec2&) {
    CommonLayout* common = CommonLayout::singleton();
    SceneHall* hall = SceneHall::singleton();
    WRoomList* list = hall ? hall->getRoomList() : nullptr;
    // Without a hall or a room list the goods are asked for with -1 in place of a room id.
    const int need = list ? list->m_nRoomId : -1;
    bool confirm = false;  // the offer is shown whatever it says
    PAYSHOPITEM goods;
    // When no fitting offer is found the mall opens instead, so the button leads somewhere in
    // either case.
    if (!QuickPayment::singleton()->selQuickPayGoods(3, &confirm, need, &goods, false)) {
        if (common) common->onBtnMallCLick(nullptr, engine::Vec2());
        return;
    }
    long long amount = goods.gold;
    std::string unit = common ? common->goldName : std::string("金币");
    // The text names gold unless the offer has none and has diamonds: 0 gold and 60 diamonds reads
    // as 60 with the diamond unit.
    if (goods.gold == 0 && goods.diamond != 0) {
        amount = goods.diamond;
        unit = "钻石";
    }
    std::string text = "现在充<C=$0000FF>" + yuanText(goods.price) + "元</>马上获得<C=$0000FF>" +
                       std::to_string(amount) + unit + "</>，然后再进去杀他们个片甲不留吧。";
    WMsgBox* box = msgBox();
    // The answer goes to the common layout and not to this scene, so without that layout no box is
    // opened.
    if (box && common) box->showMsg(text, true, true, common, &CommonLayout::doChooseQuickPay);
}
