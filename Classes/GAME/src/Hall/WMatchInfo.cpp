/*
 * Shows one tournament: its match rooms, entry fees, prizes, start time and a running countdown,
 * and sends the request to sign up or to enter. showMatchInfo notes the tournament, asks the
 * server for its rooms and raises a flag; the next visit loads the layout if needed and fills in
 * the details. The server's room records arrive through showMatchRoomList, which rebuilds the rows
 * and fills the details again. A row's tag is its index into m_vMatchRooms, which ties a touch to
 * its record. showMatchRoomInfo stores the shown start time and state, and the countdown works
 * from these two until the next fill.
 */
#include "WMatchInfo.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "CommonLayout.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LUIManager.h"
#include "LayoutParts.h"
#include "SceneManager.h"
#include "GameScene.h"
#include "NetManager.h"
#include "Packets/RoomPackets.h"
#include "RoomEntryWait.h"
#include "Shop/WBag.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WMatchList.h"
#include "WRoomDesc.h"

using namespace layoutparts;

namespace {

// Start times are already counted on the UTC+8 clock, while the current time is plain UTC. These 8
// * 3600 seconds are therefore added to the current time alone before the two are compared.
constexpr long long kUtc8 = 28800;
constexpr long long kDay = 86400;

uint32_t runTick() { return static_cast<uint32_t>(TimeManager::singleton()->RunTick()); }
long long nowUtc() { return TimeManager::singleton()->GetANSITime(); }


// The cell width of a list: its column 1, or column 0 (the list's width) with fewer columns.
float cellWidth(LListView* list) {
    if (list->getColumnCount() >= 2) return static_cast<float>(list->getColumn(1)->Width);
    if (list->getColumnCount() == 1) return static_cast<float>(list->getColumn(0)->Width);
    return list->getContentSize().width;
}

// The check box in column 0 of a row, or null when the row is out of range or holds something else
// there.
LCheckBox* rowBox(LListView* list, int row) {
    if (row < 0 || row >= list->getCount()) return nullptr;
    auto* item = dynamic_cast<LListItem*>(list->getChildren()[static_cast<size_t>(row)]);
    return item ? dynamic_cast<LCheckBox*>(item->getSubitem(0)) : nullptr;
}

} // namespace

WMatchInfo::~WMatchInfo() = default;

// Makes the controls and fixes who is whose parent; the layout itself waits for loadUI. Controls
// under m_pBox9Right or m_pBox9Left move and hide with that box.
bool WMatchInfo::init() {
    if (!LWindow::init()) return false;
    setFitScreen(true);
    m_pBgTop = adopt(LImage::create(), this);
    m_pBgDown = adopt(LImage::create(), this);
    m_pBox9Left = adopt(LWindow::create(), this);
    m_pBox9Right = adopt(LWindow::create(), this);
    m_pBox9JL = adopt(LWindow::create(), m_pBox9Right);
    m_pBgRight = adopt(LWindow::create(), m_pBox9Right);
    m_pBgRightTitle = adopt(LImage::create(), m_pBox9Right);
    m_pBgLeftTitle = adopt(LImage::create(), m_pBox9Left);
    m_pBtnClose = adopt(LButton::create(this, &WMatchInfo::onBtnCloseClick), this);
    m_pChkEnterfor = adopt(LCheckBox::create(this, &WMatchInfo::onBtnEnterforClick), m_pBox9Right);
    m_pLbPlayers = adopt(LLabelTTF::create(), m_pBox9Right);
    m_pLbMatchState = adopt(LLabelTTF::create(), m_pBox9Right);
    m_pLbMatchDownTime = adopt(LLabelTTF::create(), m_pBox9Right);
    m_pLbMatchTime = adopt(LLabelTTF::create(), m_pBox9Right);
    m_pLbMatchName = adopt(LLabelTTF::create(), m_pBgRightTitle);
    m_pListJL = adopt(LListView::create(), m_pBox9Right);
    m_pListJL->setScrollbarStyle(SCROLLBAR_NONE);
    m_pLvMatchRooms = adopt(LListView::create(), m_pBox9Left);
    m_pLvMatchRooms->setQVTag(kRoomListTag);
    m_pLbFee = adopt(LImage::create(), m_pBox9Right);
    m_pLvMatchFee = adopt(LListView::create(), m_pLbFee);
    m_pLvMatchFee->setScrollOrientation(SCROLL_HORIZONTAL);
    // -1 stands for no room chosen; the details then come from the tournament's own record.
    m_pLvMatchRooms->setItemIndex(-1);
    // Calls the base class directly, so the window starts hidden without passing through this
    // object's own setVisible.
    LWindow::setVisible(false);
    return true;
}

// May run again on a loaded window. Without the section nothing changes.
void WMatchInfo::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    m_pBgTop->readFromPlist(s, "bgtop");
    m_pBgDown->readFromPlist(s, "bgdown");
    m_pBox9Left->readFromPlist(s, "box9left");
    m_pBox9Right->readFromPlist(s, "box9right");
    m_pBox9JL->readFromPlist(s, "box9JL");
    m_pBgRight->readFromPlist(s, "bgright");
    m_pBgRightTitle->readFromPlist(s, "bgrighttitle");
    m_pBgLeftTitle->readFromPlist(s, "bgleftttitle");
    m_pBtnClose->readFromPlist(s, "btnClose");
    m_pChkEnterfor->readFromPlist(s, "chkEnterfor");
    m_pLbPlayers->readFromPlist(s, "lbPlayers");
    m_pLbMatchState->readFromPlist(s, "lbMatchState");
    m_pLbMatchDownTime->readFromPlist(s, "lbMatchDownTime");
    m_pLbMatchTime->readFromPlist(s, "lbMatchTime");
    m_pLbMatchName->readFromPlist(s, "lbMatchName");
    m_pLvMatchFee->readFromPlist(s, "lvMatchFee");
    m_pLvMatchRooms->readFromPlist(s, "lvMatchRooms");
    // These four names are kept because rows are made later, each time a list is filled. Rows
    // already standing keep their pictures until then.
    m_sFileCheck = text(s, "listCheckfile");
    m_sFileUncheck = text(s, "listUncheckfile");
    m_sRoomCheck = text(s, "listCheckroom");
    m_sRoomUncheck = text(s, "listUncheckroom");
    m_pLbFee->readFromPlist(s, "lbFee");
    engine::Vec2 type;
    // An absent or unreadable point leaves the former position in force.
    if (!text(s, "ccpType").empty() && LPlistReader::readPoint(*s, "ccpType", type)) m_ccpType = type;
    m_pListJL->readFromPlist(s, "listJL");
    // A copy of the section, since the prize rows and the fee labels are laid out from it long
    // after this call.
    if (engine::ValueMap* rows = section(s, "listJL")) m_rowLayout = *rows;
}

void WMatchInfo::loadUI() {
    if (m_bLoaded) return;
    // Set before the lookup, so the layout is looked for once however often this is called. Both
    // the room list and the first visit call it, as either can come first.
    m_bLoaded = true;
    if (engine::ValueMap* box = section(UIConfig::sharedDict(), "CommonBox")) readFromPlist(box, "wMatchInfo");
}

int WMatchInfo::selectedRoom() const { return m_pLvMatchRooms->itemIndex(); }

std::string WMatchInfo::rowText(LListView* list, int row) {
    if (!list || row < 0 || row >= list->getCount()) return std::string();
    auto* item = dynamic_cast<LListItem*>(list->getChildren()[static_cast<size_t>(row)]);
    if (!item) return std::string();
    // The first label in columns 0 to 2 gives the text, so a check box in column 0 is passed over.
    // A row without a label gives an empty string.
    for (int i = 0; i < 3; ++i)
        if (auto* label = dynamic_cast<LLabelTTF*>(item->getSubitem(i)))
            return label->getCaption() ? label->getCaption() : "";
    return std::string();
}

// Makes the check boxes of a list act as radio buttons. A row number that matches none clears them
// all.
void WMatchInfo::selectOnly(LListView* list, int row) {
    for (int i = 0; i < list->getCount(); ++i)
        if (LCheckBox* box = rowBox(list, i)) box->setChecked(i == row);
}

// ---- opening ---------------------------------------------------------------------------------

void WMatchInfo::showMatchInfo(uint16_t m, bool reset) {
    // Rooms of another tournament must not stay in sight, or be entered, while the answer for this
    // one is on its way.
    if (m != m_nShownMatchId) {
        m_vMatchRooms.clear();
        m_pLvMatchRooms->clean();
    }
    // The choice survives only a reopening of the same tournament without reset, and only while
    // its row still exists. The old id is needed here, so m_nShownMatchId is replaced afterwards.
    if (m_pLvMatchRooms->itemIndex() >= m_pLvMatchRooms->getCount() || m != m_nShownMatchId || reset)
        m_pLvMatchRooms->setItemIndex(-1);
    m_nShownMatchId = m;
    Packets::CSMatchRoomList ask;
    ask.matchId = m;
    NetManager::SendPacket(&ask);
    // The details are filled by the next visit, so the window can open before the server has
    // answered.
    m_btPendingShow = 1;
    if (!isVisible()) {
        // Prizes are dealt with only when the window was hidden. Lines already known are shown at
        // once; otherwise they are requested.
        if (const std::vector<std::string>* lines = WMatchList::shared()->getMatchPrize(m)) {
            showMatchPrize(*lines);
        } else {
            Packets::CSMatchPrize prize;
            prize.matchId = m;
            NetManager::SendPacket(&prize);
        }
    }
    // A window no manager of the running scene holds would never be drawn.
    if (GameScene* scene = SceneManager::scene())
        if (LUIManager* manager = scene->getUIManager())
            if (!manager->hasControl(this)) manager->addControl(this);
    // Needed for the pending fill as well: visit returns early while the window is hidden.
    setVisible(true);
}

void WMatchInfo::doShowMatchInfo(uint16_t) {
    // Lowered first, so one request leads to one fill, even when the fill ends by hiding the
    // window.
    m_btPendingShow = 0;
    loadUI();
    showMatchRoomInfo();
}

void WMatchInfo::visit() {
    if (!isVisible()) return;
    uint32_t now = runTick();
    // Unsigned subtraction stays right when the 32-bit tick wraps: from 4294967000 to 704 it gives
    // 1000, which passes the test.
    if (now - m_nCountdownTick > 999) {
        m_nCountdownTick = now;
        updateMatchState();
    }
    // Done before LWindow::visit, so the filled details are drawn in this same frame.
    if (m_btPendingShow) doShowMatchInfo(static_cast<uint16_t>(m_nShownMatchId));
    LWindow::visit();
}

// ---- match rooms ------------------------------------------------------------------------------

void WMatchInfo::showMatchRoomList(int n, const Packets::MATCHROOMINFO* records) {
    loadUI();
    // Read before the list is cleaned. It is a row number and not a room id, so after a refresh
    // the same row is chosen even if another room now stands there.
    int remembered = m_pLvMatchRooms->itemIndex();
    m_pLvMatchRooms->clean();
    m_vMatchRooms.clear();
    if (n <= 0 || !records) {
        n = 0;
        // A plain text row with no check box and no tag. m_vMatchRooms is empty at this point, so
        // the row can never be taken for a room.
        LListItem* row = LListItem::create();
        m_pLvMatchRooms->addChild(row);
        LLabelTTF* label = LLabelTTF::create("当前无开赛场次", "sans", 18);
        row->addChild(label);
        label->setPosition(engine::Vec2(0, (m_pLvMatchRooms->getItemHeight() - label->getContentSize().height) / 2));
    } else {
        const engine::Size cell(cellWidth(m_pLvMatchRooms), m_pLvMatchRooms->getItemHeight());
        // The records are walked backwards: of three, record 2 becomes row 0 and record 0 becomes
        // row 2.
        for (int i = n - 1; i >= 0; --i) {
            const Packets::MATCHROOMINFO r = records[i];
            m_vMatchRooms.push_back(r);
            // Row number and index in m_vMatchRooms are equal. The box and both labels carry it as
            // their tag, so a touch on any of them names the same room.
            const int index = static_cast<int>(m_vMatchRooms.size()) - 1;
            char caption[64];
            if (r.state == 1) {
                std::snprintf(caption, sizeof caption, "              报名当前场比赛");
            } else {
                // The remainder is the time of day on the UTC+8 clock, with no further shift:
                // 52200 gives 14:30.
                uint32_t day = r.startTime % kDay;
                std::snprintf(caption, sizeof caption, "             %.2u:%.2u", day / 3600, day / 60 % 60);
            }
            LListItem* row = LListItem::create();
            m_pLvMatchRooms->addChild(row);
            LCheckBox* box = LCheckBox::create(this, &WMatchInfo::onMatchRoomSelected);
            box->setUpFileName(m_sRoomUncheck.c_str());
            box->setDownFileName(m_sRoomCheck.c_str());
            row->addSubitem(box, 0);
            box->setTag(index);
            LLabelTTF* label = LLabelTTF::create(caption, "sans", 18);
            // The label takes touches too, so tapping the words chooses the room just as the box
            // does.
            label->setCanTouch(true);
            label->setOnTouches(this, nullptr, nullptr, &WMatchInfo::onMatchRoomSelected);
            label->setContentSize(cell);
            row->addSubitem(label, 1);
            label->setTag(index);
            if (r.state == 1) {
                label->setColor(engine::Color3B(98, 249, 105));
            } else {
                const char* word = r.state == 2 ? "进行中" : r.state == 3 ? "已结束" : "准备中";
                LLabelTTF* type = LLabelTTF::create(word, "sans", 18);
                type->setCanTouch(true);
                type->setOnTouches(this, nullptr, nullptr, &WMatchInfo::onMatchRoomSelected);
                type->setPosition(m_ccpType);
                type->setTag(index);
                label->addChild(type);
            }
        }
        // With rooms present there is always a choice; row 0 is taken when none was made or the
        // old one is out of range.
        if (remembered < 0 || remembered >= n) remembered = 0;
    }
    // With n at 0 no index passes, so an empty list ends up with -1.
    if (remembered < 0 || remembered >= n) remembered = -1;
    // Must come before showMatchRoomInfo, which reads the chosen row from the list.
    m_pLvMatchRooms->setItemIndex(remembered);
    m_pLvMatchRooms->resize();
    showMatchRoomInfo();
    CommonLayout* l = CommonLayout::singleton();
    if (l && UIConfig::singeton()->functionPrompt && l->m_pFunctionPrompt) l->showPrompt(5, n > 0 ? 0 : kRoomListTag);
}

// ---- details -------------------------------------------------------------------------------

std::string WMatchInfo::startTimeText(uint32_t start, long long now) {
    // Days are compared on the UTC+8 calendar. At 20:00 UTC on day 100 the sum falls at 04:00 on
    // day 101, so a start on day 101 counts as today.
    long long today = (now + kUtc8) / kDay;
    long long day = start / kDay;
    time_t t = static_cast<time_t>(start);
    tm parts{};
    // gmtime_r, because start already includes the eight hours; a local conversion could shift it
    // again.
    gmtime_r(&t, &parts);
    char text[64];
    // The two days on either side of today get a word; any other day is written as month and day.
    const char* word = day == today ? "今天" : day == today + 1 ? "明天" : day == today + 2 ? "后天"
                     : day + 1 == today ? "昨天" : day + 2 == today ? "前天" : nullptr;
    if (word)
        std::snprintf(text, sizeof text, "比赛时间:%s %.2d:%.2d", word, parts.tm_hour, parts.tm_min);
    else
        std::snprintf(text, sizeof text, "比赛时间:%.2d-%.2d %.2d:%.2d", parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                      parts.tm_min);
    return text;
}

// Counts down to the start, or counts up from it once the match is running or over.
std::string WMatchInfo::countdownText(uint32_t start, int state, long long now) {
    long long s = static_cast<long long>(start) - (now + kUtc8);
    // In states 2 and 3 the start normally lies behind, so the negative difference becomes the
    // time elapsed.
    if (state == 2 || state == 3) s = std::llabs(s);
    // In the other states a start more than 3 seconds past means the match waits until it is full.
    // From -3 to -1 the text stays at zero, which bridges a small gap between the clocks.
    if (s < -3) return "人满即开赛";
    if (s < 0) s = 0;
    // For 93784 seconds this gives d 1, h 26 - 24 = 2, m 1563 - 1560 = 3 and sec 4, shown as
    // "01天02:03:04".
    long long d = s / kDay, h = s / 3600 - 24 * d, m = s / 60 - 60 * (s / 3600), sec = s % 60;
    char text[96];
    if (d >= 1)
        std::snprintf(text, sizeof text, "%.2lld天%.2lld:%.2lld:%.2lld", d, h, m, sec);
    else
        std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld", h, m, sec);
    return text;
}

// Works from the stored start time and state alone, so the refresh each second needs no look at
// the lists.
void WMatchInfo::updateMatchState() {
    m_pLbMatchDownTime->setCaption(countdownText(m_nShownStartTime, m_btShownState, nowUtc()).c_str());
}

void WMatchInfo::showMatchRoomInfo() {
    const Packets::TITLEMATCHINFO* record = WMatchList::shared()->getTitleMatchInfo(static_cast<uint16_t>(m_nShownMatchId));
    if (!record) {
        // A tournament no longer in the match list has nothing to show, so the window closes.
        setVisible(false);
        return;
    }
    int i = m_pLvMatchRooms->itemIndex();
    const Packets::MATCHROOMINFO* chosen = i >= 0 && i < static_cast<int>(m_vMatchRooms.size()) ? &m_vMatchRooms[i] : nullptr;
    if (chosen) selectOnly(m_pLvMatchRooms, i);
    // A chosen room's own time and state go before the tournament's. They are stored before the
    // captions, the countdown and the sign-up box below read them.
    m_nShownStartTime = chosen ? chosen->startTime : record->startTime;
    m_btShownState = chosen ? chosen->state : record->state;
    m_pLbMatchName->setCaption(record->name);
    char text[96];
    std::snprintf(text, sizeof text, "报名人数:%d/%d", chosen ? chosen->entrants : record->entrants, record->maxEntrants);
    m_pLbPlayers->setCaption(text);

    m_pLvMatchFee->clean();
    const engine::Size cell(cellWidth(m_pLvMatchFee), m_pLvMatchFee->getItemHeight());
    int chosenFee = 0;
    bool enabled = false;
    // Adds one fee row. A fee that can be paid gets handlers on box and label; one that cannot is
    // disabled and grey, and neither part answers a touch.
    auto addRow = [&](int j, const std::string& caption, bool affordable, bool checked) {
        LListItem* row = LListItem::create();
        m_pLvMatchFee->addChild(row);
        LCheckBox* box = affordable ? LCheckBox::create(this, &WMatchInfo::onMatchFeeSelected) : LCheckBox::create();
        box->setUpFileName(m_sFileUncheck.c_str());
        box->setDownFileName(m_sFileCheck.c_str());
        box->setChecked(checked);
        box->setEnabled(affordable);
        row->addSubitem(box, 0);
        box->setTag(j);
        LLabelTTF* label = LLabelTTF::create(caption.c_str(), "sans", 24);
        label->readFromPlist(&m_rowLayout, "bmType");
        // Set again after the layout is read, so the fee's text stands whatever caption the layout
        // entry may bring.
        label->setCaption(caption.c_str());
        label->setContentSize(cell);
        if (affordable) {
            label->setCanTouch(true);
            label->setOnTouches(this, nullptr, nullptr, &WMatchInfo::onMatchFeeSelected);
        } else {
            label->setColor(engine::Color3B(128, 128, 128));
        }
        row->addSubitem(label, 1);
        label->setTag(j);
    };
    // Caps the loop at kMatchFees, whatever count the record states.
    int fees = record->feeCount < Packets::kMatchFees ? record->feeCount : static_cast<int>(Packets::kMatchFees);
    // No fees, or a first fee with a count of 0, means free entry: a single row, checked and
    // payable.
    if (fees != 0 && record->feeCounts[0] != 0) {
        bool first = true;
        for (int j = 0; j < fees; ++j) {
            bool affordable = WBag::sharedHas(record->feeNames[j], record->feeCounts[j]);
            std::snprintf(text, sizeof text, "%s×%d", record->feeNames[j], record->feeCounts[j]);
            addRow(j, text, affordable, affordable && first);
            // The first fee that can be paid becomes the choice. If the bag lacks fee 0 but has 1
            // and 2, row 1 is checked, chosenFee is 1 and enabled is true. If none can be paid,
            // chosenFee stays 0 and enabled false.
            if (affordable && first) {
                chosenFee = j;
                first = false;
            }
            enabled = enabled || affordable;
        }
    } else {
        addRow(0, "免费报名", true, true);
        enabled = true;
    }
    m_pLvMatchFee->resize();
    // This index is what onBtnEnterforClick later turns into the request's mode.
    m_pLvMatchFee->setItemIndex(chosenFee);

    m_pLbMatchTime->setCaption(startTimeText(m_nShownStartTime, nowUtc()).c_str());
    updateMatchState();
    // A running match can be entered whatever the bag holds, while signing up also needs a fee
    // that can be paid. In other states the box is dead.
    m_pChkEnterfor->setEnabled(m_btShownState == 2 || (enabled && m_btShownState == 1));
    // Checked means the match is running; onBtnEnterforClick reads this to tell entering from
    // signing up.
    m_pChkEnterfor->setChecked(m_btShownState == 2);
    const char* state = m_btShownState == 0   ? "距离比赛开始时间："
                        : m_btShownState == 1 ? "正在报名，截止时间： "
                        : m_btShownState == 2 ? "已开赛，比赛已进行："
                        : m_btShownState == 3 ? "比赛已结束："
                                              : "";
    m_pLbMatchState->setCaption(state);
}

// ---- choosing and signing up -----------------------------------------------------------------

void WMatchInfo::onMatchRoomSelected(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    m_pLvMatchRooms->setItemIndex(sender->getTag());
    // Refills the details for the new room. That also sets the check boxes right, since selectOnly
    // puts the mark back on a chosen box that was tapped a second time.
    showMatchRoomInfo();
    CommonLayout* l = CommonLayout::singleton();
    if (l && UIConfig::singeton()->functionPrompt) l->hidePrompt(kRoomListTag, false);
}

void WMatchInfo::onMatchFeeSelected(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    int row = sender->getTag();
    // The details are not refilled here: that would rebuild this list and put the choice back on
    // the first payable fee.
    m_pLvMatchFee->setItemIndex(row);
    if (row >= 0 && row < m_pLvMatchFee->getCount()) selectOnly(m_pLvMatchFee, row);
}

void WMatchInfo::onBtnCloseClick(LControl*, const engine::Vec2&) {
    // The rows and the chosen room stay; showMatchInfo decides at the next opening whether they
    // still hold.
    setVisible(false);
    CommonLayout* l = CommonLayout::singleton();
    if (l && UIConfig::singeton()->functionPrompt) l->hidePrompt(0, true);
}

void WMatchInfo::onBtnEnterforClick(LControl*, const engine::Vec2&) {
    // The box shows only what the tournament's state says.
    m_pChkEnterfor->setChecked(!m_pChkEnterfor->isChecked());
    // Nothing is sent for a tournament that has left the match list.
    if (!WMatchList::shared()->getTitleMatchInfo(static_cast<uint16_t>(m_nShownMatchId))) return;
    Packets::CSEnterforMatch m;
    m.matchId = static_cast<uint16_t>(m_nShownMatchId);
    // Checked is the running state set by showMatchRoomInfo: the player enters a room. Unchecked
    // is a sign-up with the chosen fee.
    if (m_pChkEnterfor->isChecked()) {
        int row = m_pLvMatchRooms->itemIndex();
        // Only a row that stands for a match room enters one.
        if (row < 0 || row >= static_cast<int>(m_vMatchRooms.size())) {
            setVisible(false);
            return;
        }
        m.mode = 2;
        m.roomId = static_cast<uint16_t>(m_vMatchRooms[static_cast<size_t>(row)].roomId);
    } else {
        int fee = m_pLvMatchFee->itemIndex();
        // The fee row is sent in steps of four: row 0 gives 0, row 1 gives 4, row 3 gives 12. A
        // multiple of 4 can never equal the 2 that marks entering a room.
        m.mode = static_cast<uint8_t>((fee * 4) % 256);
    }
    NetManager::SendPacket(&m);
    // Reached only when a request went out; the early returns above leave no waiting notice
    // behind.
    if (CommonLayout* l = CommonLayout::singleton()) l->showWaiting("正在进入，请稍候...", true);
    RoomEntryWait::arm();
}

// ---- prizes ----------------------------------------------------------------------------------

void WMatchInfo::showMatchPrize(const std::vector<std::string>& lines) {
    // Replaces the earlier prizes. An empty set of lines leaves an empty list.
    m_pListJL->clean();
    int previous = 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        LListItem* row = LListItem::create();
        m_pListJL->addChild(row);
        LWindow* w = LWindow::create();
        w->readFromPlist(&m_rowLayout, "wbg");
        LLabelTTF* number = adopt(LLabelTTF::create(), w);
        number->readFromPlist(&m_rowLayout, "number");
        LLabelTTF* content = adopt(LLabelTTF::create(), w);
        content->readFromPlist(&m_rowLayout, "content");
        row->addChild(w, static_cast<int>(i), static_cast<int>(i));
        std::string n, c;
        // The row is already in the list at this point, so a line that yields no texts still takes
        // its place, with the captions the layout gave it.
        if (prizeLineTexts(lines[i], previous, n, c)) {
            number->setCaption(n.c_str());
            content->setCaption(c.c_str());
        }
    }
    m_pListJL->resize();
}
