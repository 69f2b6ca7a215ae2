/*
 * Registers GET handlers that answer account requests with short texts led by 1 for success or 0
 * for refusal. Each handler joins its parameters in a fixed order, adds a shared secret, compares
 * the MD5 with the sign parameter, and only then looks at the values. The bank balances and sexes
 * sit in one State object that the handlers share through a shared_ptr and touch only under its
 * mutex. Answers leave through reply, which also writes the log entry.
 */
#include "Account.h"

#include <httplib.h>

#include <climits>
#include <map>
#include <memory>
#include <mutex>

#include "Crypto.h"
#include "FrameLog.h"
#include "Log.h"
#include "ServerConfig.h"

namespace bullserver {
namespace {

// What an account holds at its first bank request. Gold is counted in whole millions, so 100 here
// stands for 100000000 gold; diamonds are counted singly.
struct Bank {
    long long goldMillions = 100;
    long long diamonds = 1000;
};

// The mutex guards both maps, since the HTTP library may run handlers on several threads at once.
struct State {
    std::mutex mutex;
    std::map<std::string, Bank> banks;
    std::map<std::string, int> sexes;
};

// A missing parameter comes back as an empty text, so the handlers test for empty or wrong values
// rather than for presence.
std::string param(const httplib::Request& req, const char* key) { return req.get_param_value(key); }

// Decimal digits only, at most 12 of them, above 0.
bool amountOk(const std::string& text, long long& out) {
    // Twelve digits stay far below the range of long long, so the sum below cannot overflow.
    if (text.empty() || text.size() > 12) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    // Refuses "0" and "000", which pass the digit test.
    return out > 0;
}

// Returns void, which lets a handler refuse a request with a single "return reply(...)". A refusal
// is still HTTP status 200; the client learns of it from the leading code.
void reply(httplib::Response& res, FrameLog& log, const httplib::Request& req, const std::string& body) {
    res.set_content(body, "text/plain; charset=utf-8");
    // Only the path and the result code: the query holds passwords and signatures.
    log.http(req.path, 200, JsonFields().add("result", body.substr(0, body.find('|'))));
}

} // namespace

void addAccountRoutes(httplib::Server& s, FrameLog& log, const ServerConfig& config) {
    // The handlers copy this pointer, so the state lives as long as the server keeps any of them,
    // well after this function returns.
    auto state = std::make_shared<State>();
    const std::string salt = config.requestSalt, pushKey = config.pushKey;
    // Captured as a pointer because [=] would otherwise have to copy the log itself. The log must
    // therefore outlive the server's handlers.
    FrameLog* out = &log;

    s.Get("/account/psd", [=](const httplib::Request& req, httplib::Response& res) {
        // Field order and bars are part of the signature: the client has to join the same texts
        // the same way, with the salt directly after the token.
        std::string signedText = param(req, "op") + "|" + param(req, "chrid") + "|" + param(req, "platform") + "|" +
                                 param(req, "old") + "|" + param(req, "new") + "|" + param(req, "token") + salt;
        if (!sameSecret(md5Hex(signedText), param(req, "sign"))) return reply(res, *out, req, "0|签名错误");
        if (param(req, "new").size() < 6) return reply(res, *out, req, "0|新密码太短");
        reply(res, *out, req, "1|密码修改成功");
    });
    s.Get("/account/sex", [=](const httplib::Request& req, httplib::Response& res) {
        std::string signedText = param(req, "op") + "|" + param(req, "chrid") + "|" + param(req, "platform") + "|" +
                                 param(req, "sex") + "|" + param(req, "token") + salt;
        if (!sameSecret(md5Hex(signedText), param(req, "sign"))) return reply(res, *out, req, "0|签名错误");
        std::string sex = param(req, "sex");
        // Only "0" and "1" get past here, so the subtraction below stores exactly 0 or 1.
        if (sex != "0" && sex != "1") return reply(res, *out, req, "0|性别错误");
        {
            // The inner block frees the lock before the reply is built and logged.
            std::lock_guard<std::mutex> lock(state->mutex);
            state->sexes[param(req, "chrid")] = sex[0] - '0';
        }
        reply(res, *out, req, "1|性别修改成功");
    });
    s.Get("/account/nickname", [=](const httplib::Request& req, httplib::Response& res) {
        std::string nickname = param(req, "nickname");
        std::string signedText = param(req, "op") + param(req, "account") + nickname + salt;
        if (!sameSecret(md5Hex(signedText), param(req, "sign"))) return reply(res, *out, req, "0|签名错误");
        // The limits count bytes, not characters: two Chinese characters of three UTF-8 bytes each
        // just reach 6.
        if (nickname.size() < 6 || nickname.size() > 40) return reply(res, *out, req, "0|昵称长度不对");
        reply(res, *out, req, "1|" + nickname);
    });
    s.Get("/account/bank", [=](const httplib::Request& req, httplib::Response& res) {
        std::string op = param(req, "op"), account = param(req, "account"), pswd2 = param(req, "pswd2");
        std::string currency = param(req, "currency"), direction = param(req, "direction");
        std::string amountText = param(req, "amount");
        // A balance request signs only the word get and the salt; a transfer signs its four fields
        // joined without bars.
        std::string signedText = op == "get" ? "get" + salt : pswd2 + currency + direction + amountText + salt;
        if (!sameSecret(md5Hex(signedText), param(req, "sign"))) return reply(res, *out, req, "0|签名错误");
        if (account.empty()) return reply(res, *out, req, "0|账号为空");
        // Held until the handler returns, so checking the balance and changing it form one step
        // and two withdrawals cannot both spend the same units.
        std::lock_guard<std::mutex> lock(state->mutex);
        // The first request for an account creates its Bank with the starting balances, even if
        // that request is refused further down.
        Bank& bank = state->banks[account];
        if (op == "get")
            return reply(res, *out, req,
                         "1|" + std::to_string(bank.goldMillions) + "|" + std::to_string(bank.diamonds));
        long long amount = 0;
        if (pswd2.empty()) return reply(res, *out, req, "0|请输入二级密码");
        if (!amountOk(amountText, amount) || (currency != "0" && currency != "1") ||
            (direction != "0" && direction != "1"))
            return reply(res, *out, req, "0|操作数据错误");
        bool gold = currency == "0", withdraw = direction == "1";
        long long& held = gold ? bank.goldMillions : bank.diamonds;
        // Gold is rounded down to whole millions: 2500000 becomes 2 units, and the reply then
        // reports 2000000 as moved, so the client must use that figure and not the one it asked
        // for.
        long long units = gold ? amount / 1000000 : amount;
        // Reached only by gold below one million, as amountOk has already refused zero.
        if (units == 0) return reply(res, *out, req, "0|金币须以百万为单位存取");
        if (withdraw && units > held) return reply(res, *out, req, "0|银行余额不足");
        // Subtracting on the right tests the limit before anything is added. With 1000 diamonds
        // held, the largest deposit accepted is 2147482647.
        if (!withdraw && held > INT_MAX - units) return reply(res, *out, req, "0|超出银行上限");
        held += withdraw ? -units : units;
        long long moved = gold ? units * 1000000 : units;
        reply(res, *out, req, "1|操作成功|" + std::to_string(moved));
    });
    s.Get("/push/bind", [=](const httplib::Request& req, httplib::Response& res) {
        std::string signedText = param(req, "chrid") + param(req, "userid") + param(req, "gold") +
                                 param(req, "diamonds") + param(req, "channel") + param(req, "game") +
                                 param(req, "version") + param(req, "time") + pushKey;
        // Kept in a variable because the result decides both the log line and the reply.
        bool valid = sameSecret(md5Hex(signedText), param(req, "sign"));
        if (!valid) logLine("push binding with a bad signature for character %s", param(req, "chrid").c_str());
        reply(res, *out, req, valid ? "1|ok" : "0|签名错误");
    });
    s.Get("/share/award", [=](const httplib::Request& req, httplib::Response& res) {
        // Unlike the other signed texts joined with bars, this one has a bar before the salt too.
        std::string signedText = param(req, "type") + "|" + param(req, "chrid") + "|" + param(req, "device") + "|" +
                                 param(req, "game") + "|" + param(req, "platform") + "|" + param(req, "token") + "|" +
                                 salt;
        bool valid = sameSecret(md5Hex(signedText), param(req, "sign"));
        reply(res, *out, req, valid ? "1|分享奖励已发放" : "0|签名错误");
    });
}

} // namespace bullserver
