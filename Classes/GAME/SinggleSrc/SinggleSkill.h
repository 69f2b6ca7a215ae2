#pragma once
// The on-screen displays of the campaign's card skills. The fight scene makes one of each,
// lays it out, registers it by id and keeps it for the run. A display reads its own layout
// ("singgleGame"/"singgleGame"/"singgleAnimation"/<entry>), plays its armature inside a skill
// window and ends on the armature's first complete or loop-complete event.
#include <string>

#include "LWindow.h"
#include "engine/Armature.h"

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

    int getSkillId() const { return m_skillId; }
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

// Peek (3): the named monster's cards under its own armature; ends at the first completion
// 5000 ms or more after the start.
class SkillKuiPai : public SinggleSkill {
public:
    static SkillKuiPai* create();
    SkillKuiPai();
    bool Initialize() { return true; }
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void StartAnimotion(const engine::Vec2& from, const engine::Vec2& to, void* callback) override;

    static constexpr int kMinMs = 5000;
    engine::Armature* m_SkillAni1 = nullptr;
    int m_startTick = 0;

protected:
    void onComplete(engine::Armature* ani) override;
};

// Steal (4) and shake (1): the fight's hands change under them; built with their displays.
class SkillTouPai : public SinggleSkill {
public:
    static SkillTouPai* create();
    SkillTouPai();
    bool Initialize() { return true; }
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void StartAnimotion(const engine::Vec2& from, const engine::Vec2& to, void* callback) override;
    void StopAnimotion() override;
};

class SkillSharking : public SinggleSkill {
public:
    static SkillSharking* create();
    SkillSharking();
    bool Initialize() { return true; }
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void StartAnimotion(const engine::Vec2& from, const engine::Vec2& to, void* callback) override;
    void StopAnimotion() override;
};
