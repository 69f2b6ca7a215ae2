#pragma once
// The card that pops up when a seat face is tapped: head picture, nickname, region, win rate,
// tournament points, level, gold, charm and an experience bar. Each scene that seats players keeps
// its own card. showPlayer fills the card and toggles it; a touch that ends on the card closes it,
// a touch elsewhere leaves it open. The card holds a reference to the player it shows until it
// hides.
#include <string>

#include "LWindow.h"

class GamePlayer;
class LButton;
class LImage;
class LLabelBMFont;
class LLabelTTF;
class LRichText;

class WPlayerInfo : public LWindow {
public:
    static WPlayerInfo* create();
    WPlayerInfo();
    ~WPlayerInfo() override;
    bool init() override;
    // Hiding forgets the shown player.
    void setVisible(bool visible) override;
    // The card itself closes it; anything else goes to the base.
    void onControlNeedClose(LControl* control) override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Fills the card from the player, then shows it when hidden and hides it when shown.
    void showPlayer(GamePlayer* player, const engine::Vec2& point);
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);

    // The win-rate caption for wins out of the four game counts.
    static std::string winRateText(int wins, int games, bool own);
    // The fill's share of the bar: experience / next level, 1 for next level 0, at most 1.
    static float expRatio(unsigned experience, unsigned nextLevel);

    GamePlayer* getPlayer() const { return m_pPlayer; }
    LWindow* getBack() const { return m_pBack; }
    LImage* getHead() const { return m_pImgHead; }
    LRichText* getInfo() const { return m_pLbInfo; }
    LLabelTTF* getNickName() const { return m_pLbNikeName; }
    LLabelTTF* getRegion() const { return m_pLbNativeName; }
    LLabelTTF* getWinPercent() const { return m_pLbWinPercent; }
    LLabelTTF* getMatchPoint() const { return m_pLbMatchPoint; }
    LLabelBMFont* getLevel() const { return m_pLbLevel; }
    LLabelTTF* getGold() const { return m_pLbGold; }
    LLabelTTF* getCharm() const { return m_pLbCharm; }
    LLabelTTF* getExp() const { return m_pLbExp; }
    LImage* getExpBack() const { return m_pExpBack0; }
    LImage* getExpFill() const { return m_pExpBack1; }

private:
    void forgetPlayer();

    GamePlayer* m_pPlayer = nullptr;
    LWindow* m_pHeadFrame = nullptr;
    LImage* m_pImgHead = nullptr;
    // Filled but never attached; the buttons are laid out and idle.
    LRichText* m_pLbInfo = nullptr;
    LWindow* m_pBack = nullptr;
    LImage* m_pImgInfo1 = nullptr;
    LImage* m_pImgInfo2 = nullptr;
    LButton* m_pBtnTurnRight = nullptr;
    LButton* m_pBtnMakeFriends = nullptr;
    LLabelTTF* m_pLbNikeName = nullptr;
    LLabelTTF* m_pLbNativeName = nullptr;
    LLabelTTF* m_pLbWinPercent = nullptr;
    LLabelTTF* m_pLbMatchPoint = nullptr;
    LLabelBMFont* m_pLbLevel = nullptr;
    LLabelTTF* m_pLbGold = nullptr;
    LLabelTTF* m_pLbCharm = nullptr;
    LLabelTTF* m_pLbExp = nullptr;
    LImage* m_pExpBack0 = nullptr;
    LImage* m_pExpBack1 = nullptr;
    LImage* m_pImgGold = nullptr;
};
