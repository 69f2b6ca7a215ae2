/*
 * Keeps the room records and turns those of the current section into a list of buttons, then
 * handles what a tap on one starts. readFromPlist() must run before the buttons are built, because
 * it fills the setup they are drawn from. setRoomCount() or becoming visible leads to
 * showRoomList(), which throws the old items away and builds new ones. A tap goes through
 * onBtnRoomClick() to enterRoom(), which sends the request, shows the waiting indicator and arms
 * RoomEntryWait to close it if it stays open too long. Pictures by id come from the writable
 * directory or are downloaded into it, with the waiting images held in a pending list.
 */
#include "WRoomList.h"

#include <cstdio>
#include <cstring>

#include "CommonLayout.h"
#include "FileAPI.h"
#include "LBaseSprite.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "Packets/RoomPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneHall.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "RoomEntryWait.h"
#include "WMsgBox.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

using namespace layoutparts;

namespace {

constexpr int kQuickPayPointRooms = 7;
// The limit itself does not count as busy: 60 still gets the hotFile picture, 61 gets hotBack.
constexpr int kHotLimit = 60;

// The list's column count, at least one: a layout without columns still fills rows.
int columnsOf(LListView* list) {
    // addNormalRoomItem() divides by this value, so it must not be zero.
    int n = list ? list->getColumnCount() : 0;
    return n < 1 ? 1 : n;
}

} // namespace

WRoomList::~WRoomList() { clearPendingAvatars(); }

// The gold box is not made here but on the first readFromPlist(), so m_pGoldBack stays null until
// then and rereadLayout() uses that to tell whether a full read has happened.
bool WRoomList::init() {
    if (!LWindow::init()) return false;
    m_pBack = adopt(LWindow::create(), this);
    m_pTitleBack = adopt(LWindow::create(), m_pBack);
    m_pShadow = adopt(LWindow::create(), m_pBack);
    m_pBtnClose = adopt(LButton::create(this, &WRoomList::onBtnCloseClick), m_pBack);
    m_pList = adopt(LListView::create(), m_pBack);
    if (m_pList) {
        m_pList->setScrollbarStyle(SCROLLBAR_NONE);
        m_pList->setScrollOrientation(SCROLL_HORIZONTAL);
    }
    return m_pBack && m_pList;
}

void WRoomList::onBtnCloseClick(LControl* sender, const engine::Vec2& point) {
    if (SceneHall* hall = SceneHall::singleton()) hall->onReLoginClick(sender, point);
}

void WRoomList::setVisible(bool visible) {
    // Without this return a repeated call with true would rebuild the whole list each time.
    if (visible == isVisible()) return;
    LWindow::setVisible(visible);
    if (visible) showRoomList();
}

// m_nShownGold remembers the amount in the caption; it starts at -1 so that an amount of 0 is
// written on the first frame too. Without a player the label shows 0.
void WRoomList::visit() {
    if (!isVisible()) return;
    if (m_pLbGold) {
        Player* me = PlayerManager::Myself();
        long long gold = me ? me->getUserInfo().gold : 0;
        // Formatting only when the gold changed keeps the frame free of allocations.
        if (gold != m_nShownGold) {
            m_pLbGold->setCaption(formatMoney(gold, true).c_str());
            m_nShownGold = gold;
        }
    }
    LWindow::visit();
}

// A missing section leaves out untouched, including its present flag, and the label is then built
// or skipped as before. Font size and color are overwritten just where the layout gives them, so
// earlier values or the defaults survive.
void WRoomList::loadBtnRoomItemSetup(engine::ValueMap* dict, const char* key, BTNROOMITEMSETUP& out) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    out.present = 1;
    LPlistReader::readPoint(*s, "pos", out.pos);
    LPlistReader::readSize(*s, "size", out.size);
    if (!text(s, "fontsize").empty()) out.fontSize = integer(s, "fontsize");
    if (!text(s, "color").empty()) out.color = LPlistReader::getColor(*s, "color");
    out.align = integer(s, "align");
}

void WRoomList::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);

    // An entry that is missing or empty keeps the name already stored for that section.
    if (engine::ValueMap* names = section(UIConfig::sharedDict(), "gtSectionName"))
        for (int i = 0; i < 4; ++i) {
            std::string name = text(names, std::to_string(i).c_str());
            if (!name.empty()) m_sTableSectionNames[i] = name;
        }

    // Built once: a second read places the existing controls again instead of stacking another
    // gold box on top. The shop button gets its click handler at this moment, and just if the
    // common layout already exists.
    if (!m_pGoldBack) {
        m_pGoldBack = adopt(LWindow::create(), m_pBack);
        m_pLbGold = adopt(LLabelTTF::create(), m_pGoldBack);
        if (CommonLayout* l = CommonLayout::singleton())
            m_pBtnToShop = adopt(LButton::create(l, &CommonLayout::QuickPay), m_pGoldBack);
        else
            m_pBtnToShop = adopt(LButton::create(), m_pGoldBack);
    }
    readParts(s, nullptr);
}

void WRoomList::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    // The gold box is still missing, so no full read has taken place and there is nothing to
    // update in part; the whole section is read instead.
    if (!m_pGoldBack) {
        readFromPlist(dict, key);
        return;
    }
    if (changed(nullptr, nullptr)) LWindow::readFromPlist(dict, key);
    readParts(s, changed);
}

// An empty changed means that everything is read, which is how readFromPlist() calls it. With one,
// each entry is read just when it is named as changed. Room buttons already in the list are not
// redrawn here; the new setup is used by the next addNormalRoomItem().
void WRoomList::readParts(engine::ValueMap* s, const LayoutReads::Changed& changed) {
    auto read = [&changed](const char* entry) { return !changed || changed(nullptr, entry); };
    if (read("wGoldBack")) m_pGoldBack->readFromPlist(s, "wGoldBack");
    if (read("lbGold")) {
        m_pLbGold->readFromPlist(s, "lbGold");
        // No real amount matches -1, so the next visit() writes the gold into the label again
        // after its layout was read.
        m_nShownGold = -1;
    }
    if (m_pBtnToShop && read("btnToShop")) {
        m_pBtnToShop->readFromPlist(s, "btnToShop");
        // Set after the layout read, so this value is the one that stays.
        m_pBtnToShop->setQVTag(kQuickPayPointRooms);
    }

    if (read("wShadow")) m_pShadow->readFromPlist(s, "wShadow");
    if (read("wTitleBack")) m_pTitleBack->readFromPlist(s, "wTitleBack");
    if (read("list")) m_pList->readFromPlist(s, "list");
    if (read("wBack")) m_pBack->readFromPlist(s, "wBack");
    if (read("btnClose")) m_pBtnClose->readFromPlist(s, "btnClose");

    if (!changed) readStarFromPlist(s);
    else if (read("wMyStarInfo") || read("listStar") || read("wStarInfo")) rereadStarLayout(s, changed);

    engine::ValueMap* list = section(s, "list");
    // The button setup lies inside "list", so it is read again together with that entry.
    engine::ValueMap* btn = read("list") ? section(list, "btnRoom") : nullptr;
    if (btn) {
        loadBtnRoomItemSetup(btn, "name", m_roomSetup.name);
        loadBtnRoomItemSetup(btn, "rate", m_roomSetup.rate);
        loadBtnRoomItemSetup(btn, "limit", m_roomSetup.limit);
        m_roomSetup.filename = text(btn, "filename");
        m_roomSetup.rateFont = text(btn, "ratefont");
        m_roomSetup.hotFile = text(btn, "hotfile");
        m_roomSetup.hotBack = text(btn, "hotback");
        m_roomSetup.hotRecommend = text(btn, "hotRecommend");
        LPlistReader::readPoint(*btn, "ccpHot", m_roomSetup.ccpHot);
        m_roomSetup.iconPath = text(btn, "iconPath");
        LPlistReader::readPoint(*btn, "ccpIcon", m_roomSetup.ccpIcon);
        m_roomSetup.pos = text(btn, "pos");
    }

    engine::ValueMap* star = read("listStar") ? section(section(s, "listStar"), "wRoombar") : nullptr;
    if (star) {
        m_sDefaultAvatar = text(star, "deAvatar");
        m_sAvatarPath = text(star, "sAvatarPath");
    }
}

// ---- records and the list -------------------------------------------------------------------

void WRoomList::setRoomCount(int count, const Packets::ROOMINFO* records) {
    // A count of zero or less, or null records, leaves no rooms and the list is rebuilt empty.
    // Pointers handed out by record() are invalid after this call.
    m_vRooms.clear();
    if (count > 0 && records) m_vRooms.assign(records, records + count);
    showRoomList();
}

// The id is used directly as the index, so the records have to be ordered by room id without gaps.
// The pointer is valid until the records change.
const Packets::ROOMINFO* WRoomList::record(int id) const {
    if (id < 0 || id >= roomCount()) return nullptr;
    return &m_vRooms[static_cast<size_t>(id)];
}

std::string WRoomList::tableSectionName(int section) const {
    if (section < 0 || section > 3) return std::string();
    return m_sTableSectionNames[section];
}

// Gives back the reference loadImg() took for each image. Images stay in the list even after their
// picture was loaded, so this is where they are let go.
void WRoomList::clearPendingAvatars() {
    for (LImage* image : m_vPendingAvatars) image->release();
    m_vPendingAvatars.clear();
}

void WRoomList::cleanArmature() {
    for (engine::Node* node : m_vDonateArmatures) {
        // The reference held by the vector keeps the node alive while it is taken from its parent;
        // it is released after that.
        node->removeFromParent();
        node->release();
    }
    m_vDonateArmatures.clear();
}

// Donation figures, old items and pending images go first, so nothing from the previous build is
// carried over. n counts just the rooms of the section and is therefore the position in the list,
// not the room id: with sections 0, 1, 0 and section 0 current, the third record gets n = 1.
void WRoomList::showRoomList() {
    cleanArmature();
    if (m_pList) m_pList->clean();
    clearPendingAvatars();
    int n = 0;
    for (const Packets::ROOMINFO& r : m_vRooms) {
        if (r.m_btRoomFlag != m_btSection) continue;
        addRoomItem(r, n, m_btSection);
        ++n;
    }
    if (m_pList) m_pList->resize();
    refreshRoomInfo();
    // Section 2 ends with one more item that belongs to no room, marked by room id -1.
    if (m_btSection == 2) {
        Packets::ROOMINFO none{};
        none.roomId = -1;
        addStarRoomItem(none, n);
    }
}

void WRoomList::refreshRoomInfo() {
    bool star = m_btSection == 2;
    if (m_pGoldBack) m_pGoldBack->setVisible(!star);
    showStarHeader(star);
}

void WRoomList::addRoomItem(const Packets::ROOMINFO& record, int n, uint8_t section) {
    if (section == 2)
        addStarRoomItem(record, n);
    else
        addNormalRoomItem(record, n);
}

// The buttons sit one level below the list's rows. The cast skips a child that has the same tag
// but is not a button.
LButton* WRoomList::getRoomButton(int id) const {
    if (!m_pList) return nullptr;
    for (engine::Node* row : m_pList->getChildren())
        for (engine::Node* child : row->getChildren())
            if (child->getTag() == id)
                if (LButton* b = dynamic_cast<LButton*>(child)) return b;
    return nullptr;
}

// Calls must come with n rising from 0, because the item of a row is created by its first button
// and later ones look it up by tag. With 3 columns, n = 3 creates row 1, and n = 4 and 5 join it.
void WRoomList::addNormalRoomItem(const Packets::ROOMINFO& record, int n) {
    if (!m_pList) return;
    const int columns = columnsOf(m_pList);
    const int row = n / columns;
    LListItem* item = nullptr;
    if (n % columns != 0) {
        item = dynamic_cast<LListItem*>(m_pList->getChildByTag(row));
        if (!item) {
            engine::log("WRoomList::addNormalRoomItem no item ");
            return;
        }
    } else {
        item = LListItem::create();
        if (!item) return;
        m_pList->addChild(item);
        item->setTag(row);
    }
    const BTNROOMSETUP& setup = m_roomSetup;
    LButton* button = LButton::create(this, &WRoomList::onBtnRoomClick);
    if (!button) return;
    button->setFileName(setup.filename.c_str());
    item->addSubitem(button, n);
    // The tag carries the room id to onBtnRoomClick() and getRoomButton().
    button->setTag(record.roomId);
    if (!setup.pos.empty()) {
        engine::Vec2 p;
        engine::ValueMap one;
        // readPoint() takes a map and a key, so the stored text is wrapped in a map of one entry.
        // If it cannot be read, the button stays where addSubitem() left it.
        one["pos"] = engine::Value(setup.pos);
        if (LPlistReader::readPoint(one, "pos", p)) button->setPosition(p);
    }
    // A path of one character counts as no path, like the font name below.
    if (setup.iconPath.size() > 1) {
        LImage* icon = adopt(LImage::create(), button);
        if (icon) {
            // The icon carries the room's name: one picture a room id, at its own size (a
            // row number would give three rooms one name, and a stretch to no box draws nothing).
            icon->setPosition(setup.ccpIcon);
            icon->setAutoSize(true);
            icon->loadImage((setup.iconPath + std::to_string(record.roomId) + ".png").c_str());
            icon->setCanTouch(false);
        }
    }
    if (setup.rate.present) {
        char rate[16];
        std::snprintf(rate, sizeof rate, "%d", record.rate);
        // Without a usable bitmap font name the rate is drawn in Arial at the size from the
        // layout.
        if (setup.rateFont.size() < 2) {
            LLabelTTF* label = adopt(LLabelTTF::create(rate, "Arial", static_cast<float>(setup.rate.fontSize)), button);
            if (label) {
                label->setPosition(setup.rate.pos);
                label->setColor(setup.rate.color);
                label->setAlignment(static_cast<ALIGNMENT>(setup.rate.align));
                label->setContentSize(setup.rate.size);
                label->setDimensions(setup.rate.size);
                label->setCanTouch(false);
            }
        } else {
            LLabelBMFont* label = adopt(LLabelBMFont::create(rate, setup.rateFont.c_str(), 1), button);
            if (label) {
                label->setFontSize(static_cast<float>(setup.rate.fontSize));
                label->setPosition(setup.rate.pos);
                label->setContentSize(setup.rate.size);
                label->setColor(setup.rate.color);
                label->setAlignment(static_cast<ALIGNMENT>(setup.rate.align));
            }
        }
    }
    if (setup.limit.present) {
        char gold[16];
        std::snprintf(gold, sizeof gold, "%d", record.mingold);
        LLabelTTF* label = adopt(LLabelTTF::create(gold, "Arial", static_cast<float>(setup.limit.fontSize)), button);
        if (label) {
            label->setPosition(setup.limit.pos);
            label->setContentSize(setup.limit.size);
            label->setDimensions(setup.limit.size);
            label->setColor(setup.limit.color);
            label->setAlignment(static_cast<ALIGNMENT>(setup.limit.align));
            label->setCanTouch(false);
        }
    }
    // An empty hotRecommend turns the badge off for all buttons, even if the other two pictures
    // are set.
    if (!setup.hotRecommend.empty()) {
        LImage* hot = adopt(LImage::create(), button);
        if (hot) {
            hot->setCenter(false);
            hot->setAutoSize(true);
            hot->setCanTouch(false);
            // Being the recommended room wins over being busy. The recommendation is worked out
            // from the gold owned while the button is built, so it stays as it is until the list
            // is rebuilt.
            const std::string& file = record.roomId == autoGetRoomId() ? setup.hotRecommend
                                      : record.busy > kHotLimit           ? setup.hotBack
                                                                          : setup.hotFile;
            hot->loadImage(file.c_str());
            hot->setPosition(setup.ccpHot);
            hot->setScale(0.8f);
        }
    }
}

void WRoomList::onBtnRoomClick(LControl* sender, const engine::Vec2&) {
    // No sender gives -1, which has no record and ends in the same message as an unknown room.
    int id = sender ? sender->getTag() : -1;
    if (!record(id)) {
        CommonLayout* l = CommonLayout::singleton();
        if (l && l->m_pMsgBox) l->m_pMsgBox->showMsg("房间尚未开放，敬请期待！", true, false);
        return;
    }
    // The star is selected before the entry request goes out.
    selectStarForRoom(id);
    enterRoom(record(id)->roomId);
}

// Asking for the current room does nothing. The id travels as 16 bits, so it has to fit 0 to
// 65535.
void WRoomList::enterRoom(int id) {
    if (id == currentRoomID()) return;
    Packets::CSEnterRoom m;
    m.roomIndex = static_cast<uint16_t>(id);
    NetManager::SendPacket(&m);
    if (CommonLayout* l = CommonLayout::singleton()) l->showWaiting("正在进入，请稍后...", true);
    RoomEntryWait::arm();
    m_nRoomId = id;
    // The current section follows the room entered, so the next showRoomList() and autoGetRoomId()
    // work on that room's section. The list itself is not rebuilt here.
    for (const Packets::ROOMINFO& r : m_vRooms)
        if (r.roomId == id) m_btSection = r.m_btRoomFlag;
}

// With 1500 gold and minimums of 500, 1000 and 2000, the rooms need 750, 1500 and 3000, so the one
// with 1000 is chosen. best starts at 0 and has to be exceeded, so a room with a minimum of 0 is
// not chosen; if no other fits, the result is -1.
int WRoomList::autoGetRoomId() {
    Player* me = PlayerManager::Myself();
    double gold = me ? static_cast<double>(me->getUserInfo().gold) : 0.0;
    int best = 0;
    int result = -1;
    for (const Packets::ROOMINFO& r : m_vRooms) {
        if (r.m_btRoomFlag != m_btSection) continue;
        int m = r.mingold;
        if (m < best) continue;
        if (!(gold >= 1.5 * static_cast<double>(m))) continue;
        if (!(m > best)) continue;
        result = r.roomId;
        best = m;
    }
    return result;
}

// Returns the chosen id even when enterRoom() sends nothing because it is the current room
// already.
int WRoomList::autoEnterRoom() {
    int id = autoGetRoomId();
    if (id != -1) enterRoom(id);
    return id;
}

int WRoomList::getRoomMingold(int id) {
    engine::log("roomid = %d", id);
    const Packets::ROOMINFO* r = record(id);
    return r ? r->mingold : 0;
}

// ---- pictures by id --------------------------------------------------------------------------

void WRoomList::loadImg(LImage* image, int id, bool download) {
    if (!image) return;
    char name[24];
    std::snprintf(name, sizeof name, "%d.png", id);
    if (id == 0) {
        image->loadImage(m_sDefaultAvatar.c_str());
        return;
    }
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + name;
    if (FileAPI::fileExists(path.c_str()) && image->loadImage(path.c_str())) return;
    image->loadImage(m_sDefaultAvatar.c_str());
    if (!download) return;
    loadImgRequest(m_sAvatarPath + name, name);
    // loadImgResponse() matches images by this tag, so it must stay the picture id while the image
    // is pending. It replaces a tag the caller set.
    image->setTag(id);
    // The pending list needs its own reference, since the image may be removed from its parent
    // before the answer comes. clearPendingAvatars() gives it back.
    image->retain();
    m_vPendingAvatars.push_back(image);
}

void WRoomList::loadImgRequest(const std::string& url, const std::string& tag) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setMaxReplySize(engine::HttpRequest::kFileReplyLimit);
    // The tag comes back with the response and serves as both the file name and the key to the
    // waiting images.
    request->setTag(tag);
    request->setResponseCallback(this, &WRoomList::loadImgResponse);
    engine::HttpClient::getInstance()->send(request);
}

void WRoomList::loadImgResponse(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response || !response->getRequest()) return;
    // On a failed download the images keep the default picture loadImg() gave them.
    if (!response->isSucceeded() || response->getResponseCode() != 200) {
        engine::log("WRoomList::loadImgResponse: %s not loaded (%ld)", response->getRequest()->getTag().c_str(),
                    response->getResponseCode());
        return;
    }
    const std::string& tag = response->getRequest()->getTag();
    // The tag is our own "<id>.png"; anything else never names a file.
    if (tag.empty() || tag.find('/') != std::string::npos || tag[0] == '.') return;
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + tag;
    const std::vector<char>& data = response->getResponseData();
    // The file is written before any image is touched, because the images load from this path and
    // later loadImg() calls look for it there.
    if (!engine::FileUtils::getInstance()->writeFileAtomic(path, data.data(), data.size())) {
        engine::log("WRoomList::loadImgResponse: cannot write %s", path.c_str());
        return;
    }
    char name[24];
    // Several images can wait for the same id, so the loop goes on after a match.
    for (LImage* image : m_vPendingAvatars) {
        std::snprintf(name, sizeof name, "%d.png", image->getTag());
        if (tag == name) image->loadImage(path.c_str());
    }
}

// ---- the entry wait --------------------------------------------------------------------------

LBaseSprite* RoomEntryWait::s_timer = nullptr;

// The callback needs an object to be called on; the state itself is the static s_timer, so one
// shared instance is enough.
RoomEntryWait* RoomEntryWait::instance() {
    static RoomEntryWait wait;
    return &wait;
}

// Uses the life length of a sprite as a timer. The earlier one is cancelled first, so a new
// request gets the full kEntryWaitMs and an old timer cannot close its indicator early.
void RoomEntryWait::arm() {
    cancel();
    s_timer = LBaseSprite::create(nullptr, nullptr, nullptr);
    if (!s_timer) return;
    s_timer->setKeepOnDeadAll(true);
    s_timer->setLifeLen(kEntryWaitMs);
    s_timer->setOnDead(instance(), &RoomEntryWait::onTimer);
}

void RoomEntryWait::cancel() {
    if (!s_timer) return;
    // The callback is detached before the life is cut to 1, otherwise the sprite's end would call
    // onTimer() and close the indicator.
    s_timer->setOnDead(nullptr, nullptr);
    s_timer->setLifeLen(1);
    s_timer = nullptr;
}

void RoomEntryWait::onTimer(LBaseSprite*) {
    // The sprite is ending, so the pointer is dropped before anything else and a later cancel()
    // does not touch it.
    s_timer = nullptr;
    CommonLayout* l = CommonLayout::singleton();
    // If the indicator is already closed, there is nothing left to do.
    if (!l || !l->isWaiting()) return;
    l->hideWaiting();
    engine::log("room entry: no answer within %d ms; the waiting indicator is closed", kEntryWaitMs);
}
