#pragma once
// The server's side of the star rooms: a few stars (one per star room), each account's fan
// club and points, and the flowers. After a login the client gets the star list and its own
// club; joining or leaving a club (CSAddFst) is answered by a new club state, and the flower
// query (CSBuyFlower with flower 0) by the flower list. Bodies are written field by field in
// the protocol's order.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "AssignInPlace.h"
#include "SideGames.h"

namespace bullserver {

namespace starmsg {
enum : uint16_t { SCFSInfo = 358, SCFSTList = 359, CSAddFst = 360, SCFlowerList = 361, CSBuyFlower = 362 };
}

struct StarRecord {
    int64_t id = 0;
    std::string name;
    int16_t room = -1;
    int32_t fans = 0;
    double weekScore = 0;
    int32_t joinGold = 0;
    int32_t gold = 0;
    bool superstar = false;
    std::string motto;
    int32_t avatar = 0;
};

class StarClubs {
public:
    StarClubs();
    // The replies to a star message from the account; false for any other message id.
    // A body that does not fit its message gets no reply (bad set).
    bool handle(int32_t account, uint16_t id, const std::vector<uint8_t>& body, std::vector<SideReply>& out,
                bool* bad = nullptr);
    // What a login brings: the star list, then the account's club.
    std::vector<SideReply> afterLogin(int32_t account);

    std::vector<uint8_t> starListBody() const;
    std::vector<uint8_t> clubBody(int32_t account) const;
    std::vector<uint8_t> flowerListBody() const;
    int64_t clubOf(int32_t account) const;
    const std::vector<StarRecord>& stars() const { return stars_; }

    struct Member {
        int64_t club = 0;
        double points = 0;
        double intimacy = 0;
    };
    using Members = std::map<int32_t, Member>;
    // Each account's club: a server reset for the next input puts them back as it kept them.
    const Members& members() const { return members_; }
    void setMembers(const Members& members) { assignInPlace(members_, members); }

private:
    std::vector<StarRecord> stars_;
    Members members_;
};

// The one set of stars of this server.
StarClubs& starClubs();

} // namespace bullserver
