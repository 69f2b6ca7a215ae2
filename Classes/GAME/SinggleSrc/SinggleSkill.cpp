#include "SinggleSkill.h"

#include "LPlistReader.h"
#include "LayoutParts.h"
#include "SceneSinggleGame.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

engine::ValueMap* group() { return section(section(UIConfig::sharedDict(), "singgleGame"), "singgleGame"); }

// What every concrete create() does: no init, Initialize instead, one reference for the caller.
template <class T>
T* makeSkill() {
    T* skill = new T();
    skill->autorelease();
    skill->retain();
    skill->recordCreationReference();
    skill->Initialize();
    return skill;
}

} // namespace

SinggleSkill::SinggleSkill() = default;

SinggleSkill::~SinggleSkill() = default;

void SinggleSkill::readFromPlist(engine::ValueMap*, const char*) {}

void SinggleSkill::StartAnimotion(const engine::Vec2&, const engine::Vec2&, void*) {}

void SinggleSkill::StopAnimotion() {}

engine::ValueMap* SinggleSkill::entry(const char* name) { return section(section(group(), "singgleAnimation"), name); }

void SinggleSkill::ensureWindow() {
    if (m_window) return;
    m_window = LWindow::create();
    m_window->readFromPlist(section(group(), "wBalance"), "WTask");
    m_window->setVisible(false);
    addChild(m_window);
}

engine::Armature* SinggleSkill::makeArmature(engine::ValueMap* e) {
    if (!e) return nullptr;
    engine::ArmatureDataManager::getInstance()->addArmatureFiles(text(e, "sPng"), text(e, "sPlist"), text(e, "sJson"));
    engine::Armature* ani = engine::Armature::create(text(e, "sName"));
    engine::Vec2 pos;
    LPlistReader::readPoint(*e, "pos", pos);
    ani->setPosition(pos);
    ensureWindow();
    m_window->addChild(ani, 800);
    return ani;
}

bool SinggleSkill::buildFrom(const char* entryName, bool armatureVisible) {
    engine::ValueMap* e = entry(entryName);
    if (!e) {
        engine::log("skill %d: no layout entry \"%s\"", m_skillId, entryName);
        return false;
    }
    m_SkillAni = makeArmature(e);
    m_SkillAni->setVisible(armatureVisible);
    return true;
}

void SinggleSkill::playAni(engine::Armature* ani) {
    if (!ani) return;
    ani->setVisible(true);
    ani->play(0);
    ani->setMovementCallback(this, &SinggleSkill::CompleteEvent);
}

void SinggleSkill::CompleteEvent(engine::Armature* ani, engine::MovementEventType type, const std::string&) {
    if (type == engine::MovementEventType::START) return;
    onComplete(ani);
}

// ---- one-armature skills ----------------------------------------------------------------------

SkillArmatureOnly::SkillArmatureOnly(int id, const char* entryName, bool keepVisible)
    : m_entry(entryName), m_keepVisible(keepVisible) {
    m_skillId = id;
}

void SkillArmatureOnly::readFromPlist(engine::ValueMap*, const char*) { buildFrom(m_entry, m_keepVisible); }

void SkillArmatureOnly::StartAnimotion(const engine::Vec2&, const engine::Vec2&, void*) {
    if (!m_SkillAni) {
        // Nothing to show: the display ends at once.
        m_playing = true;
        onComplete(nullptr);
        return;
    }
    m_playing = true;
    m_window->setVisible(true);
    playAni(m_SkillAni);
}

void SkillArmatureOnly::onComplete(engine::Armature* ani) {
    if (!m_playing) return;
    m_playing = false;
    if (ani) {
        ani->stopAllActions();
        if (!m_keepVisible) ani->setVisible(false);
    }
    if (m_window) m_window->setVisible(false);
}

void SkillDoubleHurt::onComplete(engine::Armature* ani) {
    if (!m_playing) return;
    SkillArmatureOnly::onComplete(ani);
    if (SceneSinggleGame* fight = SceneSinggleGame::singleton()) fight->PlayerDoubleHurtImgAction();
}

SkillChangeCard* SkillChangeCard::create() { return makeSkill<SkillChangeCard>(); }
SkillTouTian* SkillTouTian::create() { return makeSkill<SkillTouTian>(); }
SkillDoubleHurt* SkillDoubleHurt::create() { return makeSkill<SkillDoubleHurt>(); }

// ---- peek -------------------------------------------------------------------------------------

SkillKuiPai::SkillKuiPai() { m_skillId = 3; }
SkillKuiPai* SkillKuiPai::create() { return makeSkill<SkillKuiPai>(); }

void SkillKuiPai::readFromPlist(engine::ValueMap*, const char*) {
    if (buildFrom("NiuKuiPai", false)) {
        m_SkillAni->setLocalZOrder(101);
        if (engine::ValueMap* second = entry("NiuKuiPai1")) {
            m_SkillAni1 = makeArmature(second);
            m_SkillAni1->setLocalZOrder(102);
            m_SkillAni1->setVisible(false);
        }
    }
}

void SkillKuiPai::StartAnimotion(const engine::Vec2&, const engine::Vec2&, void*) {
    m_playing = true;
    m_startTick = TimeManager::singleton()->RunTick();
    if (!m_SkillAni) {
        onComplete(nullptr);
        return;
    }
    m_window->setVisible(true);
    playAni(m_SkillAni);
    if (m_SkillAni1) {
        m_SkillAni1->setVisible(true);
        m_SkillAni1->play(0);
    }
}

void SkillKuiPai::onComplete(engine::Armature*) {
    if (!m_playing) return;
    if (m_SkillAni && TimeManager::singleton()->RunTick() - m_startTick < kMinMs) return;
    m_playing = false;
    if (m_window) m_window->setVisible(false);
}

// ---- steal and shake ------------------------------------------------------------------------

SkillTouPai::SkillTouPai() { m_skillId = 4; }
SkillTouPai* SkillTouPai::create() { return makeSkill<SkillTouPai>(); }
void SkillTouPai::readFromPlist(engine::ValueMap*, const char*) { buildFrom("NiuTouPai", false); }
void SkillTouPai::StartAnimotion(const engine::Vec2&, const engine::Vec2&, void*) { m_playing = true; }
void SkillTouPai::StopAnimotion() {
    m_playing = false;
    if (m_window) m_window->setVisible(false);
}

SkillSharking::SkillSharking() { m_skillId = 1; }
SkillSharking* SkillSharking::create() { return makeSkill<SkillSharking>(); }
void SkillSharking::readFromPlist(engine::ValueMap*, const char*) { buildFrom("NiuYaoniu", false); }
void SkillSharking::StartAnimotion(const engine::Vec2&, const engine::Vec2&, void*) { m_playing = true; }
void SkillSharking::StopAnimotion() {
    m_playing = false;
    if (m_window) m_window->setVisible(false);
}
