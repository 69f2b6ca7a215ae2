#pragma once
// The campaign's server messages as the server writes them, byte by byte (never through the
// client's message classes), and a client connected to a loopback server under the manual clock.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "PacketTestUtil.h"
#include "StartupFixture.h"

namespace campaign_test {

using packettest::Bytes;

enum : uint16_t {
    kScreenInfo = 365, kMonsterInfo = 366, kCardData = 368, kBalance = 369, kSkillUsed = 371,
    kVit = 372, kGetPeople = 373, kGoBuy = 375, kPayLife = 377, kGoPrize = 379,
};

struct Hero {
    uint8_t id, maxStars, maxLife, stars, life, skillId;
    uint16_t price;
    bool notOpen = false;
};
struct Line {
    uint8_t value, ord, flag;
};
struct Monster {
    uint8_t id, life, skillId, ord;
};

struct HallData {
    std::vector<uint8_t> bosses;
    std::vector<uint8_t> stars;
    uint8_t stamina = 5;
    uint16_t interval = 300;
    uint16_t next = 0;
    std::vector<Hero> heroes;
    std::vector<uint8_t> owned;
    std::vector<std::pair<uint8_t, uint16_t>> prices;
};

inline Bytes countedBytes(const std::vector<uint8_t>& v) {
    Bytes out{static_cast<uint8_t>(v.size())};
    out.insert(out.end(), v.begin(), v.end());
    return out;
}

inline Bytes screenInfo(const HallData& d) {
    Bytes out = countedBytes(d.bosses);
    Bytes stars = countedBytes(d.stars);
    out.insert(out.end(), stars.begin(), stars.end());
    out.push_back(d.stamina);
    out = packettest::cat({out, packettest::le16(d.interval), packettest::le16(d.next)});
    out.push_back(static_cast<uint8_t>(d.heroes.size()));
    for (const Hero& h : d.heroes)
        out = packettest::cat({out, {static_cast<uint8_t>(h.id | (h.notOpen ? 0x80 : 0)), h.maxStars, h.maxLife,
                                     h.stars, h.life, h.skillId},
                               packettest::le16(h.price)});
    Bytes owned = countedBytes(d.owned);
    out.insert(out.end(), owned.begin(), owned.end());
    out.push_back(static_cast<uint8_t>(d.prices.size()));
    for (const auto& [id, price] : d.prices) out = packettest::cat({out, {id}, packettest::le16(price)});
    return out;
}

inline Bytes monsterInfo(uint8_t gate, uint16_t revive, const std::vector<Monster>& monsters, uint8_t boss,
                         std::vector<uint8_t> win = {0, 0, 0, 0}) {
    Bytes out = packettest::cat({{gate}, packettest::le16(revive), {static_cast<uint8_t>(monsters.size())}});
    for (const Monster& m : monsters) out = packettest::cat({out, {m.id, m.life, m.skillId, m.ord}});
    out.push_back(boss);
    out.insert(out.end(), win.begin(), win.end());
    return out;
}

// Deal (type, ord, tie flag) and round result (damage, ord, killed) share the shape.
inline Bytes lines(uint8_t a, uint8_t b, const std::vector<Line>& ls) {
    Bytes out{a, static_cast<uint8_t>(ls.size()), b};
    for (const Line& l : ls) out = packettest::cat({out, {l.value, l.ord, l.flag}});
    return out;
}
inline Bytes cardData(uint8_t round, uint8_t ownType, const std::vector<Line>& ls) { return lines(round, ownType, ls); }
inline Bytes balance(uint8_t result, uint8_t ownDamage, const std::vector<Line>& ls) { return lines(result, ownDamage, ls); }

// The client of these tests, connected to a loopback server.
class CampaignClient : public startup_test::ClientTest {
protected:
    explicit CampaignClient(int width = 960, int height = 540, bool pixels = false)
        : startup_test::ClientTest(width, height, pixels) {}
    void SetUp() override;
    void TearDown() override;
    // Frames (ms each) until the predicate holds; false after 5 s of wall time.
    bool until(const std::function<bool()>& pred, int ms = 33);
    void send(uint16_t id, const Bytes& body) { server_.sendFrame(id, body, 0x21); }
    // Sends and waits for the log line the message's handler writes (or that its work writes).
    bool sendAndWait(uint16_t id, const Bytes& body, const std::string& line);
    size_t lines(const std::string& text) const { return startup_test::countLines(log_, text); }
    // Hall data for the fights of these tests: hero 1 owned and current, five gates.
    void hall();
    // A gate's monsters, the opening's hold released.
    void gate(uint8_t number, const std::vector<Monster>& monsters, uint8_t boss, std::vector<uint8_t> win = {0, 0, 0, 0});
    std::string boxText() const;
    bool boxShown() const;

    LoopbackServer server_;
};

}  // namespace campaign_test
