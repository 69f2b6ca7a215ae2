#pragma once
// The card slot machine. The player bets with three chips and pulls the lever; the server
// decides the hand type and the amounts; five reels of cards then spin and stop, left to right,
// on five cards of that type made up here (WTigerReels.cpp), the win counts up, and betting
// starts again. Lives for the run as a child of the small-games menu.
#include <cstdint>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "LayoutReads.h"

class LButton;
class LImage;
class LLabelTTF;
class LListView;
namespace engine {
class Sprite;
}
namespace Packets {
class SCTigerInitCall;
}

class WTiger : public LWindow {
public:
    static constexpr int kColumns = 5;
    static constexpr int kRows = 3;
    static constexpr int kHandTypes = 10;

    static WTiger* create() { return createHeld<WTiger>(); }
    ~WTiger() override;

    bool init() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads again, from dict's section key, only the controls whose entries changed names
    // (section null: an entry of the window's own section); the window's values stay.
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);
    // Reads again only the window's own entries of dict's section key (its own control keys and
    // the values under it) and the controls those values place, as readFromPlist does; with
    // changed, the glows and hand-type pictures only when changed names their entries.
    void readOwn(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed = nullptr);
    void setVisible(bool visible) override;
    void visit() override;

    // Opens the window and asks the server for its data and pool.
    void show();
    int initTiger(Packets::SCTigerInitCall* message);
    void updateLotteryPoolGold(int pool);
    // A spin's result: the reels start (or, with no spin of this opening waiting, it settles).
    void startLu(int type, int win, int poolWin);
    void gameover();

    void onBtnBetClicked(LControl* sender, const engine::Vec2& point);
    void onBtnResetClicked(LControl* sender, const engine::Vec2& point);
    void onBtnStartClicked(LControl* sender, const engine::Vec2& point);
    void onStartTouchBegan(LControl* sender, const engine::Vec2& point);
    void onStartTouchMoved(LControl* sender, const engine::Vec2& point);
    void onBtnHelpClicked(LControl* sender, const engine::Vec2& point);
    void onBtnPaiHangClicked(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClicked(LControl* sender, const engine::Vec2& point);
    void onBackgroundTap(LControl* sender, const engine::Vec2& point);

    // ---- reels (WTigerReels.cpp) ----------------------------------------------------------------
    void layoutReels();
    void createFinalCard(int type);
    void setFinalCardColor(bool sameSuit, int from);
    int getCardPointNonrepeate();
    int getCardColorNonrepeate();
    uint8_t getRandCard();
    void createCard(LImage* image, LImage* top, LImage* other, int column);
    void moveReels();
    // Every slot card but the five final ones.
    void refillDeck();

    // ---- state the hall and the tests read ------------------------------------------------
    bool isSpinning() const { return m_bSpinning; }
    bool isResultReceived() const { return m_bResultReceived; }
    bool isReelsRunning() const { return m_bReelsRunning; }
    int getBet() const { return m_nBet; }
    float getSharePercent() const { return m_fSharePercent; }
    int getPool() const { return m_nPool; }
    int getWin() const { return m_nWin; }
    int getHandType() const { return m_nType; }
    float getSpeed() const { return m_fSpeed; }
    void setSpeed(float speed) { m_fSpeed = speed; }
    const uint8_t* finalCards() const { return m_finalCards; }
    // The slot card an image of the reels shows (column, row in layout order).
    LImage* reelImage(int column, int row) const { return m_reel[column][row]; }
    uint8_t reelCard(int column, int row) const { return m_reelCard[column][row]; }
    LImage* reelBottom(int column) const { return m_reelBottom[column]; }
    int reelCounter(int column) const { return m_reelCounter[column]; }
    engine::Vec2 cardStart() const { return m_ccpCardStart; }
    float vertInterval() const { return m_fVert; }
    const std::vector<uint8_t>& deck() const { return m_deck; }
    engine::Sprite* handTypePicture(int type) const;

    LWindow* getBack() const { return m_pBack; }
    LButton* getStartButton() const { return m_pBtnStart; }
    LButton* getBetButton(int i) const { return m_pBtnBet[i]; }
    LButton* getResetButton() const { return m_pBtnReset; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    LImage* getPoolLight() const { return m_pImgPoolLight; }
    LImage* getHintBet() const { return m_pImgHintBet; }
    LWindow* getStartHint() const { return m_pImgStartHint; }
    LWindow* getWinPanel() const { return m_pWinBack; }
    LImage* getLostPanel() const { return m_pImgLost; }
    LImage* getWaiting() const { return m_pImgWaiting; }
    LImage* getWinTypeImage() const { return m_pImgWinType; }
    LWindow* getHelpPanel() const { return m_pHelp; }
    LWindow* getRankPanel() const { return m_pPaiHang; }
    LListView* getRankList() const { return m_pLvPaiHang; }
    LLabelTTF* getBetLabel() const { return m_pLbBetGold; }
    LLabelTTF* getPoolLabel() const { return m_pLbPoolGold; }
    LLabelTTF* getShareLabel() const { return m_pLbCurGetJCBL; }
    LLabelTTF* getWinLabel() const { return m_pLbWinNum; }
    LLabelTTF* getHelpHint(int i) const { return i == 0 ? m_pLbHelpHint0 : m_pLbHelpHint1; }
    LLabelTTF* getPayoutLabel(int i) const { return m_pLbZJStep[i]; }

private:
    // The bet-gold-floor tests of a chip and of the start; the message or null.
    void showBox(const std::string& text);
    void refreshShare();
    void drawReels();
    void returnLever();
    void onLeverHome();
    // Cuts the hand-type sheet into nine frames (types 9..1).
    void loadWinTypes(const std::string& file);
    // The values of the window's own section: what readFromPlist reads after the controls.
    void readOwnValues(const engine::ValueMap& section, const LayoutReads::Changed& changed);
    // The controls' layout reads, made once: readFromPlist and rereadLayout go through them.
    void keepLayoutReads();
    LayoutReads m_vLayoutReads;

    LWindow* m_pBack = nullptr;
    LImage* m_pImgPoolLight = nullptr;
    LButton* m_pBtnClose = nullptr;
    LButton* m_pImgStick = nullptr;
    LButton* m_pBtnStart = nullptr;
    LWindow* m_pImgStartHint = nullptr;
    LButton* m_pBtnHelp = nullptr;
    LButton* m_pBtnPaiHang = nullptr;
    LWindow* m_pHelp = nullptr;
    LWindow* m_pHelpBack = nullptr;
    LLabelTTF* m_pLbHelpHint0 = nullptr;
    LLabelTTF* m_pLbHelpHint1 = nullptr;
    LWindow* m_pPaiHang = nullptr;
    LWindow* m_pPaiHangBack = nullptr;
    LListView* m_pLvPaiHang = nullptr;
    LWindow* m_pWinBack = nullptr;
    LImage* m_pImgWin = nullptr;
    LImage* m_pImgWinName = nullptr;
    LImage* m_pYellowLight = nullptr;
    LImage* m_pWhiteLight = nullptr;
    LLabelTTF* m_pLbWinNum = nullptr;
    LImage* m_pImgWinType = nullptr;
    LImage* m_pImgLost = nullptr;
    LImage* m_pImgWaiting = nullptr;
    LLabelTTF* m_pLbZJStep[kHandTypes] = {};
    LButton* m_pBtnReset = nullptr;
    LButton* m_pBtnBet[3] = {};
    LImage* m_pHighLight[6] = {};
    LImage* m_pImgHintBet = nullptr;
    LImage* m_pImgShade = nullptr;
    LLabelTTF* m_pLbBetGold = nullptr;
    LLabelTTF* m_pLbPoolGold = nullptr;
    LLabelTTF* m_pLbHintGetJCBL = nullptr;
    LLabelTTF* m_pLbCurGetJCBL = nullptr;
    engine::Sprite* m_winTypes[9] = {};

    int m_nBet = 0;
    int m_nMinBet = 0;
    int m_nMaxBet = 0;
    int m_nBlinkPool = 0;
    double m_payouts[kHandTypes] = {};
    double m_betLevels[kHandTypes] = {};
    double m_poolShares[kHandTypes] = {};
    std::string m_rankings[kHandTypes];
    float m_fSharePercent = 0;
    int m_nPool = 0;
    int m_nType = 0;
    int m_nWin = 0;
    int m_nPoolWin = 0;
    // The bet of the spin sent last.
    int m_nSpinBet = 0;
    // A spin of an earlier opening still waits for its result, with its bet.
    bool m_bOrphanSpin = false;
    int m_nOrphanBet = 0;
    bool m_bSpinning = false;
    bool m_bResultReceived = false;
    bool m_bReelsRunning = false;
    int m_nLightTick = 0;
    int m_nHintBetTick = 0;
    int m_nRequestTick = 0;
    int m_nOverTick = 0;
    bool m_bOverShown = false;

    engine::Vec2 m_leverHome;
    float m_fPullLen = 120;
    float m_fTouchY = 0;

    // Reels.
    engine::Vec2 m_ccpCardStart;
    float m_fHorz = 0;
    float m_fVert = 0;
    float m_fSpeed = 0;
    engine::Vec2 m_ccpRoll;
    engine::Size m_sizeRoll;
    LImage* m_reel[kColumns][kRows] = {};
    uint8_t m_reelCard[kColumns][kRows] = {};
    LImage* m_reelBottom[kColumns] = {};
    int m_reelCounter[kColumns] = {};
    // The column's last card came to rest at the start height.
    bool m_reelArrived[kColumns] = {};
    int m_nReelTick = 0;
    int m_finalPoints[5] = {};
    int m_finalSuits[5] = {};
    uint8_t m_finalCards[5] = {};
    std::vector<uint8_t> m_finalLeft;
    std::vector<int> m_pointPool;
    std::vector<int> m_suitPool;
    std::vector<uint8_t> m_deck;
};
