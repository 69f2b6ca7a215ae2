#pragma once
// The server's side of the flower donation and of the notice board's notices. A CSBuyFlower for
// a listed flower and a known star takes the flower's price off the giver's gold and answers
// SCBuyFlower with the giver, the flower's picture and the points won: charity (price / 100),
// the star's points (price / 50) and intimacy (price / 200, at least 1). Too little gold, an
// unknown flower or star gets no answer (logged). The flower list query (flower 0) stays with
// the star clubs.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "FrameLog.h"
#include "wire/Frame.h"

namespace bullserver {

struct Account;

namespace donationmsg {
enum : uint16_t { CSBuyFlower = 362, SCBuyFlower = 363 };
}

struct DonationAward {
    int32_t effect = 0;
    int32_t charity = 0;
    int32_t starPoints = 0;
    int32_t intimacy = 0;
};

class Donations {
public:
    using Send = std::function<void(uint16_t id, const std::vector<uint8_t>& body, const JsonFields& fields)>;
    using Log = std::function<void(const JsonFields& fields)>;

    // A donation; false for any other message (and for the flower list query). The giver's gold
    // is changed in place; changed tells whether it was.
    static bool handle(Account* giver, const wire::Frame& f, const Send& send, const Log& log, bool* changed);
    // The award of a flower of this price and picture.
    static DonationAward awardFor(int32_t price, int32_t effect);
    // SCBuyFlower's body: the giver (GBK, one length byte), effect, own charity, the star's
    // points, intimacy.
    static std::vector<uint8_t> answerBody(const std::string& giver, const DonationAward& award);
    // The price and picture of a listed flower; false when it is not listed.
    static bool flower(uint32_t id, int32_t* price, int32_t* effect);
    // The notice list at a moment: a coloured welcome, a link notice that opens the bag, and a
    // timed notice shown between two local times of the next day ("y.m.d.h.min-y.m.d.h.min").
    static std::string noticesXml(std::time_t now);
};

} // namespace bullserver
