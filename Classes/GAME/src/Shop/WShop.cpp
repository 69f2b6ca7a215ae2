/*
 * Shows the shop window with its payment channels and their goods, and passes a tapped goods
 * button on to the purchase code. Opening through setVisible(true) reads the layout, builds the
 * channel records and checks the first channel, which lists configured goods, fetches a goods feed
 * over HTTP, or opens a card entry panel. The layout has to come first, since box positions and
 * the picture path are taken from it. m_nDepth holds the navigation state: 0 closed, 1 channel
 * boxes without a list, 2 a channel open. The records are raw pointers owned by the window until
 * clearPayItems deletes them.
 */
#include "WShop.h"

#include "LayoutParts.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "CreateHeld.h"
#include "FileAPI.h"
#include "GameApplication.h"
#include "GameScene.h"
#include "GameTool.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LEditBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "ShopFeed.h"
#include "StatisticalData.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "XmlText.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

// Goes into the visit record, the purchase state address and the name of the goods cache, so
// changing it also changes which cache file is written.
constexpr int kGameId = 53;
// The layout is read once per run.
bool g_layoutLoaded = false;

const char* const kLoadingText = "           正在获取商品列表...";
const char* const kSendFailedText = "            查询商品列表失败：无法创建网络连接，请稍候再试。";
const char* const kNetFailedBox =
    "尊敬的玩家：\n       您目前的网络信号不佳，获取商品列表失败，请设置好网络后再次尝试。";
// For an answer that arrived but left the channel without goods; a response code other than 200
// gets a different row and a message box.
const char* const kNoGoodsRow = "（获取商品列表失败，请稍候再试）";

// The same section that loadUI reads, looked up again when goods cells and the card panel are
// built.
engine::ValueMap* shopSection() {
    return LControl::getSectionByKey(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "shop");
}


// The "paychannels" of the build's own channel section, "0", "1", ... to the first missing or
// empty value.
std::vector<std::string> configuredChannelKeys() {
    std::vector<std::string> keys;
    engine::ValueMap* update = LControl::getSectionByKey(UIConfig::sharedConfig(), "update");
    engine::ValueMap* own = LControl::getSectionByKey(update, UIConfig::singeton()->channelCode.c_str());
    engine::ValueMap* list = LControl::getSectionByKey(own, "paychannels");
    if (!list) return keys;
    for (int i = 0;; ++i) {
        std::string key = LPlistReader::getString(*list, std::to_string(i).c_str());
        // The numbering must have no gap: with "0" and "2" set but "1" missing, the loop stops at
        // 1 and the list holds the value of "0" alone.
        if (key.empty()) break;
        keys.push_back(key);
    }
    return keys;
}

// Takes null because the card controls are not built until a card channel is first opened, while
// closing the shop tries to hide them each time.
void hideIfVisible(LControl* control) {
    if (control && control->isVisible()) control->setVisible(false);
}

} // namespace

WShop* WShop::create() { return createHeld<WShop>(); }

WShop::WShop() = default;

WShop::~WShop() {
    // Controls that are kept but may sit in no parent.
    for (LControl* c : std::initializer_list<LControl*>{m_pLbGold, m_pLbSilver, m_pBtnTurnLeft, m_pBtnTurnRight,
                                                        m_pChannelBack, m_pLbName})
        if (c) c->giveUpCreationReference();
    // Frees the channel records, which are plain heap objects that no control owns.
    clearPayItems();
}

// Clears the flag for the whole process, so the next loadUI reads the layout again.
void WShop::forgetLayoutForTest() { g_layoutLoaded = false; }

bool WShop::init() {
    if (!LWindow::init()) return false;
    m_pBack = layoutparts::adopt(LWindow::create(), this);
    // Made after m_pBack so that the payment panels placed in it lie above the shop itself.
    m_pPopup = layoutparts::adopt(LWindow::create(), this);
    if (!m_pBack || !m_pPopup) return false;
    m_pContent = layoutparts::adopt(LWindow::create(), m_pBack);
    m_pLeft = layoutparts::adopt(LImage::create(), m_pBack);
    m_pRight = layoutparts::adopt(LImage::create(), m_pBack);
    m_pDown = layoutparts::adopt(LImage::create(), m_pBack);
    m_pMiddle = layoutparts::adopt(LWindow::create(), m_pBack);
    m_pList = layoutparts::adopt(LListView::create(), m_pBack);
    // Created without a parent, like the two captions and the two turn buttons below, so no parent
    // releases it; the destructor gives up these references.
    m_pChannelBack = LWindow::create();
    m_pLbHint = layoutparts::adopt(LLabelTTF::create(), m_pBack);
    m_pTitleBar = layoutparts::adopt(LImage::create(), m_pBack);
    m_pWndName = layoutparts::adopt(LImage::create(), m_pBack);
    m_pBtnClose = layoutparts::adopt(LButton::create(this, &WShop::onBtnCloseClick), m_pBack);
    m_pGold = layoutparts::adopt(LWindow::create(), m_pBack);
    m_pLbName = layoutparts::adopt(LLabelTTF::create(), m_pGold);
    m_pSilver = layoutparts::adopt(LWindow::create(), m_pBack);
    m_pLbGold = LLabelTTF::create();
    m_pLbSilver = LLabelTTF::create();
    m_pBtnTurnLeft = LButton::create();
    m_pBtnTurnRight = LButton::create();
    m_pCMCCPay = layoutparts::adopt(LWindow::create(), m_pPopup);
    m_pChoosePay = layoutparts::adopt(LWindow::create(), m_pPopup);
    if (!m_pList || !m_pChannelBack || !m_pBtnClose || !m_pGold || !m_pLbName || !m_pSilver || !m_pCMCCPay ||
        !m_pChoosePay || !m_pLbGold || !m_pLbSilver || !m_pBtnTurnLeft || !m_pBtnTurnRight)
        return false;
    if (m_pTitleBar) m_pTitleBar->setCanTouch(false);
    if (m_pWndName) m_pWndName->setCanTouch(false);
    m_pList->setColumnCount(1);
    m_pCMCCPay->setVisible(false);
    m_pChoosePay->setVisible(false);
    // Done at creation and not at first opening, because hasShopChannel may ask this object for
    // canSmsPay before the shop has ever been shown.
    fillCarrierLists();
    // Calls the base version on purpose: the class's own setVisible(false) does closing work as
    // well, such as sending the visit record.
    LWindow::setVisible(false);
    return true;
}

// Prepares what canSmsPay compares. m_spName is 0, 1 or 2 for the three known provider names and
// doubles as the index into m_vCarrierKeys; 3 stands for any other or absent name and has no list.
void WShop::fillCarrierLists() {
    const char* provider = GameApplication::getInstance()->getProviderName();
    std::string name = provider ? provider : "";
    m_spName = name == "中国移动" ? 0 : name == "中国联通" ? 1 : name == "中国电信" ? 2 : 3;
    m_vCarrierKeys[0] = {"CMCC", "10086"};
    // The key is left out of the list for verType 7, so canSmsPay then no longer treats "g10086"
    // as bound to a carrier and returns 1 for it.
    if (UIConfig::singeton()->verType != 7) m_vCarrierKeys[0].push_back("g10086");
    for (const char* k : {"zimon", "ddpay", "joloplay", "llpay"}) m_vCarrierKeys[0].push_back(k);
    m_vCarrierKeys[1] = {"zimon", "ddpay", "joloplay", "unicom"};
    m_vCarrierKeys[2] = {"zimon", "ddpay", "joloplay", "CTCC", "llpay"};
}

void WShop::loadUI() {
    if (g_layoutLoaded) return;
    g_layoutLoaded = true;
    readFromPlist(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "shop");
}

// Applies the layout section to the controls made in init and stores the values that later steps
// need. Parts guarded by hasDict are optional and keep their present state when the section lacks
// them; without the section itself nothing is touched.
void WShop::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    m_pBack->readFromPlist(section, "wBack");
    m_pTitleBar->readFromPlist(section, "titlebar");
    m_pWndName->readFromPlist(section, "wndName");
    if (hasDict(section, "left")) m_pLeft->readFromPlist(section, "left");
    if (hasDict(section, "right")) m_pRight->readFromPlist(section, "right");
    if (hasDict(section, "down")) m_pDown->readFromPlist(section, "down");
    if (hasDict(section, "content")) m_pContent->readFromPlist(section, "content");
    if (hasDict(section, "wmiddle")) m_pMiddle->readFromPlist(section, "wmiddle");
    // The picture exists only in layouts that name it, and the null check keeps a second read from
    // adding another one.
    if (LPlistReader::has(*section, "headPic") && !m_pHeadPic) {
        m_pHeadPic = LImage::create();
        if (m_pHeadPic) {
            m_pHeadPic->readFromPlist(section, "headPic");
            if (Player* me = PlayerManager::Myself()) m_pHeadPic->loadImage(me->getHeadPath().c_str());
            m_pHeadPic->setCanTouch(false);
            m_pBack->addChild(m_pHeadPic);
        }
    }
    if (LPlistReader::has(*section, "lbName")) m_pLbName->readFromPlist(section, "lbName");
    else if (m_pLbName->getParent()) m_pLbName->removeFromParent();
    m_pBtnClose->readFromPlist(section, "btnClose");
    m_pBtnTurnLeft->readFromPlist(section, "btnTurnLeft");
    m_pBtnTurnRight->readFromPlist(section, "btnTurnRight");
    m_pLbGold->readFromPlist(section, "lbGold");
    m_pLbSilver->readFromPlist(section, "lbSilver");
    m_pGold->readFromPlist(section, "wGold");
    // Created on the first read and reused afterwards; the assignment inside the condition means
    // addChild runs only for a newly created image.
    if (!m_pImgGold && (m_pImgGold = LImage::create())) m_pGold->addChild(m_pImgGold);
    if (m_pImgGold) m_pImgGold->readFromPlist(section, "imgGold");
    m_pSilver->readFromPlist(section, "wSilver");
    if (!m_pImgSilver && (m_pImgSilver = LImage::create())) m_pSilver->addChild(m_pImgSilver);
    if (m_pImgSilver) m_pImgSilver->readFromPlist(section, "imgSilver");
    m_pChannelBack->readFromPlist(section, "channelBack");
    m_pLbHint->readFromPlist(section, "lbHint");
    m_pLbHint->setCaption(" ");
    m_pList->readFromPlist(section, "list");
    // A list without columns would place no goods button.
    if (m_pList->getColumnCount() < 1) m_pList->setColumnCount(1);
    // These four values are used later: the purchase state address, the position of the first
    // channel box, the direction in which the boxes run, and the prefix for goods pictures.
    m_sStateUrl = LPlistReader::getString(*section, "stateUrl");
    LPlistReader::readPoint(*section, "ccpTable", m_ptFirstBox);
    m_sAnyway = LPlistReader::getString(*section, "isAnyway");
    m_sPicPath = LPlistReader::getString(*section, "picpath");
    m_pCMCCPay->readFromPlist(section, "wCMCCPay");
    if (engine::ValueMap* cmcc = LControl::getSectionByKey(section, "wCMCCPay")) initCMCCPay(section, cmcc);
    m_pChoosePay->readFromPlist(section, "wChoosePay");
    if (engine::ValueMap* choose = LControl::getSectionByKey(section, "wChoosePay")) initQifanPay(choose);

    if (UIConfig::singeton()->isHallTop()) {
        // Above everything made so far; the channel boxes come later and stay above these.
        for (LControl* c : std::initializer_list<LControl*>{m_pMiddle, m_pList, m_pChannelBack}) {
            // Held across the move, because removeFromParent could otherwise drop the last
            // reference and destroy the control before addChild takes it.
            c->retain();
            // m_pChannelBack has no parent on the first pass, hence the check.
            if (c->getParent()) c->removeFromParent();
            m_pBack->addChild(c);
            c->release();
        }
    }
}

// Opening and closing both go through here. Opening ends with the first channel selected and
// m_nDepth at 2, or with the window hidden again if no channel could be loaded. Closing reports
// the visit, hides the open panels and sets m_nDepth back to 0.
void WShop::setVisible(bool visible) {
    Player* me = PlayerManager::Myself();
    if (visible) {
        LWindow::setVisible(true);
        // Has to precede loadPayItems and showCbChannels, which use the picture path and the box
        // position read from the layout.
        if (me) loadUI();
        m_nDepth = 1;
        m_pList->setVisible(false);
        m_nShowTick = static_cast<uint32_t>(TimeManager::singleton()->RunTick());
        if (me) {
            m_pLbName->setCaption(me->getUserInfo().nickname);
            setGoldCaption(formatMoney(me->getUserInfo().gold, true).c_str());
            setDiamondCaption(std::to_string(me->getUserInfo().diamonds).c_str());
        }
        // The records survive closing, so a second opening finds them loaded and only the check
        // boxes are built anew.
        if (loadPayItems() > 0) showCbChannels();
        else LWindow::setVisible(false);
        return;
    }
    // Closing a window that is already hidden sends no record, so repeated calls do not count a
    // visit twice.
    if (isVisible() && me) {
        GameScene* scene = SceneManager::scene();
        // The difference is taken in unsigned 32-bit arithmetic, so it stays right when the tick
        // wraps: shown at 4294967000 and closed at 704 gives 1000 ms, that is 1 second.
        int seconds = static_cast<int>((static_cast<uint32_t>(TimeManager::singleton()->RunTick()) - m_nShowTick) / 1000);
        char record[256];
        // The second "%d%d" pair has no separator: the character id and the scene's start tick
        // form one field. The arguments must stay in step with the format, since both are matched
        // by position alone.
        std::snprintf(record, sizeof record, "10008|%d|%d|%d|%d|%d%d|%d-0|%d|%d", kGameId,
                      static_cast<int>(TimeManager::singleton()->GetANSITime()), me->getChrId(), 0,
                      scene ? scene->getStatisticalStartTick() : 0, me->getChrId(),
                      scene ? scene->getStatisticalPageId() : 0, seconds, 1);
        StatisticalData::singeton()->sendData(record);
    }
    LWindow::setVisible(false);
    m_nDepth = 0;
    hideIfVisible(m_pCardNo);
    hideIfVisible(m_pCardPwd);
    hideCarrierPanel();
    hideIfVisible(m_pChoosePay);
    // Brings the shop's back window into view again after quick mode, because opening does not do
    // that itself.
    if (m_bQuickMode) m_pBack->setVisible(true);
    m_bQuickMode = false;
}

// Drives the countdown for the auth code button frame by frame, with no timer of its own. It works
// only while m_bCountdown is set and takes the time from m_nLastCodeTick, so slow frames cannot
// make it drift.
void WShop::visit() {
    if (m_bCountdown) {
        // Whole seconds out of 60: after 12345 ms the division gives 12 and 48 is shown. A long
        // pause between frames could push the result below zero, hence the clamp that follows.
        int remaining = 60 - (TimeManager::singleton()->RunTick() - m_nLastCodeTick) / 1000;
        if (remaining < 0) remaining = 0;
        // Only a new second changes the caption: no text is made on the other frames.
        if (remaining != m_nShownSeconds) {
            m_nShownSeconds = remaining;
            if (remaining == 0) {
                // At zero the countdown switches itself off, the caption returns to its request
                // text and the button can be pressed again.
                m_bCountdown = false;
                showAuthCodeHint("获取验证码");
                if (m_pBtnAuthCode) m_pBtnAuthCode->setEnabled(true);
            } else {
                char text[16];
                std::snprintf(text, sizeof text, "%d", remaining);
                showAuthCodeHint(text);
            }
        }
    }
    LWindow::visit();
}

// Rebuilds the row or column of channel boxes and opens the first channel. Returns the number of
// boxes, 0 if there are none, in which case no list is filled.
int WShop::showCbChannels() {
    for (LCheckBox* box : m_vCbChannels) {
        if (box->getParent()) box->removeFromParent();
        box->giveUpCreationReference();
    }
    m_vCbChannels.clear();
    engine::Vec2 at = m_ptFirstBox;
    for (size_t i = 0; i < m_vChannels.size(); ++i) {
        LCheckBox* box = LCheckBox::create(this, &WShop::onCbxChannelClick);
        if (!box) continue;
        box->setUpFileName(m_vChannels[i]->upFile.c_str());
        box->setDownFileName(m_vChannels[i]->downFile.c_str());
        // The tag is the index into m_vChannels, which onCbxChannelClick hands to showPayItems.
        box->setTag(static_cast<int>(i));
        box->setPosition(at);
        engine::Size size = box->getContentSize();
        // Any text in "isAnyway" stacks the boxes downwards, none puts them side by side. For a
        // box of 120 by 40 at (20, 300), the next one lies at (20, 250) or at (150, 300).
        if (!m_sAnyway.empty()) at.y -= size.height + 10;
        else at.x += size.width + 10;
        m_pBack->addChild(box);
        m_vCbChannels.push_back(box);
    }
    if (m_vCbChannels.empty()) return 0;
    // Must come before the handler is called by hand, because the handler takes an unchecked box
    // for a second tap on the open channel and returns without listing anything.
    m_vCbChannels[0]->setChecked(true);
    onCbxChannelClick(m_vCbChannels[0], engine::Vec2());
    return static_cast<int>(m_vCbChannels.size());
}

// Makes the boxes behave like radio buttons: the tapped one stays checked and the others are
// cleared. By the time it runs the box already has its new state, which is how a second tap is
// told from a first. showCbChannels and the feed callback also use it to redraw the list.
void WShop::onCbxChannelClick(LControl* sender, const engine::Vec2&) {
    m_nDepth = 2;
    LCheckBox* tapped = dynamic_cast<LCheckBox*>(sender);
    if (!tapped) return;
    if (!tapped->isChecked()) {
        // The open channel was tapped again.
        tapped->setChecked(true);
        return;
    }
    for (LCheckBox* box : m_vCbChannels)
        if (box != tapped) box->setChecked(false);
    // Any card panel is put away first; showPayItems opens it again if the new channel needs it.
    hideCardPanel();
    showPayItems(tapped->getTag());
}

// Fills the list with the visible goods of one channel. If no row results, it either asks the
// channel's feed for goods or, for a channel without a feed address, opens the card panel. An
// index outside m_vChannels is ignored.
void WShop::showPayItems(int channelIndex) {
    if (channelIndex < 0 || channelIndex >= static_cast<int>(m_vChannels.size())) return;
    PAYCHANNEL* channel = m_vChannels[channelIndex];
    m_pList->clean();
    engine::ValueMap* section = shopSection();
    const bool bonus = channel->key == m_sBonusKey;
    // At least 1, as the value is used as a divisor below.
    const int columns = std::max(1, m_pList->getColumnCount());
    const std::string itemBar = section ? LPlistReader::getString(*section, "ItemBar") : std::string();
    LListItem* row = nullptr;
    int skipped = 0;
    for (size_t j = 0; j < channel->goods.size(); ++j) {
        const PAYSHOPITEM* goods = channel->goods[j];
        if (!goods->show) {
            ++skipped;
            continue;
        }
        // Starts a new row by position among the visible goods. With two columns and goods 1
        // hidden, goods 0 and 2 get positions 0 and 1 and share a row, while goods 3 gets position
        // 2 and opens the next.
        if ((static_cast<int>(j) - skipped) % columns == 0 || !row) {
            row = LListItem::create();
            if (!row) return;
            m_pList->addChild(row);
            if (!itemBar.empty()) row->loadImage(itemBar.c_str());
        }
        LButton* cell = LButton::create(this, &WShop::onBtnBuyPayItemClick);
        if (!cell) continue;
        cell->readFromPlist(section, "itemBack");
        // Passes the index in channel->goods with hidden goods counted, not the visible position,
        // because onBtnBuyPayItemClick looks the goods up in that same vector by the button's tag.
        row->addSubitem(cell, static_cast<int>(j));
        layoutparts::cellPart<LImage>(cell, section, "iconBack");
        if (LImage* icon = layoutparts::cellPart<LImage>(cell, section, "icon")) icon->loadImage(goods->picPath.c_str());
        if (LLabelTTF* name = layoutparts::cellPart<LLabelTTF>(cell, section, "itemName")) name->setCaption(goods->name.c_str());
        if (LRichText* desc = layoutparts::cellPart<LRichText>(cell, section, "desc")) {
            desc->setClipped(false);
            desc->setCaption(goods->desc);
        }
        layoutparts::cellPart<LImage>(cell, section, "priceBack");
        layoutparts::cellPart<LImage>(cell, section, "priceBack");
        char price[32];
        // The price is held in hundredths: 1250 is shown as 12.50.
        std::snprintf(price, sizeof price, "￥%.2f", goods->price / 100.0);
        if (LLabelTTF* label = layoutparts::cellPart<LLabelTTF>(cell, section, "price")) label->setCaption(price);
        // The mark for the extra gift appears only in the channel last named to
        // httpRequestForBuyState, and only on goods whose id is not among those reported as used.
        if (bonus && std::find(m_vUsedBonus.begin(), m_vUsedBonus.end(), goods->id) == m_vUsedBonus.end()) {
            layoutparts::cellPart<LImage>(cell, section, "imgMark");
            if (LWindow* back = layoutparts::cellPart<LWindow>(cell, section, "hintBack")) {
                if (LLabelTTF* mark = layoutparts::cellPart<LLabelTTF>(back, section, "lbMark")) {
                    char text[256];
                    std::snprintf(text, sizeof text, "另赠%s，仅限一次", goods->name.c_str());
                    mark->setCaption(text);
                }
            }
        }
    }
    m_pChannelBack->setVisible(true);
    // Also true when the channel has goods but all of them are hidden.
    if (m_pList->getCount() == 0) {
        if (!channel->goodsUrl.empty()) {
            LLabelTTF* label = showListMessage(kLoadingText);
            // State 2 means a request is already under way, so the loading text stays and no
            // second one is sent. Otherwise a request goes out now, and the text is replaced only
            // if sending fails.
            if (channel->loadState != 2 && !requestGoods(channel) && label) label->setCaption(kSendFailedText);
        } else {
            m_pChannelBack->setVisible(false);
            // With neither goods nor a feed address, the channel is taken for one that is paid by
            // card number and password.
            openCardPanel(channelIndex);
        }
    }
    m_pList->resize();
    m_pList->setVisible(true);
}

// Replaces the whole list with a single text row. The label is returned so that the caller can
// change the wording later; it is null if the row or the label could not be made.
LLabelTTF* WShop::showListMessage(const char* text) {
    m_pList->clean();
    LListItem* row = LListItem::create();
    if (!row) return nullptr;
    m_pList->addChild(row);
    LLabelTTF* label = LLabelTTF::create();
    if (!label) return nullptr;
    label->setPosition(engine::Vec2(175, 120));
    label->setCaption(text);
    row->addChild(label);
    return label;
}

// Builds the card panel on first use and only shows it again afterwards.
void WShop::openCardPanel(int) {
    engine::Node* top = engine::Director::getInstance()->getRunningScene();
    if (!m_pCardPanel) {
        m_pCardPanel = layoutparts::adopt(LImage::create(), m_pPopup);
        m_pCardNo = LEditBox::create(top);
        m_pCardPwd = LEditBox::create(top);
        LRichText* desc = LRichText::create();
        m_pCardOk = LButton::create(this, &WShop::onBtnCardInputOk);
        if (!m_pCardPanel || !m_pCardNo || !m_pCardPwd || !desc || !m_pCardOk) return;
        for (LControl* c : std::initializer_list<LControl*>{m_pCardNo, m_pCardPwd, desc, m_pCardOk}) m_pCardPanel->addChild(c);
        engine::ValueMap* section = shopSection();
        m_pCardPanel->readFromPlist(section, "tqvCard");
        if (engine::ValueMap* card = LControl::getSectionByKey(section, "tqvCard")) {
            m_pCardNo->readFromPlist(card, "edCardNo");
            m_pCardPwd->readFromPlist(card, "edCardPswd");
            desc->readFromPlist(card, "rtCardDesc");
            m_pCardOk->readFromPlist(card, "btnOk");
            for (const char* key : {"imgNumImPut", "imgPwdInput"})
                if (LImage* image = layoutparts::adopt(LImage::create(), m_pCardPanel)) {
                    image->readFromPlist(card, key);
                    image->setCanTouch(false);  // frames drawn over the boxes; taps go to the boxes
                }
        }
        m_pCardNo->setPlaceHolder("请输入充值卡卡号");
        m_pCardNo->setMaxLength(20);
        m_pCardPwd->setPlaceHolder("充值卡密码");
        m_pCardPwd->setMaxLength(20);
        m_pCardPwd->setPassword(true);
    } else {
        // The panel outlives a scene change, so the boxes are attached to the scene that is
        // running now instead of the one they were created with.
        m_pCardNo->setTopNode(top);
        m_pCardPwd->setTopNode(top);
    }
    for (LControl* c : std::initializer_list<LControl*>{m_pCardPanel, m_pCardNo, m_pCardPwd, m_pCardOk}) c->setVisible(true);
}

// Sends the typed card data as an order for the shown channel. It acts only on the kind of channel
// for which showPayItems opens the panel: no goods, no feed address, but an order address.
void WShop::onBtnCardInputOk(LControl*, const engine::Vec2&) {
    PAYCHANNEL* channel = shownChannel();
    if (!channel || !channel->goods.empty() || !channel->goodsUrl.empty() || channel->createOrderUrl.empty()) return;
    if (!m_pCardNo || !m_pCardPwd) return;
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    const std::string& number = m_pCardNo->getInputText();
    const std::string& password = m_pCardPwd->getInputText();
    // The sizes are in bytes: a card number needs at least 8 and the password below at least 4.
    // Anything shorter is answered with a prompt and nothing is sent.
    if (number.size() <= 7) {
        if (box) box->showMsg("请输入卡号！", true, false);
        return;
    }
    if (password.size() <= 3) {
        if (box) box->showMsg("请输入卡密码！", true, false);
        return;
    }
    Player* me = PlayerManager::Myself();
    std::string account, encodedNo, encodedPwd;
    URLEncode(me && me->getAccount() ? me->getAccount() : "", account);
    // Encoded, so that a "&" or "#" in the card data cannot cut the address.
    URLEncode(number, encodedNo);
    URLEncode(password, encodedPwd);
    std::string url;
    // The arguments fill the configured address in this order. If the template does not pass the
    // check, no request is made.
    if (!formatChecked("createOrderURL", channel->createOrderUrl,
                       {account, encodedNo, encodedPwd, channel->softCode, "00000000000000000000000000000000"}, url))
        return;
    engine::HttpRequest* request = engine::HttpRequest::create();
    bool sent = false;
    if (request) {
        request->setUrl(url);
        request->setRequestType(engine::HttpRequest::Type::GET);
        request->setTag("tqvCard");
        request->setResponseCallback(this, &WShop::onHttpCreateOrderCompleted);
        sent = engine::HttpClient::getInstance()->send(request);
    }
    if (!sent) {
        if (box) box->showMsg("尊敬的玩家：\n       您目前的网络信号不佳，充值没有完成，请设置好网络后再次尝试。", true, false);
        return;
    }
    // Reached only when the request has really been handed over, so a failed send does not leave
    // the waiting notice standing.
    CommonLayout::singleton()->showWaiting("正在充值，请稍候...", true);
}

void WShop::hideCardPanel() {
    if (!m_pCardPanel) return;
    m_pCardPanel->setVisible(false);
    if (m_pCardOk) m_pCardOk->setVisible(false);
    hideIfVisible(m_pCardNo);
    hideIfVisible(m_pCardPwd);
}

// Hides the two edit boxes but leaves the panel around them as it is, unlike hideCardPanel.
void WShop::hideCardBoxes() {
    hideIfVisible(m_pCardNo);
    hideIfVisible(m_pCardPwd);
}

// Goes back one step instead of closing outright. An open m_pCMCCPay panel is closed first and
// uses up the tap. From depth 2 the list disappears and the channel boxes remain; from depth 1 the
// shop closes.
void WShop::onBtnCloseClick(LControl*, const engine::Vec2&) {
    if (m_pCMCCPay && m_pCMCCPay->isVisible()) {
        onWCmccClose(nullptr, engine::Vec2());
        return;
    }
    --m_nDepth;
    if (m_nDepth <= 0) {
        setVisible(false);
    } else if (m_nDepth == 1) {
        m_pList->setVisible(false);
        for (LCheckBox* box : m_vCbChannels) {
            box->setVisible(true);
            box->setChecked(false);
        }
        // With a single channel there is nothing to choose from, so stepping back from its list
        // closes the shop at once.
        if (m_vChannels.size() == 1) setVisible(false);
    }
    hideCardPanel();
}

void WShop::doChangePayChannel(LControl* sender) {
    WMsgBox* box = dynamic_cast<WMsgBox*>(sender);
    // Result 1 of the message box counts as a tap on the close button, which leads from the open
    // channel back to the channel boxes.
    if (box && box->getModalResult() == 1) onBtnCloseClick(nullptr, engine::Vec2());
}

// Returns the position of the checked box, or -1 if none is checked, as after stepping back from a
// list. The result is used as an index into m_vChannels, so the boxes must keep the order of the
// channels.
int WShop::getSelectedChannelIdx() const {
    for (size_t i = 0; i < m_vCbChannels.size(); ++i)
        if (m_vCbChannels[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

PAYCHANNEL* WShop::shownChannel() const {
    int i = getSelectedChannelIdx();
    return i >= 0 && i < static_cast<int>(m_vChannels.size()) ? m_vChannels[i] : nullptr;
}

void WShop::onBtnBuyPayItemClick(LControl* sender, const engine::Vec2&) {
    PAYCHANNEL* channel = shownChannel();
    if (!sender || !channel) return;
    int index = sender->getTag();
    if (index < 0 || index >= static_cast<int>(channel->goods.size())) return;
    engine::log("onBtnBuyPayItemClick---- spName %d , index %d %d", m_spName, getSelectedChannelIdx(), m_nCarrierIdx);
    // Key and id are remembered, not pointers, because clearPayItems deletes the records;
    // getPayChannel and getPayShopItem can find them again from these values.
    m_sSelChannelKey = channel->key;
    m_nSelGoodsId = channel->goods[index]->id;
    onBuyPayItem(channel, m_nSelGoodsId);
}

// ---- catalogue ------------------------------------------------------------------------------

int WShop::loadPayItems() {
    if (!m_vChannels.empty()) return static_cast<int>(m_vChannels.size());
    clearPayItems();
    std::vector<std::string> keys;
    const std::string& payList = UIConfig::singeton()->payList;
    if (!payList.empty()) {
        std::vector<std::string> pieces;
        split(payList, ",", pieces);
        for (const std::string& p : pieces)
            if (!p.empty()) keys.push_back(p);
    }
    if (keys.empty()) keys = configuredChannelKeys();
    bool carrierTaken = false;
    for (const std::string& key : keys) {
        int rate = canSmsPay(key.c_str());
        if (rate == 0) continue;
        // At most one channel bound to the player's carrier is taken, the first in the list. With
        // m_spName 0 and the keys "unicom,ddpay,other,llpay", "unicom" is dropped as another
        // carrier's, "ddpay" is loaded, "other" is loaded as unbound, and "llpay" is passed over.
        if (rate == 2) {
            if (carrierTaken) continue;
            carrierTaken = true;
            // loadChannel appends at the end, so the size before the call is the new channel's
            // index. It returns -1 if it added nothing, and 0 is a success without configured
            // goods.
            int position = static_cast<int>(m_vChannels.size());
            if (loadChannel(key.c_str()) >= 0) m_nCarrierIdx = position;
            continue;
        }
        loadChannel(key.c_str());
    }
    return static_cast<int>(m_vChannels.size());
}

// Creates one channel record from its "goods" entry and returns the number of configured goods, or
// -1 if the key is null or has no entry. m_vChannels owns the record from the push_back on.
int WShop::loadChannel(const char* key) {
    if (!key) return -1;
    engine::ValueMap* all = LControl::getSectionByKey(UIConfig::sharedConfig(), "goods");
    engine::ValueMap* entry = LControl::getSectionByKey(all, key);
    if (!entry) return -1;
    PAYCHANNEL* channel = new PAYCHANNEL();
    auto text = [entry](const char* k) { return LPlistReader::getString(*entry, k); };
    channel->id = strToInt(text("id"));
    channel->key = key;
    channel->m_sName = text("name");
    channel->goodsUrl = text("goodsUrl");
    channel->softCode = text("softcode");
    channel->keys = text("keys");
    channel->m_sJniClassName = text("jniClass");
    // The configuration must use these spellings, "jniMothed" and "initMothed", or the values are
    // not found.
    channel->jniMethod = text("jniMothed");
    channel->initMethod = text("initMothed");
    channel->upFile = text("upfile");
    channel->downFile = text("downfile");
    channel->createOrderUrl = text("createOrderURL");
    // 0 means not requested yet, or answered without goods; 1 goods are present; 2 a request is
    // under way; 3 sending or the answer failed.
    channel->loadState = 0;
    m_vChannels.push_back(channel);
    // Goods are numbered like the channel keys: "0", "1" and so on, and the first missing number
    // ends the list.
    for (int i = 0;; ++i) {
        engine::ValueMap* g = LControl::getSectionByKey(entry, std::to_string(i).c_str());
        if (!g) break;
        PAYSHOPITEM* goods = new PAYSHOPITEM();
        goods->id = strToInt(LPlistReader::getString(*g, "id"));
        goods->name = LPlistReader::getString(*g, "name");
        goods->price = strToInt(LPlistReader::getString(*g, "price"));
        goods->desc = LPlistReader::getString(*g, "desc");
        std::string pic = LPlistReader::getString(*g, "picname");
        if (!pic.empty()) goods->picPath = m_sPicPath + pic;
        // The configuration names no amounts: configured goods are listed and carry none.
        goods->show = true;
        channel->goods.push_back(goods);
    }
    // The channel's Java class is initialised as soon as the record is loaded, before any
    // purchase. The signature demands a static shape of two strings and no result, so softCode and
    // keys must stay the two arguments, in this order.
    if (!channel->m_sJniClassName.empty() && !channel->initMethod.empty()) {
        GameTool::callKit(channel->m_sJniClassName.c_str(), channel->initMethod.c_str(),
                          "(Ljava/lang/String;Ljava/lang/String;)V",
                          {channel->softCode.c_str(), channel->keys.c_str()}, false);
    }
    if (!channel->goods.empty()) channel->loadState = 1;
    return static_cast<int>(channel->goods.size());
}

// Rates a channel key for the current carrier: 0 bound to carriers but not to this one, 1 not
// bound at all or null, 2 bound to this one. When m_spName is 3, every key in the lists rates 0.
int WShop::canSmsPay(const char* key) const {
    if (!key) return 1;
    auto inList = [key](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), key) != list.end();
    };
    if (!inList(m_vCarrierKeys[0]) && !inList(m_vCarrierKeys[1]) && !inList(m_vCarrierKeys[2])) return 1;
    if (m_spName >= 0 && m_spName <= 2 && inList(m_vCarrierKeys[m_spName])) return 2;
    return 0;
}

// Tells whether a channel can be offered without loading any. A non-empty payList answers yes for
// whatever key is asked; a null key asks for any usable configured channel.
bool WShop::hasShopChannel(const char* key) {
    if (!UIConfig::singeton()->payList.empty()) return true;
    WShop* shop = CommonLayout::singleton() ? CommonLayout::singleton()->getShop() : nullptr;
    // While no shop object exists there are no carrier lists to consult, so a key counts as
    // unbound.
    auto rate = [shop](const char* k) { return shop ? shop->canSmsPay(k) : 1; };
    if (key && rate(key) == 0) return false;
    for (const std::string& entry : configuredChannelKeys()) {
        if (key && entry != key) continue;
        if (rate(entry.c_str()) != 0) return true;
    }
    return false;
}

bool WShop::requestGoods(PAYCHANNEL* channel) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    bool sent = false;
    if (request) {
        request->setUrl(channel->goodsUrl);
        request->setRequestType(engine::HttpRequest::Type::GET);
        // The tag carries the channel key, from which onHttpRequestCompleted finds the record
        // again. No pointer travels with the request, so an answer for a channel that is gone is
        // merely logged.
        request->setTag(channel->key);
        request->setResponseCallback(this, &WShop::onHttpRequestCompleted);
        sent = engine::HttpClient::getInstance()->send(request);
    }
    channel->loadState = sent ? 2 : 3;
    return sent;
}

// Fetches feeds ahead of time so that a channel can open with its goods. Channels in state 0 or 3
// are asked, so an earlier failure is tried again.
void WShop::loadChanelsGoodsForUrl() {
    for (PAYCHANNEL* channel : m_vChannels) {
        if (!channel->goods.empty() || channel->loadState == 1 || channel->loadState == 2 || channel->goodsUrl.empty())
            continue;
        if (!requestGoods(channel)) engine::log("商品列表预加载失败。");
    }
}

// Receives a goods feed, whether fetched ahead or by opening the channel. Goods are added to the
// record in either case, but the screen changes only if the shop is still at depth 2 on that
// channel.
void WShop::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response || !response->getRequest()) return;
    const std::string tag = response->getRequest()->getTag();
    PAYCHANNEL* channel = getPayChannel(tag.c_str());
    // Failure rows only replace the list of the channel they are about.
    const bool onScreen = isVisible() && m_nDepth == 2 && channel && shownChannel() == channel;
    if (response->getResponseCode() != 200) {
        if (onScreen) {
            showListMessage(kNetFailedRow);
            m_pList->resize();
            if (WMsgBox* box = CommonLayout::singleton()->m_pMsgBox) box->showMsg(kNetFailedBox, true, false);
        }
        if (channel) channel->loadState = 3;
        engine::log("获取%s商品列表失败，错误码：%d", tag.c_str(), static_cast<int>(response->getResponseCode()));
        return;
    }
    const std::vector<char>& data = response->getResponseData();
    std::string body(data.begin(), data.end());
    if (!channel) {
        engine::log("商品渠道编码不正确：%s", tag.c_str());
        return;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(body.c_str(), body.size()) != tinyxml2::XML_SUCCESS)
        engine::log("WShop: the %s goods feed is no XML document", tag.c_str());
    else
        loadShopItemsFromXML(channel, &document);
    if (!channel->goods.empty()) {
        int shown = getSelectedChannelIdx();
        // The checked box passes the handler's second-tap test, so this redraws the list. Closing
        // sets m_nDepth to 0, so an answer that comes after it just fills the record.
        if (shown >= 0 && m_nDepth == 2 && m_vChannels[shown]->id == channel->id)
            onCbxChannelClick(m_vCbChannels[shown], engine::Vec2());
        // Set after the redraw: while the state is still 2, showPayItems sends no further request
        // even if the feed contained nothing but hidden goods.
        channel->loadState = 1;
        writeGoodsCache(channel, body);
    } else {
        if (onScreen) {
            showListMessage(kNoGoodsRow);
            m_pList->resize();
        }
        // Back to 0 and not 3: the feed was reachable, and opening the channel again will ask once
        // more.
        channel->loadState = 0;
    }
}

void WShop::writeGoodsCache(PAYCHANNEL* channel, const std::string& body) {
    char name[128];
    std::snprintf(name, sizeof name, "%s_%d", channel->key.c_str(), kGameId);
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + name + ".dat";
    // Written beside, then renamed: a copy is whole or absent.
    std::string temporary = path + ".tmp";
    // The rename is tried only after a successful write. If either step fails, the temporary file
    // is removed below.
    bool ok = FileAPI::writeStrToFile(temporary.c_str(), body.data(), static_cast<int>(body.size())) >= 0 &&
              std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    UIConfig::writeInt(name, TimeManager::singleton()->GetDayTime());
    UIConfig::flush();
    engine::log(ok ? "商品列表已保存：%s" : "保存商品列表失败：%s", path.c_str());
}

int WShop::loadShopItemsFromXML(PAYCHANNEL* channel, tinyxml2::XMLDocument* document) {
    // Hands over the picture prefix from the layout, the same one that loadChannel puts before
    // configured picture names.
    return appendFeedGoods(channel, document, m_sPicPath);
}

// Returns the first match, so if the channel list names a key twice, the later record is not
// reachable this way. Null if there is no match.
PAYCHANNEL* WShop::getPayChannel(const char* key) const {
    if (!key) return nullptr;
    for (PAYCHANNEL* c : m_vChannels)
        if (c->key == key) return c;
    return nullptr;
}

PAYSHOPITEM* WShop::getPayShopItem(PAYCHANNEL* channel, int goodsId) {
    if (!channel) return nullptr;
    for (PAYSHOPITEM* g : channel->goods)
        if (g->id == goodsId) return g;
    return nullptr;
}

// Deletes all goods and channels, so pointers obtained from getPayChannel, shownChannel or
// getPayShopItem are invalid afterwards.
void WShop::clearPayItems() {
    for (PAYCHANNEL* c : m_vChannels) {
        for (PAYSHOPITEM* g : c->goods) delete g;
        delete c;
    }
    m_vChannels.clear();
    m_nCarrierIdx = -1;
    // Removes the rows too, since their buttons carry indices into the deleted goods.
    if (m_pList) m_pList->clean();
}

// ---- once-only bonus ------------------------------------------------------------------------

void WShop::httpRequestForBuyState(int kind, const char* channelKey) {
    m_sBonusKey = channelKey ? channelKey : "";
    Player* me = PlayerManager::Myself();
    std::string url;
    if (!formatChecked("stateUrl", m_sStateUrl, {kind, kGameId, "zfb", me ? me->getChrId() : 0}, url)) return;
    engine::log("httpRequestForBuyState url  ==  %s", url.c_str());
    engine::HttpRequest* request = engine::HttpRequest::create();
    if (!request) return;
    request->setUrl(url);
    request->setTag("state");
    request->setResponseCallback(this, &WShop::httpResponse);
    engine::HttpClient::getInstance()->send(request);
}

void WShop::httpResponse(engine::HttpClient*, engine::HttpResponse* response) {
    // Comes before all checks, so the waiting notice disappears on failed answers as well.
    CommonLayout::singleton()->hideWaiting();
    if (!response) return;
    if (response->getResponseCode() != 200) {
        engine::log(" ERROR %d = %s", static_cast<int>(response->getResponseCode()),
                    response->getErrorBuffer().c_str());
        return;
    }
    if (!response->isSucceeded()) return;
    const std::vector<char>& data = response->getResponseData();
    std::string body(data.begin(), data.end());
    engine::log("WShop::httpResponse data = %s", body.c_str());
    if (!response->getRequest() || response->getRequest()->getTag() != "state") return;
    std::vector<std::string> pieces;
    split(body, ",", pieces);
    // The answer replaces the earlier list: "3,7" leaves the ids 3 and 7, and goods with these ids
    // lose their gift mark the next time showPayItems runs. The open list is not redrawn here.
    m_vUsedBonus.clear();
    for (size_t i = 0; i < pieces.size(); ++i) {
        m_vUsedBonus.push_back(strToInt(pieces[i]));
        engine::log("shop state i:%d, id : %d", static_cast<int>(i), m_vUsedBonus.back());
    }
}

// ---- quick payment and the host ------------------------------------------------------------

void WShop::onPayResponse(LControl*) {
    // The outcome is carried in m_nPayResult and not in the argument, so it has to be set before
    // this is called.
    engine::log("WShop::onPayResponse--%d", m_nPayResult);
    doQuickPayFinish();
}


// Null is shown as an empty caption, here and in setDiamondCaption.
void WShop::setGoldCaption(const char* text) {
    if (m_pLbGold) m_pLbGold->setCaption(text ? text : "");
}

void WShop::setDiamondCaption(const char* text) {
    if (m_pLbSilver) m_pLbSilver->setCaption(text ? text : "");
}
