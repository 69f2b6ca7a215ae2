/*
 * Shows the flower kinds held by the hall's room list as a grid of check boxes, one of them
 * chosen, and asks the server for that kind when the player has enough gold; too little gold leads
 * to a payment offer instead. The records belong to WRoomList and can change while the window is
 * open, so each box keeps the flower id as its tag, and the donate handler compares id and
 * position with the records before it sends. The award comes later, when the server's confirmation
 * calls showDonateAnimation.
 */
#include "WDonateFlower.h"

#include <cstdio>

#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "Hall/WRoomList.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "PriceText.h"
#include "Shop/PAYSHOPITEM.h"
#include "Shop/QuickPayment.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "WGetTheProps.h"
#include "WMsgBox.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

// The quick-pay point of a donation short of gold.
constexpr int kShortOfGoldPoint = 20;
// The number of the picture used when an effect has none that loads.
constexpr int kFallbackPicture = 10010;

// Without a player the gold is 0, so any price above 0 counts as not affordable.
long long ownGold() {
    Player* me = PlayerManager::Myself();
    return me ? me->getUserInfo().gold : 0;
}

} // namespace

bool WDonateFlower::init() {
    if (!LWindow::init()) return false;
    LWindow::setVisible(false);
    m_pBack = adopt(LWindow::create(), this);
    m_pTitle = adopt(LWindow::create(), m_pBack);
    m_pGoldBack = adopt(LWindow::create(), m_pBack);
    m_pBtnClose = adopt(LButton::create(this, &WDonateFlower::onBtnCloseClick), m_pBack);
    // The pay button calls the common layout, so it exists only with one. It is the one control
    // whose absence does not make init fail.
    if (CommonLayout* layout = CommonLayout::singleton()) {
        m_pBtnPay = adopt(LButton::create(layout, &CommonLayout::QuickPay), m_pBack);
        if (m_pBtnPay) m_pBtnPay->setQVTag(9);
    }
    m_pBtnOK = adopt(LButton::create(this, &WDonateFlower::onBtnDonateClick), m_pBack);
    m_pList = adopt(LListView::create(), m_pBack);
    if (m_pList) m_pList->setScrollbarStyle(static_cast<SCROLLBARSTYLE>(0));
    m_pLbGold = adopt(LLabelTTF::create(), m_pGoldBack);
    // Checked before the layout is read, so a window that passes init has all of these; later code
    // still tests m_pBtnPay.
    if (!m_pBack || !m_pTitle || !m_pGoldBack || !m_pBtnClose || !m_pBtnOK || !m_pList || !m_pLbGold) return false;
    readFromPlist(section(UIConfig::sharedDict(), "CommonBox"), "wDonate");
    return true;
}

void WDonateFlower::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    m_pListDict = section(s, "list");
    LWindow::readFromPlist(dict, key);
    struct Part {
        LControl* control;
        const char* key;
    };
    // Each control is read from its own key within the window's section; a control that is null is
    // passed over.
    for (const Part& p : {Part{m_pBack, "wDonateBack"}, Part{m_pTitle, "wTitle"}, Part{m_pGoldBack, "goldBack"},
                          Part{m_pLbGold, "lbGold"}, Part{m_pBtnClose, "btnClose"}, Part{m_pList, "list"},
                          Part{m_pBtnOK, "btnOK"}, Part{m_pBtnPay, "btnPay"}})
        if (p.control) p.control->readFromPlist(s, p.key);
    // Read from the list section found above; showDonateList puts it in front of the picture
    // number.
    m_sIconPath = text(m_pListDict, "iconPath");
}

// Null until the hall is made; each caller tests it.
WRoomList* WDonateFlower::roomList() {
    SceneHall* hall = SceneHall::made();
    return hall ? hall->getRoomList() : nullptr;
}

void WDonateFlower::showDonateList() {
    WRoomList* rooms = roomList();
    if (!m_pList) return;
    // Looked up again: the layout dictionary may have been loaded afresh since the layout.
    m_pListDict = section(section(section(UIConfig::sharedDict(), "CommonBox"), "wDonate"), "list");
    // Both go together: m_vItems holds plain pointers to the boxes in the list, and these must not
    // be used once the list is cleaned.
    m_pList->clean();
    m_vItems.clear();
    if (rooms) {
        const int columns = gridColumns(m_pList);
        LListItem* row = nullptr;
        for (size_t i = 0; i < rooms->flowerRecords.size(); ++i) {
            const WRoomList::FLOWERINFO_C& f = rooms->flowerRecords[i];
            // Records fill the rows from left to right: with 3 columns, record 7 goes to column 1
            // of the third row.
            if (i % columns == 0) {
                row = LListItem::create();
                if (!row) break;
                m_pList->addChild(row);
            }
            LCheckBox* item = LCheckBox::create(this, &WDonateFlower::onItemBarClick);
            if (!item) break;
            item->readFromPlist(m_pListDict, "itemBar");
            row->addSubitem(item, static_cast<int>(i % columns));
            m_vItems.push_back(item);
            // The id returns from the tag through a cast back to uint32_t in onBtnDonateClick, so
            // large ids survive the trip through int.
            item->setTag(static_cast<int>(f.flowerId));
            const int effect = f.values[4];
            engine::log("特效 id= %d", effect);
            if (LImage* icon = adopt(LImage::create(), item)) {
                icon->readFromPlist(m_pListDict, "imgIcon");
                icon->setCanTouch(false);
                char path[512];
                std::snprintf(path, sizeof path, "%s%d.png", m_sIconPath.c_str(), effect);
                // When the effect's own picture does not load, the fallback from the same folder
                // is tried; if that fails too, the item stays without one.
                if (!icon->loadImage(path)) {
                    std::snprintf(path, sizeof path, "%s%d.png", m_sIconPath.c_str(), kFallbackPicture);
                    icon->loadImage(path);
                }
            }
            if (LLabelTTF* name = adopt(LLabelTTF::create(), item)) {
                name->readFromPlist(m_pListDict, "lbName");
                name->setCaption(f.name.c_str());
            }
            if (LLabelTTF* count = adopt(LLabelTTF::create(), item)) {
                count->readFromPlist(m_pListDict, "lbCount");
                // values[3] is the price: the donate handler compares the same field with the
                // player's gold.
                count->setCaption(getNumW(f.values[3], true, true).c_str());
            }
        }
    }
    m_pList->resize();
    if (m_vItems.empty()) return;
    // The choice outlasts a rebuild by position, not by flower. A position that no longer exists
    // falls back to the first item: with 6 chosen and 5 items left, item 0 is checked.
    const size_t on = m_nSelected >= 0 && static_cast<size_t>(m_nSelected) < m_vItems.size() ? m_nSelected : 0;
    m_vItems[on]->setChecked(true);
}

void WDonateFlower::setVisible(bool visible) {
    // A call that changes nothing returns here, so showing an open window again does not rebuild
    // the list.
    if (visible == isVisible()) return;
    if (visible) showDonateList();
    LWindow::setVisible(visible);
}

void WDonateFlower::visit() {
    if (isVisible() && m_pLbGold) {
        // Only a changed amount is laid out again.
        const long long gold = ownGold();
        // The gold is compared each time the window is drawn, so a change appears without any
        // notice from elsewhere. The flag makes the first amount appear even if it equals the
        // starting value of m_nShownGold.
        if (gold != m_nShownGold || !m_bGoldShown) {
            m_pLbGold->setCaption(getNumW(gold, true, true).c_str());
            m_nShownGold = gold;
            m_bGoldShown = true;
        }
    }
    LWindow::visit();
}

void WDonateFlower::onItemBarClick(LControl* sender, const engine::Vec2&) {
    auto* box = dynamic_cast<LCheckBox*>(sender);
    if (!box) return;
    // Checked again by hand, so a tap on the chosen item cannot leave the list without a choice.
    // The loop then unchecks the others, and exactly one stays checked.
    box->setChecked(true);
    for (size_t i = 0; i < m_vItems.size(); ++i) {
        if (m_vItems[i] == box) m_nSelected = static_cast<int>(i);
        else if (m_vItems[i]->isChecked()) m_vItems[i]->setChecked(false);
    }
}

void WDonateFlower::onBtnDonateClick(LControl*, const engine::Vec2&) {
    // The choice is read from the boxes themselves, not from m_nSelected. With an empty list
    // nothing is checked and the tap does nothing.
    int index = -1;
    for (size_t i = 0; i < m_vItems.size(); ++i)
        if (m_vItems[i]->isChecked()) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0) return;
    WRoomList* rooms = roomList();
    const uint32_t flowerId = static_cast<uint32_t>(m_vItems[index]->getTag());
    // The flower kinds may have changed since the items were made: the item must still stand
    // for the same kind, else the list is shown afresh and nothing is sent.
    if (!rooms || static_cast<size_t>(index) >= rooms->flowerRecords.size() ||
        rooms->flowerRecords[index].flowerId != flowerId) {
        engine::log("WDonateFlower: the chosen flower is no longer listed; the list is rebuilt");
        showDonateList();
        return;
    }
    const int price = rooms->flowerRecords[index].values[3];
    CommonLayout* layout = CommonLayout::singleton();
    // Gold equal to the price is enough: 800 against a price of 800 goes on to the request, 799
    // leads to the offer.
    if (ownGold() < price) {
        if (!layout) return;
        const std::string& gold = layout->goldName;
        std::string text = "亲," + gold + "不足。赶快购买" + gold + "吧。";
        bool confirm = true;
        PAYSHOPITEM goods;
        // Without goods for this price the box leads to doChoosePay; with goods, their price and
        // name are added to the text and the box leads to doChooseQuickPay. No donation is sent on
        // either path.
        if (!QuickPayment::singleton()->selQuickPayGoods(kShortOfGoldPoint, &confirm, price, &goods, false)) {
            if (layout->m_pMsgBox) layout->m_pMsgBox->showMsg(text, true, false, layout, &CommonLayout::doChoosePay);
            return;
        }
        // A tap on donate never buys with money unseen: the offer is always confirmed.
        text += "\n现在充<C=$0000FF>" + yuanText(goods.price) + "元</>马上获得<C=$0000FF>" + goods.name + "</>。";
        if (layout->m_pMsgBox) layout->m_pMsgBox->showMsg(text, true, true, layout, &CommonLayout::doChooseQuickPay);
        return;
    }
    // Neither the gold nor the list is changed here; the request carries just the flower and the
    // star selected in the room list.
    Packets::CSBuyFlower m;
    m.flowerId = flowerId;
    m.starId = rooms->selStarId;
    NetManager::SendPacket(&m);
}

void WDonateFlower::onBtnCloseClick(LControl*, const engine::Vec2&) {
    // Hidden first, then the room list behind it redraws its star information.
    setVisible(false);
    if (WRoomList* rooms = roomList()) rooms->showStarInfo();
}

// Runs on the server's confirmation and needs nothing from the window's own controls, so it works
// while the window is hidden. An effect of 12 picks "e12.png". The star information is refreshed
// even when there is no window to show the award.
void WDonateFlower::showDonateAnimation(const char*, int effect, int, int charityPoints, int intimacy) {
    if (WRoomList* rooms = roomList()) rooms->showStarInfo();
    ADDITME item;
    char text[128];
    std::snprintf(text, sizeof text, "pic/iphone/hall/starRoom/e%d.png", effect);
    item.picture = text;
    std::snprintf(text, sizeof text, "我的明星亲密度 +%d", intimacy);
    item.caption = text;
    std::snprintf(text, sizeof text, "我的慈善积分   +%d", charityPoints);
    item.caption2 = text;
    item.kind = 1;
    CommonLayout* layout = CommonLayout::singleton();
    if (layout && layout->m_pGetTheProps) layout->m_pGetTheProps->setProps(item);
}
