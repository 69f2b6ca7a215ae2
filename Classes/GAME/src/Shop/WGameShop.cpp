/*
 * Runs a shop window whose goods come from the server. The first show reads the layout and sends a
 * catalogue query, with a line of text in the list meanwhile. loadBuyItems turns an answer into a
 * stored channel and showBuyItems builds the cells from it; neither calls the other, so the caller
 * runs them in that order. A tapped cell leads back to its item by index alone, and channel boxes
 * are matched to channels by position. visit ends a wait that lasts too long.
 */
#include "WGameShop.h"

#include <cstdio>
#include <cstring>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "LayoutParts.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "WShop.h"
#include "engine/Log.h"

namespace {

// One flag for the process, not one for each window: once a show has set it, loadUI does nothing
// until forgetLayoutForTest clears it.
bool g_layoutLoaded = false;

engine::ValueMap* gameShopSection() {
    return LControl::getSectionByKey(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "gameShop");
}

// A text field of the wire record, which may lack its zero.
std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

} // namespace

WGameShop* WGameShop::create() { return createHeld<WGameShop>(); }

WGameShop::~WGameShop() {
    // loadBuyItems allocates each channel and its items with new and the window owns them, so
    // pointers taken from getChannels end here.
    for (GAMESHOPCHANNEL* c : m_vChannels) {
        for (SHOPITEM* i : c->items) delete i;
        delete c;
    }
}

void WGameShop::forgetLayoutForTest() { g_layoutLoaded = false; }

bool WGameShop::init() {
    if (!LWindow::init()) return false;
    m_pBack = layoutparts::adopt(LWindow::create(), this);
    // Tested on its own first, since the panel is the parent handed to each piece below.
    if (!m_pBack) return false;
    m_pBtnClose = layoutparts::adopt(LButton::create(this, &WGameShop::onBtnCloseClick), m_pBack);
    m_pWndName = layoutparts::adopt(LImage::create(), m_pBack);
    m_pContent = layoutparts::adopt(LWindow::create(), m_pBack);
    m_pImgSilverBack = layoutparts::adopt(LImage::create(), m_pBack);
    m_pImgSilver = layoutparts::adopt(LImage::create(), m_pBack);
    m_pLbSilver = layoutparts::adopt(LLabelTTF::create(), m_pBack);
    m_pList = layoutparts::adopt(LListView::create(), m_pBack);
    if (!m_pBtnClose || !m_pWndName || !m_pContent || !m_pImgSilverBack || !m_pImgSilver || !m_pLbSilver || !m_pList)
        return false;
    m_pList->setColumnCount(1);
    return true;
}

void WGameShop::loadUI() {
    if (g_layoutLoaded) return;
    engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
    if (box) readFromPlist(box, "gameShop");
    // Set even when "CommonBox" is absent, so a layout without it is not looked up again at each
    // show.
    g_layoutLoaded = true;
}

void WGameShop::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    m_pBack->readFromPlist(section, "wBack");
    m_pBtnClose->readFromPlist(section, "btnClose");
    m_pWndName->readFromPlist(section, "wndName");
    m_pContent->readFromPlist(section, "content");
    m_pImgSilverBack->readFromPlist(section, "imgSilverBack");
    m_pImgSilver->readFromPlist(section, "imgSilver");
    m_pLbSilver->readFromPlist(section, "lbSilver");
    m_pList->readFromPlist(section, "list");
    // A grid without columns would place no cell.
    if (m_pList->getColumnCount() < 1) m_pList->setColumnCount(1);
    // A second read replaces the boxes instead of adding to them. Each leaves its parent before
    // its creation reference is given up, and the vector is cleared straight after because its
    // pointers may no longer be valid.
    for (LCheckBox* box : m_vCbChannels) {
        if (box->getParent()) box->removeFromParent();
        box->giveUpCreationReference();
    }
    m_vCbChannels.clear();
    int count = LPlistReader::getInt(*section, "channelsCount");
    engine::ValueMap* boxes = getSectionByKey(section, "cbChannels");
    // The index is at once the box's tag, its place in m_vCbChannels and the number in its key:
    // channelsCount 3 reads cb0, cb1 and cb2. No more than 64 are made, and a failed create ends
    // the loop so that no place is skipped.
    for (int i = 0; i < count && i < 64; ++i) {
        LCheckBox* box = LCheckBox::create();
        if (!box) break;
        m_pBack->addChild(box);
        box->setTag(i);
        char name[16];
        std::snprintf(name, sizeof name, "cb%d", i);
        box->readFromPlist(boxes, name);
        m_vCbChannels.push_back(box);
    }
}

void WGameShop::setVisible(bool visible) {
    if (!visible) {
        LWindow::setVisible(false);
        return;
    }
    LWindow::setVisible(true);
    loadUI();
    if (Player* me = PlayerManager::Myself()) setDiamondCaption(formatMoney(me->getUserInfo().diamonds, true).c_str());
    // Asked while nothing is listed, and again after a query that went unanswered.
    if (m_vChannels.empty() && (!m_bWaiting || m_pList->getCount() == 0)) {
        // This row makes the list count 1, so a hide and show during the wait does not send a
        // second query. Hiding does not stop the clock either: shown again after 12 s, the window
        // turns to the failure row at its next visit, and the show after that asks anew.
        showRow("       正在获取商品列表...");
        m_bWaiting = true;
        m_nQueryTick = static_cast<int32_t>(TimeManager::singleton()->RunTick());
        Packets::CSQueryShopItem query;
        query.channel = 0;
        NetManager::SendPacket(&query);
    }
}

// Empties the list first, so the text stands alone. If the row cannot be created the list stays
// empty, which setVisible takes as a reason to ask again.
void WGameShop::showRow(const char* text) {
    m_pList->clean();
    LListItem* row = LListItem::create();
    if (!row) return;
    m_pList->addChild(row);
    if (LLabelTTF* label = LLabelTTF::create()) {
        label->setPosition(engine::Vec2(175, 120));
        label->setCaption(text);
        row->addChild(label);
    }
}

void WGameShop::visit() {
    if (m_bWaiting && isVisible()) {
        // Unsigned subtraction stays right when the tick wraps: sent at 4294967290 and read at 10
        // gives 16. At exactly 10000 ms the wait goes on; at 10001 the failure row replaces the
        // text, before LWindow::visit, so the same frame shows it.
        const uint32_t waited =
            static_cast<uint32_t>(TimeManager::singleton()->RunTick()) - static_cast<uint32_t>(m_nQueryTick);
        if (waited > static_cast<uint32_t>(kQueryLimitMs)) {
            engine::log("goods shop: no catalogue after %d ms; shown as a network failure", kQueryLimitMs);
            m_bWaiting = false;
            showRow(WShop::kNetFailedRow);
        }
    }
    LWindow::visit();
}

// Only stores; the list is untouched until showBuyItems runs. The channel goes to the end of
// m_vChannels, so its index is its order of arrival, not the channel number in the message. An
// answer without items counts too: it ends the wait and, as m_vChannels is no longer empty, later
// shows send no query.
void WGameShop::loadBuyItems(Packets::SCShopItem* message) {
    if (!message) return;
    m_bWaiting = false;
    GAMESHOPCHANNEL* channel = new GAMESHOPCHANNEL();
    channel->channel = message->channel;
    channel->count = message->count;
    for (int i = 0; i < message->count && message->items; ++i) {
        const Packets::SHOPITEMINFO& info = message->items[i];
        SHOPITEM* item = new SHOPITEM();
        item->id = info.goodsId;
        item->name = fieldText(info.name, sizeof info.name);
        item->icon = info.icon;
        item->currency = info.currency;
        item->price = info.price;
        item->desc = fieldText(info.description, sizeof info.description);
        channel->items.push_back(item);
    }
    m_vChannels.push_back(channel);
}

// Rebuilds the list from one stored channel. An index out of range returns before the clean and
// leaves the list as it was.
void WGameShop::showBuyItems(int channelIndex) {
    if (channelIndex < 0 || channelIndex >= static_cast<int>(m_vChannels.size())) return;
    GAMESHOPCHANNEL* channel = m_vChannels[channelIndex];
    m_pList->clean();
    engine::ValueMap* section = gameShopSection();
    // At least 1, because the row test below divides by it.
    const int columns = std::max(1, m_pList->getColumnCount());
    const std::string itemBar = section ? LPlistReader::getString(*section, "ItemBar") : std::string();
    LListItem* row = nullptr;
    for (size_t i = 0; i < channel->items.size(); ++i) {
        const SHOPITEM* item = channel->items[i];
        // With 3 columns and 7 items, rows start at items 0, 3 and 6, and the last row holds one
        // cell.
        if (static_cast<int>(i) % columns == 0 || !row) {
            row = LListItem::create();
            if (!row) return;
            m_pList->addChild(row);
            if (!itemBar.empty()) row->loadImage(itemBar.c_str());
        }
        LButton* cell = LButton::create(this, &WGameShop::onBtnBuyPayItemClick);
        if (!cell) continue;
        cell->readFromPlist(section, "itemBack");
        // The index passed is the item's place in the channel, which the tap handler expects in
        // the cell's tag. A cell that could not be created is skipped without shifting the indexes
        // after it.
        row->addSubitem(cell, static_cast<int>(i));
        char text[64];
        if (LImage* icon = layoutparts::cellPart<LImage>(cell, section, "icon")) {
            std::snprintf(text, sizeof text, "pic/iphone/common/Items/%d.png", item->icon);
            icon->loadImage(text);
        }
        layoutparts::cellPart<LImage>(cell, section, "itemNameBack");
        if (LLabelTTF* name = layoutparts::cellPart<LLabelTTF>(cell, section, "itemName")) name->setCaption(item->name.c_str());
        if (LRichText* desc = layoutparts::cellPart<LRichText>(cell, section, "desc")) {
            desc->setClipped(false);
            desc->setCaption(item->desc);
        }
        layoutparts::cellPart<LImage>(cell, section, "btnBuy");
        layoutparts::cellPart<LImage>(cell, section, "priceBack");
        // Only the icon depends on the currency: 1 takes the "silverIcon" part, 0 takes
        // "goldIcon", and other values have no part name.
        const char* currency = item->currency == 1 ? "silverIcon" : item->currency == 0 ? "goldIcon" : nullptr;
        layoutparts::cellPart<LImage>(cell, section, currency);
        std::snprintf(text, sizeof text, "%d", item->price);
        if (LLabelTTF* price = layoutparts::cellPart<LLabelTTF>(cell, section, "price")) price->setCaption(text);
    }
    m_pList->resize();
}

// The result counts boxes from the layout but is used to index m_vChannels, whose length depends
// on the server's answers; hence the range test in the buy handler.
int WGameShop::getSelectedChannelIdx() const {
    for (size_t i = 0; i < m_vCbChannels.size(); ++i)
        if (m_vCbChannels[i]->isChecked()) return static_cast<int>(i);
    return 0;
}

void WGameShop::onBtnBuyPayItemClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    int c = getSelectedChannelIdx();
    int i = sender->getTag();
    if (c < 0 || c >= static_cast<int>(m_vChannels.size())) return;
    GAMESHOPCHANNEL* channel = m_vChannels[c];
    if (i < 0 || i >= static_cast<int>(channel->items.size())) return;
    const SHOPITEM* item = channel->items[i];
    Player* me = PlayerManager::Myself();
    if (!me) return;
    // Diamonds whatever the item's currency byte says.
    if (me->getUserInfo().diamonds < item->price) {
        // A balance equal to the price passes. Below it no purchase is sent, and the message box
        // gets doChoosePay as its callback.
        CommonLayout* layout = CommonLayout::singleton();
        if (layout->m_pMsgBox)
            layout->m_pMsgBox->showMsg("您没有足够的钻石！", true, false, layout, &CommonLayout::doChoosePay, 0);
        return;
    }
    // Neither the balance nor the caption changes here; the caption is read from the player again
    // at the next show.
    Packets::CSShopBuy buy;
    buy.itemId = item->id;
    buy.count = 1;
    NetManager::SendPacket(&buy);
}

void WGameShop::onBtnCloseClick(LControl*, const engine::Vec2&) { setVisible(false); }

void WGameShop::setDiamondCaption(const char* text) { m_pLbSilver->setCaption(text ? text : ""); }
