/*
 * Serves the leaderboards, prizes, gift bags, tutorial award and activity feed as GET routes that
 * answer in short delimited texts, XML or HTML. A signed request has its text rebuilt from its own
 * values in a fixed order, and signedBy compares the salted MD5 of it. What was handed out is
 * remembered in three sets in memory under one mutex_, so it lasts as long as the object. ownRow
 * and bagList read the sets that pickPrize and pickBag write, so their keys must be spelled alike.
 * The tutorial award alone posts gold through directory_.
 */
#include "RewardServices.h"

#include <httplib.h>

#include <cstdio>
#include <cstdlib>

#include "Crypto.h"
#include "Directory.h"
#include "FrameLog.h"
#include "Log.h"
#include "Protocol.h"

namespace bullserver {

namespace {

// Rank and id are not stored: rows derives both from the position, so the order of the entries is
// the ranking and must be kept right by hand.
struct BoardRow {
    const char* name;
    int amount;
    int change;
};

// The same players every run: a board someone can look at without playing for it.
const BoardRow kTotalGold[] = {{"金牛", 5230000, 2},  {"小红", 4810000, -1}, {"阿强", 3990000, 0},
                               {"东东", 2500000, 3},  {"牛魔王", 1800000, -2}, {"飞飞", 1200000, 0},
                               {"大鹏", 990000, 1},   {"晓月", 870000, -1}};
const BoardRow kWin[] = {{"阿强", 320000, 1}, {"金牛", 210000, 0}, {"晓月", 150000, -2},
                         {"东东", 90000, 4},  {"小红", 40000, 0}};
const BoardRow kWeekly[] = {{"金牛", 0, 0}, {"小红", 0, 0}, {"阿强", 0, 0}, {"东东", 0, 0}, {"飞飞", 0, 0}};

// N is deduced from the array, so boards of different lengths share this code. The shorter of
// board and top decides: kWin has 5 rows, so top 3 gives 3 and top 50 gives 5.
template <size_t N>
std::string rows(const BoardRow (&board)[N], int top) {
    std::string out;
    for (size_t i = 0; i < N && static_cast<int>(i) < top; ++i) {
        char row[160];
        // The first row of kWin comes out as "1,90000,阿强,320000,1,0".
        std::snprintf(row, sizeof row, "%zu,%zu,%s,%d,%d,0", i + 1, 90000 + i, board[i].name, board[i].amount,
                      board[i].change);
        // The bar goes in front of each row but the first, so the list has none at its end.
        if (!out.empty()) out += "|";
        out += row;
    }
    return out;
}

// An absent key gives an empty string, which atoi turns into 0; the number checks in this file
// build on that.
std::string param(const httplib::Request& req, const char* key) { return req.get_param_value(key); }

} // namespace

// The caller joins the values in the order the client signs them; the salt goes last. A changed
// order or separator makes a right request fail.
bool RewardServices::signedBy(const std::string& text, const std::string& auth) const {
    return sameSecret(md5Hex(text + salt_), auth);
}

std::string RewardServices::boardRows(const std::string& op, int top) {
    // Also catches a request without "top", which arrives here as 0.
    if (top <= 0) return "-1";
    if (op == "tdgold") return rows(kTotalGold, top);
    if (op == "wingold") return rows(kWin, top);
    if (op == "wkgold") return rows(kWeekly, top);
    return "-1";
}

std::string RewardServices::ownRow(const std::string& op, int chrid) {
    if (chrid <= 0 || (op != "tdgold" && op != "wkgold" && op != "wingold")) return "-1";
    char row[160];
    // Every player is 12th this week, so the weekly prize is there to pick once.
    int rank = op == "wingold" ? 0 : 12;
    std::string name = directory_ ? directory_->nickname(chrid) : std::string();
    // Covers both a missing directory and one that returns no name: chrid 7 becomes "玩家7".
    if (name.empty()) name = "玩家" + std::to_string(chrid);
    // The row's own separators cannot be part of a name.
    for (char& ch : name)
        if (ch == ',' || ch == '|') ch = ' ';
    // For chrid 7 on the weekly board without a directory this gives "12,7,玩家7,20000,1,0", and the
    // prize flag is added below. A "tdgold" row ends here, without a flag.
    std::snprintf(row, sizeof row, "%d,%d,%s,%d,%d,0", rank, chrid, name.c_str(), op == "wingold" ? 0 : 20000, rank ? 1 : 0);
    std::string out = row;
    if (op != "tdgold") {
        std::lock_guard<std::mutex> lock(mutex_);
        // The key must match what pickPrize inserts: its own op, a colon and the id, as in
        // "gwkgold:7". The board's op lacks the leading g.
        bool picked = pickedPrizes_.count((op == "wkgold" ? "gwkgold:" : "gwingold:") + std::to_string(chrid)) != 0;
        // The flag is 1 just for an unpicked weekly prize; the win board shows 0 either way.
        out += op == "wkgold" && !picked ? ",1" : ",0";
    }
    return out;
}

std::string RewardServices::pickPrize(const std::string& op, const std::string& gameid, const std::string& chrid,
                                      const std::string& rnd, const std::string& auth) {
    if (op != "gwkgold" && op != "gwingold") return "-1|没有这个奖励";
    // rnd is split at its first underscore: "100_7" gives stamp "100" and r "7". Without one, the
    // whole value is the stamp and r is empty, yet the signed text still gets its underscore, as
    // in "100_".
    size_t bar = rnd.find('_');
    std::string stamp = rnd.substr(0, bar);
    std::string r = bar == std::string::npos ? std::string() : rnd.substr(bar + 1);
    if (!signedBy(op + gameid + chrid + stamp + "_" + r, auth)) return "-1|签名错误";
    // Refused before the insert, so no win prize is ever recorded as picked.
    if (op == "gwingold") return "-1|昨日赢金未上榜，没有奖励";
    std::lock_guard<std::mutex> lock(mutex_);
    // insert reports whether the key is new, so the test and the record are one step under the
    // lock.
    if (!pickedPrizes_.insert(op + ":" + chrid).second) return "-1|奖励已经领取过了";
    return "1|领取成功，20000金币已发放";
}

std::string RewardServices::bagList(const std::string& chrid, const std::string& gid, const std::string& plat,
                                    const std::string& rnd, const std::string& auth) {
    // The leading "2" sets a list request apart from a pick, which signs with "1"; a signature for
    // one does not fit the other.
    if (!signedBy("2" + chrid + gid + plat + rnd, auth)) return "0|签名错误";
    std::lock_guard<std::mutex> lock(mutex_);
    std::string list;
    // This entry brings its own trailing bar, so the list stays well formed when the bag has been
    // picked and the entry drops out. The last entry has no bar.
    if (!pickedBags_.count("2001:" + chrid)) list += "2001#新手礼包#<C=$00FFFF>2000金币</>和1个喇叭，每人一次|";
    list += "10002#首充礼包#首次充值送<C=$00FFFF>50000金币</>|";
    list += "2002#VIP礼包#成为VIP即可购买#1|";
    list += "2003#斗地主#去斗地主领取更多奖励#2:7";
    return list;
}

std::string RewardServices::pickBag(const std::string& chrid, const std::string& gid, const std::string& plat,
                                    const std::string& bagid, const std::string& rnd, const std::string& auth) {
    if (!signedBy("1" + chrid + gid + plat + bagid + rnd, auth)) return "0|签名错误";
    // These two refusals need no state, so they come before the lock. Only bag 2001 can reach the
    // insert.
    if (bagid == "10002") return "0|首次充值后即可领取首充礼包";
    if (bagid != "2001") return "0|这个礼包不能领取";
    std::lock_guard<std::mutex> lock(mutex_);
    // The same key as in bagList, so a picked bag also leaves the list.
    if (!pickedBags_.insert("2001:" + chrid).second) return "0|礼包已经领取过了";
    // Two items split by "#", the same 2000 coins and one horn that bagList promises.
    return "1|0-2000-金币#0-1-喇叭";
}

std::string RewardServices::tutorialAward(const std::string& kind, const std::string& chrid, const std::string& p,
                                          const std::string& game, const std::string& device,
                                          const std::string& platform, const std::string& token,
                                          const std::string& sig) {
    // Each value is followed by a bar, the last one too. p, device, platform and token are used
    // for the signature and nothing else.
    std::string text = kind + "|" + chrid + "|" + p + "|" + game + "|" + device + "|" + platform + "|" + token + "|";
    if (!signedBy(text, sig)) return "0|签名错误";
    int32_t id = std::atoi(chrid.c_str());
    // Turning the id back into text allows one spelling per character: "007" parses to 7, whose
    // text "7" differs, so it is refused. Otherwise each spelling would be a new key in
    // pickedAwards_.
    if ((kind != "0" && kind != "1") || game != "53" || id <= 0 || std::to_string(id) != chrid) return "0|请求无效";
    std::lock_guard<std::mutex> lock(mutex_);
    bool picked = pickedAwards_.count(chrid) != 0;
    // Asking changes nothing; the bare "1" or "0" has no message part.
    if (kind == "0") return picked ? "0" : "1";
    if (picked) return "0|新手奖励已经领取过了";
    // An empty nickname is taken as no such character. This comes before the insert, so a refusal
    // does not use up the award.
    if (directory_ && directory_->nickname(id).empty()) return "0|没有这个角色";
    pickedAwards_.insert(chrid);
    // Called with mutex_ held, so two requests at once cannot both pay. The mutex is not
    // recursive: the directory must not call back into a method here that locks it.
    if (directory_) directory_->postGold(id, kTutorialAward, goldreason::Activity);
    return "1|领取成功，" + std::to_string(kTutorialAward) + "金币已发放";
}

std::string RewardServices::activityFeed() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<acts>"
           "<act><id>1</id><title>每日登录有礼</title><tdate>每天</tdate><desc>每天登录领取金币</desc><op>0</op>"
           "<pic></pic><status>1</status><url>/activity/page/1</url><isbest>1</isbest></act>"
           "<act><id>2</id><title>开服庆典</title><tdate>已结束</tdate><desc>感谢参与</desc><op>0</op>"
           "<pic></pic><status>0</status><url>/activity/page/2</url><isbest>0</isbest></act>"
           "</acts>\n";
}

void RewardServices::addRoutes(httplib::Server& s, FrameLog& log) {
    // The handlers keep a reference to the log, and most of them "this", after addRoutes has
    // returned; both must live as long as the server's routes.
    s.Get("/activity/feed", [&log](const httplib::Request& req, httplib::Response& res) {
        res.set_content(activityFeed(), "text/xml; charset=utf-8");
        log.http(req.path, 200, JsonFields().add("carrier", req.get_param_value("carrier")));
    });
    // The page a signed-in player lands on; the token stays out of the log.
    s.Get("/activity/login", [&log](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<html><body><h1>活动中心</h1></body></html>", "text/html; charset=utf-8");
        log.http(req.path, 200, JsonFields().add("chrid", req.get_param_value("chrid")));
    });
    s.Get("/award/g", [this, &log](const httplib::Request& req, httplib::Response& res) {
        std::string body = tutorialAward(param(req, "k"), param(req, "c"), param(req, "p"), param(req, "g"),
                                         param(req, "i"), param(req, "pl"), param(req, "r"), param(req, "s"));
        res.set_content(body, "text/plain; charset=utf-8");
        // For kind 0 this logs whether the award is still open, for kind 1 whether it was paid
        // out. body[0] is there to read because each return path gives some text.
        log.http(req.path, 200, JsonFields().add("kind", param(req, "k")).add("ok", body[0] == '1' ? 1 : 0));
    });
    s.Get("/rank/query", [this, &log](const httplib::Request& req, httplib::Response& res) {
        std::string op = param(req, "op");
        int chrid = std::atoi(param(req, "chrid").c_str());
        // One route serves both: without a chrid, or with 0, the board is sent. A negative chrid
        // goes to ownRow, which answers "-1".
        std::string body = chrid != 0 ? ownRow(op, chrid) : boardRows(op, std::atoi(param(req, "top").c_str()));
        res.set_content(body, "text/plain; charset=utf-8");
        log.http(req.path, 200, JsonFields().add("op", op).add("own", chrid != 0 ? 1 : 0));
    });
    s.Get("/rank/pick", [this, &log](const httplib::Request& req, httplib::Response& res) {
        std::string body = pickPrize(param(req, "op"), param(req, "gameid"), param(req, "chrid"), param(req, "rnd"),
                                     param(req, "auth"));
        res.set_content(body, "text/plain; charset=utf-8");
        log.http(req.path, 200, JsonFields().add("op", param(req, "op")).add("ok", body[0] == '1' ? 1 : 0));
    });
    s.Get("/giftbag/query", [this, &log](const httplib::Request& req, httplib::Response& res) {
        std::string body = bagList(param(req, "chrid"), param(req, "gid"), param(req, "plat"), param(req, "rnd"),
                                   param(req, "auth"));
        res.set_content(body, "text/plain; charset=utf-8");
        // A list starts with a bag id such as "2001#" or "10002#", so "0|" can only be the
        // refusal.
        log.http(req.path, 200, JsonFields().add("ok", body.compare(0, 2, "0|") != 0 ? 1 : 0));
    });
    s.Get("/giftbag/pick", [this, &log](const httplib::Request& req, httplib::Response& res) {
        std::string body = pickBag(param(req, "chrid"), param(req, "gid"), param(req, "plat"), param(req, "bagid"),
                                   param(req, "rnd"), param(req, "auth"));
        res.set_content(body, "text/plain; charset=utf-8");
        log.http(req.path, 200, JsonFields().add("bag", param(req, "bagid")).add("ok", body[0] != '0' ? 1 : 0));
    });
}

} // namespace bullserver
