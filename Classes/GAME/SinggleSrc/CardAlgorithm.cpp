/*
 * Deals five-card hands of a requested type from a shrinking deck of card table indices.
 * mackCardType picks a builder; the builder takes cards out by a random recipe, has evaluate judge
 * the hand and gives the cards back before the next try. When the tries run out, searchHand counts
 * what the deck still holds, walks the point combinations it can supply and deals one of them.
 * Cards leave the deck through takeAt and return through backOneCard, which refuses duplicates.
 * init must run before the first deal, and Reduction refills the deck between deals.
 */
#include "CardAlgorithm.h"

#include <cstdlib>
#include <cstring>

#include "Table/CardDef.h"
#include "Table/CardParser.h"
#include "engine/Log.h"

namespace {

constexpr int kPoints = 13;
// Hand types run from 0 to 14, so the arrays indexed by type need 15 entries.
constexpr int kTypes = 15;
// Card points of the table: 8 is the 10, 9 to 11 J Q K, 1 the 3, 12 the A, 13 the 2.
constexpr int kTen = 8;
constexpr int kThree = 1;
constexpr int kAce = 12;
constexpr int kTwo = 13;

// lrand48 yields no negative numbers, so the remainder in rndBelow stays within 0 to n - 1.
long rnd() { return lrand48(); }

// r mod n for n > 0.
int rndBelow(int n) { return static_cast<int>(rnd() % n); }

bool isPicture(uint8_t card) {
    int p = getCardPoint(card);
    return p >= 9 && p <= 11;
}

// Three As with two 2s leave no second five small in the deck.
bool spoilsFiveSmall(int aces, int twos) { return aces == 3 && twos == 2; }

// Points a bomb keeps away from: the 3s, and the cards later seats of the deal may need (every
// five small holds an A, every silver a 10).
bool avoidedBomb(int point) { return point == kThree || point == kAce || point == kTen; }

// The recipe's shape of a type, judged on point counts: a bomb not of an avoided point, five
// small with an A and a 2 (and not spoiling the next), silver with one or two 10s. Other types
// have none.
bool hasShape(int type, const int* counts) {
    // The shape ranks hands but rules none out: leaf files a shapeless hand under kind 1, and
    // searchHand takes it when kind 0 of the same type is empty.
    switch (type) {
    case 14:
        return counts[kThree] < 4 && counts[kAce] < 4 && counts[kTen] < 4;
    case 13:
        return counts[kAce] >= 1 && counts[kTwo] >= 1 && counts[kTwo] < 4 && !spoilsFiveSmall(counts[kAce], counts[kTwo]);
    case 11:
        return counts[kTen] >= 1 && counts[kTen] <= 2;
    default:
        return true;
    }
}

// Point multisets of five cards that the deck can supply, each judged by CardParser; per type
// one pick drawn uniformly among the matches, with and without the type's shape.
struct Search {
    // Indexed by card point; slot 0 stays unused because points start at 1.
    int avail[kPoints + 1] = {};
    int counts[kPoints + 1] = {};
    // Second index: 0 for hands with the type's shape, 1 for hands without it.
    int matches[kTypes][2] = {};
    uint8_t pick[kTypes][2][CardAlgorithm::kHandSize] = {};

    // Turns the current counts into five card bytes and files them under the type CardParser
    // gives. Every card gets suit 0, so two cards of a point are the same byte here; only the
    // points are used later, and searchHand chooses real suits.
    void leaf() {
        uint8_t hand[CardAlgorithm::kHandSize];
        int n = 0;
        for (int p = 1; p <= kPoints; ++p)
            for (int k = 0; k < counts[p]; ++k) hand[n++] = makeCard(static_cast<uint8_t>(p), 0);
        CardParser parser;
        parser.setCards(hand, CardAlgorithm::kHandSize);
        int type = parser.CheckNNCount();
        // The type indexes matches and pick, so a value outside 0 to 14 must not get through.
        if (type < 0 || type >= kTypes) return;
        keep(type, hasShape(type, counts) ? 0 : 1, hand);
    }
    void keep(int type, int kind, const uint8_t* hand) {
        // Reservoir sampling: match number n replaces the pick with chance 1/n, which leaves every
        // match equally likely without storing them. With three matches, the first survives with
        // 1/2 * 2/3 = 1/3.
        int seen = ++matches[type][kind];
        if (seen == 1 || rndBelow(seen) == 0) std::memcpy(pick[type][kind], hand, CardAlgorithm::kHandSize);
    }
    // Chooses how many cards of this point the hand gets, then recurses to the next point with the
    // rest. Points not yet reached have a count of 0, which leaf relies on when the hand is full
    // early. A full deck gives 6175 combinations, so the whole walk stays cheap.
    void walk(int point, int left) {
        // Tested before the end of the points, since a hand may be completed by the last point,
        // 13.
        if (left == 0) {
            leaf();
            return;
        }
        if (point > kPoints) return;
        int most = avail[point] < left ? avail[point] : left;
        for (int k = most; k >= 0; --k) {
            counts[point] = k;
            walk(point + 1, left - k);
        }
        counts[point] = 0;
    }
};

}  // namespace

// The static initialiser runs the lambda once, so later calls return the same dealer with its deck
// as the last deal left it.
CardAlgorithm* CardAlgorithm::singeton() {
    static CardAlgorithm* dealer = [] {
        CardAlgorithm* d = new CardAlgorithm();
        d->init();
        return d;
    }();
    return dealer;
}

// The deck count starts at 0, so a new dealer has nothing to deal until init has run.
CardAlgorithm::CardAlgorithm() {
    std::memset(m_cardTable, 0, sizeof m_cardTable);
    std::memset(m_deck, 0, sizeof m_deck);
}

CardAlgorithm::~CardAlgorithm() = default;

// Fills the table by the formula that cardIndex inverts: suit 1, point 1 goes to index 13. The two
// must change together.
bool CardAlgorithm::init() {
    for (int suit = 0; suit < 4; ++suit)
        for (int point = 1; point <= kPoints; ++point)
            m_cardTable[suit * kPoints + point - 1] = makeCard(static_cast<uint8_t>(point), static_cast<CARDCOLOR>(suit));
    Reduction();
    return true;
}

// Hands already dealt are not tracked, so their cards are in the deck again afterwards; handing
// one back then is refused as a duplicate.
void CardAlgorithm::Reduction() {
    for (int i = 0; i < kDeckSize; ++i) m_deck[i] = i;
    m_deckCount = kDeckSize;
}

int CardAlgorithm::cardIndex(uint8_t card) {
    int point = getCardPoint(card), suit = getCardColor(card);
    if (point < 1 || point > kPoints || suit > 3) return -1;
    return suit * kPoints + point - 1;
}

int CardAlgorithm::getCardNumber(uint8_t card) {
    if (cardIndex(card) < 0) return 0;
    int point = getCardPoint(card);
    if (point >= 8 && point <= 11) return 10;
    if (point == kAce) return 1;
    if (point == kTwo) return 2;
    // Points 1 to 7 are the 3 to the 9, hence the offset of 2: point 5 is a 7.
    return point + 2;
}

uint8_t CardAlgorithm::getDeckCard(int position) const {
    if (position < 0 || position >= m_deckCount) return 0;
    return m_cardTable[m_deck[position]];
}

bool CardAlgorithm::isInDeck(uint8_t card) const {
    int index = cardIndex(card);
    if (index < 0) return false;
    for (int i = 0; i < m_deckCount; ++i)
        if (m_deck[i] == index) return true;
    return false;
}

// Closes the gap and keeps the order of the rest. Every later position moves down by one, so
// positions found before a take are stale after it and have to be looked up again.
uint8_t CardAlgorithm::takeAt(int pos) {
    uint8_t card = m_cardTable[m_deck[pos]];
    std::memmove(m_deck + pos, m_deck + pos + 1, sizeof(int) * static_cast<size_t>(m_deckCount - pos - 1));
    --m_deckCount;
    return card;
}

// A byte that is no card has index -1, which equals no deck entry, so the result is false.
bool CardAlgorithm::takeCard(uint8_t card) {
    int index = cardIndex(card);
    for (int i = 0; i < m_deckCount; ++i)
        if (m_deck[i] == index) {
            takeAt(i);
            return true;
        }
    return false;
}

// Scans from the front, so the choice among matching cards follows deck order and is not random.
// After Reduction that means the lowest suit first; returned cards sit at the end and are found
// last.
template <class Pred>
int CardAlgorithm::findFirst(Pred pred) const {
    for (int i = 0; i < m_deckCount; ++i)
        if (pred(m_cardTable[m_deck[i]])) return i;
    return -1;
}

uint8_t CardAlgorithm::mackOneCard(int index) {
    // Tested before the random choice, because rndBelow needs a count above 0.
    if (m_deckCount == 0) {
        engine::log("CardAlgorithm::mackOneCard: the deck is empty");
        return 0;
    }
    if (index == -1) index = rndBelow(m_deckCount);
    if (index < 0 || index >= m_deckCount) {
        engine::log("CardAlgorithm::mackOneCard: no position %d in a deck of %d", index, m_deckCount);
        return 0;
    }
    return takeAt(index);
}

bool CardAlgorithm::backOneCard(uint8_t card) {
    int index = cardIndex(card);
    if (index < 0) {
        engine::log("CardAlgorithm::backOneCard: 0x%02X is no card", card);
        return false;
    }
    // Keeps each index in the deck at most once. The count therefore cannot pass 52 and the append
    // below stays inside the array.
    if (isInDeck(card)) {
        engine::log("CardAlgorithm::backOneCard: 0x%02X is already in the deck", card);
        return false;
    }
    m_deck[m_deckCount++] = index;
    return true;
}

// Zero entries are skipped, so a hand that is only partly filled can be passed whole.
void CardAlgorithm::giveBack(const uint8_t* cards, int count) {
    for (int i = 0; i < count; ++i)
        if (cards[i]) backOneCard(cards[i]);
}

// The -1 equals no type, so a builder comparing the result with its own type rejects such a hand
// and gives its cards back.
int CardAlgorithm::evaluate(const uint8_t* cards) {
    // A draw from an empty deck leaves a 0, which is no card of any type.
    for (int i = 0; i < kHandSize; ++i)
        if (cardIndex(cards[i]) < 0) return -1;
    CardParser parser;
    parser.setCards(cards, kHandSize);
    return parser.CheckNNCount();
}

uint8_t CardAlgorithm::randCard(int value) {
    if (value < 1 || value > 4) {
        engine::log("CardAlgorithm::randCard: value %d is not small", value);
        return 0;
    }
    // Values 1 and 2 are the A and the 2 at points 12 and 13; values 3 and 4 are points 1 and 2.
    int point = value <= 2 ? value + 11 : value - 2;
    uint8_t card = makeCard(static_cast<uint8_t>(point), static_cast<CARDCOLOR>(rndBelow(4)));
    if (takeCard(card)) return card;
    // That suit is gone: one of the suits still there, at random.
    int positions[4];
    // A point has four suits and the deck holds no duplicates, so four places are enough.
    int n = 0;
    for (int i = 0; i < m_deckCount && n < 4; ++i)
        if (getCardPoint(m_cardTable[m_deck[i]]) == point) positions[n++] = i;
    if (n == 0) {
        engine::log("CardAlgorithm::randCard: no card of value %d left", value);
        return 0;
    }
    return takeAt(positions[rndBelow(n)]);
}

// An unknown type, or a builder that found nothing, leaves the hand empty and the shuffle below
// does nothing.
std::vector<uint8_t> CardAlgorithm::mackCardType(int type) {
    std::vector<uint8_t> hand;
    switch (type) {
    case 0: hand = wuniu(); break;
    case 11: hand = yinniu(); break;
    case 12: hand = jinniu(); break;
    case 13: hand = wuxiao(); break;
    case 14: hand = zhadan(); break;
    default:
        if (type >= 1 && type <= 10) {
            hand = niuNumber(type);
        } else {
            engine::log("CardAlgorithm::mackCardType: no hand type %d", type);
        }
        break;
    }
    const int size = static_cast<int>(hand.size());
    for (int i = 0; i < size; ++i) {
        // Fisher-Yates: each place takes a random card from those not yet placed. Without it the
        // order would show the recipe, such as a bomb's four equal cards in front.
        int j = i + rndBelow(size - i);
        uint8_t t = hand[i];
        hand[i] = hand[j];
        hand[j] = t;
    }
    return hand;
}

// Builds three cards that sum to a multiple of ten, then two whose sum ends in the wanted digit.
// Failed tries put their cards back, so the deck has the same cards, in another order, for the
// next try and for searchHand.
std::vector<uint8_t> CardAlgorithm::niuNumber(int n) {
    if (n < 1 || n > 10) {
        engine::log("CardAlgorithm::niuNumber: no niu %d", n);
        return {};
    }
    const int rest = n % 10;
    engine::log("牛几？%d", rest);
    for (int t = 0; t < kTries && m_deckCount >= kHandSize; ++t) {
        uint8_t h[kHandSize] = {};
        h[0] = mackOneCard(-1);
        h[1] = mackOneCard(-1);
        // From 1 to 10: a 7 and a 6 make 13 and need a 7, while two tens make 20 and need another
        // ten.
        const int need = 10 - (getCardNumber(h[0]) + getCardNumber(h[1])) % 10;
        int pos = findFirst([need](uint8_t c) { return getCardNumber(c) == need; });
        if (pos < 0) {
            giveBack(h, 2);
            engine::log("执行了递归----");
            continue;
        }
        h[2] = takeAt(pos);
        h[3] = mackOneCard(-1);
        const int v4 = getCardNumber(h[3]);
        // The last digit decides: for niu 7 with a 9 in hand, an 8 fits, as 17 ends in 7. For n =
        // 10 the rest is 0, so the pair must sum to a multiple of ten.
        pos = findFirst([v4, rest](uint8_t c) { return (getCardNumber(c) + v4) % 10 == rest; });
        if (pos < 0) {
            giveBack(h, 4);
            engine::log("执行了递归----");
            continue;
        }
        h[4] = takeAt(pos);
        // Five tens would be silver or gold; four of a point a bomb.
        if (evaluate(h) == n) return std::vector<uint8_t>(h, h + kHandSize);
        giveBack(h, kHandSize);
        engine::log("执行了递归----");
    }
    return searchHand(n);
}

// Grows a hand in which no three cards sum to a multiple of ten. Each new card is tested against
// every pair already held, which is enough because the held cards passed the same test.
std::vector<uint8_t> CardAlgorithm::wuniu() {
    for (int t = 0; t < kTries && m_deckCount >= kHandSize; ++t) {
        uint8_t h[kHandSize] = {};
        // At most 21 set aside by the limit below, one more for a replacement of equal value.
        uint8_t aside[24];
        int held = 0, setAside = 0;
        h[held++] = mackOneCard(-1);
        h[held++] = mackOneCard(-1);
        bool restart = false;
        while (held < kHandSize && !restart) {
            uint8_t candidate = mackOneCard(-1);
            for (;;) {
                const int vc = getCardNumber(candidate);
                bool hit = false;
                for (int i = 0; i < held && !hit; ++i)
                    for (int j = i + 1; j < held && !hit; ++j)
                        hit = (getCardNumber(h[i]) + getCardNumber(h[j]) + vc) % 10 == 0;
                if (!hit) break;
                // A refused card stays out of the deck until the try ends, so it cannot be drawn
                // again.
                aside[setAside++] = candidate;
                // Up to two draws follow, so at least three cards must be left. The refused card
                // is already in aside, so a restart returns it with the others.
                if (setAside > 20 || m_deckCount <= 2) {
                    engine::log("you are so so---------- so so so lucky !!!");
                    restart = true;
                    break;
                }
                uint8_t replacement = mackOneCard(-1);
                // The same value would hit again, so this card is put aside untested. The one
                // drawn instead goes round the loop and is tested.
                if (getCardNumber(replacement) == vc) {
                    aside[setAside++] = replacement;
                    replacement = mackOneCard(-1);
                    engine::log("you are so lucky !!!");
                }
                candidate = replacement;
            }
            if (!restart) h[held++] = candidate;
        }
        // Returned whether or not the hand succeeds, since these cards belong to no hand.
        giveBack(aside, setAside);
        if (restart) {
            giveBack(h, held);
            continue;
        }
        engine::log("wuniu: %d  %d %d %d %d ", getCardNumber(h[0]), getCardNumber(h[1]), getCardNumber(h[2]),
                    getCardNumber(h[3]), getCardNumber(h[4]));
        // Five small or a bomb pass the pair test too.
        if (evaluate(h) == 0) return std::vector<uint8_t>(h, h + kHandSize);
        giveBack(h, kHandSize);
    }
    return searchHand(0);
}

bool CardAlgorithm::jinniufuncion(uint8_t* hand, int a, int b, int c) {
    // Looked up before anything moves, and the take waits until a card of point a is found. Both
    // false results thus leave hand and deck as they were.
    int pos = findFirst([b, c](uint8_t card) { return getCardPoint(card) == b || getCardPoint(card) == c; });
    if (pos < 0) return false;
    for (int i = 0; i < kHandSize; ++i) {
        if (getCardPoint(hand[i]) != a) continue;
        uint8_t replacement = takeAt(pos);
        backOneCard(hand[i]);
        hand[i] = replacement;
        return true;
    }
    return false;
}

// Draws from a copied list of the pictures left. True means five pictures were taken, even if the
// repair found no replacement; the callers judge the hand with evaluate.
bool CardAlgorithm::goldHand(uint8_t* hand) {
    uint8_t pictures[12];
    int n = 0;
    for (int i = 0; i < m_deckCount && n < 12; ++i)
        if (isPicture(m_cardTable[m_deck[i]])) pictures[n++] = m_cardTable[m_deck[i]];
    if (n < kHandSize) {
        engine::log("金牛太多了，没花牌了");
        return false;
    }
    for (int k = 0; k < kHandSize; ++k) {
        int r = rndBelow(n);
        hand[k] = pictures[r];
        // Taken by card and not by position, because every take shifts the deck.
        takeCard(pictures[r]);
        // The last entry fills the hole, so no picture is drawn twice.
        pictures[r] = pictures[--n];
    }
    int count[12] = {};
    for (int k = 0; k < kHandSize; ++k) ++count[getCardPoint(hand[k])];
    // Five cards hold at most one four of a kind, so one repair is enough: J J J J Q becomes three
    // Js, the Q and another Q or K.
    if (count[9] == 4) jinniufuncion(hand, 9, 10, 11);
    else if (count[10] == 4) jinniufuncion(hand, 10, 9, 11);
    else if (count[11] == 4) jinniufuncion(hand, 11, 9, 10);
    return true;
}

std::vector<uint8_t> CardAlgorithm::jinniu() {
    for (int t = 0; t < kTries; ++t) {
        uint8_t h[kHandSize] = {};
        // A failed draw takes nothing, so another try would meet the same shortage.
        if (!goldHand(h)) break;
        if (evaluate(h) == 12) return std::vector<uint8_t>(h, h + kHandSize);
        giveBack(h, kHandSize);
    }
    return searchHand(12);
}

std::vector<uint8_t> CardAlgorithm::yinniu() {
    for (int t = 0; t < kTries; ++t) {
        uint8_t h[kHandSize] = {};
        if (!goldHand(h)) break;
        // One or two of the pictures give way to 10s, starting with the first card. If the deck
        // has a single 10 left, one exchange is accepted.
        const int tens = 1 + rndBelow(2);
        int changed = 0;
        for (int i = 0; i < tens; ++i) {
            int pos = findFirst([](uint8_t c) { return getCardPoint(c) == kTen; });
            if (pos < 0) break;
            uint8_t ten = takeAt(pos);
            backOneCard(h[i]);
            h[i] = ten;
            ++changed;
        }
        if (changed > 0 && evaluate(h) == 11) return std::vector<uint8_t>(h, h + kHandSize);
        giveBack(h, kHandSize);
    }
    return searchHand(11);
}

// Draws five niu values that sum to at most 10, then a card for each value.
std::vector<uint8_t> CardAlgorithm::wuxiao() {
    for (int t = 0; t < kTries; ++t) {
        int v[kHandSize];
        v[0] = 1;
        v[1] = 2;
        v[2] = 2 + rndBelow(3);
        int s = v[0] + v[1] + v[2];
        // The third value is 2 to 4, so s is 5 to 7 and this draw leaves a sum of at most 9, room
        // for a last 1. For 1, 2, 2 the fourth is 1 to 4; if it is 3, the last is 1 or 2.
        v[3] = 1 + rndBelow(9 - s);
        s += v[3];
        v[4] = 1 + rndBelow(10 - s);
        int ones = 0, twos = 0;
        for (int x : v) {
            ones += x == 1;
            twos += x == 2;
        }
        // 1, 2, 2, 2, 2 is the one four of a kind these ranges allow, and it would be a bomb.
        if (twos >= 4) {
            engine::log("so lucky four 2-------");
            continue;
        }
        if (spoilsFiveSmall(ones, twos)) continue;
        uint8_t h[kHandSize] = {};
        int held = 0;
        while (held < kHandSize) {
            uint8_t card = randCard(v[held]);
            // A value may have run out in the deck; the cards held so far go back below.
            if (!card) break;
            h[held++] = card;
        }
        if (held == kHandSize && evaluate(h) == 13) return std::vector<uint8_t>(h, h + kHandSize);
        giveBack(h, held);
    }
    return searchHand(13);
}

// A random first card sets the point, and the other three must still be in the deck. Drawing an
// avoided point uses up a try.
std::vector<uint8_t> CardAlgorithm::zhadan() {
    for (int t = 0; t < kTries && m_deckCount >= kHandSize; ++t) {
        uint8_t h[kHandSize] = {};
        h[0] = mackOneCard(-1);
        const int point = getCardPoint(h[0]);
        if (avoidedBomb(point)) {
            backOneCard(h[0]);
            continue;
        }
        int held = 1;
        while (held < 4) {
            int pos = findFirst([point](uint8_t c) { return getCardPoint(c) == point; });
            if (pos < 0) break;
            h[held++] = takeAt(pos);
        }
        if (held == 4) {
            // The four suits of the point are already out, so this card has another point; the
            // loop condition guarantees that it exists.
            h[held++] = mackOneCard(-1);
            if (evaluate(h) == 14) return std::vector<uint8_t>(h, h + kHandSize);
        }
        giveBack(h, held);
    }
    return searchHand(14);
}

// Judges every point combination the deck can supply instead of guessing, so a hand of the type is
// found if one is left.
std::vector<uint8_t> CardAlgorithm::searchHand(int type) {
    if (m_deckCount < kHandSize) {
        engine::log("CardAlgorithm: %d cards left, no hand of type %d", m_deckCount, type);
        return {};
    }
    Search search;
    for (int i = 0; i < m_deckCount; ++i) ++search.avail[getCardPoint(m_cardTable[m_deck[i]])];
    search.walk(1, kHandSize);

    // The type asked for, else the highest below, else (a deck that cannot go that low) the
    // lowest above.
    int made = -1, kind = 0;
    // With shape comes before without, and both come before a lower type. For type 13 the order is
    // 13 with shape, 13 without, 12 with shape, and so on down to 0.
    for (int t = type; t >= 0 && made < 0; --t)
        for (int k = 0; k < 2 && made < 0; ++k)
            if (search.matches[t][k]) made = t, kind = k;
    for (int t = type + 1; t < kTypes && made < 0; ++t)
        for (int k = 0; k < 2 && made < 0; ++k)
            if (search.matches[t][k]) made = t, kind = k;
    if (made < 0) return {};
    if (made != type) engine::log("CardAlgorithm: no hand of type %d left, dealt type %d", type, made);

    // The points chosen; the suits at random among those left.
    std::vector<uint8_t> hand;
    hand.reserve(kHandSize);
    // Positions are collected afresh for each card, as takeAt shifts the deck. The pick never asks
    // for more cards of a point than avail counted, so n is at least 1.
    for (int k = 0; k < kHandSize; ++k) {
        const int point = getCardPoint(search.pick[made][kind][k]);
        int positions[4];
        int n = 0;
        for (int i = 0; i < m_deckCount && n < 4; ++i)
            if (getCardPoint(m_cardTable[m_deck[i]]) == point) positions[n++] = i;
        hand.push_back(takeAt(positions[rndBelow(n)]));
    }
    return hand;
}
