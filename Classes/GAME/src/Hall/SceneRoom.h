#pragma once
// The room scene: between the hall and a table. It shows the room's name and rate, the own head
// box and seat face, a wall clock, tips, a hint line and the seating queue (the server alone
// sets the queue state), or in a tournament room the tournament's state, countdown, entrants
// and prizes. It also carries what the rest of the client reads while the player is in a room:
// the room id, name, rate and flag word, the table states and the tournament state.
#include <cstdint>
#include <string>
#include <vector>

#include "GameScene.h"
#include "engine/Types.h"

class LButton;
class LCheckBox;
class LControl;
class LImage;
class LLabelTTF;
class LUIManager;
class LWindow;
class WNetBattery;
class WPKPlayerFace;
class WPlayerInfo;
class WRoomAnimation;
class WRoomDesc;

// The tournament state of the current room.
struct MATCHINFO {
    // 0 none, 1 to 99 a contest inside an ordinary room, 100 and above a tournament room.
    uint16_t matchId = 0;
    std::string matchName;
    // 0 waiting, 1 signing up, 2 playing, 3 ended.
    int matchState = 0;
    int16_t playerLimit = 0;
    int16_t secondCount = 0;
    uint8_t spare = 0;
    // Absolute seconds on the GetANSITime clock: the start in state 2, the deadline in state 1.
    int32_t matchTime = 0;
    uint8_t tableRound = 0;
    uint8_t ruleKind = 0;
    std::string ruleText;
    std::string ruleText2;
    std::string stageText;
    int16_t ruleNumber = 0;
    // Bit 2: the head box shows the tournament score while playing.
    uint8_t matchFlags = 0;
    // RunTick of the last countdown base.
    uint32_t changeTick = 0;
    int32_t rankTotal = 0;
};

class SceneRoom : public GameScene {
public:
    static constexpr int kRestSeconds = 600;

    static SceneRoom* create();
    // The room scene, made on first use; initialize() runs whenever it is not initialised.
    static SceneRoom* singleton();
    ~SceneRoom() override;

    void onEnter() override;
    void onExit() override;
    void visit() override;
    void initialize() override;
    void finalize() override;
    void openScene() override;
    void closeScene() override;
    void load(const char* name) override;

    // The head box's gold caption.
    void setGoldCaption(const char* text);
    // The caption rule: score while a tournament that counts one is played, else gold.
    void refreshGoldCaption();

    void setQueueLen(int n);
    void updateTips();
    void updateMatchState();
    void updateTime();
    void needShowMatchPrize();
    void showMatchPrize(const std::vector<std::string>& lines);
    // Ordinary or tournament layout from the match id and state (positions, panels).
    void applyMatchLayout(bool tournament);
    // The countdown text for s seconds ("%.2d天%.2d:%.2d:%.2d" or "%.2d:%.2d:%.2d").
    static std::string countdownText(int seconds);

    // ---- touches and keys ------------------------------------------------------------------
    void onChkQueueClick(LControl* sender, const engine::Vec2& point);
    void onToHallClick(LControl* sender, const engine::Vec2& point);
    void onPlayerFaceClick(LControl* sender, const engine::Vec2& point);
    void onKeypadBackClicked(LUIManager* sender);
    void onKeypadMenuClicked(LUIManager* sender);
    void onAskLeavePlayReturn(LControl* sender);
    void onAskGive(LControl* sender);

    // ---- what other parts call --------------------------------------------------------------
    void askLeavePlay();
    void askGive();
    // SCQueue: the server's queue state.
    void queueAnswered(uint8_t state);
    // SCSay of kind 13: the hint line with backslashes as line breaks.
    void showRoomHint(const std::string& text);

    // ---- controls ------------------------------------------------------------------------
    LWindow* getBack() const { return m_pBack; }
    LWindow* getTop() const { return m_pTop; }
    LCheckBox* getQueueBox() const { return m_pChkQueue; }
    LLabelTTF* getRoomNameLabel() const { return m_pLbRoomName; }
    LLabelTTF* getRoomRateLabel() const { return m_pLbRoomRate; }
    LLabelTTF* getTipsLabel() const { return m_pLbTips; }
    LLabelTTF* getMatchStateLabel() const { return m_pLbMatchState; }
    LLabelTTF* getDownTimeLabel() const { return m_pLbMatchDownTime; }
    LLabelTTF* getRoomHintLabel() const { return m_pLbRoomHint; }
    LLabelTTF* getGoldLabel() const { return m_pLbGold; }
    LLabelTTF* getRankLabel() const { return m_pLbOrd; }
    LImage* getRankBack() const { return m_pImgOrdBg; }
    LLabelTTF* getClockLabel() const { return m_pLbTime; }
    LButton* getReturnButton() const { return m_pBtnReturn; }
    WRoomDesc* getRoomDesc() const { return m_pRoomDesc; }
    WRoomAnimation* getRoomAnimation() const { return m_pRoomAnimation; }
    LWindow* getTablePictures() const { return m_pMjTable; }
    LWindow* getHeadBox() const { return m_pHeadBox; }
    const std::vector<std::string>& getTips() const { return m_vTips; }
    const std::string& getBackFile(int i) const { return m_sBackFile[i & 1]; }
    const engine::Vec2& getQueueHome() const { return m_queueHome; }
    const engine::Vec2& getQueueRoomPoint() const { return m_queueRoom; }
    const engine::Vec2& getHintHome() const { return m_hintHome; }
    const engine::Vec2& getHintRoomPoint() const { return m_hintRoom; }
    const engine::Vec2& getRoomNamePoint() const { return m_roomNamePoint; }
    const engine::Vec2& getRoomNameHome() const { return m_roomNameHome; }
    const engine::Vec2& getTipsPoint() const { return m_tipsPoint; }
    const engine::Vec2& getTipsHome() const { return m_tipsHome; }

    // ---- room state (read by the tables, the players and the shared windows) ---------------
    // The current room (an index into the room list's records), -1 in no room.
    int m_nCurRoomId = -1;
    std::string m_sRoomName;
    int m_nRate = 0;
    // One state byte per table.
    std::vector<uint8_t> m_vTableStates;
    int m_nTableCount = 0;
    // Bit 2 hides other players' nicknames.
    uint16_t m_wRoomFlags = 0;
    MATCHINFO matchInfo;
    // The tournament fields by their older names.
    uint16_t& m_nMatchId = matchInfo.matchId;
    int& m_nMatchState = matchInfo.matchState;
    uint8_t& m_btMatchFlag = matchInfo.matchFlags;
    int m_nQueueLen = 0;
    bool m_bQueued = false;

private:
    template <class T>
    friend T* createHeld();
    SceneRoom();

    LWindow* m_pBack = nullptr;
    LWindow* m_pTop = nullptr;
    WRoomAnimation* m_pRoomAnimation = nullptr;
    LWindow* m_pMjTable = nullptr;
    LImage* m_pNextP = nullptr;
    LImage* m_pFrontP = nullptr;
    LImage* m_pTowordsP = nullptr;
    LImage* m_pImgState = nullptr;
    LCheckBox* m_pChkQueue = nullptr;
    LWindow* m_pHeadBox = nullptr;
    LImage* m_pHeadBg = nullptr;
    LImage* m_pHeadPic = nullptr;
    LImage* m_pImgNameBg = nullptr;
    LImage* m_pImgGoldBg = nullptr;
    LImage* m_pImgOrdBg = nullptr;
    LLabelTTF* m_pLbNickname = nullptr;
    LLabelTTF* m_pLbGold = nullptr;
    LLabelTTF* m_pLbOrd = nullptr;
    LLabelTTF* m_pLbRoomName = nullptr;
    LLabelTTF* m_pLbRoomRate = nullptr;
    LLabelTTF* m_pLbTips = nullptr;
    WRoomDesc* m_pRoomDesc = nullptr;
    LLabelTTF* m_pLbMatchState = nullptr;
    LLabelTTF* m_pLbMatchDownTime = nullptr;
    LLabelTTF* m_pLbRoomHint = nullptr;
    LButton* m_pBtnReturn = nullptr;
    WPKPlayerFace* m_pFace = nullptr;
    WPlayerInfo* m_pPlayerInfo = nullptr;
    LWindow* m_pClock = nullptr;
    WNetBattery* m_pNetBattery = nullptr;
    LLabelTTF* m_pLbTime = nullptr;

    engine::Vec2 m_queueHome, m_queueRoom, m_hintHome, m_hintRoom;
    engine::Vec2 m_roomNamePoint, m_roomNameHome, m_tipsHome, m_tipsPoint;
    std::vector<std::string> m_vTips;
    std::string m_sBackFile[2];
    uint32_t m_nClockTick = 0;
    bool m_bClockShown = false;
    uint32_t m_nCountdownTick = 0;
    uint32_t m_nTipTick = 0;
};
