/*
 * Runs the light that picks the banker. readLayout() builds the five lights and the pointer from
 * the layout; lightenDirect() collects the robbers, and setLastDirect() turns them into one list
 * of seats, m_vSequence. Action() plays one entry of that list and is called again by the callback
 * at the end of each light's actions, so the run goes on by callbacks and not by a loop. The last
 * entry blinks, the pointer flies to that seat's face, and onRunDone() hands control back to
 * ScenePlay. An empty m_vSequence means that no run is going on.
 */
#include "RandWheel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CheckedFormat.h"
#include "LImage.h"
#include "LPlistReader.h"
#include "PlayerManager.h"
#include "Player.h"
#include "ScenePlay.h"
#include "StringUtil.h"
#include "WPlayerFace.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ParticleSystem.h"
#include "engine/Log.h"

namespace {
constexpr const char* kParticleFile = "pic/iphone/game/animation/NewParticle2.plist";
// Shared by all wheels and set after the first attempt, so the effect file is loaded at most once
// in a process.
bool g_particleMade = false;
} // namespace

// Equal seats give false, as std::sort requires; they can occur because lightenDirect() keeps
// duplicates.
bool compare(int a, int b) { return b < a; }

bool RandWheel::particleMade() { return g_particleMade; }

RandWheel* RandWheel::create(LWindow* parent) {
    auto* wheel = new RandWheel();
    if (!wheel->init()) {
        delete wheel;
        return nullptr;
    }
    // After the pool has drained, the retain leaves one reference. It is recorded so that
    // giveUpCreationReference() can later drop exactly that one.
    wheel->autorelease();
    wheel->retain();
    wheel->recordCreationReference();
    wheel->m_pParent = parent;
    if (parent) parent->addChild(wheel);
    return wheel;
}

RandWheel::RandWheel() = default;

// The pointer belongs to the wheel's parent, which gives up its creation reference.
RandWheel::~RandWheel() = default;

bool RandWheel::init() { return LWindow::init(); }

void RandWheel::readFromPlist(engine::ValueMap* dict, const char* key) { readLayout(dict, key); }

int RandWheel::readLayout(engine::ValueMap* dict, const char* key) {
    // The wheel's own entries are read first, so a missing section stops here and leaves the
    // existing lights and pointer alone.
    if (!readOwn(dict, key)) return 0;
    readLights(dict, key);
    readChild(dict, key, "imgPoint");
    return 1;
}

int RandWheel::readOwn(engine::ValueMap* dict, const char* key) {
    if (!getSectionByKey(dict, key)) return 0;
    LWindow::readFromPlist(dict, key);
    // Starting places of the pointer by relative seat, measured from the wheel's position. They
    // are fixed here and do not come from the layout.
    m_offsets[0] = engine::Vec2(41, -10);
    m_offsets[1] = engine::Vec2(98, 28);
    m_offsets[2] = engine::Vec2(78, 85);
    m_offsets[3] = engine::Vec2(7, 86);
    m_offsets[4] = engine::Vec2(-9, 28);
    return 1;
}

int RandWheel::readLights(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return 0;
    // A second read replaces the lights the first made.
    for (LWindow* old : m_vLights) {
        old->giveUpCreationReference();
        old->removeFromParent();
    }
    m_vLights.clear();
    // The run goes with the lights it was playing on; a step callback that still arrives finds no
    // entries and ends in Action().
    m_vSequence.clear();
    std::string pattern = LPlistReader::getString(*section, "frameFile");
    for (int i = 0; i < kLights; ++i) {
        LWindow* light = LWindow::create();
        if (!light) continue;
        std::string file;
        // The index i fills the pattern, one picture per seat. When the pattern is refused the
        // light is still added without a picture, so the light's index stays the seat number.
        if (formatChecked("frameFile", pattern, {i}, file)) light->setFileName(file.c_str());
        light->setCanTouch(false);
        light->setVisible(false);
        addChild(light);
        m_vLights.push_back(light);
    }
    return 1;
}

bool RandWheel::readChild(engine::ValueMap* dict, const char* key, const char* child) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section || !child || std::strcmp(child, "imgPoint") != 0) return false;
    // A second read replaces the pointer. The creation reference is given up while the parent
    // still holds its own, so the removal comes last.
    if (m_pPointer) {
        if (m_pPointer->getParent()) {
            m_pPointer->giveUpCreationReference();
            m_pPointer->removeFromParent();
        }
        m_pPointer = nullptr;
    }
    m_pPointer = LImage::create();
    if (m_pPointer) {
        // The pointer becomes a sibling of the wheel when the wheel has a parent, because Action()
        // places it and flies it in the parent's coordinates. It would otherwise be hidden and
        // moved along with the wheel.
        engine::Node* parent = getParent();
        (parent ? parent : this)->addChild(m_pPointer, 999);
        m_pPointer->readFromPlist(section, "imgPoint");
        m_pPointer->setCanTouch(false);
        m_pPointer->setVisible(false);
    }
    return true;
}

void RandWheel::lightenDirect(int seat) {
    if (seat >= 0 && seat < kLights) m_vCandidates.push_back(seat);
}

void RandWheel::setLastDirect(int seat) {
    if (seat < 0 || seat >= kLights) return;
    // Nobody robbed: the seated players stand in, entered by relative seat because the lights are
    // indexed that way.
    if (m_vCandidates.empty()) {
        PlayerManager* players = PlayerManager::Singleton();
        for (int s = 0; s < kLights; ++s)
            if (Player* p = players->getSeat(s)) m_vCandidates.push_back(p->getRelativeSeat());
    }
    if (!isVisible()) setVisible(true);
    m_nTarget = seat;
    // With robbers 1, 4, 3 and banker 3 the sorted list is 4, 3, 1. Five passes give 15 entries,
    // the part above the banker adds 4, and the banker closes the list: 17 entries. Sorting must
    // come first, since both the passes and the closing part copy this order.
    std::sort(m_vCandidates.begin(), m_vCandidates.end(), compare);
    m_vSequence.clear();
    for (int pass = 0; pass < kPasses; ++pass)
        m_vSequence.insert(m_vSequence.end(), m_vCandidates.begin(), m_vCandidates.end());
    for (int c : m_vCandidates)
        if (c > seat) m_vSequence.push_back(c);
    m_vSequence.push_back(seat);
    Runing();
}

void RandWheel::Runing() {
    if (m_vSequence.empty()) return;
    // Lights left on by an interrupted run would otherwise stay lit beside the moving one.
    for (LWindow* l : m_vLights) l->setVisible(false);
    m_nStep = 0;
    Action();
}

void RandWheel::Action() {
    const size_t n = m_vSequence.size();
    if (n == 0) return;
    if (m_nStep < n - 1) {
        LWindow* l = light(m_vSequence[m_nStep]);
        // The run time is shared out over the entries, so a longer list runs faster instead of
        // longer: 17 entries give about 0.059 seconds each.
        const float stepTime = m_fRunTime / static_cast<float>(n);
        auto* next = engine::Callback::create(this, &RandWheel::onLightDone);
        if (l) {
            l->runAction(engine::Sequence::create(m_nStep == 0 ? engine::Delay::create(0.5f) : nullptr, engine::Show::create(),
                                                  engine::Delay::create(stepTime), engine::Hide::create(), next));
        } else {
            // A seat without a light picture still takes its time.
            runAction(engine::Sequence::create(engine::Delay::create(stepTime), next));
        }
        // Raised only after the actions are built, since the half-second delay above depends on
        // step 0; the callback then plays the next entry.
        ++m_nStep;
        return;
    }
    // The last step: the banker's light blinks, then the pointer flies to the banker's face.
    LWindow* l = light(m_vSequence[n - 1]);
    const int last = m_vSequence[n - 1];
    if (m_pPointer) {
        // setLastDirect() lets only seats 0..4 into m_nTarget, which keeps this index in range.
        m_pPointer->setPosition(getPosition() + m_offsets[m_nTarget]);
        if (!g_particleMade) {
            if (engine::ParticleSystem* particle = engine::ParticleSystem::create(kParticleFile)) {
                particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                engine::Size s = m_pPointer->getContentSize();
                particle->setPosition(engine::Vec2(s.width / 2, s.height / 2));
                m_pPointer->addChild(particle);
            }
            g_particleMade = true;
        }
    }
    // Without a play scene or a face the flight ends at the wheel itself. With a face of height
    // 120 it ends 90 points above the face's position.
    engine::Vec2 dest = getPosition();
    ScenePlay* play = ScenePlay::singleton();
    if (WPlayerFace* face = play ? play->getPlayerFace(last) : nullptr)
        dest = face->getPosition() + engine::Vec2(0, face->getContentSize().height - 30);
    // An earlier flight still running would pull the pointer away from its new start.
    if (m_pPointer) m_pPointer->stopAllActions();
    auto* fly = engine::Callback::create([this, dest]() {
        // Checked when the callback runs, because readChild() may have changed the pointer during
        // the blink.
        if (!m_pPointer) return;
        m_pPointer->runAction(engine::Sequence::create(engine::Show::create(), engine::MoveTo::create(0.7f, dest),
                                                       engine::Hide::create(),
                                                       engine::Callback::create(this, &RandWheel::onRunDone)));
    });
    // Twice the step time plus a little: 17 entries give about 0.14 seconds. A seat without a
    // light waits 1.5 seconds more, the length of the blink, so the pointer starts at the same
    // moment.
    const float wait = 2.0f / static_cast<float>(n) + 0.02f;
    if (l)
        l->runAction(engine::Sequence::create(engine::Show::create(), engine::Delay::create(wait),
                                              engine::Blink::create(1.5f, 3), engine::Hide::create(), fly));
    else
        runAction(engine::Sequence::create(engine::Delay::create(wait + 1.5f), fly));
    m_nStep = 0;
    // The flight needs neither list, as its destination was copied into the callback. Clearing the
    // candidates here makes the next round collect its robbers afresh.
    m_vSequence.clear();
    m_vCandidates.clear();
}

void RandWheel::onLightDone() { Action(); }

void RandWheel::onRunDone() {
    // Looked up again at the end of the flight, so nothing happens if the table is no longer the
    // current game by then.
    if (ScenePlay* play = ScenePlay::singleton()) play->BankerAction();
}

void RandWheel::Hide() {
    setVisible(false);
    if (m_pPointer) m_pPointer->setVisible(false);
    for (LWindow* l : m_vLights) l->setVisible(false);
    m_nStep = 0;
    // Seat 0 keeps m_nTarget a valid index into m_offsets.
    m_nTarget = 0;
    m_vCandidates.clear();
    m_vSequence.clear();
}
