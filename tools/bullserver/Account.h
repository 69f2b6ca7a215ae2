#pragma once
// The account web services of the local server: nickname, sex and password changes, the bank
// (balances and deposits or withdrawals of gold or diamonds), the push binding and the share
// award. Every request is checked against its signature; replies are "|"-joined texts led by a
// result code. State lives in memory for the run. Passwords, salt and key are never logged.
#include <string>

namespace httplib {
class Server;
}

namespace bullserver {

class FrameLog;
struct ServerConfig;

void addAccountRoutes(httplib::Server& server, FrameLog& log, const ServerConfig& config);

} // namespace bullserver
