/*
 * Stores the tournament records and shows them as a grid of buttons, each tagged with its match
 * id. Record changes usually just set the redraw flag, and the next visit() of the visible list
 * rebuilds the grid through showMatchList() and addMatchItem(). A single update can instead patch
 * the caption and flag picture of a button found by its tag. A click opens the details window for
 * the button's id, and an update or removal of the tournament shown there is passed on to it. The
 * layout has to be read before a rebuild, since pictures and label places come from m_setup.
 */
#include "WMatchList.h"

#include <cstdio>

#include "CommonLayout.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LayoutParts.h"
#include "WMatchInfo.h"
#include "engine/Log.h"

using namespace layoutparts;

namespace {

// Tags of the two button children that updateMatchInfo() changes in place. Without them a single
// update would leave the old count and picture standing.
constexpr int kPlayersTag = 2;
constexpr int kFlagTag = 3;

// Gives null while there is no common layout, so callers test the result before using it.
WMatchInfo* details() {
    CommonLayout* l = CommonLayout::singleton();
    return l ? l->m_pMatchInfo : nullptr;
}

std::string playersText(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "比赛人数:%d", n);
    return text;
}

} // namespace

WMatchList* WMatchList::shared() {
    static WMatchList* list = [] {
        WMatchList* made = create();
        // Kept for the run: a parent that gives up its children's creation references (the
        // hall when it is rebuilt) must not take the list with it.
        if (made) made->retain();
        return made;
    }();
    return list;
}

WMatchList::~WMatchList() = default;

bool WMatchList::init() {
    if (!LWindow::init()) return false;
    m_pGrid = adopt(LListView::create(), this);
    if (!m_pGrid) return false;
    m_pGrid->setScrollbarStyle(SCROLLBAR_ALWAYS);
    return true;
}

void WMatchList::setVisible(bool visible) {
    if (visible == isVisible()) return;
    LWindow::setVisible(visible);
}

void WMatchList::visit() {
    if (!isVisible()) return;
    // A hidden list has returned above with the flag still set, so many changes made meanwhile
    // cost one rebuild once it is shown. Rebuilding before LWindow::visit() lets the new buttons
    // be drawn in the same pass.
    if (m_btRedraw) showMatchList();
    LWindow::visit();
}

// An absent or empty entry keeps the value of the earlier layout. Alignment is the exception: it
// is read every time.
void WMatchList::loadMatchListItemSetup(engine::ValueMap* dict, const char* key, MATCHITEMSETUP& out) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    if (!text(s, "pos").empty()) LPlistReader::readPoint(*s, "pos", out.pos);
    if (!text(s, "size").empty()) LPlistReader::readSize(*s, "size", out.size);
    if (!text(s, "color").empty()) out.color = LPlistReader::getColor(*s, "color");
    if (!text(s, "fontsize").empty()) out.fontSize = integer(s, "fontsize");
    out.align = integer(s, "align");
    if (!text(s, "left").empty()) out.left = integer(s, "left");
}

void WMatchList::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    m_pGrid->readFromPlist(s, "list");
    readSetup(s);
}

void WMatchList::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    if (changed(nullptr, nullptr)) LWindow::readFromPlist(dict, key);
    if (changed(nullptr, "list")) m_pGrid->readFromPlist(s, "list");
    readSetup(s);
}

void WMatchList::readSetup(engine::ValueMap* s) {
    m_setup.bar0 = text(s, "bar0");
    // The index is the record's state, as flagFile() looks it up: flagForReady is 0, flagEnterfor
    // 1, flagPlaying 2 and flagEnded 3. Other states get an empty file name.
    m_setup.flags[3] = text(s, "flagEnded");
    m_setup.flags[1] = text(s, "flagEnterfor");
    m_setup.flags[0] = text(s, "flagForReady");
    m_setup.flags[2] = text(s, "flagPlaying");
    m_setup.btnEnterfor = text(s, "btnEnterfor");
    m_setup.titleBar = text(s, "titlebar");
    loadMatchListItemSetup(s, "matchName", m_setup.name);
    loadMatchListItemSetup(s, "matchTime", m_setup.time);
    loadMatchListItemSetup(s, "matchPlayers", m_setup.players);
    loadMatchListItemSetup(s, "matchState", m_setup.state);
    // Buttons made from an earlier layout are made again from this one.
    m_btRedraw = 1;
}

// Three passes put state 1 first, then state 2, then the rest, each in stored order. The index
// runs on across the passes, so the grid has no gaps: records in states 0, 2, 1, 1 appear as
// third, fourth, second, first.
void WMatchList::showMatchList() {
    m_btRedraw = 0;
    m_pGrid->clean();
    int index = 0;
    for (const Packets::TITLEMATCHINFO& r : m_vRecords)
        if (r.state == 1) addMatchItem(r, index++);
    for (const Packets::TITLEMATCHINFO& r : m_vRecords)
        if (r.state == 2) addMatchItem(r, index++);
    for (const Packets::TITLEMATCHINFO& r : m_vRecords)
        if (r.state != 1 && r.state != 2) addMatchItem(r, index++);
    m_pGrid->resize();
}

// Needs indexes that rise from 0 on a cleaned grid, because a row item is made by the first cell
// of its row and looked up by tag for the others. With 3 columns, index 3 makes row 1 and index 4
// finds it.
void WMatchList::addMatchItem(const Packets::TITLEMATCHINFO& record, int index) {
    // A grid without columns still fills rows.
    const int columns = m_pGrid->getColumnCount() < 1 ? 1 : m_pGrid->getColumnCount();
    const int row = index / columns;
    LListItem* item = nullptr;
    if (index % columns == 0) {
        item = LListItem::create();
        m_pGrid->addChild(item);
        item->setTag(row);
    } else {
        item = dynamic_cast<LListItem*>(m_pGrid->getChildByTag(row));
        if (!item) {
            engine::log("WMatchList::addMatchItem no item ");
            return;
        }
    }
    LButton* button = LButton::create(this, &WMatchList::onBtnMatchEnterforClick);
    button->setFileName(m_setup.bar0.c_str());
    item->addSubitem(button, index);
    button->setTag(record.matchId);

    auto label = [button](const std::string& caption, const char* font, const MATCHITEMSETUP& setup) {
        LLabelTTF* l = adopt(LLabelTTF::create(caption.c_str(), font, static_cast<float>(setup.fontSize)), button);
        l->setPosition(setup.pos);
        l->setColor(setup.color);
        l->setContentSize(setup.size);
        l->setAlignment(static_cast<ALIGNMENT>(setup.align));
        return l;
    };
    label(record.name, "Arial", m_setup.name);
    label(playersText(record.entrants), "sans", m_setup.players)->setTag(kPlayersTag);
    LImage* flag = adopt(LImage::create(), button);
    flag->loadImage(flagFile(record.state).c_str());
    flag->setPosition(m_setup.state.pos);
    flag->setTag(kFlagTag);
}

// The result is also null for a stored tournament whose button has not been built yet. The cast
// skips a node that happens to carry the same tag but is no control.
LControl* WMatchList::getMatchButton(int matchId) const {
    for (engine::Node* row : m_pGrid->getChildren())
        for (engine::Node* child : row->getChildren())
            if (child->getTag() == matchId)
                if (auto* b = dynamic_cast<LControl*>(child)) return b;
    return nullptr;
}

void WMatchList::onBtnMatchEnterforClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    if (WMatchInfo* w = details()) w->showMatchInfo(static_cast<uint16_t>(sender->getTag()), true);
}

// The pointer aims into m_vRecords, so adding or removing a record can leave it dangling; use it
// at once and do not keep it.
const Packets::TITLEMATCHINFO* WMatchList::getTitleMatchInfo(uint16_t matchId) const {
    for (const Packets::TITLEMATCHINFO& r : m_vRecords)
        if (static_cast<uint16_t>(r.matchId) == matchId) return &r;
    return nullptr;
}

// Stored records missing from the new list stay. A null array or a count of 0 merges nothing but
// still asks for a redraw.
void WMatchList::setMatchList(const Packets::TITLEMATCHINFO* records, int count) {
    for (int i = 0; records && i < count; ++i) {
        bool found = false;
        for (Packets::TITLEMATCHINFO& r : m_vRecords)
            if (r.matchId == records[i].matchId) {
                r = records[i];
                found = true;
                break;
            }
        if (!found) m_vRecords.push_back(records[i]);
    }
    m_btRedraw = 1;
}

void WMatchList::updateMatchInfo(const Packets::TITLEMATCHINFO& record) {
    size_t i = 0;
    while (i < m_vRecords.size() && m_vRecords[i].matchId != record.matchId) ++i;
    if (i == m_vRecords.size()) {
        // A removal of a tournament never stored changes nothing.
        if (record.name[0] == '\0') return;
        m_vRecords.push_back(record);
        m_btRedraw = 1;
        return;
    }
    WMatchInfo* w = details();
    bool shown = w && w->isVisible() && w->getMatchID() == static_cast<uint16_t>(record.matchId);
    if (record.name[0] == '\0') {
        // Hidden before the record goes, so the window does not go on showing a tournament that is
        // no longer stored. Cached prize lines stay until forgetMatches().
        if (shown) w->setVisible(false);
        m_vRecords.erase(m_vRecords.begin() + static_cast<long>(i));
        m_btRedraw = 1;
        return;
    }
    // Read before the record is overwritten, as the test below needs both the old and the new
    // state.
    const uint8_t oldState = m_vRecords[i].state;
    m_vRecords[i] = record;
    // The new record is already stored here, so a look-up by id during this call finds the new
    // values.
    if (shown) w->showMatchInfo(static_cast<uint16_t>(record.matchId), false);
    LControl* button = getMatchButton(record.matchId);
    // Entering state 1 moves a button to the front group, which patching cannot do. A step from 0
    // to 1 therefore rebuilds the grid, while a new entrant count within state 1 just changes the
    // caption.
    if (!button || (record.state == 1 && oldState != 1)) {
        m_btRedraw = 1;
        return;
    }
    if (auto* players = dynamic_cast<LLabelTTF*>(button->getChildByTag(kPlayersTag)))
        players->setCaption(playersText(record.entrants).c_str());
    if (auto* flag = dynamic_cast<LImage*>(button->getChildByTag(kFlagTag))) flag->loadImage(flagFile(record.state).c_str());
}

void WMatchList::addMatchPrize(uint16_t matchId, const std::vector<std::string>& lines) {
    m_prizes.emplace(matchId, lines);
}

const std::vector<std::string>* WMatchList::getMatchPrize(uint16_t matchId) const {
    auto it = m_prizes.find(matchId);
    return it == m_prizes.end() ? nullptr : &it->second;
}

// Pointers handed out earlier by getTitleMatchInfo() and getMatchPrize() are invalid after this.
void WMatchList::forgetMatches() {
    m_vRecords.clear();
    m_prizes.clear();
    m_btRedraw = 1;
}
