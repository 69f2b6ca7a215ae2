#pragma once
// The channel web-login service: a channel's code (or user id) is exchanged for an account of
// the game and a login token, which the game server then takes as that account's password.
// Tokens come from a secret made at start, so a channel account made in one run of the server
// logs in again only in that run.
#include <string>

namespace httplib {
class Server;
}

namespace bullserver {

class FrameLog;

class ChannelLogin {
public:
    ChannelLogin();
    // The four exchange paths.
    void addRoutes(httplib::Server& server, FrameLog& log);
    // The reply body for a channel ("360", "baidu", "qifan", "andgame") and its code; a failure
    // reply for an empty code.
    std::string reply(const std::string& channel, const std::string& code) const;

private:
    std::string secret_;
};

} // namespace bullserver
