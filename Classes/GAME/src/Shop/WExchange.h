#pragma once
// The prize exchange: coupons ("礼券") for prizes. Prizes come from the channel's entry of
// "config.plist" or, when it lists none, from a prize list fetched over HTTP; a tap on a
// prize sends the server one merchant-dialog command naming it, and the server decides.
#include <cstdint>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"

namespace engine {
class HttpClient;
class HttpResponse;
}
namespace tinyxml2 {
class XMLDocument;
}
class LButton;
class LImage;
class LLabelTTF;
class LListView;
class LRichText;

// One prize.
struct EXCHANGEITEM {
    int32_t id = 0;
    std::string name;
    int32_t price = 0;
    // 0 gold, 1 silver, 2 lovegold.
    uint8_t ptype = 0;
    std::string desc;
    std::string pic;
    int32_t minlevel = 0;
    int32_t mingold = 0;
    int32_t stock = 0;
};

class WExchange : public LWindow {
public:
    static WExchange* create() { return createHeld<WExchange>(); }
    WExchange();
    ~WExchange() override;
    bool init() override;
    // Show: layout once (with a player), hide the bag and the shop, gold, refresh next frame.
    void setVisible(bool visible) override;
    // Refresh and captions, then the window; nothing while hidden.
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Shows the window when hidden and rebuilds the prize list.
    void showExchangeItems();
    // The gold and coupon captions; nothing while hidden.
    void updateGold();
    // The channel's prizes from "config.plist": entries looked at, -1 without an entry.
    int loadExchangeItems(const char* channel);
    EXCHANGEITEM* getExchangeItem(int id);
    void onHttpGetListCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // Adds the prizes of a prize-list document to the held ones; false without a root element.
    bool readPrizeList(const tinyxml2::XMLDocument& doc) { return readPrizeList(doc, m_vItems); }
    // The same into any list (the caller owns what is appended).
    static bool readPrizeList(const tinyxml2::XMLDocument& doc, std::vector<EXCHANGEITEM*>& out);

    void onBtnExchangeItemClick(LControl* sender, const engine::Vec2& point);
    void onBtnHelpClick(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    void showMyPrizes(LControl* sender, const engine::Vec2& point);
    // Hides the my-prizes button under store review.
    void onIOSAudit();

    const std::vector<EXCHANGEITEM*>& getItems() const { return m_vItems; }
    int getFetchState() const { return m_nFetchState; }
    bool isConfigLoaded() const { return m_bLoaded; }
    LListView* getList() const { return m_pList; }
    LButton* getMyPrizesButton() const { return m_pBtnMyPrizes; }
    LButton* getHelpButton() const { return m_pBtnHelp; }
    LButton* getQuickPayButton() const { return m_pBtnToShop; }
    LWindow* getHelpPanel() const { return m_pHelp; }
    LLabelTTF* getGoldLabel() const { return m_pLbGold; }
    LLabelTTF* getCouponLabel() const { return m_pLbSilver; }
    const std::string& getListUrl() const { return m_sListUrl; }

    // Tests only: forget the prizes, the configuration and the layout.
    void resetForTest();

private:
    void fetchList();

    LListView* m_pList = nullptr;
    LButton* m_pBtnClose = nullptr;
    LWindow* m_pBack = nullptr;
    LWindow* m_pContent = nullptr;
    LWindow* m_pShopInfo = nullptr;
    LWindow* m_pTitleBack = nullptr;
    LImage* m_pTitle = nullptr;
    LButton* m_pBtnToShop = nullptr;
    LButton* m_pBtnHelp = nullptr;
    LButton* m_pBtnMyPrizes = nullptr;
    LWindow* m_pHelp = nullptr;
    LWindow* m_pHelpBack = nullptr;
    LRichText* m_pRtHelp = nullptr;
    std::vector<EXCHANGEITEM*> m_vItems;
    bool m_bLoaded = false;
    std::string m_sListUrl;
    std::string m_sHistoryUrl;
    std::string m_sPicPath;
    int m_nFetchState = 0;
    bool m_bRefresh = false;
    int64_t m_nCouponId = 0;
    int32_t m_nCouponCount = 0;
    LLabelTTF* m_pLbGold = nullptr;
    LLabelTTF* m_pLbSilver = nullptr;
    // When the last fetch failed: the next one waits 5 s.
    int m_nFailTick = 0;
    bool m_bRetryPending = false;
    bool m_bLayoutRead = false;
};
