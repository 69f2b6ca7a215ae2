#pragma once
// The recharge shop: the player picks a pay channel, then one of its goods. Channels come from
// the configuration once per run (filtered by the build and the SIM card's operator); goods
// from the configuration or from each channel's goods feed. One shared window for the run,
// shown through the mall's recharge tab.
#include <cstdint>
#include <string>
#include <vector>

#include "LWindow.h"
#include "PAYSHOPITEM.h"
#include "engine/Types.h"

namespace engine {
class HttpClient;
class HttpResponse;
}
namespace tinyxml2 {
class XMLDocument;
}
class LButton;
class LCheckBox;
class LEditBox;
class LImage;
class LLabelTTF;
class LListView;
class QVTextFieldTTF;

class WShop : public LWindow {
public:
    static WShop* create();
    WShop();
    ~WShop() override;

    bool init() override;
    // Show: layout (first time with a player), channel boxes, channel 0 opened; hide: the
    // usage record when it was visible with a player.
    void setVisible(bool visible) override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Reads "CommonBox" / "shop" once per run.
    void loadUI();
    // Rebuilds the channel boxes and opens the first; 0 without a channel.
    int showCbChannels();
    void onCbxChannelClick(LControl* sender, const engine::Vec2& point);
    // Fills the goods list of the channel at index.
    void showPayItems(int channelIndex);
    // One level back.
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    // Message-box answer after a failed payment: OK goes one level back.
    void doChangePayChannel(LControl* sender);
    // The first checked channel box's index, or -1.
    int getSelectedChannelIdx() const;
    // A goods button: the purchase road starts here.
    void onBtnBuyPayItemClick(LControl* sender, const engine::Vec2& point);

    // ---- catalogue ---------------------------------------------------------------------------
    // Builds the channel list once; its size.
    int loadPayItems();
    // One channel from "config.plist"; its configured goods count, or -1 (nothing added).
    int loadChannel(const char* key);
    // 1 any phone, 2 a carrier channel of the SIM's operator, 0 not on this phone.
    int canSmsPay(const char* key) const;
    // Whether the build can sell (through the channel of the key, or at all without one).
    static bool hasShopChannel(const char* key = nullptr);
    // The goods row shown when a goods list cannot be had from the network.
    static constexpr const char* kNetFailedRow = "           （网络不给力，获取商品列表失败，请稍候再试。）";
    // Asks every channel that still needs its goods feed.
    void loadChanelsGoodsForUrl();
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // Appends the feed's goods; the channel's goods count.
    int loadShopItemsFromXML(PAYCHANNEL* channel, tinyxml2::XMLDocument* document);
    PAYCHANNEL* getPayChannel(const char* key) const;
    static PAYSHOPITEM* getPayShopItem(PAYCHANNEL* channel, int goodsId);
    void clearPayItems();
    const std::vector<PAYCHANNEL*>& getChannels() const { return m_vChannels; }

    // ---- once-only bonus ---------------------------------------------------------------------
    void httpRequestForBuyState(int kind, const char* channelKey);
    void httpResponse(engine::HttpClient* client, engine::HttpResponse* response);

    // ---- purchase road -------------------------------------------------------------------------
    // Chooses the way of paying for one goods item of a channel.
    void onBuyPayItem(PAYCHANNEL* channel, int goodsId);
    // The Telecom confirmation's answer: OK buys the selected goods.
    void doSureSmsPay(LControl* sender);
    // A web pay page, a server order or the kit at once; an empty order makes a new number.
    void buyPayItem(const std::string& order, PAYCHANNEL* channel, PAYSHOPITEM* goods);
    // The order reply (also the prepaid-card reply).
    void onHttpCreateOrderCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // Carrier billing and the Qifan choice.
    void onBuyCMCCItem(PAYCHANNEL* channel, PAYSHOPITEM* goods);
    void onDoBuyQifanItem(const std::string& order, PAYCHANNEL* channel, PAYSHOPITEM* goods);
    // The Qifan kit gets the hand-off text and the player's choice (0 direct, 1 Qifan coins).
    void doQifanPay(int mode);
    // The Qifan panel's controls from its layout section; its buttons.
    void initQifanPay(engine::ValueMap* panelSection);
    void onCPDirectPay(LControl* sender, const engine::Vec2& point);
    void onCPQFExchange(LControl* sender, const engine::Vec2& point);
    void onWCPClose(LControl* sender, const engine::Vec2& point);
    const std::string& getQifanHint() const { return m_sQifanHint; }
    // The shared failure box (OK and Cancel, doChangePayChannel).
    void showPayFailed();
    // A new order number: character id, the second of the day's clock and the process-wide counter.
    static std::string makeOrderNumber();
    // The eleven fields the payment kit gets.
    static std::string kitHandOff(const std::string& order, const PAYCHANNEL* channel, const PAYSHOPITEM* goods);
    // The lower-case hex MD5 of text.
    static std::string md5Text(const std::string& text);

    // ---- quick payment and the host ------------------------------------------------------
    // The quick entry: buys goods of a channel with the shop kept out of sight; always 0.
    int QuickPayWithGoods(const char* channelKey, int goodsId);
    // Hides the shop again after a purchase started in quick mode.
    void doQuickPayFinish();
    // Logs the stored payment result, then doQuickPayFinish.
    void onPayResponse(LControl* sender);
    // Puts the stored carrier-billing code into the code input box.
    void setCMCCAuthCode(LControl* sender);

    // ---- carrier billing -------------------------------------------------------------------
    void initCMCCPay(engine::ValueMap* shopSection, engine::ValueMap* panelSection);
    // The remembered payment number, or the phone's own one ("+86" cut off).
    std::string getPayPhoneNum();
    void onGetAuthCode(LControl* sender, const engine::Vec2& point);
    void onCmccGetAuthCode();
    void onUnicomGetAuthCode();
    void onSurePay(LControl* sender, const engine::Vec2& point);
    void onCmccSurePay();
    void onUnicomSurePay();
    void onHttpCreateOrderCMCCCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpCreateOrderUnicomCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpCMCCmverifyCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpUnicomMverifyCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onWCmccClose(LControl* sender, const engine::Vec2& point);
    void showAuthCodeHint(const char* text);
    void showPsdHint(const char* text);
    void onEdboxShow(QVTextFieldTTF* sender);
    void onEdboxHide(QVTextFieldTTF* sender);
    LWindow* getCMCCBack() const { return m_pCmccBack; }
    LEditBox* getCmccBox(int i) const { return i >= 0 && i < 4 ? m_pCmccBoxes[i] : nullptr; }
    LLabelTTF* getCmccPayHint() const { return m_pLbCmccPayHint; }
    LLabelTTF* getCmccOpHint() const { return m_pLbOpHint; }
    LLabelTTF* getAuthCodeCaption() const { return m_pLbAuthCode; }
    LButton* getAuthCodeButton() const { return m_pBtnAuthCode; }
    LImage* getCmccTitle() const { return m_pCmccTitle; }
    const std::string& getPaymentPhone() const { return m_sPayPhone; }
    const std::string& getCmccOrderNo() const { return m_sCmccOrderNo; }
    const std::string& getUnicomOrderNo() const { return m_sUnicomOrderNo; }
    // Kept and captioned, never placed.
    void setGoldCaption(const char* text);
    void setDiamondCaption(const char* text);

    // Reads the SIM operator and fills the carrier key lists (at init; again after a SIM change).
    void fillCarrierLists();
    // The prepaid-card panel's OK: sends number and password to the channel's card service.
    void onBtnCardInputOk(LControl* sender, const engine::Vec2& point);
    // Hides the two prepaid-card text boxes (they live under the scene) when they are shown.
    void hideCardBoxes();

    // Tests only: the next show reads the layout again.
    static void forgetLayoutForTest();

    // Accessors for the windows that drive the shop.
    LWindow* getBackPanel() const { return m_pBack; }
    LListView* getGoodsList() const { return m_pList; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    LWindow* getChannelBack() const { return m_pChannelBack; }
    LImage* getCardPanel() const { return m_pCardPanel; }
    LEditBox* getCardNoBox() const { return m_pCardNo; }
    LEditBox* getCardPwdBox() const { return m_pCardPwd; }
    LWindow* getCMCCPanel() const { return m_pCMCCPay; }
    LWindow* getChoosePanel() const { return m_pChoosePay; }
    const std::vector<LCheckBox*>& getChannelBoxes() const { return m_vCbChannels; }
    int getDepth() const { return m_nDepth; }
    int getCarrierChannelIdx() const { return m_nCarrierIdx; }
    int getSpName() const { return m_spName; }
    const std::vector<int>& getUsedBonusIds() const { return m_vUsedBonus; }
    const std::vector<std::string>& getCarrierKeys(int op) const { return m_vCarrierKeys[op]; }

    // Carrier-billing SMS code and payment result, filled by the host natives.
    std::string m_sCMCCAuthCode;
    int m_nPayResult = 0;
    // Set while a quick payment runs without the shop being shown.
    bool m_bQuickMode = false;
    // Written by the purchase road and quick payment.
    std::string m_sSelChannelKey;
    int m_nSelGoodsId = 0;

private:
    // Sends the channel's goods feed request; false (state 3) when it could not be handed over.
    bool requestGoods(PAYCHANNEL* channel);
    // Empties the list and puts one row with a label at (175, 120).
    LLabelTTF* showListMessage(const char* text);
    // The channel whose box is checked, or null.
    PAYCHANNEL* shownChannel() const;
    // Opens the prepaid-card panel for a channel without goods.
    void openCardPanel(int channelIndex);
    void hideCardPanel();
    // The kit call of the road; a missing kit shows the failure box and ends a quick purchase.
    void handToKit(const std::string& order, PAYCHANNEL* channel, PAYSHOPITEM* goods);
    // Empties the prepaid-card boxes when the card panel exists.
    void clearCardBoxes();
    void writeGoodsCache(PAYCHANNEL* channel, const std::string& body);

    uint32_t m_nShowTick = 0;
    LListView* m_pList = nullptr;
    LButton* m_pBtnClose = nullptr;
    LImage* m_pLeft = nullptr;
    LImage* m_pRight = nullptr;
    LImage* m_pDown = nullptr;
    LImage* m_pTitleBar = nullptr;
    LImage* m_pWndName = nullptr;
    LImage* m_pHeadPic = nullptr;
    LWindow* m_pContent = nullptr;
    LWindow* m_pMiddle = nullptr;
    LWindow* m_pBack = nullptr;
    LWindow* m_pPopup = nullptr;
    LWindow* m_pChannelBack = nullptr;
    std::vector<LCheckBox*> m_vCbChannels;
    std::vector<int> m_vUsedBonus;
    std::string m_sStateUrl;
    std::vector<PAYCHANNEL*> m_vChannels;
    std::string m_sBonusKey = "zfb";
    engine::Vec2 m_ptFirstBox;
    std::string m_sAnyway;
    std::string m_sPicPath;
    int m_nCarrierIdx = -1;
    LLabelTTF* m_pLbName = nullptr;
    LWindow* m_pGold = nullptr;
    LImage* m_pImgGold = nullptr;
    LWindow* m_pSilver = nullptr;
    LImage* m_pImgSilver = nullptr;
    LLabelTTF* m_pLbHint = nullptr;
    // Read and captioned, never placed.
    LLabelTTF* m_pLbGold = nullptr;
    LLabelTTF* m_pLbSilver = nullptr;
    LButton* m_pBtnTurnLeft = nullptr;
    LButton* m_pBtnTurnRight = nullptr;
    // The prepaid-card panel and its two text boxes come with the payment panels.
    LImage* m_pCardPanel = nullptr;
    LEditBox* m_pCardNo = nullptr;
    LEditBox* m_pCardPwd = nullptr;
    LButton* m_pCardOk = nullptr;
    // The carrier-billing and Qifan choice panels (hidden until the payment panels fill them).
    LWindow* m_pCMCCPay = nullptr;
    LWindow* m_pChoosePay = nullptr;
    int m_nDepth = 0;
    int m_spName = 3;
    std::string m_sQifanText;
    std::string m_sQifanHint;
    LLabelTTF* m_pLbHintCP = nullptr;
    std::vector<std::string> m_vCarrierKeys[3];

    // Carrier billing: the panel's back window and controls, the verification formats and title
    // pictures, the number and orders of the last code request, the countdown.
    // Hides the panel and its boxes, empties the code box, hides the mall it showed.
    void hideCarrierPanel();
    void sendCarrierRequest(const std::string& address, const char* waiting, const std::string& tag,
                            void (WShop::*done)(engine::HttpClient*, engine::HttpResponse*));
    void onCarrierOrderReply(engine::HttpResponse* response, bool unicom);
    void onCarrierVerifyReply(engine::HttpResponse* response, bool unicom);
    void carrierVerify(bool unicom);
    LWindow* m_pCmccBack = nullptr;
    LImage* m_pCmccTitle = nullptr;
    LLabelTTF* m_pLbCmccPayHint = nullptr;
    LLabelTTF* m_pLbOpHint = nullptr;
    // Account, account again, phone, code.
    LEditBox* m_pCmccBoxes[4] = {};
    LButton* m_pBtnAuthCode = nullptr;
    LLabelTTF* m_pLbAuthCode = nullptr;
    std::string m_sCmccVerifyUrl;
    std::string m_sUnicomVerifyUrl;
    std::string m_sCmccPic;
    std::string m_sUnicomPic;
    std::string m_sPayPhone;
    std::string m_sCmccOrderNo;
    std::string m_sUnicomOrderNo;
    int m_nLastCodeTick = -60000;
    bool m_bCountdown = false;
    int m_nShownSeconds = -1;
    // Set when the carrier panel made the hidden mall visible in quick mode.
    bool m_bMallShownForPanel = false;
};
