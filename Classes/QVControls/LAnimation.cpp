/*
 * Plays a timed command script on the script's own sprites. loadFromFile fills the script, play
 * notes the start tick, and visit compares the elapsed time with the timelines and hands a due one
 * to runTimeLine. There, commands either change a sprite at once or become engine actions that run
 * on by themselves. current_ marks the last timeline run, null meaning the search starts at the
 * head of the list. current_ and shown_ only borrow from the script, so both are reset whenever it
 * is dropped.
 */
#include "LAnimation.h"

#include <algorithm>
#include <climits>

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "TimeManager.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

using engine::Vec2;

namespace {

uint32_t runTick() { return static_cast<uint32_t>(TimeManager::singleton()->RunTick()); }

// Float to integer without undefined casts: fraction dropped, clamped to 64 bits.
long long toInteger(float v) {
    // Only NaN differs from itself; it becomes 0.
    if (!(v == v)) return 0;
    // The limits lie just inside the 64-bit range, so the cast below cannot overflow.
    if (v >= 9.2e18f) return LLONG_MAX;
    if (v <= -9.2e18f) return LLONG_MIN;
    return static_cast<long long>(v);
}
// Negative values wrap through 64 bits: -1 becomes 4294967295.
unsigned toUnsigned(float v) { return static_cast<unsigned>(static_cast<unsigned long long>(toInteger(v))); }
int toInt(float v) {
    long long i = toInteger(v);
    return i > INT_MAX ? INT_MAX : i < INT_MIN ? INT_MIN : static_cast<int>(i);
}
// An unsigned count the engine takes as int.
int countOf(float v) {
    // A negative count therefore ends at INT_MAX, not at 0: -1 wraps to 4294967295 and is clamped.
    unsigned u = toUnsigned(v);
    return u > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(u);
}
// NaN fails the comparison too and gives 0.
float duration(float t) { return t > 0 ? t : 0; }

}  // namespace

LAnimation* LAnimation::create(LControl* parent) {
    LAnimation* a = createHeld<LAnimation>();
    if (!a) return nullptr;
    if (parent) parent->addChild(a);
    return a;
}

LAnimation::LAnimation() = default;

LAnimation::~LAnimation() { clean(); }

void LAnimation::clean() {
    playing_ = false;
    // The shown sprites are about to go; nothing may draw them later.
    shown_.clear();
    script_.clean();
    current_ = nullptr;
}

// Cleaning comes first, so a failed read leaves no old script behind, and playing is off until
// play is called. An unresolved path and an empty file take the same way: a log line, then a load
// of no bytes.
int LAnimation::loadFromFile(const std::string& file) {
    clean();
    std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file);
    std::vector<uint8_t> bytes;
    if (!path.empty()) bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) engine::log("animation script \"%s\" not read", file.c_str());
    script_.load(bytes);
    current_ = nullptr;
    return 1;
}

// Empties the list of shown sprites but does not stop actions already running on them.
void LAnimation::play() {
    startTick_ = runTick();
    shown_.clear();
    current_ = nullptr;
    playing_ = true;
}

void LAnimation::visit() {
    LControl::visit();
    // Unsigned, so the difference survives a wrap of the tick.
    const uint32_t elapsed = runTick() - startTick_;
    if (!playing_) return;

    // Finds the first due timeline after current_. With times 0, 500 and 1000, current_ at 0 and
    // 1200 ms elapsed, this visit runs 500 and the next one 1000, so a slow frame delays timelines
    // but skips none. At 700 ms with current_ at 500 the search ends on current_ itself and
    // nothing runs.
    bool past = current_ == nullptr;
    TimeLine* candidate = nullptr;
    for (TimeLine* t : script_.timelines()) {
        if (static_cast<uint32_t>(t->time) <= elapsed) {
            candidate = t;
            if (past) break;
        }
        if (t == current_) past = true;
    }
    if (candidate && candidate != current_) runTimeLine(candidate);

    // Tested again because the timeline just run may have held a stop; its sprites then vanish in
    // this same frame.
    if (!playing_ || shown_.empty()) return;
    // The positions the commands set already hold the world position, while the current
    // transform is the parent's: take the control ancestors' offsets back out so that each
    // sprite lands at its world position once. A hidden control's script keeps drawing.
    const Vec2 ancestors = getWorldPosition() - getPosition();
    engine::AffineTransform back;
    // With the parent at (100, 50) and the control at (20, 10) in it, a position command of (5, 5)
    // stores (125, 65). The parent's transform would draw that at (225, 115); taking (100, 50) out
    // brings it back to (125, 65).
    back.tx = -ancestors.x;
    back.ty = -ancestors.y;
    engine::Renderer* renderer = engine::Renderer::current();
    renderer->pushTransform(back);
    for (engine::Sprite* s : shown_) s->visit();
    renderer->popTransform();
}

// Runs the commands in order. The control's world position is read once here, so sprites do not
// follow a control that moves later until another position command runs. Between SeqAction and its
// end command, timed actions are collected in group instead of started, and each one collected is
// released again on the way out.
void LAnimation::runTimeLine(TimeLine* timeline) {
    const Vec2 w = getWorldPosition();
    std::vector<engine::FiniteTimeAction*> group;  // retained while the timeline runs
    bool collecting = false;
    bool restarted = false;

    for (ActionCommand* c : timeline->commands) {
        engine::Sprite* s = c->sprite;
        const float* a = c->args;
        engine::FiniteTimeAction* timed = nullptr;
        bool stop = false;
        switch (c->code) {
        case ANI_STOP:
            playing_ = false;
            stop = true;
            break;
        case ANI_REPEAT:
            // Resets the clock, current_ and the shown list in the middle of this run. The
            // commands after it are skipped, so this visit draws no script sprites.
            play();
            restarted = true;
            stop = true;
            break;
        case ANI_SHOW:
            shown_.push_back(s);
            // Entered by hand, and only when not yet running, so that a repeated show does not
            // enter it twice.
            if (!s->isRunning()) s->onEnter();
            break;
        case ANI_HIDE:
            // Removes each entry of the sprite, as it may have been shown more than once. Going
            // backwards keeps an erase from shifting entries still to be checked.
            for (size_t i = shown_.size(); i-- > 0;)
                if (shown_[i] == s) shown_.erase(shown_.begin() + static_cast<long>(i));
            break;
        case ANI_POS: s->setPosition(Vec2(a[0] + w.x, a[1] + w.y)); break;
        case ANI_POSX: s->setPositionX(a[0] + w.x); break;
        case ANI_POSY: s->setPositionY(a[0] + w.y); break;
        case ANI_SCALEX: s->setScaleX(a[0]); break;
        case ANI_SCALEY: s->setScaleY(a[0]); break;
        // Keeps the low eight bits: 255 stays 255, but 256 becomes 0.
        case ANI_ALPHA: s->setOpacity(static_cast<uint8_t>(toUnsigned(a[0]))); break;
        case ANI_MOVETO: timed = engine::MoveTo::create(duration(a[2]), Vec2(a[0] + w.x, a[1] + w.y)); break;
        // By the given offset: a relative move needs no world position.
        case ANI_MOVEBY: timed = engine::MoveBy::create(duration(a[2]), Vec2(a[0], a[1])); break;
        // The duration's place differs by command: a[2] for the moves, a[1] for Scale and the two
        // rotations, a[0] for the other timed ones.
        case ANI_SCALE: timed = engine::ScaleTo::create(duration(a[1]), a[0]); break;
        case ANI_SCALEBY: timed = engine::ScaleBy::create(duration(a[0]), a[1], a[2]); break;
        case ANI_ROTATION: timed = engine::RotateTo::create(duration(a[1]), a[0]); break;
        case ANI_ROTATIONBY: timed = engine::RotateBy::create(duration(a[1]), a[0]); break;
        case ANI_SKEW: timed = engine::SkewTo::create(duration(a[0]), a[1], a[2]); break;
        case ANI_SKEWBY: timed = engine::SkewBy::create(duration(a[0]), a[1], a[2]); break;
        case ANI_FADEIN: timed = engine::FadeIn::create(duration(a[0])); break;
        case ANI_FADEOUT: timed = engine::FadeOut::create(duration(a[0])); break;
        case ANI_BLINK: timed = engine::Blink::create(duration(a[0]), countOf(a[1])); break;
        case ANI_JUMPTO:
            timed = engine::JumpTo::create(duration(a[0]), Vec2(a[1], a[2]), a[3], toInt(a[4]));
            break;
        case ANI_JUMPBY:
            timed = engine::JumpBy::create(duration(a[0]), Vec2(a[1], a[2]), a[3], countOf(a[4]));
            break;
        case ANI_TINTTO:
            timed = engine::TintTo::create(duration(a[0]), static_cast<uint8_t>(toUnsigned(a[1])),
                                           static_cast<uint8_t>(toUnsigned(a[2])), static_cast<uint8_t>(toUnsigned(a[3])));
            break;
        case ANI_TINTBY:
            timed = engine::TintBy::create(duration(a[0]), static_cast<int16_t>(toInt(a[1])),
                                           static_cast<int16_t>(toInt(a[2])), static_cast<int16_t>(toInt(a[3])));
            break;
        case ANI_DELAY: timed = engine::Delay::create(duration(a[0])); break;
        case ANI_PROGRESSH: {
            // The bar becomes a child of the sprite and runs its own action at once. timed stays
            // null, so this is not collected even inside a group.
            engine::ProgressTimer* bar = engine::ProgressTimer::create(s);
            if (!bar) break;
            bar->setKind(engine::ProgressTimer::Kind::Bar);
            bar->setMidpoint(Vec2(a[3], 0));
            // Only the width follows the percentage; a[3] sets the point along it from which the
            // bar grows.
            bar->setBarChangeRate(Vec2(1, 0));
            bar->setAnchorPoint(Vec2(0, 0));
            bar->setPosition(Vec2(0, 0));
            s->addChild(bar);
            bar->runAction(engine::ProgressFromTo::create(duration(a[0]), a[1], a[2]));
            break;
        }
        case ANI_SEQACTION:
            // A group still open is dropped without running.
            for (auto* g : group) g->release();
            group.clear();
            collecting = true;
            break;
        // The group is used up: an action object runs on one target at a time, so a second
        // EndSeq / EndCombine without a new SeqAction runs nothing.
        case ANI_ENDSEQ:
        case ANI_ENDCOMBINE:
            if (!group.empty()) {
                // The whole group runs on the end command's sprite, whatever sprites the collected
                // commands named. Moves of 1 s and 2 s take 3 s as a sequence and 2 s combined.
                if (c->code == ANI_ENDSEQ)
                    s->runAction(engine::Sequence::create(group));
                else
                    s->runAction(engine::Spawn::create(group));
            }
            for (auto* g : group) g->release();
            group.clear();
            collecting = false;
            break;
        case ANI_SOUND:
            // Script sounds obey the same switch as click sounds.
            if (LControl::isEnableClickSound() && !c->sound.empty()) {
                std::string full = engine::FileUtils::getInstance()->fullPathForFilename(c->sound);
                engine::Audio::getInstance()->playEffect(full.empty() ? c->sound : full, false);
            }
            break;
        case ANI_REPEATANI: {
            // Restarts the action with tag 0; if there is none, that is logged and the timeline
            // goes on.
            engine::Action* frames = s->getActionByTag(0);
            if (!frames) {
                engine::log("未找到 RepeatAni RepeatForever action");
                break;
            }
            frames->restart();
            break;
        }
        default:  // ZOrder, RotationX/Y(By), Size, Clip, ProgressV: nothing
            break;
        }
        if (timed) {
            if (collecting) {
                // The vector holds bare pointers, so the reference has to be taken here.
                timed->retain();
                group.push_back(timed);
            } else {
                s->runAction(timed);
            }
        }
        // A break inside the switch leaves only the switch; this one ends the timeline.
        if (stop) break;
    }
    // Covers a group whose end command was never reached, through a stop, a restart or the end of
    // the list.
    for (auto* g : group) g->release();
    // After a restart the next frame chooses afresh, as after a start.
    current_ = restarted ? nullptr : timeline;
}

void LAnimation::select() { LControl::select(); }

void LAnimation::unselect() {
    LControl::unselect();
    if (clickSound_) playClickSound();
}

void LAnimation::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LControl::readFromPlist(dict, key);
    std::string file = LPlistReader::getString(*section, "filename");
    // Without a file name the script loaded before stays, and keeps playing if it was.
    if (!file.empty()) loadFromFile(file);
}
