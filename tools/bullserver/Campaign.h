#pragma once
// The single-player campaign of one connection: a map of gates, the player's heroes, stamina
// that comes back over time, and the fights. The server decides every outcome: each seat's
// hand type, who beats whom (a tie flag settles equal types), the damage, the stars and the
// chest. The client only makes cards of the named types.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FrameLog.h"
#include "wire/Frame.h"

namespace bullserver {

namespace campaign {
enum : uint16_t {
    CSGetScreen = 364, SCScreenInfo = 365, SCMonsterInfo = 366, CSCardData = 367, SCCardData = 368,
    SCBalance = 369, CSSkillUsed = 370, SCSkillUsed = 371, SCVit = 372, SCGetPeople = 373, CSGoBuy = 374,
    SCGoBuy = 375, CSExitScreen = 376, SCPayLife = 377, CSGoPrize = 378, SCGoPrize = 379,
};
}

// Name of a campaign message id, or null.
const char* campaignMessageName(uint16_t id);

class Campaign {
public:
    using Clock = std::chrono::steady_clock;
    using Send = std::function<void(uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields)>;
    using Received = std::function<void(const JsonFields& fields)>;

    static constexpr int kGates = 10;
    static constexpr int kMaxStamina = 5;
    static constexpr uint16_t kStaminaSeconds = 300;
    static constexpr uint16_t kStaminaPrice = 20;
    // The campaign's own wallet starts with the account's diamonds and these.
    static constexpr int32_t kStartDiamonds = 200;

    Campaign(Send send, std::mt19937& rng, int32_t diamonds);

    // True when the id is a campaign message from the client (then it is handled: answered, or
    // dropped with a log line when its body does not fit or the moment is wrong).
    bool handle(const wire::Frame& f, const Received& received, Clock::time_point now = Clock::now());

    int32_t diamonds() const { return diamonds_; }

    // Hand types for the coming deals, one line each ("own m1 m2 ..." for the living monsters
    // in seat order); a player's type equal to a monster's wins the tie. Used up in order, then
    // the deals are random again. Lines that are not hand types are skipped with a log line.
    static constexpr size_t kMaxPlanLines = 1000;
    static constexpr const char* kPlanFile = "campaign-hands.txt";
    void setPlan(const std::string& text);
    // Planned deals not dealt yet.
    size_t planLeft() const { return plan_.size() - planNext_; }
    // The plan file of a data folder, or "" when there is none.
    static std::string readPlan(const std::string& dataDir);

private:
    struct Hero {
        uint8_t id, maxStars, maxLife, stars, life, skillId;
        uint16_t price;
        bool open;
        bool owned;
    };
    struct Monster {
        uint8_t id, life, skillId, ord;
        int32_t left;
        uint8_t type = 0, flag = 0;
    };
    enum class Fight { None, Dealt, Counted, Won, Lost };

    void sendHall(Clock::time_point now);
    void enterGate(uint8_t gate, uint8_t heroId, Clock::time_point now);
    void deal(uint8_t skill);
    std::vector<uint8_t> dealBody();
    void count(uint8_t value);
    void useSkill(uint8_t skill, uint8_t value);
    void buy(uint8_t what, Clock::time_point now);
    void prize();
    void sendPrize();
    std::array<int32_t, 4> prizeCounts() const;
    // Stamina points that came back by now.
    void regenerate(Clock::time_point now);
    uint16_t secondsToNextPoint(Clock::time_point now) const;
    Hero* hero(uint8_t id);
    uint8_t randomType();

    Send send_;
    std::mt19937& rng_;
    int32_t diamonds_;
    std::vector<uint8_t> stars_;  // per passed gate
    int stamina_ = kMaxStamina;
    Clock::time_point periodStart_{};
    std::vector<Hero> heroes_;

    Fight fight_ = Fight::None;
    uint8_t gate_ = 0;
    uint8_t heroId_ = 0;
    int32_t heroLife_ = 0;
    int32_t heroMaxLife_ = 0;
    uint8_t round_ = 0;
    uint8_t ownType_ = 0;
    bool doubleHurt_ = false;
    uint16_t revivePrice_ = 10;
    bool prizeReady_ = false;
    std::vector<Monster> monsters_;
    // One planned deal: the player's type, then the monsters' in seat order.
    struct PlanLine {
        uint8_t count = 0;
        std::array<uint8_t, 5> types{};
    };
    std::vector<PlanLine> plan_;
    size_t planNext_ = 0;
};

} // namespace bullserver
