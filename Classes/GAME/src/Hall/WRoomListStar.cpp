// The room list's star rooms: star records, the own fan club, the star header with its
// intimacy marks, the star room items and the star panel.
#include "WRoomList.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "CommonLayout.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "Packets/RoomPackets.h"
#include "SceneHall.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "Reward/WDonateFlower.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Parse.h"

namespace {

using namespace layoutparts;

// Shown by onStarInfoClick when the player leaves the fan club; it warns that leaving costs 30% of
// the star intimacy. The leave request goes out only from onMsgResult, after the answer.
constexpr const char* kLeaveQuestion = "您已经加入了粉丝团，退出粉丝团将损失30%的明星亲密度，是否退出？";

std::string number(long long n) { return std::to_string(n); }

// The star's id as a button tag carries only its low 32 bits.
int lowTag(int64_t id) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(id))); }

// Both callers place the figure on a donate button, which holds it as its child. A missing
// "aniDonate" section gives null and no figure, so the result must be tested before it is stored.
engine::Armature* donateArmature(engine::ValueMap* donate, engine::Node* parent) {
    if (!donate || !parent) return nullptr;
    // The files have to be registered first, since create finds the figure by its name in the data
    // loaded here.
    engine::ArmatureDataManager::getInstance()->addArmatureFiles(text(donate, "sPng"), text(donate, "sPlist"),
                                                                 text(donate, "sJson"));
    engine::Armature* a = engine::Armature::create("xianhua");
    engine::Vec2 pos;
    LPlistReader::readPoint(*donate, "pos", pos);
    a->setPosition(pos);
    parent->addChild(a);
    a->play(0);
    return a;
}

// Joining and leaving share this packet: a star's id joins its fan club, and 0, as onMsgResult
// sends it, leaves the current one.
void sendAddFst(int64_t starId) {
    Packets::CSAddFst m;
    m.starId = starId;
    NetManager::SendPacket(&m);
}

// One path serves both sides of the avatar cache: loadStarAvatar looks here first and stores a
// finished download here, so the next load of the same id needs no request.
std::string avatarFile(int id) {
    return engine::FileUtils::getInstance()->getWritablePath() + std::to_string(id) + ".png";
}

} // namespace

// ---- records -----------------------------------------------------------------------------------

int32_t WRoomList::wholeNumber(double v) {
    // Casting a NaN or an out-of-range double to int is undefined in C++, so NaN becomes 0 and
    // values beyond either end are clamped before the cast.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

WRoomList::TCLIENTFSTINFO_C WRoomList::starFromWire(const Packets::FSTRECORD& r) {
    TCLIENTFSTINFO_C s;
    s.starId = r.starId;
    s.name = r.nameText();
    s.valueG = r.value1;
    s.valueH = r.value2;
    s.weekScore = wholeNumber(r.score);
    // Copies as many bytes as valueK holds, so the wire field value3 must be at least that large
    // and have the same element layout.
    std::memcpy(s.valueK, r.value3, sizeof s.valueK);
    s.fans = r.fans;
    s.valueL = r.value4;
    s.superstar = r.value5;
    s.joinGold = r.joinGold;
    s.starGold = r.gold;
    s.motto = r.mottoText();
    s.roomId = r.roomId;
    s.avatarId = r.avatarId;
    return s;
}

WRoomList::FLOWERINFO_C WRoomList::flowerFromWire(const Packets::FLOWERRECORD& r) {
    FLOWERINFO_C f;
    f.flowerId = r.flowerId;
    f.name = r.nameText();
    f.values[0] = r.value1;
    f.values[1] = r.value2;
    f.values[2] = r.value3;
    f.values[3] = r.price;
    f.values[4] = r.effect;
    return f;
}

// Turns intimacy into the marks to draw: one unit per 50 points, the units written in base 5 with
// the highest level first. For 1750 there are 35 units, which is 1*25 + 2*5 + 0, so the result is
// {1, 2, 0}. Zero or negative intimacy gives {0}.
std::vector<int> WRoomList::mxDigits(int intimacy) {
    int v = intimacy > 0 ? intimacy / 50 : 0;
    int levels = 1;
    long long power = 5;
    // When the loop ends, power is 5^levels. There are at most 8 levels, so from 390625 units on
    // the first digit is no longer held below 5 and takes whatever is left over.
    while (levels < 8 && power <= v) {
        ++levels;
        power *= 5;
    }
    std::vector<int> digits;
    // A single level has to return here: with top equal to 1, the code below would push the same
    // digit twice.
    if (levels == 1) {
        digits.push_back(v % 5);
        return digits;
    }
    long long top = power / 5;  // 5^(levels-1)
    digits.push_back(static_cast<int>(v / top));
    // Stops at p = 5 because the units digit is pushed separately afterwards. For 35 units top is
    // 25, so this loop runs once, with p = 5, and pushes 7 % 5 = 2.
    for (long long p = top / 5; p >= 5; p /= 5) digits.push_back(static_cast<int>((v / p) % 5));
    digits.push_back(v % 5);
    return digits;
}

// The first record wins if several name the same room; -1 means that the room has no star. Callers
// must test for -1 before they index starRecords.
int WRoomList::starIndexOfRoom(int roomId) const {
    for (size_t i = 0; i < starRecords.size(); ++i)
        if (starRecords[i].roomId == roomId) return static_cast<int>(i);
    return -1;
}

int WRoomList::starIndexOfId(int64_t starId) const {
    for (size_t i = 0; i < starRecords.size(); ++i)
        if (starRecords[i].starId == starId) return static_cast<int>(i);
    return -1;
}

LLabelTTF* WRoomList::getStarLabel(const char* key) const {
    for (const auto& l : m_vStarLabels)
        if (l.first == key) return l.second;
    return nullptr;
}

// Null is a normal answer: "btnToDonate", for one, is made only when the layout has a "wStarInfo"
// section. A click handler must therefore rule out a null sender before comparing it with this
// result.
LButton* WRoomList::getStarButton(const char* key) const {
    for (const auto& b : m_vStarButtons)
        if (b.first == key) return b.second;
    return nullptr;
}

// ---- layout ----------------------------------------------------------------------------------------

void WRoomList::readStarLayout(engine::ValueMap* sec) {
    // A second layout starts from nothing.
    for (LWindow** w : {&m_pMyStarInfo, &m_pStarPanel})
        if (*w) {
            (*w)->removeFromParent();
            (*w)->giveUpCreationReference();
            *w = nullptr;
        }
    // The hint is a child of the room list itself and not of the header window, so removing the
    // header does not take it along.
    if (m_pLbStarHint) {
        m_pLbStarHint->removeFromParent();
        m_pLbStarHint->giveUpCreationReference();
    }
    // These lists hold plain pointers to the controls just removed. They must be emptied before
    // new controls are entered, or a lookup by key would find the old ones first.
    m_vStarLabels.clear();
    m_vStarButtons.clear();
    m_vStarReads.clear();
    clearDonateArmatures();
    m_pWMyMXPoint = nullptr;
    m_pStarPic = nullptr;
    // No intimacy of zero or more gives level -1, so the next refreshMXInfo is sure to draw the
    // marks into the new, still empty window.
    lastMXLevel = -1;

    // 1: the header.
    m_pMyStarInfo = adopt(LWindow::create(), this);
    m_pLbMyFst = LLabelTTF::create();
    m_pLbCSPoint = LLabelTTF::create();
    m_pWMXPoint = LWindow::create();
    m_pLbStarHint = LLabelTTF::create();
    engine::ValueMap* header = section(sec, "wMyStarInfo");
    // Remembered so that rereadStarLayout can tell when the section has appeared or gone, which
    // calls for a full rebuild. The header's controls are made either way; without the section
    // they just stay unread.
    m_bStarPartsRead[0] = header != nullptr;
    if (engine::ValueMap* info = header) {
        starRead(m_pMyStarInfo, sec, nullptr, "wMyStarInfo");
        starRead(m_pLbMyFst, info, "wMyStarInfo", "lbMyFst");
        starRead(m_pLbCSPoint, info, "wMyStarInfo", "lbCSPoint");
        starRead(m_pWMXPoint, info, "wMyStarInfo", "wMXPoint");
        starRead(m_pLbStarHint, info, "wMyStarInfo", "lbStarHint");
        // The size is the step from one intimacy mark to the next in addMXPoint, for the header
        // and for the panel.
        LPlistReader::readSize(*info, "starSize", m_starSize);
        m_pLbStarHint->setCaption(text(info, "sStarHint").c_str());
    }
    for (engine::Node* n : {static_cast<engine::Node*>(m_pLbMyFst), static_cast<engine::Node*>(m_pLbCSPoint),
                            static_cast<engine::Node*>(m_pWMXPoint)})
        m_pMyStarInfo->addChild(n);
    addChild(m_pLbStarHint);
    m_pMyStarInfo->setVisible(m_btSection == 2);
    m_pLbStarHint->setVisible(m_btSection == 2);
    m_vStarLabels.emplace_back("lbMyFst", m_pLbMyFst);
    m_vStarLabels.emplace_back("lbCSPoint", m_pLbCSPoint);

    // 2: the items' look.
    readStarSetup(sec);

    // 3: the panel.
    engine::ValueMap* info = section(sec, "wStarInfo");
    m_bStarPartsRead[1] = info != nullptr;
    m_pDonateDict = section(info, "aniDonate");
    m_pStarPanel = adopt(LWindow::create(), this);
    m_pStarPanel->setVisible(false);
    // The three helpers make their control even without a "wStarInfo" section and then skip only
    // the reading. Labels and buttons are also entered under their key, which is how the rest of
    // the class reaches them.
    auto window = [this, info](const char* key, LWindow* parent) {
        LWindow* w = adopt(LWindow::create(), parent);
        if (info) starRead(w, info, "wStarInfo", key);
        return w;
    };
    auto label = [this, info](const char* key, LWindow* parent) {
        LLabelTTF* l = adopt(LLabelTTF::create(), parent);
        if (info) starRead(l, info, "wStarInfo", key);
        m_vStarLabels.emplace_back(key, l);
        return l;
    };
    auto button = [this, info](const char* key, LWindow* parent, void (WRoomList::*click)(LControl*, const engine::Vec2&)) {
        LButton* b = adopt(LButton::create(this, click), parent);
        if (info) starRead(b, info, "wStarInfo", key);
        m_vStarButtons.emplace_back(key, b);
        return b;
    };
    // The panel's own entry lies directly in the outer section, hence the null sub-section; its
    // children are read from inside "wStarInfo".
    if (info) starRead(m_pStarPanel, sec, nullptr, "wStarInfo");
    LWindow* title = window("wTitleBack", m_pStarPanel);
    window("gameName", title);
    button("btnClose", m_pStarPanel, &WRoomList::onBtnStarRoomClosClick);
    LWindow* show = window("starShow", m_pStarPanel);
    LWindow* icon = window("iconStar", show);
    label("lbStarName", icon);
    m_pStarPic = adopt(LImage::create(), icon);
    if (info) starRead(m_pStarPic, info, "wStarInfo", "starPic");
    label("lbFansCount", icon);
    LButton* donate = button("btnDonate", show, &WRoomList::onBtnDonateClick);
    button("btnJoin", m_pStarPanel, &WRoomList::onStarInfoClick);
    LWindow* details = window("wStarDetails", m_pStarPanel);
    button("btnEnterRoom", m_pStarPanel, &WRoomList::onStarInfoClick);
    // Hidden at first; showStarInfo shows it once the player belongs to a fan club.
    button("btnReturn", m_pStarPanel, &WRoomList::onStarInfoClick)->setVisible(false);
    // Without the section the second donate button, the panel's intimacy window and the detail
    // labels are never made. showStarInfo copes with that because it tests each lookup for null.
    if (!info) return;
    // The panel's figure is not put into donateArmatures: it goes away with the panel, while that
    // list is cleared each time the star items are rebuilt.
    if (m_pDonateDict) donateArmature(m_pDonateDict, donate);
    button("btnToDonate", m_pStarPanel, &WRoomList::onBtnDonateClick);
    m_pWMyMXPoint = window("wMyMXPoint", details);
    for (const char* key : {"lbWeekScore", "lbStarGold", "lbJoinGold", "lbMotto", "lbMyFstName"}) label(key, details);
}

void WRoomList::readStarSetup(engine::ValueMap* sec) {
    // Starts from defaults, so nothing of an earlier layout survives when "wRoombar" is missing.
    // An empty iconPath then makes addStarRoomItem leave out the icon and the avatar.
    m_starSetup = STARROOMSETUP();
    if (engine::ValueMap* bar = section(section(sec, "listStar"), "wRoombar")) {
        m_starSetup.filename = text(bar, "filename");
        m_starSetup.iconPath = text(bar, "iconPath");
        m_starSetup.deAvatar = text(bar, "deAvatar");
        m_starSetup.sAvatarPath = text(bar, "sAvatarPath");
        LPlistReader::readPoint(*bar, "ccpIcon", m_starSetup.ccpIcon);
        LPlistReader::readPoint(*bar, "ccpAvatar", m_starSetup.ccpAvatar);
        m_starSetup.pos = text(bar, "pos");
    }
}

void WRoomList::clearDonateArmatures() {
    // Reaches into each figure, so the figures must still be alive: call this before the items
    // that carry them are destroyed.
    for (engine::Armature* a : donateArmatures) a->removeFromParent();
    donateArmatures.clear();
}

// ---- items ------------------------------------------------------------------------------------------

void WRoomList::showStarRooms() {
    if (!m_pStarListView) return;
    // Must come before clean(), which drops the items and their donate buttons and could leave the
    // pointers in donateArmatures dangling.
    clearDonateArmatures();
    m_pStarListView->clean();
    // Counts star rooms only, not positions in m_vRooms, so the items follow each other without
    // gaps.
    int n = 0;
    for (const Packets::ROOMINFO& room : m_vRooms)
        if (room.m_btRoomFlag == 2) addStarRoomItem(room, n++);
    // A last item with room id -1 closes the list. That id marks it as a place without a room, and
    // its enter button is disabled.
    Packets::ROOMINFO none{};
    none.roomId = -1;
    addStarRoomItem(none, n);
    m_pStarListView->resize();
}

// n is the item's running number, and items must be added in order from 0, since only the first of
// a row creates that row. With 3 columns, item 3 creates row 1, and item 4 (4 / 3 = 1, 4 % 3 = 1)
// looks that row up by its tag.
void WRoomList::addStarRoomItem(const Packets::ROOMINFO& room, int n) {
    LListView* list = m_pStarListView;
    if (!list) return;
    // 1
    int columns = list->getColumnCount() < 1 ? 1 : list->getColumnCount();
    int r = n / columns;
    LListItem* row = nullptr;
    if (n % columns != 0) {
        row = dynamic_cast<LListItem*>(list->getChildByTag(r));
        if (!row) {
            engine::log("WRoomList::addStarRoomItem no item ");
            return;
        }
    } else {
        row = LListItem::create();
        if (!row) return;
        list->addChild(row, 0, r);
    }
    // 2
    int index = starIndexOfRoom(room.roomId);
    const TCLIENTFSTINFO_C* star = index >= 0 ? &starRecords[static_cast<size_t>(index)] : nullptr;
    if (star) engine::log("show --FSTID-%lld", static_cast<long long>(star->starId));
    // 3
    LWindow* item = LWindow::create();
    if (!item) return;
    if (!m_starSetup.filename.empty()) item->setFileName(m_starSetup.filename.c_str());
    row->addSubitem(item, n);
    engine::Vec2 at;
    // An absent or unreadable position leaves the item where the row put it.
    if (!m_starSetup.pos.empty() && engine::parsePoint(m_starSetup.pos, at)) item->setPosition(at);
    // 4
    if (m_starSetup.iconPath.size() > 1) {
        char file[256];
        // Picture 0 is for a room with a star, picture 1 for one without; the latter's button gets
        // no click handler and no touch.
        std::snprintf(file, sizeof file, "%siconstar%d.png", m_starSetup.iconPath.c_str(), star ? 0 : 1);
        LButton* icon = star ? LButton::create(this, &WRoomList::onBtnStarInfoClick) : LButton::create();
        if (icon) {
            icon->setFileName(file);
            icon->setPosition(m_starSetup.ccpIcon);
            item->addChild(icon);
            if (!star) {
                icon->setCanTouch(false);
            } else {
                icon->setTag(lowTag(star->starId));
                // The room id travels beside the shortened star id because the click handlers find
                // the star by room first, which gives them the full 64-bit id.
                icon->setQVTag(room.roomId);
                LImage* avatar = adopt(LImage::create(), item);
                avatar->setPosition(m_starSetup.ccpAvatar);
                avatar->setStretch(true);
                avatar->setCanTouch(false);
                // Items only show a picture already on disk, or else the default one. The download
                // is left to the panel, so building the list starts no requests.
                loadStarAvatar(avatar, star->avatarId, false);
                engine::log("%d", star->avatarId);
            }
        }
    }
    // 5
    engine::ValueMap* bar = section(section(section(UIConfig::sharedDict(), "hall"), "roomlist"), "listStar");
    bar = section(bar, "wRoombar");
    if (star) {
        // Shares its handler with the panel's donate buttons. The handler tells them apart by
        // pointer and uses the two tags set here only for an item's button.
        LButton* donate = adopt(LButton::create(this, &WRoomList::onBtnDonateClick), item);
        donate->readFromPlist(bar, "btnDonate");
        donate->setTag(lowTag(star->starId));
        donate->setQVTag(room.roomId);
        engine::ValueMap* panel = section(section(section(UIConfig::sharedDict(), "hall"), "roomlist"), "wStarInfo");
        // Recorded so that the figure can be taken off before the list is next cleaned; null
        // results are left out, as clearDonateArmatures does not test for them.
        if (engine::Armature* a = donateArmature(section(panel, "aniDonate"), donate)) donateArmatures.push_back(a);
        LLabelTTF* fans = adopt(LLabelTTF::create(), item);
        fans->readFromPlist(bar, "lbPlayer");
        fans->setCaption(number(star->fans).c_str());
        fans->setCanTouch(false);
        if (star->superstar) {
            LImage* super = adopt(LImage::create(), item);
            super->readFromPlist(bar, "imgSuperstar");
            super->setStretch(true);
            super->setCanTouch(false);
        }
        LLabelTTF* name = adopt(LLabelTTF::create(), item);
        name->readFromPlist(bar, "lbName");
        name->setCaption(star->name.c_str());
        name->setCanTouch(false);
    }
    // 6
    LButton* enter = adopt(LButton::create(this, &WRoomList::onBtnStarEnterClick), item);
    enter->readFromPlist(bar, "btnquickEnter");
    // onBtnStarEnterClick reads the room to enter from this tag.
    enter->setTag(room.roomId);
    if (room.roomId == -1) enter->setEnabled(false);
}

void WRoomList::loadStarAvatar(LImage* image, int id, bool download) {
    if (!image) return;
    // Id 0 means no avatar, so the disk is not even asked. For other ids a failed load counts as
    // not yet downloaded.
    if (id == 0 || !image->loadImage(avatarFile(id).c_str())) {
        // Set before any request, so the default picture shows while the download runs and stays
        // if it fails.
        image->loadImage(m_starSetup.deAvatar.c_str());
        if (id == 0 || !download || m_starSetup.sAvatarPath.empty()) return;
        engine::HttpRequest* request = engine::HttpRequest::create();
        request->setUrl(m_starSetup.sAvatarPath + std::to_string(id) + ".png");
        request->setMaxReplySize(engine::HttpRequest::kFileReplyLimit);
        request->setRequestType(engine::HttpRequest::Type::GET);
        request->setTag(std::to_string(id) + ".png");
        // Only the panel downloads, and its picture stays for the run.
        LImage* panelPic = image;
        // The reply can arrive after the panel has been rebuilt, so the image is kept alive for
        // the callback. Each retain needs exactly one release: in the callback, or below when the
        // request is refused.
        panelPic->retain();
        request->setResponseCallback([panelPic, id](engine::HttpClient*, engine::HttpResponse* response) {
            const std::vector<char>* data = response ? &response->getResponseData() : nullptr;
            std::string path = avatarFile(id);
            // The tests run from left to right: only a non-empty reply with status 200 is written,
            // and only a completed write is loaded. Otherwise the default picture stays.
            if (data && response->isSucceeded() && response->getResponseCode() == 200 && !data->empty() &&
                engine::FileUtils::getInstance()->writeFileAtomic(path, data->data(), data->size()))
                panelPic->loadImage(path.c_str());
            panelPic->release();
        });
        if (!engine::HttpClient::getInstance()->send(request)) {
            engine::log("WRoomList: the avatar request was refused");
            // A refused request will not run the callback, so the reference taken for it is given
            // back here.
            panelPic->release();
        }
    }
}

// ---- panel and header ---------------------------------------------------------------------------------

void WRoomList::onBtnStarInfoClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    // The room's first star keeps ids beyond 32 bits whole; the tag only when none matches.
    int index = starIndexOfRoom(sender->getQVTag());
    selStarId = index >= 0 ? starRecords[static_cast<size_t>(index)].starId : static_cast<int64_t>(sender->getTag());
    // The panel's enter button ends up in onBtnStarEnterClick, which takes the room from the tag,
    // so the clicked room is handed on here.
    if (LButton* enter = getStarButton("btnEnterRoom")) enter->setTag(sender->getQVTag());
    if (m_pStarPanel) m_pStarPanel->setVisible(true);
    if (LButton* quick = SceneHall::singleton()->getButton("btnquickstart")) quick->setVisible(false);
    // Comes last because it looks up the star by the selStarId set above.
    showStarInfo();
}

void WRoomList::onBtnDonateClick(LControl* sender, const engine::Vec2&) {
    // An item's button gives to its own star; the panel's to the selected one.
    if (sender && sender != getStarButton("btnDonate") && sender != getStarButton("btnToDonate")) {
        int index = starIndexOfRoom(sender->getQVTag());
        selStarId = index >= 0 ? starRecords[static_cast<size_t>(index)].starId : static_cast<int64_t>(sender->getTag());
    }
    CommonLayout* l = CommonLayout::singleton();
    if (l && l->m_pDonateFlower) l->m_pDonateFlower->setVisible(true);
}

void WRoomList::onBtnStarRoomClosClick(LControl* sender, const engine::Vec2&) {
    if (sender && sender == getStarButton("btnClose") && m_pStarPanel) m_pStarPanel->setVisible(false);
}

// Fills the panel from the selected star and the player's own standing, then refreshes the header
// too. It is called on selection and when the header is shown, and does nothing while the room
// list is invisible.
void WRoomList::showStarInfo() {
    if (!isVisible()) return;
    auto set = [this](const char* key, const std::string& t) {
        if (LLabelTTF* l = getStarLabel(key)) l->setCaption(t.c_str());
    };
    // 1, 2
    if (!starRecords.empty()) {
        int i = starIndexOfId(selStarId);
        // A selected id that is not among the records falls back to the first one, so the index
        // below is valid; the outer test has already excluded an empty list.
        if (i < 0) i = 0;
        selStarIndex = i;
        const TCLIENTFSTINFO_C& s = starRecords[static_cast<size_t>(i)];
        engine::log(" index = %d %s, %d", i, s.name.c_str(), s.fans);
        set("lbFansCount", number(s.fans));
        set("lbStarName", s.name);
        set("lbWeekScore", number(s.weekScore));
        set("lbStarGold", number(s.starGold));
        set("lbJoinGold", number(s.joinGold));
        set("lbMotto", s.motto);
        // 4
        loadStarAvatar(m_pStarPic, s.avatarId, true);
    }
    // 3
    if (myFstId != 0) {
        // The player's own star may be absent from the records; the label then shows a blank,
        // while no membership at all shows "无" (none).
        int mine = starIndexOfId(myFstId);
        set("lbMyFstName", mine >= 0 ? starRecords[static_cast<size_t>(mine)].name : " ");
    } else {
        set("lbMyFstName", "无");
    }
    // 5
    set("lbCSPoint", number(wholeNumber(myCSPoint)));
    // 6
    if (m_pWMyMXPoint) {
        // The marks are made anew on each call, so the old ones have to go first or they would
        // pile up on each other.
        LControl::releaseChildren(m_pWMyMXPoint);
        addMXPoint(m_pWMyMXPoint, wholeNumber(myMXPoint), 10, false);
    }
    // 7
    LButton* leave = getStarButton("btnReturn");
    LButton* join = getStarButton("btnJoin");
    // Leaving and joining exclude each other: a member sees the leave button and has join
    // disabled, and without a fan club it is the other way round.
    if (leave) leave->setVisible(myFstId != 0);
    if (join) join->setEnabled(myFstId == 0);
    // 8
    refreshMXInfo();
}

void WRoomList::refreshMXInfo() {
    if (m_pLbMyFst) {
        if (myFstId == 0) {
            m_pLbMyFst->setCaption("无");
        } else {
            int mine = starIndexOfId(myFstId);
            // If the own star is not among the records yet, the label keeps its present text.
            if (mine >= 0) m_pLbMyFst->setCaption(starRecords[static_cast<size_t>(mine)].name.c_str());
        }
    }
    if (m_pLbCSPoint) m_pLbCSPoint->setCaption(number(wholeNumber(myCSPoint)).c_str());
    // The header's marks depend only on whole units of 50, so they are redrawn only when that
    // number changes: going from 120 to 149 stays at 2 and redraws nothing, 150 gives 3 and does.
    int level = wholeNumber(myMXPoint / 50.0);
    if (level == lastMXLevel) return;
    lastMXLevel = level;
    if (!m_pWMXPoint) return;
    LControl::releaseChildren(m_pWMXPoint);
    addMXPoint(m_pWMXPoint, wholeNumber(myMXPoint), 20, true);
}

// Draws one picture per unit of each base-5 digit, the highest level first, where the file number
// is the level. Intimacy 1750 gives {1, 2, 0}: one 3.png, then two 2.png, and no 1.png. Returns
// the number of marks drawn, without the extra "more" picture.
int WRoomList::addMXPoint(LControl* control, int intimacy, int perRow, bool more) {
    if (!control) return 0;
    // Keeps the modulo and the division by perRow below away from zero.
    if (perRow < 1) perRow = 1;
    std::vector<int> digits = mxDigits(intimacy);
    float w = m_starSize.width;
    float h = m_starSize.height;
    int count = 0;
    int total = 0;
    // Summed beforehand because the drawing loop stops early and its count cannot tell how many
    // marks were due.
    for (int d : digits) total += d;
    engine::Vec2 at(0, 0);
    bool full = false;
    for (size_t i = 0; i < digits.size() && !full; ++i) {
        int level = static_cast<int>(digits.size() - i);
        for (int m = 0; m < digits[i]; ++m) {
            char file[256];
            std::snprintf(file, sizeof file, "%s%d.png", m_starSetup.iconPath.c_str(), level);
            LImage* mark = adopt(LImage::create(), control);
            if (!mark) return count;
            mark->loadImage(file);
            mark->setPosition(at);
            mark->setCanTouch(false);
            ++count;
            // At most ten marks are drawn. Intimacy 6200 is 124 units, {4, 4, 4}: four of level 3,
            // four of level 2 and two of level 1 appear, the last two are dropped. The flag ends
            // the outer loop, as break leaves only the inner one.
            if (count == 10) {
                full = true;
                break;
            }
            if (count % perRow == 0) {
                at.x = 0;
                // Further rows grow downwards, so y falls by one mark height.
                at.y -= h;
            } else {
                at.x += w;
            }
        }
    }
    if (more && total >= 10) {
        char file[256];
        std::snprintf(file, sizeof file, "%smore.png", m_starSetup.iconPath.c_str());
        LImage* mark = adopt(LImage::create(), control);
        if (mark) {
            mark->loadImage(file);
            mark->setPosition(engine::Vec2(static_cast<float>(perRow) * w + 10,
                                           h / 2 - static_cast<float>(count / perRow - 1) * h));
            mark->setCanTouch(false);
        }
    }
    return count;
}

void WRoomList::onStarInfoClick(LControl* sender, const engine::Vec2&) {
    // Needed before the comparisons, since a button that was never made is null too and would
    // match a null sender.
    if (!sender) return;
    if (sender == getStarButton("btnJoin")) {
        sendAddFst(selStarId);
    } else if (sender == getStarButton("btnReturn")) {
        CommonLayout* l = CommonLayout::singleton();
        // Only asks; the answer comes back through onMsgResult, so nothing is sent yet.
        if (l && l->m_pMsgBox) l->m_pMsgBox->showMsg(kLeaveQuestion, true, true, this, &WRoomList::onMsgResult);
    } else if (sender == getStarButton("btnEnterRoom")) {
        onBtnStarEnterClick(sender, engine::Vec2());
    }
}

void WRoomList::onMsgResult(LControl*) {
    CommonLayout* l = CommonLayout::singleton();
    // Result 1 is the only answer that leaves the fan club; any other keeps the membership.
    if (l && l->m_pMsgBox && l->m_pMsgBox->getModalResult() == 1) sendAddFst(0);
}

void WRoomList::onBtnStarEnterClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    int roomId = sender->getTag();
    // Negative ids belong to the closing item, which has no room to enter.
    if (roomId < 0) return;
    // The hundred-player star table shows the room's own star as banker.
    int index = starIndexOfRoom(roomId);
    if (index >= 0) {
        selStarId = starRecords[static_cast<size_t>(index)].starId;
        selStarIndex = index;
    }
    Packets::CSEnterRoom m;
    // The packet carries the room in 16 bits, so the id has to lie between 0 and 65535.
    m.roomIndex = static_cast<uint16_t>(roomId);
    NetManager::SendPacket(&m);
}

// ---- the room list's hooks --------------------------------------------------------------------

template <class C>
void WRoomList::starRead(C* control, engine::ValueMap* dict, const char* sub, const char* key) {
    // Reads the control and notes where from, so rereadStarLayout can later repeat just the
    // entries that changed. Sub is null for an entry lying directly in the outer section.
    control->readFromPlist(dict, key);
    m_vStarReads.add(control, sub, key);
}

void WRoomList::rereadStarLayout(engine::ValueMap* sec, const LayoutReads::Changed& changed) {
    // What is made follows whether the header and the panel are there and the donation
    // figure; the rest only the entries it is read from.
    engine::ValueMap* header = section(sec, "wMyStarInfo");
    // Which controls exist depends on these two sections, and the donation figure is built only
    // during layout. A change in any of them cannot be reread in place, so everything is rebuilt.
    if ((header != nullptr) != m_bStarPartsRead[0] || (section(sec, "wStarInfo") != nullptr) != m_bStarPartsRead[1] ||
        changed("wStarInfo", "aniDonate")) {
        readStarFromPlist(sec);
        return;
    }
    // These three values are not read through starRead, so m_vStarReads knows nothing of them and
    // each needs its own check.
    if (changed(nullptr, "listStar")) readStarSetup(sec);
    if (header && changed("wMyStarInfo", "starSize")) LPlistReader::readSize(*header, "starSize", m_starSize);
    if (header && changed("wMyStarInfo", "sStarHint")) m_pLbStarHint->setCaption(text(header, "sStarHint").c_str());
    m_vStarReads.reread(sec, changed);
}

void WRoomList::readStarFromPlist(engine::ValueMap* section) {
    readStarLayout(section);
    // The star items go into the room list's own list.
    m_pStarListView = m_pList;
}

void WRoomList::showStarHeader(bool show) {
    if (m_pMyStarInfo) m_pMyStarInfo->setVisible(show);
    // Showing also refills the texts and marks, as showStarInfo skips its work while the list is
    // hidden and they may be out of date.
    if (show) showStarInfo();
}

void WRoomList::selectStarForRoom(int id) {
    // The selection moves only if the room is known and has a star; otherwise the earlier one
    // stands. Index and id are set together so that both name the same record.
    const Packets::ROOMINFO* room = record(id);
    if (!room) return;
    int index = starIndexOfRoom(room->roomId);
    if (index < 0) return;
    selStarIndex = index;
    selStarId = starRecords[static_cast<size_t>(index)].starId;
}
