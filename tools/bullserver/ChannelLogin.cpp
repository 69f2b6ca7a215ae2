/*
 * Turns a channel's code into an account and login token without storing either. reply() derives
 * every field from one digest of channel and code, salted with the secret made in the constructor,
 * so the same pair gives the same account while this object lives. The routes differ only in
 * channel name and in the parameter that holds the code.
 */
#include "ChannelLogin.h"

#include <httplib.h>

#include "Crypto.h"
#include "FrameLog.h"

namespace bullserver {

ChannelLogin::ChannelLogin() : secret_(randomHex(16)) {}

std::string ChannelLogin::reply(const std::string& channel, const std::string& code) const {
    if (code.empty()) return "0|渠道登录失败：缺少授权码";
    // The digest has 64 hex digits, cut without overlap: 10 for the account, 32 for the token, 8
    // for the user id and 8 for the access token.
    std::string digest = pbkdf2Hex(channel + "|" + code, secret_, 1);
    std::string account = channel + "_" + digest.substr(0, 10);
    std::string token = digest.substr(10, 32);
    std::string userId = "u" + digest.substr(42, 8);
    // Fields: result, account, token, channel user id, two unused, access token.
    return "1|" + account + "|" + token + "|" + userId + "|||at" + digest.substr(50, 8);
}

void ChannelLogin::addRoutes(httplib::Server& server, FrameLog& log) {
    struct Route {
        const char* path;
        const char* channel;
        const char* codeKey;
    };
    static const Route kRoutes[] = {{"/pay/360/wap/getauth.aspx", "360", "code"},
                                    {"/pay/baidu/wap/getauth.aspx", "baidu", "code"},
                                    {"/pay/qifan/getacc.aspx", "qifan", "userid"},
                                    {"/pay/g10086/getacc.aspx", "andgame", "p"}};
    for (const Route& route : kRoutes) {
        // The handlers keep this object and the log by address, so both must outlive the server's
        // use of them.
        server.Get(route.path, [this, route, &log](const httplib::Request& req, httplib::Response& res) {
            std::string code = req.get_param_value(route.codeKey);
            std::string body = reply(route.channel, code);
            res.set_content(body, "text/plain; charset=utf-8");
            // The code and the token are credentials: only the outcome is logged.
            log.http(req.path, 200,
                     JsonFields().add("channel", route.channel).add("result", body.compare(0, 2, "1|") == 0 ? 1 : 0));
        });
    }
}

} // namespace bullserver
