#pragma once
// The campaign's fight scene (node tag 100): the hero and the gate's monsters at up to five
// seats, the opening (loading cover, story, versus splash), the deal, the player's count and
// submit, the staggered reveal, damage on the seat panels, the skill panel and the hero's own
// skill. One scene for the run; every fight reuses its controls.
//
// Round call-backs (reveals, the watchdog call-back, the deal chain, the result delay, the
// shake timer) run as actions on the scene or on the cards, and end with the round: closeScene
// and startGame stop them all, so nothing of a left fight runs in the next one.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "GameScene.h"
#include "SinggleRecords.h"
#include "engine/Types.h"
#include "engine/Value.h"

class LButton;
class LControl;
class LImage;
class LLabelBMFont;
class LLabelTTF;
class LUIManager;
class LWindow;
class PKCardSprite;
class SinggleBalance;
class SinggleFigure;
class UnlockHeroAndSkill;
class SingglePlayerFace;
class VS;
class WRedPoint;
namespace engine {
class Armature;
enum class MovementEventType;
}

class SceneSinggleGame : public GameScene {
public:
    static constexpr int kTag = 100;
    static constexpr int kSeats = 5;
    // The hold while the hands turn over: (living + delays) * this + kRevealHoldBase.
    static constexpr int kRevealStepMs = 350;
    static constexpr int kRevealHoldBase = 2000;
    static constexpr float kDealFlight = 0.09f;

    // The Part's own form (allocate, init, retain); the game-type table uses singleton().
    static SceneSinggleGame* create();
    // Made on first use and kept for the run; initialize() runs whenever it is not initialised;
    // the node tag is 100 after every call. Null while detached.
    static SceneSinggleGame* singleton();
    // Detached, singleton() gives null and the scene (made or not) is left as it is, so the
    // campaign's data and handlers run without drawing a fight.
    static void setDetached(bool detached);
    ~SceneSinggleGame() override;

    void onEnter() override;
    void onExit() override;
    void visit() override;
    void initialize() override;
    void finalize() override;
    void openScene() override;
    void closeScene() override;
    void pauseSound() override;
    void resumeSound() override;

    // ---- layout and lifecycle --------------------------------------------------------------
    void loadUI(engine::ValueMap* dict, const char* key);
    // Seat panels (and their hand types) and the result window hidden.
    virtual void Destroy();
    virtual void setTable();
    virtual void setPlayer(int seat, PlayerData data);
    virtual void startGame();
    virtual void showDeal(int skill);
    // One deal step; the skill is read from btnTest's tag.
    virtual void dealCards(int skill);
    virtual void deleteFaceBlood(int seat, int damage);
    virtual void deleteNNtype();

    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    void onReturnHint();
    void onReturnHintMsgResult(LControl* sender);
    void onKeypadBackClicked(LUIManager* sender);
    void onBtnMenuClick(LControl* sender, const engine::Vec2& point);
    void onbtnTaskClick(LControl* sender, const engine::Vec2& point);
    void updateUnlockHeroAndSkill(int heroId, bool hero, bool skill);
    void ShowPrize(const int32_t prizes[4]);
    void PlayerSoundHurt();

    // ---- the round -------------------------------------------------------------------------
    void RunNAnimotionBegin();
    void RunNAnimotionOver();
    void setCountNN(bool show);
    void resetCountNN();
    void cancelSelCards();
    void getMaxNN();
    void highlightCards(const engine::Vec2& point);
    void onTouchCard(PKCardSprite* card, bool check);
    void onBackTouchBegan(LControl* sender, const engine::Vec2& point);
    void onBackTouchMove(LControl* sender, const engine::Vec2& point);
    void onBackTouchEnd(LControl* sender, const engine::Vec2& point);
    void onBtnHintCardClick(LControl* sender, const engine::Vec2& point);
    void onBtnTestClick(LControl* sender, const engine::Vec2& point);
    void showNN();
    void CallNetErrorSendMyHeartBeat();
    // Where card k of a seat lands (seat 0 at y 4; ownY keeps the hand's own y).
    static engine::Vec2 handTarget(int seat, int k, int count, bool ownY);
    // The count widget's caption of a hand type (10 to 14 as "A" to "E").
    static std::string typeCaption(int type);

    // ---- skills ----------------------------------------------------------------------------
    void onBtnSkillShowClick(LControl* sender, const engine::Vec2& point);
    void CommonSkillDisplayer();
    void onBtnDoubleHurtClick(LControl* sender, const engine::Vec2& point);
    void onBtnDTouTianClick(LControl* sender, const engine::Vec2& point);
    LButton* getCurBossClick();
    void onBtnSkillBossClick1(LControl* sender, const engine::Vec2& point);
    void onBtnSkillBossClick2(LControl* sender, const engine::Vec2& point);
    void onBtnSkillBossClickKuiPai(LControl* sender, const engine::Vec2& point);
    void onBtnSkillBossClickTouPai(LControl* sender, const engine::Vec2& point);
    void EndWithSharkingNNu(int count);
    void HWSharkCardsAction(SinggleFigure* hero);
    void SharkDisplayerRunCards();
    void SkillTouPaiDisplayerRunCards();
    void GameSceneDealWithSkill(int skill);
    void setLLableDeductionofDiamond(LLabelTTF* label, int amount);
    void PlayerDoubleHurtImgAction();
    void ClearSkillState();
    // The offer shown when diamonds fall short: the goods' price in yuan with two decimals.
    static std::string skillOfferText(int priceFen, const std::string& goodsName);

    // ---- accessors -------------------------------------------------------------------------
    // The seat panel by seat (0 the player's own), or null.
    SingglePlayerFace* getPlayerFace(int index);
    SinggleBalance* getBalance() const { return wBalance; }
    LWindow* getBack() const { return wback; }
    // The opening (cover, story or splash) still holds the messages.
    bool isOpeningUp() const { return m_openingUp; }

    // Members, as the layout names them.
    LButton* btnTest = nullptr;
    bool m_isLoaded = false;
    LWindow* tableInfo = nullptr;
    LLabelTTF* lvTableName = nullptr;
    LWindow* wRound = nullptr;
    LLabelBMFont* lvRound = nullptr;
    LLabelBMFont* lbCurrGate = nullptr;
    std::deque<SinggleFigure*> m_dealQueue;
    SingglePlayerFace* m_faces[kSeats] = {};
    LWindow* wback = nullptr;
    SinggleBalance* wBalance = nullptr;
    LButton* btnOpenMenu = nullptr;
    LWindow* wMenu = nullptr;
    LButton* btnSetup = nullptr;
    LButton* btnReturn = nullptr;
    LButton* btnskillCshow = nullptr;
    LButton* btnskillCom1 = nullptr;
    LButton* btnskillCom2 = nullptr;
    LButton* btnDHDiamond = nullptr;
    LLabelTTF* eriDHDiamond = nullptr;
    LButton* btnTTDiamond = nullptr;
    LLabelTTF* eriTTDiamond = nullptr;
    LImage* btnskillComDi = nullptr;
    LButton* btnskillBoss1 = nullptr;
    LButton* btnskillBoss2 = nullptr;
    LButton* btnskillBossKuipai = nullptr;
    LButton* btnskillBossToupai = nullptr;
    LButton* btnTask = nullptr;
    WRedPoint* m_redPoint = nullptr;
    VS* m_vs = nullptr;
    LButton* btnHintCard = nullptr;
    LWindow* wCountNN = nullptr;
    LLabelBMFont* nnTypeFnt = nullptr;
    // Slots 0..2, then the sum.
    LLabelBMFont* nnNum[4] = {};
    int m_countValues[3] = {};
    engine::Vec2 m_touchStart;
    LImage* playediamond = nullptr;
    LLabelTTF* m_lbDiamond = nullptr;
    LLabelTTF* m_lbDeduction = nullptr;
    std::vector<LImage*> m_hurtImages;
    bool m_inRound = false;
    int m_sendExit = 1;
    std::string m_hurtSound;
    int m_revealIndex = 0;
    std::vector<SinggleFigure*> m_revealOrder;
    // The scene's own copy of its section, for pictures made later.
    engine::ValueMap* m_section = nullptr;
    LWindow* m_cover = nullptr;
    LWindow* wRunNL = nullptr;
    engine::Armature* m_runner = nullptr;
    UnlockHeroAndSkill* m_unlock = nullptr;

private:
    template <class T>
    friend T* createHeld();
    SceneSinggleGame();

    LButton* makeButton(engine::ValueMap* dict, const char* key, engine::Node* parent,
                        void (SceneSinggleGame::*click)(LControl*, const engine::Vec2&), int z = 0);
    void dealNext();
    void runnerEvent(engine::Armature* armature, engine::MovementEventType type, const std::string& name);
    // Stops every call-back of the round and empties the deal and reveal lists.
    void stopRound();
    // Ends an opening still up: cover, story and splash hidden, the hold released.
    void endOpening();
    void clearDealQueue();
    void clearRevealOrder();
    SinggleFigure* me();

    engine::ValueMap m_sectionCopy;
    bool m_openingUp = false;
    // The running shake sent its result (true while no shake runs).
    bool m_shakeSent = true;
    // Where the shake's new cards go.
    std::vector<engine::Vec2> m_shakePlaces;
    long long m_shownDiamonds = -1;
};
