#pragma once
// The reward web services of the local server: the leaderboards ("/rank/query" for the boards
// and own rows, "/rank/pick" for the weekly and win prizes) and the gift-bag service
// ("/giftbag/query", "/giftbag/pick"), and the activity feed and its page. Signed requests are checked against the configured
// salt; a prize or bag is handed out once per character for the run. Logs name the board, bag
// and outcome, never the signature.
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace httplib {
class Server;
}

namespace bullserver {

class FrameLog;
class AccountDirectory;
struct ServerConfig;

class RewardServices {
public:
    explicit RewardServices(std::string salt) : salt_(std::move(salt)) {}

    // A board's top rows ("rank,id,nickname,amount,change,0" joined by "|"), at most top.
    static std::string boardRows(const std::string& op, int top);
    // The own row of chrid, with the prize state for the weekly and win boards.
    std::string ownRow(const std::string& op, int chrid);
    // "1|..." the first time, "-1|..." afterwards; "-1|..." for a bad signature.
    std::string pickPrize(const std::string& op, const std::string& gameid, const std::string& chrid,
                          const std::string& rnd, const std::string& auth);
    // The bag list, or "0|签名错误" for a bad signature.
    std::string bagList(const std::string& chrid, const std::string& gid, const std::string& plat, const std::string& rnd,
                        const std::string& auth);
    std::string pickBag(const std::string& chrid, const std::string& gid, const std::string& plat, const std::string& bagid,
                        const std::string& rnd, const std::string& auth);

    // The tutorial's award ("/award/g"): kind 0 asks whether it can still be picked ("1" or
    // "0"), kind 1 picks it ("1|..." once per character, paid through the directory; "0|why").
    std::string tutorialAward(const std::string& kind, const std::string& chrid, const std::string& p,
                              const std::string& game, const std::string& device, const std::string& platform,
                              const std::string& token, const std::string& sig);
    static constexpr int32_t kTutorialAward = 2500;  // the two quiz answers and the last step

    // Names for the own rows and payer of the awards; without one the rows name the id.
    void setDirectory(AccountDirectory* directory) { directory_ = directory; }

    // The activity feed ("/activity/feed"): one open and one finished activity.
    static std::string activityFeed();

    void addRoutes(httplib::Server& server, FrameLog& log);

private:
    bool signedBy(const std::string& text, const std::string& auth) const;

    std::string salt_;
    AccountDirectory* directory_ = nullptr;
    std::mutex mutex_;
    std::set<std::string> pickedAwards_;
    std::set<std::string> pickedPrizes_;
    std::set<std::string> pickedBags_;
};

} // namespace bullserver
