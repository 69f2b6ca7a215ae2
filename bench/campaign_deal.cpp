// The campaign dealer on hard deals (every seat a scarce type, and deals the deck cannot
// supply, which end in the deck search), beside a plain shuffle of the 52 cards.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CardAlgorithm.h"
#include "engine/Log.h"

namespace {

void quiet() {
    static bool done = (engine::setLogSink([](const std::string&) {}), true);
    (void)done;
}

// Baseline: a swap shuffle of the card table, what any deal costs at least.
void BM_Shuffle52(benchmark::State& state) {
    srand48(1);
    uint8_t cards[52];
    for (int i = 0; i < 52; ++i) cards[i] = static_cast<uint8_t>(i);
    for (auto _ : state) {
        for (int i = 0; i < 52; ++i) {
            int j = i + static_cast<int>(lrand48() % (52 - i));
            uint8_t t = cards[i];
            cards[i] = cards[j];
            cards[j] = t;
        }
        benchmark::DoNotOptimize(cards);
    }
}
BENCHMARK(BM_Shuffle52);

// One whole deal, highest type first, from a refilled deck.
void deal(benchmark::State& state, const std::vector<int>& types) {
    quiet();
    srand48(1);
    CardAlgorithm dealer;
    dealer.init();
    for (auto _ : state) {
        dealer.Reduction();
        for (int type : types) benchmark::DoNotOptimize(dealer.mackCardType(type));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(types.size()));
}

void BM_DealOrdinary(benchmark::State& state) { deal(state, {10, 7, 3, 0, 0}); }
BENCHMARK(BM_DealOrdinary);

void BM_DealFiveBombs(benchmark::State& state) { deal(state, {14, 14, 14, 14, 14}); }
BENCHMARK(BM_DealFiveBombs);

void BM_DealTwoGoldAndASilver(benchmark::State& state) { deal(state, {12, 12, 11}); }
BENCHMARK(BM_DealTwoGoldAndASilver);

void BM_DealMixedSpecials(benchmark::State& state) { deal(state, {14, 13, 12, 11, 0}); }
BENCHMARK(BM_DealMixedSpecials);

// Impossible: the third hand ends in the search and a lower type.
void BM_DealThreeGold(benchmark::State& state) { deal(state, {12, 12, 12}); }
BENCHMARK(BM_DealThreeGold);

void BM_DealThreeFiveSmall(benchmark::State& state) { deal(state, {13, 13, 13}); }
BENCHMARK(BM_DealThreeFiveSmall);

} // namespace
