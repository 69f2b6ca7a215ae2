#pragma once
// The campaign hall: a map of gates over two scrolling pages, the chosen hero's panel, the
// stamina bar with its countdown, the diamonds, a drop-down menu, a drifting sky and a marker
// over the current gate. It keeps the story layer, the hero choice and the unlock notice.
#include <cstdint>
#include <string>
#include <vector>

#include "GameScene.h"
#include "SinggleRecords.h"
#include "engine/Types.h"
#include "engine/Value.h"

class LButton;
class LCheckBox;
class LControl;
class LImage;
class LLabelTTF;
class LListView;
class LUIManager;
class LWindow;
class SelectHero;
class SpriteGate;
class UnlockHeroAndSkill;
namespace engine {
class Armature;
class ParticleSystem;
}

class SceneSinggleHall : public GameScene {
public:
    static constexpr int kGateButtons = 20;

    static SceneSinggleHall* create();
    // Made on first use and kept for the run; initialize() runs whenever it is not initialised.
    // Null while detached.
    static SceneSinggleHall* singleton();
    // Detached, singleton() gives null and the hall (made or not) is left as it is, so the
    // campaign's data and handlers run without drawing it, as they do before a hall exists.
    static void setDetached(bool detached);
    ~SceneSinggleHall() override;

    void onEnter() override;
    void onExit() override;
    void visit() override;
    void initialize() override;
    void finalize() override;
    void openScene() override;
    void closeScene() override;
    void pauseSound() override;
    void resumeSound() override;

    void loadUI(engine::ValueMap* dict, const char* key);
    void showMyInfo();
    void updateGate(std::vector<GateData> gates);
    // The button holding that gate index, or null.
    SpriteGate* getCurrSpriteGate(int index);
    void doTouchMoveTo(int index, int currentIndex);
    void UpdateSelectHeroInfo();
    void updateUnlockHeroAndSkill(int heroId, bool hero, bool secondText);
    void StopAllSpriteAction();
    // One step of the sky; it schedules the next.
    void RunHallSpriteActon();

    // ---- stamina -----------------------------------------------------------------------------
    // Redraws the stamina icons; decreased plays the loss.
    void showVit(bool decreased);
    void updateAddVITTime();
    void showDecreaseAct();
    void onBtnAddVit(LControl* sender, const engine::Vec2& point);
    // The countdown caption at that many ms since the period began, for an interval in seconds.
    static std::string countdownText(uint32_t elapsedMs, unsigned intervalSeconds);
    static unsigned countdownSeconds(uint32_t elapsedMs, unsigned intervalSeconds);
    // The stamina offer: the goods' price in yuan with two decimals.
    static std::string vitOfferText(int priceDiamonds, int priceFen, const std::string& goodsName);

    // ---- touches -----------------------------------------------------------------------------
    void onbtnAvatarClick(LControl* sender, const engine::Vec2& point);
    void onBtnMenuClick(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    void onKeypadBackClicked(LUIManager* sender);

    engine::Armature* getGateMarker() const { return m_marker; }
    const engine::Vec2& getGateMarkerOffset() const { return m_markerOffset; }
    SelectHero* getSelectHero() const { return m_selectHero; }
    UnlockHeroAndSkill* getUnlockNotice() const { return m_unlock; }
    const std::vector<SpriteGate*>& getGates() const { return m_gateButtons; }

    // When the running stamina period began, on TimeManager::RunTime (it wraps; the countdown
    // subtracts unsigned).
    uint32_t m_vitStartTick = 0;

    // Members, as the layout names them.
    LWindow* wback = nullptr;
    LListView* m_list = nullptr;
    bool m_isLoaded = false;
    LButton* btnBack = nullptr;
    LWindow* bgAccCenter = nullptr;
    LImage* headPic = nullptr;
    LLabelTTF* lbName = nullptr;
    LLabelTTF* lbSkillName = nullptr;
    LLabelTTF* lbBloodName = nullptr;
    LLabelTTF* lbBlood = nullptr;
    LImage* bloodBar0 = nullptr;
    LImage* bloodBar1 = nullptr;
    LWindow* wVit = nullptr;
    LWindow* vitSprite = nullptr;
    LImage* m_emptiedIcon = nullptr;
    LImage* m_flyingIcon = nullptr;
    std::string m_vitFull;
    std::string m_vitEmpty;
    LImage* imgVitMax = nullptr;
    LButton* btnAddVit = nullptr;
    LLabelTTF* lbAddVITTime = nullptr;
    LWindow* wSilverBack = nullptr;
    LButton* btnPay = nullptr;
    LImage* imgSilver = nullptr;
    LLabelTTF* lbSilver = nullptr;
    LWindow* wSelectHero = nullptr;
    LImage* imgGateTree = nullptr;
    LCheckBox* btnMenu = nullptr;
    LWindow* wMenu = nullptr;
    LButton* btnSetup = nullptr;
    engine::Vec2 m_menuRest;
    LWindow* m_sky = nullptr;
    LWindow* imgClound1 = nullptr;
    LWindow* imgClound2 = nullptr;
    LWindow* imgSunshine = nullptr;
    uint8_t m_sunRising = 1;
    // The countdown's second last drawn (none yet: above any a caption shows).
    unsigned m_shownSeconds = ~0u;
    engine::ParticleSystem* m_particle = nullptr;

private:
    template <class T>
    friend T* createHeld();
    SceneSinggleHall();

    std::vector<SpriteGate*> m_gateButtons;
    engine::Armature* m_marker = nullptr;
    engine::Vec2 m_markerOffset;
    SelectHero* m_selectHero = nullptr;
    UnlockHeroAndSkill* m_unlock = nullptr;
};
