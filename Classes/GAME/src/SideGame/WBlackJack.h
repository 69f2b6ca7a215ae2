#pragma once
// Blackjack against a dealer the server plays. The client counts nothing: cards, totals and the
// result come from the server; the window flies each card from the deal place to its seat, paces
// the server's answers with message blocking, and shows the result. Lives for the run as a child
// of the small-games menu.
#include <cstdint>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "LayoutReads.h"

class LButton;
class LImage;
class LLabelTTF;
namespace Packets {
class SCBlackJackFirstCard;
class SCBlackJackGameOver;
}

// One card in flight: made for each dealt card, gone when it lands.
struct dealCardInfo {
    // 0 the player, 1 the dealer.
    uint8_t who = 0;
    uint8_t card = 0;
    // The total its side shows once it lands.
    uint8_t total = 0;
    engine::Vec2 target;
    // The player may act once it lands.
    bool last = false;
};

class WBlackJack : public LWindow {
public:
    static WBlackJack* create() { return createHeld<WBlackJack>(); }
    ~WBlackJack() override;

    bool init() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads again, from dict's section key, only the controls whose entries changed names
    // (section null: an entry of the window's own section); the window's values stay.
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);
    // Reads again only the window's own entries of dict's section key (its own control keys and
    // the values under it) and the totals those values move, as readFromPlist does.
    void readOwn(engine::ValueMap* dict, const char* key);
    void setVisible(bool visible) override;
    void visit() override;

    void show();
    void betAgain();
    void initFirstCard(Packets::SCBlackJackFirstCard* message);
    void myselfNaPai(uint8_t card, uint8_t total, uint8_t flag);
    void JQNaPai(uint8_t card, uint8_t total, uint8_t flag);
    void dealCard(float delay, uint8_t who, uint8_t card, uint8_t total, const engine::Vec2& target, bool last);
    void tmpCardVisible(LImage* image);
    void dealCardCallBack(LImage* image, const dealCardInfo& info);
    void gameover(Packets::SCBlackJackGameOver* message);
    // A refused start (codes 1 to 4): the reason, the bet back to 0, the chips back.
    void refuseStart(const std::string& text);

    void onBtnBetClick(LControl* sender, const engine::Vec2& point);
    void onBtnStartClick(LControl* sender, const engine::Vec2& point);
    void onBtnHitClick(LControl* sender, const engine::Vec2& point);
    void onBtnStandClick(LControl* sender, const engine::Vec2& point);
    void onBtnHelpClick(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    void onBackgroundTap(LControl* sender, const engine::Vec2& point);

    // ---- state the hall and the tests read ------------------------------------------------
    bool isBusy() const { return m_bBusy; }
    bool isOver() const { return m_bOver; }
    int getBet() const { return m_nBet; }
    int getMaxBet() const { return m_nMaxBet; }
    void setMaxBet(int maxBet) { m_nMaxBet = maxBet; }
    const std::vector<LImage*>& playerCards() const { return m_playerCards; }
    const std::vector<LImage*>& dealerCards() const { return m_dealerCards; }
    engine::Vec2 dealPlace() const { return m_ccpDeal; }
    engine::Vec2 playerStart() const { return m_ccpMyself; }
    engine::Vec2 dealerStart() const { return m_ccpJQ; }
    LWindow* getBack() const { return m_pBack; }
    LButton* getStartButton() const { return m_pBtnStart; }
    LButton* getBetButton(int i) const { return m_pBtnBet[i]; }
    LButton* getHitButton() const { return m_pBtnHit; }
    LButton* getStandButton() const { return m_pBtnStand; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    LImage* getHintBet() const { return m_pImgHintBet; }
    LLabelTTF* getBetLabel() const { return m_pLbBetGold; }
    LLabelTTF* getPlayerTotal() const { return m_pLbPointMyself; }
    LLabelTTF* getDealerTotal() const { return m_pLbPointJQ; }
    LLabelTTF* getWinLabel() const { return m_pLbWinGold; }
    LWindow* getWinPanel() const { return m_pWinBack; }
    LWindow* getLostPanel() const { return m_pLost; }
    LWindow* getTiePanel() const { return m_pTie; }
    LWindow* getHelpPanel() const { return m_pHelp; }
    LImage* getPlayerMark() const { return m_pImgBJMyself; }
    LImage* getDealerMark() const { return m_pImgBJJQ; }
    LWindow* getPlayerTotalBack() const { return m_pPointBackMyself; }

private:
    void clearCards();
    void endRound();
    // The controls' layout reads, made once: readFromPlist and rereadLayout go through them.
    void keepLayoutReads();
    // The values of the window's own section: what readFromPlist reads after the controls.
    void readOwnValues(const engine::ValueMap& section);
    LayoutReads m_vLayoutReads;

    LWindow* m_pBack = nullptr;
    LButton* m_pBtnClose = nullptr;
    LButton* m_pBtnHelp = nullptr;
    LWindow* m_pHelp = nullptr;
    LButton* m_pBtnStart = nullptr;
    LImage* m_pImgHintBet = nullptr;
    LButton* m_pBtnBet[3] = {};
    LButton* m_pBtnHit = nullptr;
    LButton* m_pBtnStand = nullptr;
    LWindow* m_pBetBack = nullptr;
    LLabelTTF* m_pLbBetGold = nullptr;
    LWindow* m_pPointBackMyself = nullptr;
    LLabelTTF* m_pLbPointMyself = nullptr;
    LWindow* m_pPointBackJQ = nullptr;
    LLabelTTF* m_pLbPointJQ = nullptr;
    LWindow* m_pWinBack = nullptr;
    LWindow* m_pWin = nullptr;
    LLabelTTF* m_pLbWinGold = nullptr;
    LImage* m_pImgWinName = nullptr;
    LImage* m_pYellowLight = nullptr;
    LImage* m_pWhiteLight = nullptr;
    LWindow* m_pLost = nullptr;
    LWindow* m_pTie = nullptr;
    LImage* m_pImgBJMyself = nullptr;
    LImage* m_pImgBJJQ = nullptr;

    engine::Vec2 m_ccpDeal;
    engine::Vec2 m_ccpMyself;
    engine::Vec2 m_ccpJQ;
    std::string m_sCardBack;

    int m_nBet = 0;
    int m_nMaxBet = 0;
    uint8_t m_firstCards[4] = {};
    uint8_t m_nPlayerTotal = 0;
    uint8_t m_nDealerTotal = 0;
    std::vector<LImage*> m_playerCards;
    std::vector<LImage*> m_dealerCards;
    // Landed flights, removed at the next frame.
    std::vector<LImage*> m_spentFlights;
    bool m_bBusy = false;
    bool m_bOver = false;
    bool m_bNotShown = false;
    uint8_t m_nResult = 0;
    int m_nWin = 0;
    int m_nExtra = 0;
    int m_nOverTick = 0;
    int m_nWinShownTick = 0;
};
