#pragma once
// Creator and holder of the windows all scenes share, of a little state several features read
// (head pictures, currency names, the open merchant dialog, three flags) and of the actions many
// screens share (bag, mall, settings, quick pay, gold captions, banner texts, rich-text links,
// leaderboards, small games, tutorial, pictures by URL, the slide-in hint).
//
// One holder for the whole run, made by singleton(); it is an engine object but never a node.
// Scenes put the shared windows they use into their own window manager; a slot may be empty
// (a window that could not be made, or one made on first use), and every user skips an empty slot.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {
class HttpResponse;
}
class LControl;
class LImage;
class LLabelTTF;
class LWindow;
struct COMMANDITEM;
struct PAYSHOPITEM;

class WRelive;
class WWaiting;
class WMsgBox;
class WMsgBoxInput;
class WBag;
class WEmotion;
class WAutoOutCard;
class WMatchPlayerList;
class WMatchInfo;
class WMerchantDlg;
class WDiploma;
class WShop;
class WGameShop;
class WExchange;
class WFunctionPrompt;
class WSetup;
class WGiftBagCentre;
class WLoginGift;
class WTreasureBox;
class WReliefMsgBox;
class WMsgBanner;
class WLeaderboard;
class WNiuqiBox;
class WEntertainment;
class WTiger;
class WBlackJack;
class WGameGuidelines;
class WDonateFlower;
class WGetTheProps;
class WNotice;
class WActivity;
class WTask;
class WMall;
class Plot;
class WQuickGift;

class CommonLayout : public engine::Ref {
public:
    // The one holder, made (and init run) on the first call; null when init failed, and the
    // next call tries again.
    static CommonLayout* singleton();

    // Creates the startup windows; true.
    virtual bool init();

    // ---- waiting indicator -------------------------------------------------------------------
    // Shows the indicator with the rich text (dim: the screen darkened behind it); it joins the
    // running scene's window manager first when that does not hold it.
    void showWaiting(const char* text, bool dim);
    void hideWaiting();
    bool isWaiting() const;

    // ---- window buttons (sender may be null) ---------------------------------------------
    void onBtnBagClick(LControl* sender, const engine::Vec2& point);
    // Tab = the sender's engine tag (no sender or -1: 0); tab 0 without a pay channel offers
    // the official build instead.
    void onBtnMallCLick(LControl* sender, const engine::Vec2& point);
    void onBtnSetupClick(LControl* sender, const engine::Vec2& point);
    void onBtnEmotionClick(LControl* sender, const engine::Vec2& point);
    void onBtnTaskClick(LControl* sender, const engine::Vec2& point);
    void onBtnRelationClick(LControl* sender, const engine::Vec2& point);

    // Writes the own player's gold and diamonds to every caption that shows them.
    void updateGoldShow();
    // The room scene's gold caption for the own player ("积分:%d" in a running tournament
    // that counts points, else "<gold name>:<gold>").
    std::string roomGoldCaption() const;

    // ---- quick pay ------------------------------------------------------------------------
    // Button form: the pay point is the sender's own tag; engine tag 100 never falls back to
    // the mall.
    void QuickPay(LControl* sender, const engine::Vec2& point);
    // Call form: no buy button was pressed, so every purchase is confirmed first.
    void QuickPay(int payPoint, int need, bool mallFallback);
    // Answers of the offers (the sender is the message box or the quick-gift window).
    void doChooseQuickPay(LControl* sender);
    void doChoosePay(LControl* sender);
    void doChooseBuyVIT(LControl* sender);
    // Back from the host's own screens: the shop finishes a quick payment.
    void onGameResume();

    // ---- server texts and links -----------------------------------------------------------
    // Cleans a server text (time tags, match tags, backslashes) and queues it on the banner.
    void addBannerMsg(const std::string& text);
    static std::string cleanBannerText(const std::string& text);
    // The command callback of the shared rich texts.
    void onRichTextItemClicked(LControl* sender, COMMANDITEM* item);
    // Replaces every occurrence, going on right after each inserted text.
    static void string_replace(std::string& text, const std::string& from, const std::string& to);

    // ---- tournament revive -----------------------------------------------------------------
    void showReliveMsg(int seconds, int revivesLeft, const int32_t* fees, const std::vector<std::string>& feeItems);
    void hideReliveMsg(int code);
    static const char* reliveResultText(int code);

    // ---- feature hints ---------------------------------------------------------------------
    void showPrompt(int sceneType, int exceptTag);
    void hidePrompt(int tag, bool all);

    // ---- leaderboards, small games, tutorial --------------------------------------------
    void queryLeaderboard();
    void showLeaderboard();
    void showEntertainment();
    void showTiger();
    void showBlackJack();
    // 0 after login, 1 when the user opens the tutorial.
    void showGuidlines(int flag);

    // ---- pictures by URL -------------------------------------------------------------------
    // Writable directory + prefix + the URL's last piece; empty (logged) for a URL without
    // "/", an empty or dot name, a name over 99 bytes or a path over 199.
    static std::string getLocalPathByUrl(const std::string& url, const std::string& prefix);
    // Loads the cached file into the image, else fetches it (tag "url").
    void loadImgFromUrl(const char* url, LImage* image, const char* prefix);
    // The answer of a picture request; the image control (or null) it was made for.
    void responseImgFromUrl(engine::HttpResponse* response, LImage* image);

    // ---- other -------------------------------------------------------------------------------
    void shareToQQ(const char* a, const char* b, const char* c, const char* d, const char* e);
    // In-range test for LControl::setOnCheckInRange around the node's anchor.
    void checkUsefulRange(LControl* node, const engine::Vec2& point, bool* inside);
    // The one-line hint slides in (from the top or the bottom), stays, and slides out.
    void showMsgHint(const char* text, float holdSeconds, float delaySeconds, bool fromTop);

    // ---- slots (the other features read them directly) -----------------------------------
    // The recharge shop.
    WShop* getShop() { return m_pShop; }
    // The first-run tutorial window: null until the tutorial is first opened.
    LWindow* getGuideWindow() const { return m_pGuide; }
    void setGuideWindow(LWindow* window) { m_pGuide = window; }

    WRelive* m_pRelive = nullptr;
    WWaiting* m_pWaiting = nullptr;
    WMsgBox* m_pMsgBox = nullptr;
    WMsgBoxInput* m_pMsgBoxInput = nullptr;
    WBag* m_pBag = nullptr;
    WEmotion* m_pEmotion = nullptr;
    WAutoOutCard* m_pAutoOutCard = nullptr;
    WMatchPlayerList* m_pMatchPlayerList = nullptr;
    WMatchInfo* m_pMatchInfo = nullptr;
    WMerchantDlg* m_pMerchantDlg = nullptr;
    WDiploma* m_pDiploma = nullptr;
    WShop* m_pShop = nullptr;
    WGameShop* m_pGameShop = nullptr;
    WExchange* m_pExchange = nullptr;
    WFunctionPrompt* m_pFunctionPrompt = nullptr;
    WSetup* m_pSetup = nullptr;
    WGiftBagCentre* m_pGiftBagCentre = nullptr;
    WLoginGift* m_pLoginGift = nullptr;
    WTreasureBox* m_pTreasureBox = nullptr;
    WReliefMsgBox* m_pReliefMsgBox = nullptr;
    WMsgBanner* m_pMsgBanner = nullptr;
    WLeaderboard* m_pLeaderboard = nullptr;
    WNiuqiBox* m_pNiuqiBox = nullptr;
    WEntertainment* m_pEntertainment = nullptr;
    WTiger* m_pTiger = nullptr;
    WBlackJack* m_pBlackJack = nullptr;
    WGameGuidelines* m_pGameGuidelines = nullptr;
    WDonateFlower* m_pDonateFlower = nullptr;
    WGetTheProps* m_pGetTheProps = nullptr;
    WNotice* m_pNotice = nullptr;
    WActivity* m_pActivity = nullptr;
    WTask* m_pTask = nullptr;
    WMall* m_pMall = nullptr;
    Plot* m_pPlot = nullptr;
    WQuickGift* m_pQuickGift = nullptr;
    // The slide-in hint and its label.
    LWindow* m_pMsgHint = nullptr;
    LLabelTTF* m_pLbHint = nullptr;

    // ---- shared state --------------------------------------------------------------------
    std::string facePath;
    int faceCount = 0;
    int vipFaceCount = 0;
    std::string goldName = "金币";
    std::string diamondName = "钻石";
    std::string wealthName = "财气";
    std::string loveName = "爱心点";
    int merchantDlgId = 0;
    bool hasLeaderboard = false;
    bool singgleReady = false;
    bool justRegistered = false;

private:
    CommonLayout() = default;
    ~CommonLayout() override = default;

    // The steps for pay point p: the priced offer, then the payment when it is accepted.
    void runQuickPay(int payPoint, int need, bool noMallFallback);
    // Asks before a telephone link dials or an SMS link writes; OK does it.
    void askLink(int type, const std::string& number, const std::string& body);
    void onLinkConfirmed(LControl* sender);
    // Requests one board as top 50 and as the own row.
    void requestBoard(const char* kind);

    LWindow* m_pGuide = nullptr;
    // The link waiting for the user's OK.
    int m_nLinkType = 0;
    std::string m_sLinkNumber;
    std::string m_sLinkBody;
};
