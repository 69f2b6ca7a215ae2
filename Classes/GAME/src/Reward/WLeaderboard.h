#pragma once
// The leaderboards: the total-gold board and yesterday's earnings in two tabs, with medals for
// the first three places, the player's own row, a prize table, the prize pick and a quick-pay
// button. The weekly board is fetched but not listed: it decides the crowns beside names and
// the weekly prize. The shared leaderboard actions of the common layout write the batch state.
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "engine/Types.h"

namespace engine {
class HttpClient;
class HttpResponse;
}
class LButton;
class LCheckBox;
class LImage;
class LLabelTTF;
class LListView;
class LRichText;

// One row of a board.
struct RankInfo {
    // At most 43 bytes of UTF-8 and the terminator.
    char nickname[44] = {};
    std::string amount;
    int rank = 0;
    int rankChange = 0;
};

// 0 the total-gold board, 1 yesterday's earnings (the win board).
enum RankType { RANK_TOTAL_GOLD = 0, RANK_WIN = 1 };

// One "rank,id,nickname,amount,change,n[,state]" row; missing fields count as 0 or empty.
// state receives the seventh field (empty without one).
RankInfo parseRankRow(const std::string& text, std::string* state = nullptr);
// A board: rows at "|", empty parts skipped.
std::vector<RankInfo> parseRankRows(const std::string& text);

class WLeaderboard : public LWindow {
public:
    static WLeaderboard* create() { return createHeld<WLeaderboard>(); }
    ~WLeaderboard() override;
    bool init() override;
    // The base only when the visibility changes.
    void setVisible(bool visible) override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    void beforeShow();
    void show();
    // op: "tdgold", "wkgold", "wingold" (top rows with chrid 0, the own row with the own id),
    // "gwkgold", "gwingold" (picks). The fourth value is not read.
    void httpRequest(const char* op, int top, int chrid, int flag = 0);
    void httpResponse(engine::HttpClient* client, engine::HttpResponse* response);
    void clearData();
    int hasInLeaderboard(const char* nickname);
    void queryCanPickGift();
    void pickGift(const char* op);
    bool canPickWkGift() const { return m_bWkPickable; }
    bool canPickWinGift() const { return m_bWinPickable; }

    void onCbTotalGoldRankClick(LControl* sender, const engine::Vec2& point);
    void onCbYesterdayEarn(LControl* sender, const engine::Vec2& point);
    void onBtnPickGift(LControl* sender, const engine::Vec2& point);
    void onBtnSeePrize(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    void onBackTouchEnd(LControl* sender, const engine::Vec2& point);
    void createLeaderboard(LListView* list, const std::vector<RankInfo>& rows, RankType type);
    void createPersonalRankInfo(RankInfo* row, RankType type);
    void RotateStarCallBack(engine::Node* star);
    void noRotateStarCallBack(engine::Node* star);

    // ---- read by other features --------------------------------------------------------------
    LListView* getTotalGoldList() const { return m_pLvTotalGold; }
    LListView* getYesterdayList() const { return m_pLvYesterdayEarn; }
    LCheckBox* getTotalGoldTab() const { return m_pCbTotalGoldRank; }
    LCheckBox* getYesterdayTab() const { return m_pCbYesterdayEarn; }
    LLabelTTF* getHintLabel() const { return m_pLbHint; }
    LLabelTTF* getMyName() const { return m_pTfMyName; }
    LLabelTTF* getMyAmount() const { return m_pTfMyNetEarnings; }
    LLabelTTF* getMyRank() const { return m_pTfMyYesterdayRank; }
    LLabelTTF* getMyRankChange() const { return m_pTfMyYesterdayRankRise; }
    LImage* getMyRankChangeImage() const { return m_pImgYesterdayRankChange; }
    LImage* getCrown() const { return m_pImgMyCrown; }
    LButton* getPickButton() const { return m_pBtnPickGift; }
    LButton* getPayButton() const { return m_pBtnPay; }
    LButton* getPrizeButton() const { return m_pBtnSeePrize; }
    LWindow* getPrizeTable() const { return m_pPrizeTable; }
    LListView* getWkPrizeList() const { return m_pLvWkPrizeInfo; }
    LListView* getWinPrizeList() const { return m_pLvWinPrizeInfo; }
    const std::vector<RankInfo>& totalGoldRows() const { return m_vTotalGold; }
    const std::vector<RankInfo>& weeklyRows() const { return m_vWeekly; }
    const std::vector<RankInfo>& winRows() const { return m_vWin; }
    const RankInfo* ownTotalGoldRow() const { return m_bHasOwnTotal ? &m_ownTotal : nullptr; }
    const RankInfo* ownWinRow() const { return m_bHasOwnWin ? &m_ownWin : nullptr; }
    int arrivedReplies() const { return m_nArrivedReplies; }
    const std::string& crownFilename() const { return m_sCrownFilename; }
    // Tests only: the counters and prize flags of a fresh run.
    void resetForTest();

    // ---- state the shared actions and the hall use directly ------------------------------
    bool tdgoldOn = false;
    bool wingoldOn = false;
    bool dataOk = false;
    bool replyArrived = false;
    bool showWhenDone = true;
    int expectedReplies = 0;
    int myWkRank = 0;
    int myWinRank = 0;
    unsigned openTick = 0;
    bool opened = false;

private:
    template <class T>
    T* place(T* control, engine::Node* parent, engine::ValueMap* dict, const char* key);
    void readPrizeInfo(engine::ValueMap* info);
    void fillPrizeList(LListView* list, engine::ValueMap* prizes, const char* entryFormat);
    // The completion check after every reply.
    void checkDone();
    // Shows the message box with the service's text.
    static void showText(const std::string& text);
    engine::ValueMap* boardSection() const;

    LWindow* m_pBack = nullptr;
    LWindow* m_pWBtnBar = nullptr;
    LWindow* m_pRight = nullptr;
    LCheckBox* m_pCbTotalGoldRank = nullptr;
    LCheckBox* m_pCbYesterdayEarn = nullptr;
    LImage* m_pImgListTitle = nullptr;
    LListView* m_pLvTotalGold = nullptr;
    LListView* m_pLvYesterdayEarn = nullptr;
    LLabelTTF* m_pLbHint = nullptr;
    LImage* m_pImgHeadPic = nullptr;
    LImage* m_pImgMyCrown = nullptr;
    LLabelTTF* m_pTfMyName = nullptr;
    LImage* m_pImgTotalGold = nullptr;
    LImage* m_pImgNetEarnings = nullptr;
    LImage* m_pImgYesterdayRankChange = nullptr;
    LLabelTTF* m_pTfMyNetEarnings = nullptr;
    LLabelTTF* m_pTfMyYesterdayRank = nullptr;
    LLabelTTF* m_pTfMyYesterdayRankRise = nullptr;
    LButton* m_pBtnPickGift = nullptr;
    LButton* m_pBtnPay = nullptr;
    LButton* m_pBtnSeePrize = nullptr;
    LWindow* m_pPrizeTable = nullptr;
    LWindow* m_pPrizeTableBack = nullptr;
    LLabelTTF* m_pTfWkHint = nullptr;
    LLabelTTF* m_pTfWinHint = nullptr;
    LListView* m_pLvWkPrizeInfo = nullptr;
    LListView* m_pLvWinPrizeInfo = nullptr;

    std::vector<RankInfo> m_vTotalGold;
    std::vector<RankInfo> m_vWeekly;
    std::vector<RankInfo> m_vWin;
    RankInfo m_ownTotal;
    RankInfo m_ownWin;
    bool m_bHasOwnTotal = false;
    bool m_bHasOwnWin = false;

    std::string m_sNormalBarFilename;
    std::string m_sTopThreeBarFilename;
    std::string m_sRiseFilename;
    std::string m_sFallFilename;
    std::string m_sNoChangeFilename;
    std::string m_sCrownFilename;
    engine::Color3B m_riseColor{255, 0, 0};
    engine::Color3B m_fallColor{0, 255, 0};
    std::string m_sBlinkStarFilename;
    engine::Vec2 m_ccpBlinkStar;
    engine::Size m_sizeBlinkStar;
    engine::Vec2 m_ccpRotateStar;

    bool m_bOwnWkLoaded = false;
    bool m_bOwnWinLoaded = false;
    bool m_bWkPickable = false;
    bool m_bWinPickable = false;
    bool m_bWkPicked = false;
    bool m_bWinPicked = false;
    int m_nArrivedReplies = 0;
    bool m_bLaidOut = false;
};
