#pragma once
// The fight's result window: the round view after every round (pictures, names, life bars and
// damage of the hero and the boss, the hands played, continue) and the gate view when the gate
// is decided (won with its stars, or lost: next gate, replay, revive, close).
//
// Also the prize chest the server can award: a chest frame with a turning light, the opening
// armature on a tap, then one item per prize kind won.
#include <cstdint>
#include <string>
#include <vector>

#include "LWindow.h"
#include "LayoutReads.h"
#include "SinggleRecords.h"

class LButton;
class LImage;
class LLabelTTF;
class LRichText;
namespace engine {
class Armature;
enum class MovementEventType;
}

class SinggleBalance : public LWindow {
public:
    static SinggleBalance* create();
    SinggleBalance();
    ~SinggleBalance() override;

    bool init() override;
    // The plain node visit, then the bar step.
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads again from section key of dict only the entries changed names: (null, entry) for an
    // entry of the section, (sub, entry) for one of its sub-section sub (the views, the little
    // boss panel, the win picture, the strip), (null, null) for the section's own fields.
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);

    void PlayFallBloodAnimation(int state, int playerDamage, int bossDamage);
    void setLLableLifeNum(LLabelTTF* label, int life, int maxLife);
    void setLLableShanghaiNum(LLabelTTF* label, int damage);
    void SharkingMineIconAnimation();
    void SharkingIconAnimation();
    void showWinConst();
    void winConstFinished(bool met, const std::string& text, int number);
    void StarAnimotionPlayer();
    void myvist();

    // The round view (state 0) or a gate's final view (1 to 254 won, 255 lost).
    virtual void showBalance(int state, int playerDamage, int bossDamage);
    // The final result after the round view's delay.
    void DelayerShowResult();
    // The hand-type name; "" outside 0 to 14.
    std::string getCardTypeName(int type) const;
    void ShowPrize(const int32_t prizes[4]);
    void StopPrizeArr();
    void ShowPrizeArr();
    void onBtnCloseClick1(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClick2(LControl* sender, const engine::Vec2& point);
    void CompleteEvent(engine::Armature* armature, engine::MovementEventType type, const std::string& id);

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

    // One falling life bar.
    struct MyUpData {
        uint8_t active = 0;
        float targetWidth = 0;
        float currentWidth = 0;
        float step = 0;
    };
    struct LittleBoss {
        LImage* panel = nullptr;
        LImage* img = nullptr;
        LImage* bar = nullptr;
        LLabelTTF* nick = nullptr;
        LLabelTTF* life = nullptr;
    };
    MyUpData m_bars[5];
    LImage* m_barImages[5] = {};
    float m_barClock[5] = {};
    unsigned m_lastTick = 0;
    bool m_ticked = false;
    LittleBoss m_little[3];
    int32_t m_littleBarWidth = 0;
    LImage* m_daoguan[2] = {};
    LImage* imgWinConst = nullptr;
    std::vector<LLabelTTF*> m_conditionLabels;
    std::string m_finishFile;
    std::string m_unfinishFile;

    // The chest.
    int32_t m_prizeCounts[4] = {};
    std::string m_prizePics[4];
    float m_itemSpacing[5] = {0, 0, 180, 140, 125};
    engine::Armature* m_boxArmature = nullptr;
    LWindow* m_chestFrame = nullptr;
    LWindow* wBaoxiangTitle = nullptr;
    LWindow* btnBaoxiang = nullptr;
    LWindow* wBaoxiangGet = nullptr;
    LImage* m_chestLight = nullptr;
    LWindow* m_prizeFrame = nullptr;
    LWindow* wBaoxingShowDi = nullptr;
    LWindow* m_items[4] = {};
    LWindow* m_itemIcons[4] = {};
    LButton* wBaoxiangShowGet = nullptr;
    LWindow* wBaoxiangShowTitle = nullptr;
    // The chest of the last award was opened (one request per chest).
    bool m_chestOpened = true;

private:
    void readParts(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);
    void startBar(int index, float full, const PlayerData& data);
    void shake(LImage* picture, LImage* flash, bool boss);
    void toHall(const char* text);
};
