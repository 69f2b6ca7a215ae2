#pragma once
// The five-seat rob-the-banker table (game type 0). The server drives the round through the
// handlers of TableHandlers.cpp, which write the round fields below and call the scene's
// displays; the scene plays other seats' decisions one by one from its event queue, deals,
// runs the banker reveal, takes the player's choices, settles the round with a chip flight and
// the settlement window, and can play the round by itself.
//
// Split by concern: ScenePlay.cpp (build, layout, open/close, leaving), ScenePlayRound.cpp (the
// per-frame work and the round's displays), ScenePlayInput.cpp (buttons and card picking),
// ScenePlayAuto.cpp (auto-play), ScenePlayResult.cpp (the result and the chip flight).
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "GamePlayer.h"
#include "SceneGame.h"
#include "Table/TableState.h"
#include "engine/Types.h"
#include "engine/Value.h"

class CardSprite;
class ImgFlag;
class LBaseSprite;
class LImage;
class LLabelBMFont;
class LLabelTTF;
class LUIManager;
class MoveLight;
class RandWheel;
class TimerSprite;
class WBalanceNew;
class WNetBattery;
class WPlayerInfo;
class WRedPoint;
class WTableControlPanel;
namespace Packets {
struct GAMERESULT;
}
namespace engine {
class Armature;
class Sprite;
}


class ScenePlay : public SceneGame {
public:
    static ScenePlay* create();
    // The five-seat scene while it is the current table scene (type 0), else null, so a stray
    // five-seat message at another table finds no scene to corrupt.
    static ScenePlay* singleton();
    // The one five-seat scene made in this process (whatever the current table), or null.
    static ScenePlay* instance();
    // The back window of the one five-seat scene (its flags and wheel are built under it).
    static LWindow* backWindow();
    // False while the own player is in a round.
    static bool canLeavePlay();

    ScenePlay();
    ~ScenePlay() override;

    // ---- scene -------------------------------------------------------------------------------
    void visit() override;
    void initialize() override;
    void finalize() override;
    void openScene() override;
    void closeScene() override;
    void load(const char* name) override;
    // Lays the section out again from the current layout dictionary (a new frame size).
    void relayout();
    void showTableInfo() override;
    void showMatchInfo() override {}
    void showMatchTableInfo() override;
    void showRuleInfo() override {}
    void autoOutCardState(uint8_t state) override;

    // ---- state and layout --------------------------------------------------------------------
    void setTableState(int state);
    int getTableState() const { return m_tableState; }
    unsigned updateTime();
    void onBtnNextTable(LControl* sender, const engine::Vec2& point);
    void changeTableAction(int direction);
    void cleanScShot();
    void onKeypadBackClicked(LUIManager* sender);
    void onKeypadMenuClicked(LUIManager* sender);
    void onbtnOpenCtrlPngClick(LControl* sender, const engine::Vec2& point);
    void onBtnReturnClick(LControl* sender, const engine::Vec2& point);

    // ---- round flow --------------------------------------------------------------------------
    void onWBackVisit(LWindow* sender);
    void showDeal();
    void dealCards();
    void showQZ(GamePlayer* player);
    void showJB(GamePlayer* player);
    void showNN(GamePlayer* player, int fromResult);
    void getMaxNN();
    void setImgPos(int seat);
    void BankerAction();
    void showTimerContinue();
    void onCallResult(LControl* sender);
    // Queues another seat's event (the queue holds a reference to the player).
    void queueEvent(GamePlayer* player, uint8_t kind);
    void clearEvents();
    void clearDeal();

    // ---- player input ------------------------------------------------------------------------
    void onBtnQiangClick(LControl* sender, const engine::Vec2& point);
    void onBtnBuQiangClick(LControl* sender, const engine::Vec2& point);
    void onBtnBuJiaoClick(LControl* sender, const engine::Vec2& point);
    void onBtn1fenClick(LControl* sender, const engine::Vec2& point);
    void onBtn2fenClick(LControl* sender, const engine::Vec2& point);
    void onBtn3fenClick(LControl* sender, const engine::Vec2& point);
    void onBtnHintCardClick(LControl* sender, const engine::Vec2& point);
    void onBtnOutCardClick(LControl* sender, const engine::Vec2& point);
    void onBackTouchBegan(LControl* sender, const engine::Vec2& point);
    void onBackTouchMove(LControl* sender, const engine::Vec2& point);
    void onBackTouchEnd(LControl* sender, const engine::Vec2& point);
    void onTouchCard(CardSprite* sprite, bool select);
    void cancelCards();
    // Frees the three pick slots.
    void clearPicks();
    void highlightCards(const engine::Vec2& point);
    void onBtnCardTypeClick(LControl* sender, const engine::Vec2& point);
    void onBtnEmotionClick(LControl* sender, const engine::Vec2& point);
    void onbtnTaskClick(LControl* sender, const engine::Vec2& point);
    void onPlayerFaceClick(LControl* sender, const engine::Vec2& point);
    void quickBuyGold(LControl* sender, const engine::Vec2& point);

    // ---- auto-play ---------------------------------------------------------------------------
    void TuoGuan(int step);
    void autoContinue();
    void onBtnAOCardClick(LControl* sender, const engine::Vec2& point);
    void onCancleAOCardClick(LControl* sender, const engine::Vec2& point);
    void onBtnautoQZclick(LControl* sender, const engine::Vec2& point);
    void onBtnautoBQZclick(LControl* sender, const engine::Vec2& point);
    void onBtnautoJBclick(LControl* sender, const engine::Vec2& point);
    void onBtnauto1Bclick(LControl* sender, const engine::Vec2& point);
    void onBtnauto2Bclick(LControl* sender, const engine::Vec2& point);
    void onBtnauto5Bclick(LControl* sender, const engine::Vec2& point);
    void onBtnauto10Bclick(LControl* sender, const engine::Vec2& point);
    void onBtnautoSNclick(LControl* sender, const engine::Vec2& point);
    void autoJBMutex(int n);
    void setAutoState();

    // ---- result ------------------------------------------------------------------------------
    void gameOver(const Packets::GAMERESULT& result);
    void FlyGoldBinStart(LBaseSprite* timer);
    void FlyGoldBinEnd();
    void FlyGoldBinClean();
    void showMyWinAction();
    void onBalanceVisible(LControl* sender, bool visible);

    // ---- controls (read by the handlers, the settlement window, the tutorial, tests) ------
    TimerSprite* getTimer() const { return m_pTimer; }
    ImgFlag* getFlag(int seat) const { return seat >= 0 && seat < kSeatCount ? m_pFlags[seat] : nullptr; }
    RandWheel* getWheel() const { return m_pRandWheel; }
    WBalanceNew* getBalance() const { return m_pBalance; }
    WTableControlPanel* getControlPanel() const { return m_pCtrlPnl; }
    LWindow* control(const char* key) const;

    // ---- round state -------------------------------------------------------------------------
    int m_tableState = 0;
    unsigned m_clockTick = 0;
    GamePlayer* m_banker = nullptr;
    int m_bankerSeat = 0;
    int m_pickValue[3] = {};
    // The sprite that fills each pick slot (compared, never used: it may have died).
    CardSprite* m_pickSprite[3] = {};
    int m_autoJB = 0;
    int m_autoQZ = 0;
    int m_autoSN = 0;
    int m_boAuto = 0;
    std::deque<MSG*> m_msgQueue;
    int m_msgPhase = 0;
    unsigned m_msgTick = 0;
    int m_msgLeft = 0;
    int m_roundPlayers = 0;
    // Cards still to fly, one entry (a held player) per card.
    std::deque<GamePlayer*> m_dealQueue;
    uint8_t m_multiple[4] = {};
    std::string m_autoText;
    unsigned m_autoSetTick = 0;
    std::vector<LImage*> m_goldChips;
    int m_chipWinners = 0;
    unsigned m_roundStart = 0;
    // Set by the reconnect: the round's cards are dealt.
    int m_boDealt = 0;
    engine::Vec2 m_touchBegin;
    engine::Vec2 m_cardTypePos;
    std::string m_nnFile[3];

    // ---- controls ----------------------------------------------------------------------------
    LWindow* m_pTimeBack = nullptr;
    WNetBattery* m_pNetBattery = nullptr;
    LLabelTTF* m_pLbTime = nullptr;
    LButton* m_pBtnTask = nullptr;
    WRedPoint* m_pTaskBadge = nullptr;
    LWindow* m_pTableInfo = nullptr;
    LLabelTTF* m_pLbTableName = nullptr;
    LLabelTTF* m_pLbTableID = nullptr;
    LLabelTTF* m_pLbMatchHint = nullptr;
    LLabelBMFont* m_pLbRate = nullptr;
    LWindow* m_pWQiang = nullptr;
    LButton* m_pBtnQiang = nullptr;
    LButton* m_pBtnBuQiang = nullptr;
    RandWheel* m_pRandWheel = nullptr;
    LWindow* m_pAutoSetBack = nullptr;
    LWindow* m_pAutoSet = nullptr;
    LLabelTTF* m_pLbAutoState = nullptr;
    LWindow* m_pWJiaBei = nullptr;
    LButton* m_pBtnJB[4] = {};
    LLabelBMFont* m_pLbJB[4] = {};
    LWindow* m_pWCountNN = nullptr;
    LLabelBMFont* m_pLbNNNum[4] = {};
    LLabelBMFont* m_pLbNNType = nullptr;
    LWindow* m_pWMenu = nullptr;
    LButton* m_pBtnAutoPlay = nullptr;
    LButton* m_pBtnMenuReturn = nullptr;
    LButton* m_pBtnCtable = nullptr;
    LButton* m_pBtnSetup = nullptr;
    LButton* m_pBtnBag = nullptr;
    LButton* m_pBtnMall = nullptr;
    std::vector<LWindow*> m_vSplits;
    LImage* m_pImgLordFan = nullptr;
    LButton* m_pBtnOutCard = nullptr;
    MoveLight* m_pMlOutCard = nullptr;
    LButton* m_pBtnHintCard = nullptr;
    LButton* m_pBtnCardType = nullptr;
    LWindow* m_pWCardType = nullptr;
    LButton* m_pBtnOpenMenu = nullptr;
    WTableControlPanel* m_pCtrlPnl = nullptr;
    ImgFlag* m_pFlags[kSeatCount] = {};
    LImage* m_pImgNotMax = nullptr;
    TimerSprite* m_pTimer = nullptr;
    WBalanceNew* m_pBalance = nullptr;
    WPlayerInfo* m_pPlayerInfo = nullptr;
    LButton* m_pBtnAddOnFace = nullptr;
    LButton* m_pBtnAddOnTable = nullptr;
    // The sixteen auto-play buttons: [pair][0 off, 1 on].
    enum AutoPair { kAutoQZ, kAutoBQZ, kAutoJB, kAuto1B, kAuto2B, kAuto5B, kAuto10B, kAutoSN, kAutoPairs };
    LButton* m_pBtnAuto[kAutoPairs][2] = {};
    engine::Sprite* m_pReadyFlag = nullptr;
    engine::Armature* m_pAniWin = nullptr;
    engine::Armature* m_pAniStart = nullptr;
    engine::Armature* m_pAniAddGold = nullptr;
    engine::Armature* m_pAniTong[2] = {};
    LImage* m_pScShot = nullptr;

private:
    void dealNext();
    void onDealFlown();
    void serveEvent();
    void placeAnimations(engine::ValueMap* section);
    void loadArmature(engine::Armature*& slot, engine::ValueMap* record, const char* name, engine::Node* parent, int z);
    void autoTimer(int ms, void (ScenePlay::*handler)(LBaseSprite*));
    void autoQZTimer(LBaseSprite*);
    void autoJBTimer(LBaseSprite*);
    void autoHintTimer(LBaseSprite*);
    void autoGroupTimer(LBaseSprite*);
    void autoContinueTimer(LBaseSprite*);
    void balanceTimer(LBaseSprite*);
    void cleanChipsLater();
    void cleanChipsTimer(LBaseSprite*);
    void setAutoPair(AutoPair pair, bool on);
    bool autoOn(AutoPair pair) const;
    void writeAutoKey(const char* key, int value);
    void showFace(int seat);
    void hideNNDisplays();
    void placeMultipleLabels();
    void layoutHandPick(int slot, int value);
    // Whether the timer ended by its time (not killed early with every other sprite).
    static bool ranOut(LBaseSprite* timer);
};
