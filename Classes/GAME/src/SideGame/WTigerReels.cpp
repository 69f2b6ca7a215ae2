// The slot machine's reels: the five cards of the server's hand type, the deck that feeds the
// reels, their motion and the stop of each column on its final card.
#include <algorithm>
#include <cstdlib>

#include "LControl.h"
#include "LImage.h"
#include "Table/CardDef.h"
#include "TigerPKCardSprite.h"
#include "TimeManager.h"
#include "WTiger.h"
#include "engine/Renderer.h"

namespace {

// Gives 0 to count - 1. A count of zero or less gives 0 too, so the modulo never divides by zero,
// but callers must still test for an empty list before using the result as an index.
int rnd(int count) { return count > 0 ? static_cast<int>(lrand48() % count) : 0; }

// The tick in milliseconds: moveReels divides by 1000 to turn a speed per second into a distance.
int now() { return TimeManager::singleton()->RunTick(); }

// A column comes to rest when its counter reaches base + step x column - 1.
constexpr int kBase = 10;
constexpr int kStep = 5;
constexpr float kSlowdown = 180;

// The counter at which a column may stop: 9, 14, 19, 24 and 29 for columns 0 to 4, which makes
// them stop left to right.
int lastCount(int column) { return kBase + kStep * column - 1; }

}  // namespace

// Draws a point and takes it out of the pool, so draws differ until createFinalCard refills it. An
// empty pool falls back to a plain random point, which may repeat.
int WTiger::getCardPointNonrepeate() {
    if (m_pointPool.empty()) return rnd(13);
    int i = rnd(static_cast<int>(m_pointPool.size()));
    int p = m_pointPool[i];
    m_pointPool.erase(m_pointPool.begin() + i);
    return p;
}

int WTiger::getCardColorNonrepeate() {
    if (m_suitPool.empty()) return rnd(4);
    int i = rnd(static_cast<int>(m_suitPool.size()));
    int s = m_suitPool[i];
    m_suitPool.erase(m_suitPool.begin() + i);
    return s;
}

// With sameSuit all five cards get one suit and from is ignored. Otherwise suits from index from
// on are drawn, and those before it must already be set, because the last card is compared with
// them.
void WTiger::setFinalCardColor(bool sameSuit, int from) {
    if (sameSuit) {
        int s = rnd(4);
        for (int& suit : m_finalSuits) suit = s;
        return;
    }
    for (int k = from; k < 5; ++k) {
        m_finalSuits[k] = rnd(4);
        if (k == 4) {
            // Only four equal suits before it can make a flush, so the last suit is redrawn just
            // in that case; after 2, 2, 2, 2 it is drawn until it is not 2.
            const bool same = m_finalSuits[0] == m_finalSuits[1] && m_finalSuits[1] == m_finalSuits[2] &&
                              m_finalSuits[2] == m_finalSuits[3];
            while (same && m_finalSuits[4] == m_finalSuits[3]) m_finalSuits[4] = rnd(4);
        }
    }
}

// Builds five cards that make exactly the given type, from 1 (a pair) to 9 (the royal flush);
// other values give a hand with no combination. Points run 0 to 12, with 0 the ace, which can
// stand low or high. Each try starts with full pools, and m_finalLeft is filled afresh for
// createCard to deal from.
void WTiger::createFinalCard(int type) {
    int* pt = m_finalPoints;
    int* su = m_finalSuits;
    for (;;) {
        m_pointPool.clear();
        for (int p = 0; p < 13; ++p) m_pointPool.push_back(p);
        m_suitPool = {0, 1, 2, 3};
        switch (type) {
        case 1: {
            int p = getCardPointNonrepeate();
            for (int k = 0; k < 5; ++k) {
                pt[k] = k < 2 ? p : getCardPointNonrepeate();
                if (k < 2) su[k] = getCardColorNonrepeate();
            }
            setFinalCardColor(false, 2);
            break;
        }
        case 2: {
            int p = getCardPointNonrepeate();
            int q = getCardPointNonrepeate();
            for (int k = 0; k < 5; ++k) {
                pt[k] = k < 2 ? p : k < 4 ? q : getCardPointNonrepeate();
                // The second pair may reuse the suits of the first, so the suit pool starts again;
                // within a pair the suits still differ.
                if (k == 2) m_suitPool = {0, 1, 2, 3};
                if (k < 4) su[k] = getCardColorNonrepeate();
            }
            setFinalCardColor(false, 4);
            break;
        }
        case 3: {
            int p = getCardPointNonrepeate();
            for (int k = 0; k < 5; ++k) {
                pt[k] = k < 3 ? p : getCardPointNonrepeate();
                if (k < 3) su[k] = getCardColorNonrepeate();
            }
            setFinalCardColor(false, 3);
            break;
        }
        case 4: {
            // The start goes up to 9, where the modulo closes the run with the ace: 9, 10, 11, 12,
            // 0.
            int s = rnd(10);
            for (int k = 0; k < 5; ++k) pt[k] = (s + k) % 13;
            setFinalCardColor(false, 0);
            break;
        }
        case 5:
            for (int k = 0; k < 5; ++k) pt[k] = getCardPointNonrepeate();
            setFinalCardColor(true, 0);
            break;
        case 6: {
            int p = getCardPointNonrepeate();
            int q = getCardPointNonrepeate();
            for (int k = 0; k < 5; ++k) {
                pt[k] = k < 2 ? p : q;
                // Two suits are gone after the pair, and the three cards of q need three different
                // ones, so the pool is refilled.
                if (k == 2) m_suitPool = {0, 1, 2, 3};
                su[k] = getCardColorNonrepeate();
            }
            break;
        }
        case 7: {
            int p = getCardPointNonrepeate();
            for (int k = 0; k < 5; ++k) {
                pt[k] = k < 4 ? p : getCardPointNonrepeate();
                if (k < 4) su[k] = getCardColorNonrepeate();
            }
            setFinalCardColor(false, 4);
            break;
        }
        case 8: {
            // The start ends at 8, giving 8 to 12 at most; the run from 9 up to the ace is type 9.
            int s = rnd(9);
            for (int k = 0; k < 5; ++k) pt[k] = s + k;
            setFinalCardColor(true, 0);
            break;
        }
        case 9: {
            const int royal[5] = {0, 9, 10, 11, 12};
            for (int k = 0; k < 5; ++k) pt[k] = royal[k];
            setFinalCardColor(true, 0);
            break;
        }
        default:
            for (int k = 0; k < 5; ++k) pt[k] = getCardPointNonrepeate();
            setFinalCardColor(false, 0);
            break;
        }
        // Five different points may form a run by chance, which would turn these types into a
        // straight or a straight flush. As the points are distinct, a span of 4 proves a run, as
        // in 2, 3, 4, 5, 6; the ace-high run is tested apart. Such a hand is drawn again.
        if (type == 0 || type == 5 || type < 0 || type > 9) {
            int sorted[5];
            std::copy(pt, pt + 5, sorted);
            std::sort(sorted, sorted + 5);
            const bool royal = sorted[0] == 0 && sorted[1] == 9 && sorted[2] == 10 && sorted[3] == 11 && sorted[4] == 12;
            if (sorted[4] == sorted[0] + 4 || royal) continue;
        }
        break;
    }
    m_finalLeft.clear();
    for (int k = 0; k < 5; ++k) {
        m_finalCards[k] = makeCard(static_cast<uint8_t>(pt[k]), static_cast<CARDCOLOR>(su[k]));
        m_finalLeft.push_back(m_finalCards[k]);
    }
}

// Leaves 47 cards. The final cards must be set first, or they could also turn up as fillers. Cards
// still showing on the reels are not left out.
void WTiger::refillDeck() {
    m_deck.clear();
    for (int s = 0; s < 4; ++s)
        for (int p = 0; p < 13; ++p) {
            uint8_t card = makeCard(static_cast<uint8_t>(p), static_cast<CARDCOLOR>(s));
            if (std::find(m_finalCards, m_finalCards + 5, card) == m_finalCards + 5) m_deck.push_back(card);
        }
}

// Draws without putting back and refills when the deck runs out, which happens within a spin: with
// counters starting at 0, the five columns take 90 filler cards.
uint8_t WTiger::getRandCard() {
    if (m_deck.empty()) refillDeck();
    if (m_deck.empty()) return 0;
    int i = rnd(static_cast<int>(m_deck.size()));
    uint8_t card = m_deck[i];
    m_deck.erase(m_deck.begin() + i);
    return card;
}

void WTiger::layoutReels() {
    createFinalCard(0);
    // The new final cards make the old deck stale; emptying it forces a refill that leaves them
    // out.
    m_deck.clear();
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            // A reference into m_reel, so an image is created once and reused by later calls.
            LImage*& image = m_reel[c][r];
            if (!image) image = LImage::create();
            if (!image) continue;
            uint8_t card = getRandCard();
            m_reelCard[c][r] = card;
            image->setSprite(TigerPKCardSprite::getFaceSpr2(card));
            image->setScale(1.15f);
            image->setPosition(m_ccpCardStart + engine::Vec2(c * m_fHorz, r * m_fVert));
        }
        m_reelCounter[c] = 0;
        m_reelArrived[c] = false;
        m_reelBottom[c] = m_reel[c][0];
    }
}

// Moves an image that left at the bottom to the top of its column with a new card, and makes other
// the new bottom. The counter counts these moves and drives both the slowing and the stop.
void WTiger::createCard(LImage* image, LImage* top, LImage* other, int column) {
    if (!image || !top) return;
    uint8_t card;
    // Two moves before the stop the column takes one of the final cards, at random and each only
    // once. Column 0 gets it at counter 7; one more move brings the counter to 9, and the column
    // rests with that card in the middle row.
    if (m_reelCounter[column] == kBase + kStep * column - 3 && !m_finalLeft.empty()) {
        int i = rnd(static_cast<int>(m_finalLeft.size()));
        card = m_finalLeft[i];
        m_finalLeft.erase(m_finalLeft.begin() + i);
    } else {
        card = getRandCard();
    }
    for (int r = 0; r < kRows; ++r)
        if (m_reel[column][r] == image) m_reelCard[column][r] = card;
    image->setSprite(TigerPKCardSprite::getFaceSpr2(card));
    // Placed relative to the top image, not at a fixed height, so the spacing stays even however
    // far the last step went.
    image->setPosition(engine::Vec2(image->getPosition().x, top->getPosition().y + m_fVert));
    m_reelBottom[column] = other;
    ++m_reelCounter[column];
}

void WTiger::moveReels() {
    const int t0 = now();
    int dt = t0 - m_nReelTick;
    // A long gap since the last call, such as before a spin's first frame, counts as one
    // millisecond, so the reels don't jump.
    if (dt > 800) dt = 1;
    m_nReelTick = t0;
    // The card count after which column 0 slows, chosen so that the speed is still above zero at
    // the last count. At speed 900 it is 5: counter 6 runs at 720, counter 9 at 180. Each further
    // column slows 5 cards later.
    const int t = static_cast<int>(10 - m_fSpeed / kSlowdown);
    for (int c = 0; c < kColumns; ++c) {
        LImage* bottom = m_reelBottom[c];
        if (!bottom) continue;
        if (m_reelArrived[c] || m_fSpeed <= 0) {
            // The column stands; the last one ends the round.
            if (c == kColumns - 1) {
                // Reached on the call after the last column arrived, or at once when the speed is
                // zero or less.
                gameover();
                return;
            }
            continue;
        }
        const int h = m_reelCounter[c] - kStep * c - t;
        const float v = h > 0 ? m_fSpeed - kSlowdown * h : m_fSpeed;
        float m = v > 0 ? v * dt / 1000 : 0;
        // A frame without time moves nothing and ends nothing.
        if (m == 0) continue;
        if (m_reelCounter[c] == lastCount(c)) {
            const float gap = bottom->getPosition().y - m_ccpCardStart.y;
            // The step is cut to the remaining gap so the bottom card doesn't pass the start
            // height. A step equal to the gap arrives on the next moving frame.
            if (m > gap) {
                m = gap;
                m_reelArrived[c] = true;
            }
        }
        for (int r = 0; r < kRows; ++r) {
            LImage* image = m_reel[c][r];
            image->setPosition(image->getPosition() - engine::Vec2(0, m));
        }
        if (m_reelArrived[c]) {
            // Exactly at the start height, whatever the rounding.
            const float off = bottom->getPosition().y - m_ccpCardStart.y;
            for (int r = 0; r < kRows; ++r) {
                LImage* image = m_reel[c][r];
                image->setPosition(image->getPosition() - engine::Vec2(0, off));
            }
            // Skips the recycling below, so the counter and the cards of a column at rest stay as
            // they are.
            continue;
        }
        for (int r = 0; r < kRows; ++r) {
            LImage* image = m_reel[c][r];
            // An image is recycled once it is a full card interval below the lower edge of the
            // roll area.
            if (image->getPosition().y <= m_ccpRoll.y - m_fVert)
                createCard(image, m_reel[c][(r + 2) % kRows], m_reel[c][(r + 1) % kRows], c);
        }
    }
}

// Draws the reels clipped to the roll area, then moves them, so a move shows on the next frame.
// Motion hangs on drawing: with no current renderer nothing advances here.
void WTiger::drawReels() {
    engine::Renderer* renderer = engine::Renderer::current();
    if (!renderer) return;
    const engine::Vec2 origin = convertToWorldSpace(m_ccpRoll);
    LControl::setViewPort(origin, m_sizeRoll);
    // The images are visited directly, so the window's own transform has to be pushed for their
    // positions to count from the window.
    renderer->pushTransform(getNodeToParentTransform());
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            LImage* image = m_reel[c][r];
            if (!image) continue;
            // The frame may be shown by another image too: lay it out again for this one.
            image->setPosition(image->getPosition());
            image->setColor(image->getColor());
            image->setScale(image->getScaleX());
            image->visit();
        }
    renderer->popTransform();
    if (m_bReelsRunning) moveReels();
    LControl::setViewPort(engine::Vec2(0, 0), engine::Size(0, 0));
}
