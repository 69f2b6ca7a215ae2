// The server's flower donations over a real connection: the award of each flower, the gold it
// costs, donations that get no answer, and the notices with their timed one.
#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <ctime>

#include "Donations.h"
#include "ServerFixture.h"
#include "StarClubs.h"
#include "TempDir.h"
#include "wire/Gbk.h"

using namespace servertest;
using namespace bullserver;

namespace {

std::vector<uint8_t> buy(uint32_t flower, int64_t star) {
    wire::BodyWriter w;
    w.u32(flower).i64(star);
    return w.take();
}

struct Answer {
    std::string giver;
    int32_t effect = 0, charity = 0, starPoints = 0, intimacy = 0;
};

Answer read(const std::vector<uint8_t>& body) {
    wire::BodyReader r(body);
    Answer a;
    a.giver = wire::fromGbk(r.str());
    a.effect = r.i32();
    a.charity = r.i32();
    a.starPoints = r.i32();
    a.intimacy = r.i32();
    EXPECT_TRUE(r.done());
    return a;
}

class Donation : public ::testing::Test {
protected:
    Donation() : server_(dir_.path() + "data", 0, 7, std::string(), 20000), client_(server_.port()) {}
    void SetUp() override {
        ASSERT_TRUE(server_.ok()) << server_.error();
        wire::Frame answer;
        ASSERT_TRUE(client_.login("donor", "pw", answer));
    }
    // What a request brings before the flower list that a query sent right after it answers.
    std::vector<wire::Frame> answersTo(const std::vector<uint8_t>& body) {
        client_.send(donationmsg::CSBuyFlower, body);
        client_.send(donationmsg::CSBuyFlower, buy(0, 0));
        std::vector<wire::Frame> frames;
        EXPECT_TRUE(client_.until(starmsg::SCFlowerList, frames));
        std::vector<wire::Frame> donations;
        for (const wire::Frame& f : frames)
            if (f.id == donationmsg::SCBuyFlower) donations.push_back(f);
        return donations;
    }
    support::TempDir dir_;
    LocalServer server_;
    TestClient client_;
};

struct AwardCase {
    const char* name;
    uint32_t flower;
    int32_t effect, charity, starPoints, intimacy;
};

class DonationAward_ : public Donation, public ::testing::WithParamInterface<AwardCase> {};

TEST_P(DonationAward_, AListedFlowerForAKnownStarIsAnswered) {
    const AwardCase& c = GetParam();
    std::vector<wire::Frame> answers = answersTo(buy(c.flower, 1001));
    ASSERT_EQ(answers.size(), 1u);
    Answer a = read(answers[0].body);
    EXPECT_EQ(a.giver, "donor");
    EXPECT_EQ(a.effect, c.effect);
    EXPECT_EQ(a.charity, c.charity);
    EXPECT_EQ(a.starPoints, c.starPoints);
    EXPECT_EQ(a.intimacy, c.intimacy);
}

INSTANTIATE_TEST_SUITE_P(Flowers, DonationAward_,
                         ::testing::Values(AwardCase{"Rose", 1, 1, 10, 20, 5}, AwardCase{"Lily", 2, 2, 50, 100, 25},
                                           AwardCase{"Tulip", 3, 3, 200, 400, 100}),
                         [](const ::testing::TestParamInfo<AwardCase>& i) { return i.param.name; });

TEST_F(Donation, TheGoldPaysForTheFlowersUntilItIsShort) {
    // 20000 to start: the dearest flower once, then nothing more of it.
    EXPECT_EQ(answersTo(buy(3, 1002)).size(), 1u);
    EXPECT_EQ(answersTo(buy(3, 1002)).size(), 0u);
    EXPECT_EQ(answersTo(buy(1, 1002)).size(), 0u);
}

// The game server tells the giver the gold the flowers cost, as it tells every other change;
// a refused donation changes nothing and tells nothing.
TEST_F(Donation, EachDonationTellsTheGiverTheGoldItCost) {
    auto goldChanges = [&](const std::vector<uint8_t>& body) {
        client_.send(donationmsg::CSBuyFlower, body);
        client_.send(donationmsg::CSBuyFlower, buy(0, 0));
        std::vector<wire::Frame> frames, changes;
        EXPECT_TRUE(client_.until(starmsg::SCFlowerList, frames));
        for (const wire::Frame& f : frames)
            if (f.id == 80) changes.push_back(f);
        return changes;
    };
    std::vector<wire::Frame> changes = goldChanges(buy(3, 1002));
    ASSERT_EQ(changes.size(), 1u);
    wire::BodyReader r(changes[0].body);
    EXPECT_EQ(wire::fromGbk(r.str()), "donor");
    r.i32();
    EXPECT_EQ(r.u8(), 0);         // gold
    EXPECT_EQ(r.i32(), -20000);   // the tulip's price
    EXPECT_EQ(r.u8(), 2);         // a donation
    EXPECT_TRUE(r.done());
    EXPECT_TRUE(goldChanges(buy(3, 1002)).empty());  // short of gold now
}

struct RefusedCase {
    const char* name;
    std::vector<uint8_t> body;
};

class DonationRefused : public Donation, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(DonationRefused, GetsNoAnswerAndCostsNothing) {
    EXPECT_TRUE(answersTo(GetParam().body).empty());
    // The gold is untouched: the dearest flower is still affordable.
    EXPECT_EQ(answersTo(buy(3, 1001)).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Flowers, DonationRefused,
                         ::testing::Values(RefusedCase{"UnknownFlower", buy(9, 1001)},
                                           RefusedCase{"UnknownStar", buy(1, 42)},
                                           RefusedCase{"NoStar", buy(1, 0)},
                                           RefusedCase{"ShortBody", {1, 0, 0, 0, 0xE9, 3}}),
                         [](const ::testing::TestParamInfo<RefusedCase>& i) { return i.param.name; });

TEST(DonationNotices, TheTimedNoticeIsPlannedForTheNextEvening) {
    std::tm noon{};
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 11;
    noon.tm_mday = 31;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    std::string xml = Donations::noticesXml(std::mktime(&noon));
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(xml.c_str(), xml.size()), tinyxml2::XML_SUCCESS);
    std::vector<std::string> types, times, ops;
    for (const tinyxml2::XMLElement* n = doc.RootElement()->FirstChildElement("notice"); n;
         n = n->NextSiblingElement("notice")) {
        types.push_back(n->FirstChildElement("type")->GetText());
        const char* t = n->FirstChildElement("time")->GetText();
        times.push_back(t ? t : "");
        ops.push_back(n->FirstChildElement("op")->GetText());
    }
    EXPECT_EQ(types, (std::vector<std::string>{"1", "4", "1"}));
    EXPECT_EQ(times[1], "2027.1.1.20.0-2027.1.1.22.0");
    // The last notice decides the board's button: the bag.
    EXPECT_EQ(ops.back(), "2");
}

} // namespace
