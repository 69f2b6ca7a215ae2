#pragma once
// The on-screen displays of the campaign's card skills. The fight scene makes one of each,
// lays it out, registers it by id and keeps it for the run. A display reads its own layout
// ("singgleGame"/"singgleGame"/"singgleAnimation"/<entry>), plays its armature inside a skill
// window and ends on the armature's first complete or loop-complete event.
#include <cstdint>
#include <string>
#include <vector>

#include "LWindow.h"
#include "engine/Armature.h"

class PKCardSprite;

class SinggleSkill : public LWindow {
public:
    SinggleSkill();
    ~SinggleSkill() override;

    // Both arguments are ignored: a skill finds its entry itself.
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    virtual engine::Armature* getSkillAni() { return m_SkillAni; }
    // Points and call-back are ignored; what the end does is the skill's own.
    virtual void StartAnimotion(const engine::Vec2& from, const engine::Vec2& to, void* callback);
    virtual void StopAnimotion();

    // Ends a running display the way its own end does, handing nothing to the fight.
    virtual void EndDisplay();

    int getSkillId() const { return m_skillId; }
    int getState() const { return m_state; }
    void setState(int state) { m_state = state; }
    // True between a start and the display's end.
    bool isPlaying() const { return m_playing; }
    LWindow* getSkillWindow() const { return m_window; }

    // The entry of the skill under "singgleAnimation", or null.
    static engine::ValueMap* entry(const char* name);

protected:
    // The armature of an entry (registered, placed at "pos", z 800) under the skill window;
    // builds the window first. False without the entry.
    bool buildFrom(const char* entryName, bool armatureVisible);
    engine::Armature* makeArmature(engine::ValueMap* e);
    void ensureWindow();
    // Plays the armature's first movement with the skill's event call-back.
    void playAni(engine::Armature* ani);
    virtual void onComplete(engine::Armature* ani) { (void)ani; }
    void CompleteEvent(engine::Armature* ani, engine::MovementEventType type, const std::string& name);

    int m_skillId = 0;
    int m_soundId = 0;
    int m_state = 0;
    engine::Armature* m_SkillAni = nullptr;
    LWindow* m_window = nullptr;
    bool m_playing = false;
};

// Change cards (2), the skill shown by its own armature (5) and double damage (6): one
// armature, ended at its first completion.
class SkillArmatureOnly : public SinggleSkill {
public:
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void StartAnimotion(const engine::Vec2& from, const engine::Vec2& to, void* callback) override;
    bool Initialize() { return true; }

protected:
    SkillArmatureOnly(int id, const char* entryName, bool keepVisible);
    void onComplete(engine::Armature* ani) override;
    const char* m_entry;
    bool m_keepVisible;
};

class SkillChangeCard : public SkillArmatureOnly {
public:
    static SkillChangeCard* create();
    SkillChangeCard() : SkillArmatureOnly(2, "NiuChangedCard", false) {}
};

class SkillTouTian : public SkillArmatureOnly {
public:
    static SkillTouTian* create();
    SkillTouTian() : SkillArmatureOnly(5, "NiuTouTian", false) {}
};

class SkillDoubleHurt : public SkillArmatureOnly {
public:
    static SkillDoubleHurt* create();
    SkillDoubleHurt() : SkillArmatureOnly(6, "NiuDoubleHurt", true) {}

protected:
    void onComplete(engine::Armature* ani) override;
};

// Peek (3): the named monster's cards under two armatures; ends at the first completion
// 5000 ms or more after the start.
class SkillKuiPai : public SinggleSkill {
public:
    static SkillKuiPai* create();
    SkillKuiPai();
    bool Initialize() { return true; }
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void StartAnimotion(const engine::Vec2& from, const engine::Vec2& to, void* callback) override;
    void EndDisplay() override;
    void initRunCard();
    void ClearVisitCard();

    static constexpr int kMinMs = 5000;
    engine::Armature* m_SkillAni1 = nullptr;
    std::vector<PKCardSprite*> m_cards;
    unsigned m_startTick = 0;

protected:
    void onComplete(engine::Armature* ani) override;
};

// Steal (4): a sixth card drops in; a tap puts it in place of a hand card or throws it away.
class SkillTouPai : public SinggleSkill {
public:
    static SkillTouPai* create();
    SkillTouPai();
    bool Initialize() { return true; }
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void StartAnimotion(const engine::Vec2& from, const engine::Vec2& to, void* callback) override;
    // Ends the display and hands the hand to the fight scene.
    void StopAnimotion() override;
    void EndDisplay() override;

    uint8_t getTouPaiCard(int i) const { return i >= 0 && i < 5 ? m_cardBytes[i] : 0; }
    engine::Vec2 getTouCardPosition(int i) const { return i >= 0 && i < 6 ? m_positions[i] : engine::Vec2(); }
    void onBackTouchBegan(LControl* sender, const engine::Vec2& point);
    void onBackTouchMove(LControl* sender, const engine::Vec2& point);
    void onBackTouchEnd(LControl* sender, const engine::Vec2& point);
    PKCardSprite* getCardAt(const engine::Vec2& point);
    void StateAdd();
    PKCardSprite* getNewCard() const { return m_newCard; }
    PKCardSprite* getHandCard(int i) const { return i >= 0 && i < 5 ? m_hand[i] : nullptr; }

private:
    void initRunCard();
    void ClearVisitCard();
    void finish(bool handOver);
    void onComplete(engine::Armature* ani) override;

    class LImage* m_notice = nullptr;
    PKCardSprite* m_hand[5] = {};
    PKCardSprite* m_newCard = nullptr;
    engine::Vec2 m_positions[6];
    uint8_t m_cardBytes[6] = {};
    engine::Vec2 m_landing;
    int m_cycles = 0;
};

// One reel's stop: the server's card, where the display card stood, where the card belongs.
struct SharkCard {
    uint8_t card = 0;
    engine::Vec2 start;
    engine::Vec2 target;
};

// Shake (1): five reels spin in a clipped strip until the server's cards come, slow down one
// after another and stop on them; the cards then fly into the hand.
class SkillSharking : public SinggleSkill {
public:
    static constexpr float kReelSpacing = 110;
    static constexpr float kCardSpacing = 160;
    static constexpr float kSpeed = 900;
    static constexpr float kClipW = 600, kClipH = 221;

    static SkillSharking* create();
    SkillSharking();
    ~SkillSharking() override;
    bool Initialize() { return true; }
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void visit() override;
    void StartAnimotion(const engine::Vec2& from, const engine::Vec2& to, void* callback) override;
    void StopAnimotion() override;
    void EndDisplay() override;

    void initCards();
    uint8_t mackRunsCard();
    void initRunCard();
    void RunCardStop();
    void RunSpriteCardsAnimotion();
    void SeverToStopAction();
    void ClearVisitCard();
    // Draws one reel sprite inside the strip.
    void drawReel(PKCardSprite* sprite);

    SharkCard m_sharkCards[5];
    std::vector<uint8_t> m_deck;
    std::vector<PKCardSprite*> m_display;
    PKCardSprite* m_reel[5][3] = {};
    PKCardSprite* m_bottom[5] = {};
    engine::Vec2 m_cardStart;
    engine::Vec2 m_clipOrigin;
    float m_restLift = 0;
    int m_stagger = 5;
    unsigned m_frameClock = 0;
    int m_counts[5] = {};
    int m_stopCount = 600;
    bool m_running = false;
    bool m_soundOn = false;

private:
    void createCard(int reel, int s, int u, int w);
    void onComplete(engine::Armature* ani) override;
};
