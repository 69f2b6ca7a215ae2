#pragma once
// The local server's side of the bag, the prize exchange, the treasure box and the daily
// sign-in: every player starts with a small bag (coupons among it), sent at login; a used item
// is counted down; the merchant command "@礼券<id>" trades coupons for a prize; every few hands
// played readies a treasure box, which the client opens; and the web services answer the
// sign-in query, pick and gift list and the prize list.
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "AssignInPlace.h"
#include "FrameLog.h"
#include "wire/Frame.h"

namespace httplib {
class Server;
}

namespace bullserver {

struct ServerConfig;

namespace rewardmsg {
enum : uint16_t {
    SCBagItems = 55, CSUseItem = 56, SCAddItem = 59, SCDelItem = 60, SCUpdateItem = 61,
    CSMerchantDlgSelect = 71, CSBBox = 330, SCBBox = 331,
};
}

// One held item as the server keeps it.
struct BagItem {
    int64_t id = 0;
    std::string name;  // UTF-8
    uint8_t kind = 0;  // the item's type (1 to 10 and 20 usable)
    uint16_t icon = 0;
    uint16_t countShown = 1;
    int32_t count = 0;
    int32_t uses = 0;
};

// One prize and its price in coupons.
struct Prize {
    int32_t id;
    const char* name;
    int32_t price;
    int32_t gold;  // what the player gets in gold (0: a prize sent by post)
};

class RewardDesk {
public:
    using Send = std::function<void(uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields)>;
    using Log = std::function<void(const JsonFields& fields)>;
    // Hands between two boxes.
    static constexpr uint8_t kHandsPerBox = 3;

    explicit RewardDesk(std::mt19937& rng);

    // The bag of an account (made with the starting items on first use).
    std::vector<BagItem>& bag(int32_t account);
    // Sent right after a login.
    void sendBag(int32_t account, const Send& send);
    // The bag's and the box's client messages; false when the id is none of them. gold gets
    // the gold a prize adds.
    bool handle(int32_t account, const wire::Frame& f, const Send& send, const Log& log, int32_t* gold);
    // Adds count of the item to the bag (SCUpdateItem when it holds some, else SCAddItem).
    void addToBag(int32_t account, const BagItem& item, int32_t count, const Send& send);
    // A hand was played at a table: the box counts it, and readies itself every few hands.
    void handPlayed(int32_t account, const Send& send);
    // The bags and boxes of another desk (a server put back between fuzz inputs).
    void copyHoldings(const RewardDesk& o) {
        assignInPlace(bags_, o.bags_);
        assignInPlace(boxes_, o.boxes_);
    }

    static std::vector<uint8_t> itemBytes(const BagItem& item);
    static const std::vector<Prize>& prizes();
    // The prize list the exchange fetches when its configuration lists none.
    static std::string prizeListXml();

private:
    struct Box {
        uint8_t played = 0;
        uint8_t state = 0;
        uint8_t prize = 0;
    };
    void sendBox(const Box& box, const Send& send);

    std::mt19937& rng_;
    std::map<int32_t, std::vector<BagItem>> bags_;
    std::map<int32_t, Box> boxes_;
};

// The sign-in and prize-list web routes.
void addRewardRoutes(httplib::Server& server, FrameLog& log, const ServerConfig& config);

// The answers of the sign-in service for a month state kept per character.
class SignInService {
public:
    // days: the length of the month; today: its day (1 based).
    SignInService(int days, int today) : days_(days), today_(today) {}
    // Whether the request's "auth" is the signature over its fields (op, chrid, gid, plat, rnd,
    // mac, a pick's type) and the salt.
    static bool signedRight(const std::map<std::string, std::string>& params, const std::string& salt);
    std::string query(int chrid);
    std::string pick(int chrid, int type);
    std::string giftListXml() const;
    std::string state(int chrid);

private:
    struct Month {
        std::string days;
        std::string levels = "0000";
    };
    Month& month(int chrid);
    int longestRun(const std::string& days) const;

    int days_;
    int today_;
    std::map<int, Month> months_;
};

} // namespace bullserver
