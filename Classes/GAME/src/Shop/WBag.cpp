/*
 * Keeps copies of the player's item records and shows them as a list of check boxes with a detail
 * pane and a use button. The server's bag messages change m_vItems whether or not the window is
 * open, and an open window is then rebuilt by showItems. Each cell's tag is an index into
 * m_vItems, so a change to the list has to be followed by a rebuild before the next tap. The
 * layout is read at the first showing, not in init, and supplies the cell pictures and icon format
 * showItems needs.
 */
#include "WBag.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "FileAPI.h"
#include "GameScene.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "StatisticalData.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WExchange.h"
#include "WGetTheProps.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace {

using namespace layoutparts;

// Lets the layout be read once per process. Reading it again would add another title, background,
// caption and split line on top of the first, because readFromPlist creates those itself.
bool g_layoutRead = false;
constexpr const char* kCoupon = "礼券";
constexpr const char* kLotteryCard = "皆欢颜抽奖卡";

// The name array may be full with no terminator, so its length is bounded by the array size.
std::string nameOf(const CLIENTITEM& item) { return std::string(item.name, strnlen(item.name, sizeof item.name)); }

// A negative uses marks an item with a time limit. Its count is then an end time, or 0 while the
// period has not begun, and must not be treated as a quantity.
bool timeLimited(const CLIENTITEM& item) { return item.uses < 0; }

// Reads the key's layout only when it holds a sub-dictionary.
void readIfDict(LControl* control, engine::ValueMap* s, const char* key) {
    if (control && hasDict(s, key)) control->readFromPlist(s, key);
}

} // namespace

WBag::WBag() { m_vItems.reserve(10); }
WBag::~WBag() = default;

void WBag::forgetLayoutForTest() { g_layoutRead = false; }

bool WBag::init() {
    if (!LWindow::init()) return false;
    m_pContent = adopt(LWindow::create(), this);
    m_pLeft = adopt(LImage::create(), this);
    m_pRight = adopt(LImage::create(), this);
    m_pDown = adopt(LImage::create(), this);
    m_pTitleBar = adopt(LWindow::create(), this);
    m_pLeftBg1 = adopt(LWindow::create(), this);
    m_pLeftBg2 = adopt(LWindow::create(), this);
    m_pBack = adopt(LWindow::create(), this);
    m_pLvItems = adopt(LListView::create(), m_pBack);
    m_pMidBack = adopt(LWindow::create(), this);
    m_pItemInfo = adopt(LWindow::create(), this);
    m_pBtnUseItem = adopt(LButton::create(this, &WBag::onBtnUseClick), m_pItemInfo);
    m_pRtItemDesc = LRichText::create();
    m_pBtnPrev = adopt(LButton::create(this, &WBag::onBtnPageClick), this);
    m_pBtnNext = adopt(LButton::create(this, &WBag::onBtnPageClick), this);
    m_pGoldBack = adopt(LWindow::create(), this);
    m_pLbGold = adopt(LLabelTTF::create(), m_pGoldBack);
    m_pBtnBuy = adopt(LButton::create(CommonLayout::singleton(), &CommonLayout::QuickPay), m_pGoldBack);
    m_pBtnClose = adopt(LButton::create(this, &WBag::onBtnCloseClick), this);
    // One test covers the controls made above, so the other methods use these members without null
    // checks.
    if (!m_pContent || !m_pLeft || !m_pRight || !m_pDown || !m_pTitleBar || !m_pLeftBg1 || !m_pLeftBg2 || !m_pBack ||
        !m_pLvItems || !m_pMidBack || !m_pItemInfo || !m_pBtnUseItem || !m_pRtItemDesc || !m_pBtnPrev ||
        !m_pBtnNext || !m_pGoldBack || !m_pLbGold || !m_pBtnBuy || !m_pBtnClose)
        return false;
    m_pItemInfo->addChild(m_pRtItemDesc);
    m_pLvItems->setScrollbarStyle(1);
    m_pLvItems->setColumnCount(1);
    m_pBtnBuy->setQVTag(7);
    m_pBtnUseItem->setVisible(false);
    m_pRtItemDesc->setVisible(false);
    // Descriptions are read here once; a newer itemdesc.plist shows up only after another
    // loadItemDesc.
    loadItemDesc();
    return true;
}

void WBag::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = getSectionByKey(dict, key);
    // A missing section leaves the current layout and the item template untouched.
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    if (integer(s, "boHasBack") == 1) {
        m_pBack->readFromPlist(s, "wBack");
        m_pMidBack->readFromPlist(s, "wMidBack");
    }
    readIfDict(m_pTitleBar, s, "titlebar");
    readIfDict(m_pLeft, s, "left");
    readIfDict(m_pRight, s, "right");
    readIfDict(m_pDown, s, "down");
    readIfDict(m_pContent, s, "content");
    readIfDict(m_pLeftBg1, s, "leftBg1");
    readIfDict(m_pLeftBg2, s, "leftBg2");
    if (hasDict(s, "wTitleBack")) {
        if (LWindow* title = adopt(LWindow::create(), m_pBack)) {
            title->readFromPlist(s, "wTitleBack");
            if (LWindow* name = adopt(LWindow::create(), title))
                name->readFromPlist(section(s, "wTitleBack"), "wndName");
        }
    }
    m_pBtnNext->readFromPlist(s, "btnNext");
    m_pBtnPrev->readFromPlist(s, "btnPrev");
    m_pLbGold->readFromPlist(s, "lbGold");
    m_pGoldBack->readFromPlist(s, "wGoldBack");
    m_pItemInfo->readFromPlist(s, "wItemInfo");
    if (engine::ValueMap* info = section(s, "wItemInfo")) {
        if (LWindow* bg = LWindow::create()) {
            // The order of -1 puts the background behind the texts and the button in the same
            // window.
            m_pItemInfo->addChild(bg, -1);
            bg->setCanTouch(false);
            bg->readFromPlist(info, "infoBg");
        }
        if (LLabelTTF* caption = adopt(LLabelTTF::create(), m_pItemInfo)) {
            caption->readFromPlist(info, "labdesc");
            caption->setCaption("道具介绍");
        }
        if (LImage* line = adopt(LImage::create(), m_pItemInfo)) line->readFromPlist(info, "imgSplitLine");
        m_pRtItemDesc->readFromPlist(info, "rtItemDesc");
        m_pBtnBuy->readFromPlist(info, "btnBuy");
    }
    m_pLvItems->readFromPlist(s, "lvItems");
    m_pLvItems->setScrollbarStyle(1);
    m_pBtnClose->readFromPlist(s, "btnClose");
    m_pBtnUseItem->readFromPlist(s, "btnUseItem");
    m_sIconFormat = text(s, "itemPicfile");
    if (engine::ValueMap* obj = section(s, "itemObj")) {
        // Copied, so that showItems can use it as the template for the cells of later rebuilds
        // without holding a pointer into the configuration.
        m_itemObj = *obj;
        m_sCellFile = text(obj, "cellfile");
        m_sSelectFile = text(obj, "selectfile");
        LPlistReader::readPoint(*obj, "cellpos", m_cellPos);
    }
}

void WBag::setVisible(bool visible) {
    Player* me = PlayerManager::Myself();
    if (!visible) {
        // Hiding a bag that is already hidden sends no record, so one showing is reported once.
        if (isVisible() && me) {
            GameScene* scene = SceneManager::scene();
            // Unsigned subtraction stays right when the tick counter wraps: from 4294967000 to 200
            // gives 496.
            unsigned shown = static_cast<unsigned>(TimeManager::singleton()->RunTick()) - static_cast<unsigned>(m_nShowTick);
            char record[256];
            // The start tick and the character id share one field with no separator: tick 77 and
            // id 5 give "775". The page id carries the suffix "-2", and the shown time is the tick
            // difference divided by 1000.
            std::snprintf(record, sizeof record, "10008|%d|%d|%d|%d|%d%d|%d-2|%d|%d", GameScene::kGameId,
                          static_cast<int>(TimeManager::singleton()->GetANSITime()), me->getChrId(), 0,
                          scene ? scene->getStatisticalStartTick() : 0, me->getChrId(),
                          scene ? scene->getStatisticalPageId() : 0, static_cast<int>(shown / 1000), 1);
            StatisticalData::singeton()->sendData(record);
        }
        LWindow::setVisible(false);
        return;
    }
    LWindow::setVisible(true);
    if (!me) return;
    m_nShowTick = TimeManager::singleton()->RunTick();
    if (!g_layoutRead) {
        if (engine::ValueMap* box = section(UIConfig::sharedDict(), "CommonBox")) {
            readFromPlist(box, "bag");
            g_layoutRead = true;
        }
    }
    // Has to follow the layout read, which sets the cell pictures, the cell position and the icon
    // format used for the rows.
    showItems(m_vItems);
    m_pLbGold->setCaption(getNumW(me->getUserInfo().gold, true, true).c_str());
}

// At least 1, because showItems, cellAt and selectedIndex divide or multiply by it.
int WBag::columns() const { return std::max(1, m_pLvItems->getColumnCount()); }

void WBag::refreshIfVisible() {
    if (isVisible()) showItems(m_vItems);
}

// Replaces the whole list instead of adding to it; null records or a count of 0 empty the bag.
// Records of kind 200 and above are left out.
void WBag::addItems(const CLIENTITEM* records, int count) {
    m_vItems.clear();
    for (int i = 0; records && i < count; ++i)
        if (records[i].kind <= 199) m_vItems.push_back(records[i]);
    // Showing an open bag again also renews the gold text and restarts the shown time, which
    // refreshIfVisible does not do.
    if (isVisible()) setVisible(true);
}

void WBag::announce(const CLIENTITEM& record, int count) {
    WGetTheProps* props = CommonLayout::singleton()->m_pGetTheProps;
    if (!props) return;
    ADDITME notice;
    notice.kind = 0;
    notice.iconId = record.iconId;
    std::memcpy(notice.name, record.name, sizeof notice.name);
    // The copied bytes may fill the array completely, so the last one is forced to be the
    // terminator.
    notice.name[sizeof notice.name - 1] = 0;
    notice.count = count;
    props->setProps(notice);
}

// Records with a place above 99 are ignored. A known id is overwritten and a new one appended, so
// one id does not gain a second record here.
void WBag::addItem(const CLIENTITEM& record) {
    if (record.place > 99) return;
    if (CLIENTITEM* held = findItem(record.itemId)) {
        // Compared before the record is overwritten, since the gain needs the old count: from 3 to
        // 5 announces 2. Without countShown the count is not a quantity, so its growth is not
        // announced.
        if (record.countShown != 0 && record.count > held->count) announce(record, record.count - held->count);
        *held = record;
    } else {
        m_vItems.push_back(record);
        announce(record, record.count);
    }
    refreshIfVisible();
    if (nameOf(record) == kLotteryCard) CommonLayout::singleton()->addBannerMsg("恭喜您获得皆欢颜抽奖卡！");
}

// Unlike addItem, an unknown id is dropped and not added.
void WBag::updateItem(const CLIENTITEM& record) {
    CLIENTITEM* held = findItem(record.itemId);
    if (!held) return;
    if (record.countShown != 0 && record.count > held->count) announce(record, record.count - held->count);
    *held = record;
    refreshIfVisible();
}

void WBag::delItem(int64_t id) {
    for (auto it = m_vItems.begin(); it != m_vItems.end(); ++it) {
        if (it->itemId != id) continue;
        // Erasing invalidates the iterator, so the loop is left at once; only the first record
        // with the id goes.
        m_vItems.erase(it);
        refreshIfVisible();
        return;
    }
}

void WBag::clearItems() { m_vItems.clear(); }

// The pointer leads into m_vItems and is good only until the list next grows, shrinks or is
// cleared.
CLIENTITEM* WBag::findItem(int64_t id) {
    for (CLIENTITEM& item : m_vItems)
        if (item.itemId == id) return &item;
    return nullptr;
}

// Gives the first record of that name, or 0 for a null name or no match.
int64_t WBag::getItemId(const char* name) const {
    if (!name) return 0;
    for (const CLIENTITEM& item : m_vItems)
        if (nameOf(item) == name) return item.itemId;
    return 0;
}

bool WBag::sharedHas(const std::string& name, int count) {
    CommonLayout* l = CommonLayout::singleton();
    return l && l->m_pBag && l->m_pBag->haveItem(name.c_str(), count);
}

// The two currency names are answered from the player's account, not from the list. For other
// names the records add up, a time-limited one counting as 1: a need of 5 with a stack of 2, a
// time-limited one and a stack of 4 goes 5, 3, 2, 0 and is met. A null name is met only when
// nothing is needed.
bool WBag::haveItem(const char* name, int count) const {
    if (!name) return count <= 0;
    CommonLayout* layout = CommonLayout::singleton();
    Player* me = PlayerManager::Myself();
    if (layout->goldName == name) return me && me->getUserInfo().gold >= count;
    if (layout->diamondName == name) return me && me->getUserInfo().diamonds >= count;
    long long remaining = count;
    for (const CLIENTITEM& item : m_vItems) {
        if (remaining <= 0) break;
        if (nameOf(item) != name) continue;
        if (timeLimited(item))
            remaining -= 1;
        else if (item.count >= remaining)
            remaining = 0;
        else
            remaining -= item.count;
    }
    return remaining <= 0;
}

// Kinds 1 to 10 and 20 get the use button; a null record does not.
bool WBag::canUseItem(const CLIENTITEM* record) {
    return record && ((record->kind >= 1 && record->kind <= 10) || record->kind == 20);
}

void WBag::loadItemDesc() {
    m_descs.clear();
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + "itemdesc.plist";
    // A copy in the writable folder takes precedence over the one found on the search path. With
    // neither, the descriptions stay empty and detailText leaves that part out.
    if (!FileAPI::fileExists(path.c_str())) path = engine::FileUtils::getInstance()->fullPathForFilename("itemdesc.plist");
    engine::log("loadItemDesc %s", path.c_str());
    if (!path.empty()) m_descs = engine::loadPlistDictionary(path);
}

void WBag::setDetail(const std::string& text) {
    m_sDetail = text;
    m_pRtItemDesc->setCaption(text);
}

// Throws the rows away and builds them anew, so the selection is lost and the use button hidden.
// The click handlers look tags up in m_vItems, so the list passed in must have the same order.
void WBag::showItems(const std::vector<CLIENTITEM>& list) {
    setDetail(list.empty() ? "您还没有相关道具" : "请点击选择一个道具以查看详情");
    m_pRtItemDesc->setVisible(true);
    m_pBtnUseItem->setVisible(false);
    m_pLvItems->clean();
    const int cols = columns();
    engine::Size rowSize(m_pLvItems->getContentSize().width, m_pLvItems->getItemHeight());
    const std::string rowImage = m_pLvItems->getItemImgName();
    LListItem* row = nullptr;
    char file[256];
    for (size_t i = 0; i < list.size(); ++i) {
        const CLIENTITEM& item = list[i];
        // A new row starts at each multiple of the column count: with 3 columns, items 0 to 2
        // share a row and item 3 opens the next.
        if (static_cast<int>(i) % cols == 0 || !row) {
            row = LListItem::create();
            if (!row) return;
            m_pLvItems->addChild(row);
            if (!rowImage.empty() && row->loadImage(rowImage.c_str())) row->resetImgSize(rowSize);
        }
        LCheckBox* cell = LCheckBox::create(this, &WBag::onItemClick);
        if (!cell) continue;
        if (!m_sCellFile.empty()) cell->setUpFileName(m_sCellFile.c_str());
        if (!m_sSelectFile.empty()) cell->setDownFileName(m_sSelectFile.c_str());
        cell->setPosition(m_cellPos);
        row->addSubitem(cell, static_cast<int>(i));
        cell->setTag(static_cast<int>(i));
        if (LImage* icon = LImage::create()) {
            icon->readFromPlist(&m_itemObj, "iconImage");
            std::string path;
            // A picture that fails to load or has no width counts as missing, and the icon
            // numbered 0 is tried in its place.
            bool loaded = formatChecked("itemPicfile", m_sIconFormat, {static_cast<int>(item.iconId)}, path) &&
                          icon->loadImage(path.c_str()) && icon->getTextureSize().width > 0;
            if (!loaded && formatChecked("itemPicfile", m_sIconFormat, {0}, path)) icon->loadImage(path.c_str());
            icon->setCanTouch(false);
            cell->addChild(icon);
        }
        // Items whose count is a number of uses or an end time get no badge; detailText explains
        // those.
        if (item.countShown != 0) {
            LWindow* badge = LWindow::create();
            if (!badge) continue;
            badge->readFromPlist(&m_itemObj, "numBg");
            badge->setCanTouch(false);
            cell->addChild(badge);
            std::snprintf(file, sizeof file, "%d", item.count);
            LLabelTTF* label = LLabelTTF::create(file, "sans", 16);
            if (!label) continue;
            label->setCanTouch(false);
            badge->addChild(label);
            if (hasDict(&m_itemObj, "lbnum")) {
                label->readFromPlist(&m_itemObj, "lbnum");
            } else {
                int w = static_cast<int>(badge->getContentSize().width);
                // Without an "lbnum" layout the label is made wider than its badge so the digits
                // fit: a badge of 30 gives 40, one of 4 gives 54.
                int wide = w > 5 ? w + 10 : w + 50;
                label->setPosition(engine::Vec2(-25, 0));
                label->setAlignment(ALIGNMENT_CENTER);
                label->setDimensions(engine::Size(static_cast<float>(wide), badge->getContentSize().height));
            }
        }
    }
    m_pLvItems->resize();
}

// Only LListItem children count as rows. Index 7 with 3 columns is row 2, column 1. A negative
// index gives null, so the -1 of selectedIndex can be passed in directly.
LCheckBox* WBag::cellAt(int index) const {
    if (index < 0) return nullptr;
    const int cols = columns();
    int r = 0;
    for (engine::Node* child : m_pLvItems->getChildren()) {
        auto* row = dynamic_cast<LListItem*>(child);
        if (!row) continue;
        if (r == index / cols) return dynamic_cast<LCheckBox*>(row->getSubitem(index % cols));
        ++r;
    }
    return nullptr;
}

// The reverse of cellAt: the index of the first checked cell in row order, or -1 when none is
// checked.
int WBag::selectedIndex() const {
    const int cols = columns();
    int r = 0;
    for (engine::Node* child : m_pLvItems->getChildren()) {
        auto* row = dynamic_cast<LListItem*>(child);
        if (!row) continue;
        for (int c = 0; c < cols; ++c) {
            auto* cell = dynamic_cast<LCheckBox*>(row->getSubitem(c));
            if (cell && cell->isChecked()) return r * cols + c;
        }
        ++r;
    }
    return -1;
}

std::string WBag::detailText(const CLIENTITEM& item) const {
    std::string text = "<C=$2121AB>" + nameOf(item) + "</>    ";
    char line[128];
    // The order of these tests matters: kinds up to 10 show a quantity even if uses is negative.
    // After them come time limits, then uses left of the total, and last a plain quantity.
    if (item.kind <= 10) {
        std::snprintf(line, sizeof line, "数量:%d\n", item.count);
        text += line;
    } else if (timeLimited(item)) {
        if (item.count == 0) {
            std::string span;
            // Before the period begins there is no end date to show, so its length is given
            // instead, which uses holds negated.
            TimeManager::singleton()->LongTimeToStr(-static_cast<long>(item.uses), span);
            text += "未开启(有效期:" + span + ")\n";
        } else {
            // The end time is read as unsigned 32-bit, so a value whose top bit is set does not
            // turn negative. gmtime_r then breaks it down with no time zone applied.
            time_t t = static_cast<time_t>(static_cast<uint32_t>(item.count));
            tm utc{};
            gmtime_r(&t, &utc);
            std::snprintf(line, sizeof line, "有效期至:%4d-%02d-%02d %02d:%02d:%02d\n", utc.tm_year + 1900,
                          utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
            text += line;
        }
    } else if (item.countShown == 0) {
        std::snprintf(line, sizeof line, "可用次数:%d/%d\n", item.count, item.uses);
        text += line;
    } else {
        std::snprintf(line, sizeof line, "数量:%d\n", item.count);
        text += line;
    }
    // Descriptions are keyed by the item's name, not its id or kind, so the plist keys must match
    // the server's names exactly.
    auto it = m_descs.find(nameOf(item));
    if (it != m_descs.end()) {
        std::string desc = it->second.asString();
        if (!desc.empty()) text += desc;
    }
    return text;
}

void WBag::onItemClick(LControl* sender, const engine::Vec2&) {
    auto* box = dynamic_cast<LCheckBox*>(sender);
    if (!box) return;
    int index = box->getTag();
    // The tapped cell is cleared first so that selectedIndex finds the earlier selection and not
    // this one. Checking it again below means a second tap on the same cell keeps it selected.
    box->setChecked(false);
    int other = selectedIndex();
    if (LCheckBox* checked = cellAt(other)) checked->setChecked(false);
    box->setChecked(true);
    m_pRtItemDesc->setVisible(false);
    m_pBtnUseItem->setVisible(false);
    // Guards against a tag that no longer fits the list; the detail text and the use button then
    // stay hidden.
    if (index < 0 || index >= static_cast<int>(m_vItems.size())) return;
    const CLIENTITEM& item = m_vItems[index];
    setDetail(detailText(item));
    m_pRtItemDesc->setVisible(true);
    m_pBtnUseItem->setVisible(canUseItem(&item));
}

void WBag::onBtnUseClick(LControl*, const engine::Vec2&) {
    int index = selectedIndex();
    if (index < 0 || index >= static_cast<int>(m_vItems.size())) return;
    const CLIENTITEM& item = m_vItems[index];
    // Coupons are not used through the server request; they open the exchange window instead.
    if (nameOf(item) == kCoupon) {
        if (WExchange* exchange = CommonLayout::singleton()->m_pExchange) exchange->showExchangeItems();
        return;
    }
    Packets::CSUseItem use;
    use.itemId = item.itemId;
    use.value = 0;
    NetManager::SendPacket(&use);
    // Hidden until a cell is tapped again, so one selection sends one request. The record itself
    // stays as it is until a bag message from the server changes it.
    m_pBtnUseItem->setVisible(false);
}

void WBag::onBtnPageClick(LControl* sender, const engine::Vec2&) {
    if (sender != m_pBtnPrev && sender != m_pBtnNext) return;
    const float rowHeight = m_pLvItems->getItemHeight();
    const float step = 3 * rowHeight;
    const float total = m_pLvItems->getCount() * rowHeight;
    const float view = m_pLvItems->getContentSize().height;
    float pos = m_pLvItems->getScrollPos() + (sender == m_pBtnPrev ? -step : step);
    // The lower bound comes last so that a list shorter than its view ends at 0. With ten rows of
    // 80 and a view of 300, a step from 400 aims at 640 and stops at 500; with two rows, 160 - 300
    // is negative and becomes 0.
    pos = std::min(pos, total - view);
    pos = std::max(pos, 0.f);
    m_pLvItems->setScrollPos(pos);
    m_pLvItems->resize();
}

// Goes through setVisible and not LWindow's own, so that closing also sends the usage record.
void WBag::onBtnCloseClick(LControl*, const engine::Vec2&) { setVisible(false); }
