// The local server's tournament run, driven step by step without sockets: what it sends at each
// step, the cut and the places, the revive answers, the held ready, and every body read back by
// the client's own message readers.
#ifdef BULL_WITH_SERVER
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "PacketFactoryManager.h"
#include "PacketTestUtil.h"
#include "Table.h"
#include "Tournament.h"
#include "Tournaments.h"

using bullserver::Tournament;

namespace {

struct TourRun {
    struct Sent {
        uint16_t id;
        std::vector<uint8_t> body;
    };
    std::vector<Sent> sent;
    int seats = 0, unseats = 0, readies = 0;
    int32_t awarded = 0;
    std::unique_ptr<Tournament> t;

    TourRun() {
        Tournament::Hooks h;
        h.send = [this](uint16_t id, const std::vector<uint8_t>& body, const bullserver::JsonFields&) {
            sent.push_back({id, body});
        };
        h.seat = [this](const bullserver::Room&, int16_t, const bullserver::UserRecord&) { ++seats; };
        h.unseat = [this] { ++unseats; };
        h.ready = [this] { ++readies; };
        h.award = [this](int32_t gold) { awarded += gold; };
        bullserver::UserRecord me;
        me.id = 10001;
        me.nickname = "me";
        // No pace: every step is due at once.
        t.reset(new Tournament(std::move(h), 5, 0, me, &bullserver::Table::botName));
    }
    // What is due now (without a pace, every step but the offer's time limit).
    void steps() {
        for (int i = 0; i < 20; ++i) t->runDue(std::chrono::steady_clock::now());
    }
    int count(uint16_t id) const {
        int n = 0;
        for (const Sent& s : sent) n += s.id == id;
        return n;
    }
    const Sent* last(uint16_t id) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->id == id) return &*it;
        return nullptr;
    }
    // The player's table: the player's change, the bots' the opposite split.
    void round(int32_t mine) {
        Tournament::Results r = {{"me", mine}};
        for (size_t b = 0; b < 4; ++b) r.emplace_back(bullserver::Table::botName(b), -mine / 4);
        t->roundPlayed(r);
    }
    // Signs up, starts and plays round 1 with the player's change, up to its cut.
    void firstRound(int32_t mine) {
        t->signUp();
        steps();
        t->takeReady();
        round(mine);
        steps();
    }
    size_t placeOfMe() const {
        std::vector<size_t> places = t->places();
        for (size_t p = 0; p < places.size(); ++p)
            if (t->entrants()[places[p]].human) return p + 1;
        return 0;
    }
};

namespace matchmsg = bullserver::matchmsg;

TEST(TournamentRun, SignUpStartsWithAllSeatedAndRanked) {
    TourRun run;
    run.t->signUp();
    EXPECT_EQ(run.count(8), 1);  // the tournament room
    EXPECT_EQ(run.count(matchmsg::SCMatchInfo), 1);
    EXPECT_EQ(run.seats, 0);
    run.steps();
    EXPECT_EQ(run.t->state(), Tournament::State::Playing);
    EXPECT_EQ(run.seats, 1);
    EXPECT_EQ(run.count(matchmsg::SCTableState), 2);
    EXPECT_EQ(run.t->entrants().size(), static_cast<size_t>(bullserver::kDailyEntrants));
    // The first ready starts round 1; a second while the round is settled is held.
    EXPECT_TRUE(run.t->takeReady());
    run.round(30);
    EXPECT_FALSE(run.t->takeReady());
    run.steps();
    EXPECT_EQ(run.readies, 1);  // released by the cut, the player still in
    EXPECT_EQ(run.t->round(), 2);
}

// Cases of the player's three rounds: out after a round, the offer taken or not, the place.
struct Path {
    const char* name;
    std::vector<int32_t> rounds;  // the player's change each round
    int reliveChoice;             // -1: no answer expected (not knocked out)
    int reliveResult;
    int unseats;
};

class TournamentPaths : public ::testing::TestWithParam<Path> {};

TEST_P(TournamentPaths, CutOfferAndPlace) {
    const Path& p = GetParam();
    TourRun run;
    run.firstRound(p.rounds[0]);
    if (p.reliveChoice >= 0) {
        ASSERT_EQ(run.count(matchmsg::SCReliveMsg), 1);
        EXPECT_TRUE(run.t->offerOpen());
        // While the offer stands the player's ready waits.
        EXPECT_FALSE(run.t->takeReady());
        run.t->onRelive(static_cast<uint8_t>(p.reliveChoice));
        ASSERT_NE(run.last(matchmsg::SCRelive), nullptr);
        EXPECT_EQ(run.last(matchmsg::SCRelive)->body, std::vector<uint8_t>{static_cast<uint8_t>(p.reliveResult)});
        // A choice the offer did not make leaves it standing: a refusal then ends it.
        if (p.reliveResult == 5) {
            EXPECT_TRUE(run.t->offerOpen());
            run.t->onRelive(0);
            EXPECT_EQ(run.last(matchmsg::SCRelive)->body, std::vector<uint8_t>{6});
        }
        // A second answer finds no offer.
        run.t->onRelive(1);
        EXPECT_EQ(run.last(matchmsg::SCRelive)->body, std::vector<uint8_t>{4});
    }
    if (!run.t->entrants()[0].outOrder && run.t->state() == Tournament::State::Playing) {
        for (size_t r = 1; r < p.rounds.size(); ++r) {
            run.t->takeReady();
            run.round(p.rounds[r]);
            run.steps();
            if (run.t->offerOpen()) run.t->onRelive(1);  // no revive is left: the offer never comes again
        }
    }
    run.steps();
    EXPECT_EQ(run.t->state(), Tournament::State::Ended);
    EXPECT_EQ(run.unseats, p.unseats);
    ASSERT_EQ(run.count(matchmsg::SCDiploma), 1);
    // The last ranking's own rank is the place of the diploma and of the prize.
    int place = static_cast<int>(run.placeOfMe());
    EXPECT_EQ(run.awarded, bullserver::dailyGoldPrize(place));
    const std::vector<uint8_t>& ranking = run.last(matchmsg::SCMatchPlayerList)->body;
    EXPECT_EQ(ranking[2] | ranking[3] << 8, place);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, TournamentPaths,
    ::testing::Values(Path{"WinsEveryRound", {200, 200, 200}, -1, 0, 0},
                      Path{"OutAndRevivedThenFirst", {-900, 2000, 300}, 1, 0, 0},
                      Path{"OutAndRefused", {-900, 0, 0}, 0, 6, 1},
                      Path{"OutAndAWrongChoice", {-900, 0, 0}, 7, 5, 1}),
    [](const ::testing::TestParamInfo<Path>& info) { return std::string(info.param.name); });

TEST(TournamentRun, AKnockedOutPlayerRanksBelowThoseStillIn) {
    TourRun run;
    run.firstRound(-900);
    run.t->onRelive(0);
    run.steps();
    std::vector<size_t> places = run.t->places();
    bool outSeen = false;
    for (size_t i : places) {
        const Tournament::Entrant& e = run.t->entrants()[i];
        if (e.outOrder) outSeen = true;
        EXPECT_FALSE(outSeen && !e.outOrder) << e.nickname << " still in below one out";
    }
    // Two cuts of three: four left in.
    int in = 0;
    for (const Tournament::Entrant& e : run.t->entrants()) in += e.outOrder == 0;
    EXPECT_EQ(in, bullserver::kDailyEntrants - 2 * Tournament::kCut);
}

// Leaving the table while the round is being settled: that round's cut and the rest are drawn
// once, without him.
TEST(TournamentRun, LeavingDuringTheSettlementDrawsTheRestOnce) {
    TourRun run;
    run.t->signUp();
    run.steps();
    run.t->takeReady();
    run.round(50);
    run.t->playerLeft();
    run.steps();
    EXPECT_EQ(run.t->state(), Tournament::State::Ended);
    EXPECT_EQ(run.unseats, 1);
    EXPECT_EQ(run.count(matchmsg::SCDiploma), 1);
    EXPECT_EQ(run.count(matchmsg::SCReliveMsg), 0);
    int in = 0;
    for (const Tournament::Entrant& e : run.t->entrants()) in += e.outOrder == 0;
    EXPECT_EQ(in, bullserver::kDailyEntrants - 1 - 2 * Tournament::kCut);
}

// Every body the run sends is one the client reads whole: no message that would close the
// connection or be dropped.
TEST(TournamentRun, EveryBodyReadsWholeByTheClient) {
    packettest::registerCatalogue();
    TourRun run;
    run.firstRound(-900);
    run.t->onRelive(1);
    for (int r = 0; r < 2; ++r) {
        run.t->takeReady();
        run.round(40);
        run.steps();
    }
    ASSERT_EQ(run.t->state(), Tournament::State::Ended);
    std::map<uint16_t, int> seen;
    for (const TourRun::Sent& s : run.sent) {
        SCOPED_TRACE(s.id);
        Packet* p = PacketFactoryManager::singleton()->CreatePacket(s.id);
        ASSERT_NE(p, nullptr);
        packettest::ReadResult r = packettest::readBody(*p, s.body);
        EXPECT_EQ(r.outcome, packettest::Outcome::Accepted) << packettest::outcomeName(r.outcome);
        PacketFactoryManager::singleton()->RemovePacket(p);
        ++seen[s.id];
    }
    for (uint16_t id : {matchmsg::SCMatchInfo, matchmsg::SCMatchPlayerList, matchmsg::SCDiploma,
                        matchmsg::SCMatchResultPointList, matchmsg::SCMatchRuleInfo, matchmsg::SCMatchTableInfo,
                        matchmsg::SCMatchPoint, matchmsg::SCReliveMsg, matchmsg::SCRelive, matchmsg::SCTableState,
                        matchmsg::SCUpdateMatchInfo})
        EXPECT_GT(seen[id], 0) << id;
}

} // namespace
#endif
