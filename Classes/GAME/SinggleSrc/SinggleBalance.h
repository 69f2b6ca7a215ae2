#pragma once
// The fight's result window: the round view after every round (pictures, names, life bars and
// damage of the hero and the boss, the hands played, continue) and the gate view when the gate
// is decided (won with its stars, or lost: next gate, replay, revive, close).
//
// Built so far: the views, their buttons and their requests. The falling life bars, the
// little-boss panels, the win-condition strip's lines, the star animation and the prize chest
// come with the rest of the window; until then the bars and labels show their final values.
#include <cstdint>
#include <string>

#include "LWindow.h"

class LButton;
class LImage;
class LLabelTTF;
class LRichText;

class SinggleBalance : public LWindow {
public:
    static SinggleBalance* create();
    SinggleBalance();
    ~SinggleBalance() override;

    bool init() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // The round view (state 0) or a gate's final view (1 to 254 won, 255 lost).
    virtual void showBalance(int state, int playerDamage, int bossDamage);
    // The final result after the round view's delay.
    void DelayerShowResult();
    // The hand-type name; "" outside 0 to 14.
    std::string getCardTypeName(int type) const;
    void ShowPrize(const int32_t prizes[4]);
    void StopPrizeArr() {}

    void onBtnContinueClick(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    void onBtnNextlevelClick(LControl* sender, const engine::Vec2& point);
    void onBtnReplayingClick(LControl* sender, const engine::Vec2& point);
    void onBtnRepateClick(LControl* sender, const engine::Vec2& point);
    // The revive offer when diamonds fall short: the price in yuan with two decimals.
    static std::string reviveOfferText(int priceFen, const std::string& goodsName);

    int32_t m_playerDamage = 0;
    int32_t m_resultState = 0;
    int32_t m_bossDamage = 0;
    // 1 while a round view is up that a gate view will replace.
    uint8_t m_resultPending = 0;
    int32_t m_starIndex = 0;
    int32_t m_lifeBarWidth = 0;
    engine::Vec2 m_hurtBasePos;
    std::string m_typeNames[15];

    LWindow* m_frame = nullptr;
    LImage* balanceback = nullptr;
    LWindow* balanceState1 = nullptr;
    LWindow* balanceState2 = nullptr;
    LWindow* winConst = nullptr;
    LButton* btnClose = nullptr;
    LButton* btnContinue = nullptr;
    LImage* imgMyIcon = nullptr;
    LImage* imgBossIcon = nullptr;
    LLabelTTF* eriMineNick = nullptr;
    LLabelTTF* eribossNick = nullptr;
    LRichText* eriCardtype = nullptr;
    LImage* imgMineLifeNum = nullptr;
    LImage* imgBossLifeNum = nullptr;
    LLabelTTF* lbMineLifeNum = nullptr;
    LLabelTTF* lbBossLifeNum = nullptr;
    LLabelTTF* lbMineShangHaiNum = nullptr;
    LLabelTTF* lbBossShangHaiNum = nullptr;
    LButton* btnRepeat = nullptr;
    LLabelTTF* m_lbRevivePrice = nullptr;
    LButton* btnReplaying = nullptr;
    LButton* btnNextlevel = nullptr;
    LImage* imgLost = nullptr;
    LImage* imgWin = nullptr;
    LImage* imgWinstar[3] = {};
    LImage* balanceIcon = nullptr;

private:
    void fillRound(int state, int playerDamage, int bossDamage);
    void toHall(const char* text);
};
