// The server's hand rules and the client's CardParser are written apart on purpose, so a fault
// in one cannot hide behind the other. Here they meet on every five-card hand of the deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "HandRules.h"
#include "Table/CardParser.h"
#include "engine/Log.h"

using bullserver::Hand;

namespace {

std::string describe(const Hand& h) {
    char text[32];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X", h[0], h[1], h[2], h[3], h[4]);
    return text;
}

// NnCount's 15 is a display form of "no niu".
int asServerType(int clientLaid) { return clientLaid == 15 ? 0 : clientLaid; }

TEST(HandAgreementTest, EveryHandOfTheDeckGetsTheSameTypeAndArrangement) {
    // NnCount logs each result; 2.6 million lines would only slow the run.
    engine::setLogSink([](const std::string&) {});

    std::array<uint8_t, 52> deck{};
    for (int point = 1, n = 0; point <= 13; ++point)
        for (int suit = 0; suit < 4; ++suit) deck[n++] = static_cast<uint8_t>(point << 4 | suit);

    // Each hand is laid in one of its 120 orders, a different one hand after hand, so the laid
    // type and the arrangement see every order and not just the sorted one.
    std::array<int, 5> order{0, 1, 2, 3, 4};

    long hands = 0, mismatches = 0;
    int typeCount[15] = {};
    for (int a = 0; a < 48; ++a)
        for (int b = a + 1; b < 49; ++b)
            for (int c = b + 1; c < 50; ++c)
                for (int d = c + 1; d < 51; ++d)
                    for (int e = d + 1; e < 52; ++e) {
                        const uint8_t picked[5] = {deck[a], deck[b], deck[c], deck[d], deck[e]};
                        Hand h;
                        for (int i = 0; i < 5; ++i) h[i] = picked[order[i]];
                        if (!std::next_permutation(order.begin(), order.end()))
                            order = {0, 1, 2, 3, 4};
                        ++hands;

                        Hand arranged{};
                        const int best = bullserver::bestType(h, &arranged);
                        const int laid = bullserver::laidType(h);
                        CardParser parser;
                        parser.setCards(h.data(), 5);
                        const int clientBest = parser.CheckNNCount();
                        const int clientLaid = asServerType(parser.NnCount());
                        const Hand clientArranged{parser.bestCards[0], parser.bestCards[1], parser.bestCards[2],
                                                  parser.bestCards[3], parser.bestCards[4]};
                        if (best >= 0 && best < 15) ++typeCount[best];
                        if (best == clientBest && laid == clientLaid && arranged == clientArranged) continue;
                        // A few full reports are enough to find the fault; count the rest.
                        if (++mismatches <= 10)
                            ADD_FAILURE() << describe(h) << ": server best " << best << " laid " << laid
                                          << " arranged " << describe(arranged) << "; client best " << clientBest
                                          << " laid " << clientLaid << " arranged " << describe(clientArranged);
                    }
    engine::setLogSink({});

    EXPECT_EQ(hands, 2598960);
    EXPECT_EQ(mismatches, 0);
    // The rare hands as counting gives them, so two evaluators that both miss a type cannot
    // agree by the same omission.
    EXPECT_EQ(typeCount[14], 13 * 48);           // four of a point and any fifth card
    EXPECT_EQ(typeCount[13], 760);               // A to 4 only, total at most 10, no four alike
    EXPECT_EQ(typeCount[12], 792 - 3 * 8);       // five of the twelve J, Q, K, less their bombs
    EXPECT_EQ(typeCount[11], 4368 - 792 - 24);   // five of the sixteen ten-valued cards with a 10,
                                                 // less the 24 bombs among those
}

} // namespace
