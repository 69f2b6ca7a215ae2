/*
 * Plays one hand by the clock: each visit compares the time since the state began with that
 * state's length, moves at most one state on, and stamps the cards for the state it is then in.
 * setCard must come first, since it fills in the cards, delays and type and starts the wait.
 * Entering the open state rewrites the stored cards in grouped order. The sounds are started from
 * the drawing code, with flags that keep them from repeating on the next frame.
 */
#include "NNCardSprite.h"

#include <cstdio>
#include <cstring>

#include "CardChecker100.h"
#include "PKCardSprite100.h"
#include "Table/CardDef.h"
#include "TimeManager.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"

namespace {

constexpr float kStep = 23;
constexpr float kGroupGap = 33;

int32_t now() { return static_cast<int32_t>(TimeManager::singleton()->RunTick()); }

std::function<void(const std::string&)>& soundPlayer() {
    static std::function<void(const std::string&)> player;
    return player;
}

}  // namespace

NNCardSprite* NNCardSprite::create(LControl* parent) {
    auto* s = new NNCardSprite();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    if (parent) parent->addChild(s);
    s->retain();
    return s;
}

NNCardSprite::NNCardSprite() = default;
NNCardSprite::~NNCardSprite() = default;

bool NNCardSprite::init() { return LBaseSprite::init(); }

void NNCardSprite::setSoundPlayer(std::function<void(const std::string&)> player) { soundPlayer() = std::move(player); }

void NNCardSprite::playSound(const std::string& file) {
    if (!LControl::isEnableClickSound()) return;
    if (soundPlayer()) {
        soundPlayer()(file);
        return;
    }
    std::string full = engine::FileUtils::getInstance()->fullPathForFilename(file);
    engine::Audio::getInstance()->playEffect(full.empty() ? file : full, false);
}

void NNCardSprite::setCard(uint8_t seat, const uint8_t* cards, int dealDelay, int openDelay, uint8_t type) {
    seat_ = seat;
    if (cards) std::memcpy(cards_, cards, sizeof cards_);
    dealDelay_ = dealDelay;
    openDelay_ = openDelay;
    setPosition(PKCardSprite100::getCardPos(seat).handPos);
    cardType_ = type;
    // An area hand of 1 2 3 4 8 with type 0 becomes 15; with a J (sort point 11) for the 8 it
    // stays 0. Both open without a gap, but they name different voice files.
    if (type == 0 && seat != 0) {
        bool ten = false;
        for (uint8_t c : cards_) ten = ten || getSortPoint(c) >= 10;
        if (!ten) cardType_ = 15;
    }
    setState(NNCARD_WAIT);
}

void NNCardSprite::setState(int state) {
    state_ = state;
    stateStart_ = now();
    if (state == NNCARD_OPEN) {
        CardChecker100 checker;
        checker.setCards(cards_, 5);
        // groupCards gives the two value cards first, so reading it backwards puts the three that
        // make ten at 0..2, where visit expects them for its gap. getCard returns this order from
        // now on.
        for (int i = 0; i < 5; ++i) cards_[i] = checker.groupCards(4 - i);
    }
    justOpened_ = state == NNCARD_OPEN ? 1 : 0;
}

void NNCardSprite::drawCard(uint8_t card, const engine::Vec2& at, float scaleX, float scaleY) {
    engine::Sprite* frame = PKCardSprite100::getFaceSpr(card);
    if (!frame) return;
    frame->setPosition(at);
    frame->setScaleX(scaleX);
    frame->setScaleY(scaleY);
    frame->visit();
}

void NNCardSprite::visit() {
    LBaseSprite::visit();
    // Unsigned difference: survives the wrap of the tick.
    int32_t e = static_cast<int32_t>(static_cast<uint32_t>(now()) - static_cast<uint32_t>(stateStart_));
    bool changed = true;
    if (state_ == NNCARD_WAIT && e >= dealDelay_) setState(NNCARD_DEAL);
    else if (state_ == NNCARD_DEAL && e >= openDelay_) setState(NNCARD_TURN);
    else if (state_ == NNCARD_TURN && e >= 800) setState(NNCARD_OPEN);
    else changed = false;
    // setState has just stored the present tick, so the new state is drawn from its own beginning;
    // the surplus of a late frame is not carried over.
    if (changed) e = 0;
    if (!isVisible() || state_ == NNCARD_WAIT) return;
    const engine::Vec2 p = getPosition();
    const float scale = PKCardSprite100::getCardPos(seat_).scale;
    const uint8_t faceDown = makeCard(0, 15);
    auto place = [&p](int k) { return engine::Vec2(p.x + kStep * k, p.y); };

    if (state_ == NNCARD_DEAL) {
        const engine::Vec2 heap = PKCardSprite100::getHeapPos();
        for (int k = 0; k < 5; ++k) {
            if (e <= k * 1000 + 100) continue;
            if (!dealt_[k]) {
                dealt_[k] = 1;
                playSound("sound/card.ogg");
            }
            const int t = e - k * 1000 - 100;
            // Card 2 leaves the heap at 2100 ms, shows its face from 2200 and lands at 2300. The
            // fifth stays face down for the turn.
            const uint8_t card = (t < 100 || k == 4) ? faceDown : cards_[k];
            engine::Vec2 at = place(k);
            if (t <= 200) {
                at = engine::Vec2(heap.x + (at.x - heap.x) * t / 200.f, heap.y + (at.y - heap.y) * t / 200.f);
            }
            drawCard(card, at, scale, scale);
        }
    } else if (state_ == NNCARD_TURN) {
        for (int k = 0; k < 4; ++k) drawCard(cards_[k], place(k), scale, scale);
        const int r = e;
        if (r <= 200) {
            // The width shrinks to nothing by 200 ms and grows back by 400. The face takes over
            // after 160, when under a fifth of the width is left.
            drawCard(r > 160 ? cards_[4] : faceDown, place(4), scale * (200 - r) / 200.f, scale);
        } else if (r <= 400) {
            drawCard(cards_[4], place(4), scale * (r - 200) / 200.f, scale);
        } else {
            drawCard(cards_[4], place(4), scale, scale);
            if (!voicePlayed_) {
                voicePlayed_ = 1;
                char voice[64];
                std::snprintf(voice, sizeof voice, "sound/0/boy/type/niu%d%s", int(cardType_), ".ogg");
                playSound(voice);
            }
        }
    } else if (state_ == NNCARD_OPEN) {
        float x = p.x;
        for (int i = 0; i < 5; ++i) {
            drawCard(cards_[i], engine::Vec2(x, p.y), scale, scale);
            // With a niu the offsets are 0, 23, 46, 79, 102; for types 0 and 15 they are 0, 23,
            // 46, 69, 92.
            x += (i == 2 && cardType_ != 0 && cardType_ != 15) ? kGroupGap : kStep;
        }
    }
}
