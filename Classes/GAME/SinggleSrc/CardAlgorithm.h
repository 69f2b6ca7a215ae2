#pragma once
// The campaign's dealer. The server names a hand type per seat; the dealer makes five cards of
// exactly that type (as the five-seat table's CardParser judges them) from one 52-card deck
// per deal, so no card is dealt twice at the table.
//
// Each builder first plays its random recipe a bounded number of times; when the tries fail it
// searches what is left of the deck for the type's structure, keeping the recipe's shapes where
// the deck allows. Only when no hand of the type is left at all does it deal the highest type
// below (one log line). A card goes back to the deck only when it leaves a hand.
//
// Card table index i = suit * 13 + point - 1 (points 1..13 are 3..K, A, 2). Random numbers come
// from lrand48, which the application seeds at start-up.
#include <cstdint>
#include <vector>

class CardAlgorithm {
public:
    static constexpr int kDeckSize = 52;
    static constexpr int kHandSize = 5;
    // Random tries of a builder before it searches the deck.
    static constexpr int kTries = 32;

    // Created on first use (init), never destroyed.
    static CardAlgorithm* singeton();

    // Tests make their own dealers.
    CardAlgorithm();
    virtual ~CardAlgorithm();

    // Builds the card table and fills the deck.
    virtual bool init();
    // Refills the deck with all 52 cards in table order (before every deal).
    virtual void Reduction();

    // Five cards of hand type 0..14 taken from the deck, shuffled; empty for another type (or a
    // deck of fewer than five cards).
    std::vector<uint8_t> mackCardType(int type);
    // Takes the card at a deck position, or at a random one for -1; 0 (and a log line) when
    // the deck is empty or the position is not in it.
    uint8_t mackOneCard(int index);
    // Puts a card back at the end of the deck; false (and a log line) for a byte that is no
    // card or a card already in the deck.
    bool backOneCard(uint8_t card);
    // Niu value: 10, J, Q, K 10; A 1; 2 2; 3..9 their face; 0 for a byte that is no card.
    static int getCardNumber(uint8_t card);
    // A card of niu value 1..4 with a random suit among those still in the deck; 0 (and a log
    // line) when the deck has none of that value.
    uint8_t randCard(int value);

    // The builders behind mackCardType (unshuffled); each gives five cards of its type, or of
    // the highest type below when the deck holds none. Shapes kept while the deck allows: a
    // bomb is not of 3s, nor of As or 10s (every five small needs an A, every silver a 10);
    // five small holds an A and a 2 and never three As with two 2s (no second five small would
    // be left); silver holds one or two 10s.
    std::vector<uint8_t> wuniu();
    std::vector<uint8_t> niuNumber(int n);  // n 1..10 (10 niu-niu)
    std::vector<uint8_t> yinniu();
    std::vector<uint8_t> jinniu();
    std::vector<uint8_t> wuxiao();
    std::vector<uint8_t> zhadan();
    // Gold niu's repair of four of a kind of point a: the first deck card of point b or c
    // takes the place of the first card of point a, which goes back to the deck. False (hand
    // unchanged) when the deck has no such card.
    bool jinniufuncion(uint8_t* hand, int a, int b, int c);

    // The deck as it stands.
    int getDeckCount() const { return m_deckCount; }
    // The card at a deck position, 0 outside.
    uint8_t getDeckCard(int position) const;
    bool isInDeck(uint8_t card) const;
    // The card table index of a card byte, -1 for a byte that is no card.
    static int cardIndex(uint8_t card);

private:
    // Takes deck position pos (valid).
    uint8_t takeAt(int pos);
    // Takes the card from the deck if it is there.
    bool takeCard(uint8_t card);
    // First deck position whose card passes, -1 when none.
    template <class Pred>
    int findFirst(Pred pred) const;
    void giveBack(const uint8_t* cards, int count);
    // CardParser's best type of five cards.
    static int evaluate(const uint8_t* cards);
    // Five picture cards drawn at random (four of a kind repaired where the deck allows);
    // false when fewer than five are left.
    bool goldHand(uint8_t* hand);
    // The deck searched by structure: a hand of the type (with the recipe's shape when one is
    // left), else of the highest type below; empty only for a deck of fewer than five.
    std::vector<uint8_t> searchHand(int type);

    uint8_t m_cardTable[kDeckSize];
    int m_deck[kDeckSize];
    int m_deckCount = 0;
};
