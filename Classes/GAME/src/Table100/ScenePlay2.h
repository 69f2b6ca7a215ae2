#pragma once
// The hundred-player banker table: four bet areas against one banker chosen by the server from
// a queue, a round of idle -> betting -> dealing -> settlement driven by the server's messages,
// the chips, the banker panel and queue, the history of past rounds and the way out.
// One scene per hundred-player game type (1, and 2 the star rooms), made by ChangeGameType.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Table/SceneGame.h"
#include "Table/TableState.h"
#include "engine/Types.h"
#include "engine/Value.h"

namespace engine {
class Armature;
}
namespace Packets {
class SCGameOver100;
}
class LBaseSprite;
class LCheckBox;
class LImage;
class LLabelBMFont;
class LLabelTTF;
class LListView;
class LUIManager;
class MoveLight;
class NNCardSprite;
class PKCardSprite100;
class TimerSprite;
class WBalance;
class WBetSeat;
class WNetBattery;
class WPlayerInfo;


// One chip lying on a bet area; the list holds one reference to its image.
struct CHIPSPRITE {
    int32_t area = 0;
    LImage* image = nullptr;
    ~CHIPSPRITE() {}
};

// The current banker; user id 0 is nobody.
struct BANKERINFO {
    int32_t userId = 0;
    std::string name;
    int32_t gold = 0;
    int32_t rounds = 0;
    int32_t value = 0;
    int32_t lastResult = 0;
    int32_t totalResult = 0;
};

// What the star rooms tell the table: the star chosen in the hall (-1 none) and the stars'
// picture numbers; filled by the star-room list.
struct StarChoice {
    int index = -1;
    std::vector<int> pictures;
    std::string defaultPicture;
};

class ScenePlay2 : public SceneGame {
public:
    static constexpr int kAreas = 4;
    static constexpr int kHands = 5;
    static constexpr int kChips = 6;
    static constexpr int kChipCap = 50;
    static constexpr int kHistoryMax = 129;

    static ScenePlay2* create();
    // The table scene when the current game type is a hundred-player one (1 or 2), else null.
    static ScenePlay2* singleton();
    static StarChoice& starChoice();

    ~ScenePlay2() override;

    // ---- scene -------------------------------------------------------------------------------
    void visit() override;
    void initialize() override;
    void finalize() override;
    void openScene() override;
    void closeScene() override;
    void load(const char* name) override;
    // The entry part of the loaded section "game100" (a control's key or a window's entry) read
    // again into what was built from it, for a layout that changed one entry.
    void rereadLayout(const char* part);
    // As rereadLayout(part), for a change inside the entry's child `child` only: a window that
    // can reads that child alone; a child no control reads is one of the entry's own values, and
    // the entry's window or control alone is read; any other entry is read whole.
    void rereadLayoutChild(const char* part, const char* child);
    void onBtnReady(LControl* sender, const engine::Vec2& point) override;
    void showTableInfo() override;
    void showMatchInfo() override {}
    void showMatchTableInfo() override;
    void showRuleInfo() override {}
    void autoOutCardState(uint8_t) override {}

    TimerSprite* getTimer() const { return m_pTimer; }
    int getGameType() const { return m_gameType; }
    int getBankerHandOpened() const { return m_nBankerHandOpened; }

    void setTableState(int32_t state);
    int32_t getTableState() const { return m_tableState; }
    int getTableStateTick() const { return m_nStateTick; }
    void setCards(const uint8_t* cards25);
    void showCallPoint(uint8_t unused = 0);
    void showTimer(int seconds, bool sound);
    void clearScene();
    void clearChips();
    void showAniCardType(bool show);
    void showTongWin(LBaseSprite* timer = nullptr);
    void gameOver(Packets::SCGameOver100* message);
    void onBalanceVisible(LControl* sender, bool visible);
    void onPlayerFaceClick(LControl* sender, const engine::Vec2& point);
    void onbtnOrdListClick(LControl* sender, const engine::Vec2& point);
    void updateTime();
    void updateSelfGold();
    // value with "," before every group of digits counted from the right.
    static std::string getNum(long long value, int group);
    void onBackTouchMove(LControl* sender, const engine::Vec2& point);
    void onWBackVisit(LWindow* sender);

    // ---- betting -------------------------------------------------------------------------------
    void onBtnChipClick(LControl* sender, const engine::Vec2& point);
    void stopBtnChip();
    void btnChipControl();
    int boOverMaxBet(int gold);
    void updateSelfLimitChip();
    void onBackTouchBegan(LControl* sender, const engine::Vec2& point);
    void onBackTouchEnd(LControl* sender, const engine::Vec2& point);
    void chipsAction(int chipIndex, int mine, int area);
    void wChipsAction(bool in);
    void chipsBalanceAction();
    void showMyWinAction(engine::Node* sender = nullptr);
    uint8_t getChipPrice() const { return static_cast<uint8_t>(m_nChipPrice); }
    void setChipPrice(int index) { m_nChipPrice = index; }

    // ---- banker ----------------------------------------------------------------------------------
    void updateBankerInfo();
    void showBankerImg(int sex);
    void addToBankerList(const char* name, int32_t gold, int32_t index);
    void delOnBankerList(const char* name, int32_t gold);
    // The gold shown in the rows of that name (no row goes).
    void setBankerListGold(const char* name, int32_t gold);
    void boOnBankerList(bool on);
    void onWAppBankerClick(LControl* sender, const engine::Vec2& point);
    void onBtnAppBankerClick(LControl* sender, const engine::Vec2& point);
    void appBankerContrl();
    // The server answered a banker request (any code); a refusal unticks auto-apply.
    void onRobBankerAnswer(unsigned code);

    // ---- history ---------------------------------------------------------------------------------
    void addToHistoryList();
    void updateHistoryList();
    void onBtnPageHistoryClick(LControl* sender, const engine::Vec2& point);
    void btnHisControl();
    void onBtnTrendClick(LControl* sender, const engine::Vec2& point);

    // ---- leaving ---------------------------------------------------------------------------------
    int canLeavePlay();
    void onBtnReturnRoomClick(LControl* sender, const engine::Vec2& point);
    void onReturnRoomMsgResult(LControl* sender);
    void onKeypadBackClicked(LUIManager* sender);
    void onKeypadMenuClicked(LUIManager*) {}
    void quickBuyGold(LControl* sender, const engine::Vec2& point);

    // ---- state the handlers and the windows share ----------------------------------------------
    int32_t m_nMaxBet = 0;
    int32_t m_nBankerMinGold = 0;
    std::vector<uint32_t> m_vHistory;
    int32_t m_nMyBetsTotal = 0;
    int32_t m_nAllBetsTotal = 0;
    BANKERINFO m_banker;
    int32_t m_chipValues[kChips] = {};
    int32_t m_nDealTime = 0;
    uint8_t m_roundCards[34] = {};
    int32_t m_nDealStarted = 0;
    uint8_t m_btOrderCard = 0;
    // An SCDeal of this run gave a non-zero order card.
    bool m_bOrderCardKnown = false;
    NNCardSprite* m_hands[kHands] = {};
    int32_t m_nMyLastResult = 0;
    int32_t m_nOnBankerList = 0;
    int32_t m_nLastChosenChip = -1;
    uint8_t m_btAutoChoice = 1;
    int32_t m_nChipPrice = -1;
    int32_t m_nTongPending = 0;
    int m_nHintTick = 0;
    int m_nPicBankerId = 0;
    std::string m_sBankerPic;
    std::string m_sBankerPicCopy;
    std::string m_sNoBankerPic;
    std::vector<CHIPSPRITE> m_vChips;
    int32_t m_chipCount[kAreas] = {};
    int32_t m_chipSpriteCounts[5] = {};
    // A banker request went out by auto-apply and no answer came yet.
    bool m_bRobPending = false;
    // The minimum the shortage hint was written for (-1 none).
    int32_t m_nShortHintFor = -1;

    // ---- controls (tests and the handlers reach them) ------------------------------------------
    WBetSeat* getBetSeat(int area) const { return area >= 0 && area < kAreas ? m_betSeat[area] : nullptr; }
    LButton* getChipButton(int i) const { return i >= 0 && i < kChips ? m_btnChip[i] : nullptr; }
    LWindow* getChipPanel() const { return m_wChipBtn; }
    LImage* getHalo() const { return m_imgHalo; }
    LLabelTTF* getLimitLabel() const { return m_lbLimit; }
    LLabelTTF* getSelfLastLabel() const { return m_lbSelfLast; }
    LLabelTTF* getSelfGoldLabel() const { return m_lbSelfGold; }
    LImage* getStateSign(int i) const { return i >= 0 && i < 4 ? m_imgState[i] : nullptr; }
    LLabelTTF* getBankerNameLabel() const { return m_lbBankerName; }
    LLabelTTF* getBankerGoldLabel() const { return m_lbBankerGold; }
    LLabelBMFont* getBankerCountLabel() const { return m_fntBankerCount; }
    LLabelBMFont* getBankerLastLabel() const { return m_fntBankerLast; }
    LLabelBMFont* getBankerTotalLabel() const { return m_fntBankerTotal; }
    LImage* getBankerImage() const { return m_imgBanker; }
    LImage* getNoBankerImage() const { return m_imgNoBanker; }
    LImage* getIsBankerImage() const { return m_imgIsBanker; }
    LCheckBox* getAutoApplyBox() const { return m_chkAutoBanker; }
    LButton* getButton(const char* key) const;
    LWindow* getAppBankerWindow() const { return m_wAppBanker; }
    LWindow* getPayHint() const { return m_wPayHint; }
    LLabelTTF* getBankerTotalHint() const { return m_lbBankerTotal; }
    LLabelTTF* getGoldHint() const { return m_lbGoldHint; }
    LListView* getBankerList() const { return m_lstBanker; }
    LWindow* getHistoryWindow() const { return m_wHistory; }
    LListView* getHistoryList() const { return m_lstHistory; }
    LLabelTTF* getLabel(const char* key) const;
    LWindow* getRoomInfo() const { return m_wRoomInfo; }
    LWindow* getTableInfoWindow() const { return m_wTableInfo; }
    LWindow* getMyInfo() const { return m_wMyInfo; }
    LImage* getHeadPic() const { return m_imgHead; }
    engine::Armature* getTypeAnimation(int hand) const { return hand >= 0 && hand < kHands ? m_aniType[hand] : nullptr; }
    engine::Armature* getTongAnimation(int i) const { return i == 0 || i == 1 ? m_aniTong[i] : nullptr; }
    engine::Armature* getWinAnimation() const { return m_aniYing; }
    engine::Armature* getAddGoldAnimation() const { return m_aniAddGold; }
    PKCardSprite100* getOrderCardSprite() const { return m_pOrderCard; }
    WBalance* getBalance() const { return m_pBalance; }
    WPlayerInfo* getPlayerInfo() const { return m_pPlayerInfo; }
    const engine::Vec2& getOrderCardPoint() const { return m_ccpDice; }
    const engine::Vec2& getChipPanelHome() const { return m_chipPanelHome; }
    const engine::Vec2& getFlightStart() const { return m_flightStart; }
    uint8_t getTouchedArea() const { return m_btTouchedArea; }

private:
    template <class T>
    friend T* createHeld();
    ScenePlay2();

    LButton* makeButton(const char* key, LControl* parent, void (ScenePlay2::*click)(LControl*, const engine::Vec2&));
    LLabelTTF* makeLabel(const char* key, LControl* parent);
    LImage* makeImage(const char* key, LControl* parent);
    LLabelBMFont* makeFont(const char* key, LControl* parent);
    static const char* layoutPartOf(const std::string& key);
    void readLayout(engine::ValueMap* game, const char* part);
    // part: only what reads that entry of game, or everything when null. child: only what reads
    // that child of the entry (true when something did).
    bool readControls(engine::ValueMap* game, const char* part, const char* child = nullptr);
    // Where the controls moved by the table's state go back to, as read.
    void readHomes(const char* part);
    void readAnimations(engine::ValueMap* game, const char* part);
    // The armatures of the "animation" entry, or the one named only.
    void readAnimation(engine::ValueMap* animation, const char* only);
    // One child of an animation entry read alone, when it is one (true then).
    bool readAnimationChild(engine::ValueMap* game, const char* part, const char* child);
    void onOrderCardDead(LBaseSprite* sprite);
    void onTongTimer(LBaseSprite* sprite);
    void applyGameTypeLayout();
    void showStateSign(int index);

    int32_t m_tableState = tsIdle;
    int m_nStateTick = 0;
    int m_nClockTick = 0;
    engine::Vec2 m_touchPoint;
    uint8_t m_btTouchedArea = 0;
    engine::Vec2 m_flightStart;
    int32_t m_nBankerHandOpened = 0;
    int m_nDealTick = 0;
    engine::Vec2 m_ccpDice;
    engine::Vec2 m_stateSignPos;
    std::string m_sWinFont;
    std::string m_sLostFont;
    engine::Vec2 m_chipPanelHome;
    engine::Vec2 m_autoBoxHome;
    engine::Vec2 m_bankerPicHome;
    engine::Vec2 m_roomInfoHome;

    // Controls by layout key, in creation order.
    std::vector<std::pair<std::string, LButton*>> m_vButtons;
    std::vector<std::pair<std::string, LLabelTTF*>> m_vLabels;
    // Their entries by layoutPartOf(), made with them.
    std::vector<const char*> m_vButtonParts;
    std::vector<const char*> m_vLabelParts;
    // Which of them a read of one entry takes (its key at the top, its window's entry inside
    // one), so such a read does not pass every control.
    struct KeyedOfEntry {
        std::vector<size_t> buttons;
        std::vector<size_t> labels;
    };
    std::unordered_map<std::string, KeyedOfEntry> m_keyedOf;
    WBetSeat* m_betSeat[kAreas] = {};
    TimerSprite* m_pTimer = nullptr;
    LLabelTTF* m_lbLimit = nullptr;
    LLabelTTF* m_lbSelfLast = nullptr;
    LImage* m_imgState[4] = {};
    LWindow* m_wChipBtn = nullptr;
    LButton* m_btnChip[kChips] = {};
    LImage* m_imgHalo = nullptr;
    LWindow* m_wBankerInfo = nullptr;
    LLabelTTF* m_lbBankerName = nullptr;
    LLabelTTF* m_lbBankerGold = nullptr;
    LImage* m_imgBanker = nullptr;
    LImage* m_imgAutoBanker = nullptr;
    LCheckBox* m_chkAutoBanker = nullptr;
    LImage* m_imgNoBanker = nullptr;
    LImage* m_imgIsBanker = nullptr;
    LWindow* m_wTimeBack = nullptr;
    LLabelTTF* m_lbTime = nullptr;
    WNetBattery* m_pNetBattery = nullptr;
    LWindow* m_wMyInfo = nullptr;
    LImage* m_imgHead = nullptr;
    MoveLight* m_pVip = nullptr;
    LImage* m_imgLevelBack = nullptr;
    LLabelTTF* m_lbMyName = nullptr;
    LLabelTTF* m_lbSelfGold = nullptr;
    LLabelBMFont* m_fntMyLevel = nullptr;
    LWindow* m_wRoomInfo = nullptr;
    LWindow* m_wTableInfo = nullptr;
    LLabelBMFont* m_fntBankerCount = nullptr;
    LLabelBMFont* m_fntBankerLast = nullptr;
    LLabelBMFont* m_fntBankerTotal = nullptr;
    LWindow* m_wAppBanker = nullptr;
    LWindow* m_wAppBankerBack = nullptr;
    LWindow* m_wMid = nullptr;
    LWindow* m_wTitle = nullptr;
    LLabelTTF* m_lbGoldHint = nullptr;
    LListView* m_lstBanker = nullptr;
    LLabelTTF* m_lbBankerTotal = nullptr;
    LWindow* m_wPayHint = nullptr;
    LImage* m_imgPayHint = nullptr;
    LWindow* m_wHistory = nullptr;
    LWindow* m_wHistoryBack = nullptr;
    LListView* m_lstHistory = nullptr;
    WBalance* m_pBalance = nullptr;
    WPlayerInfo* m_pPlayerInfo = nullptr;
    engine::Armature* m_aniType[kHands] = {};
    engine::Armature* m_aniTong[2] = {};
    engine::Armature* m_aniYing = nullptr;
    engine::Armature* m_aniAddGold = nullptr;
    PKCardSprite100* m_pOrderCard = nullptr;
};
