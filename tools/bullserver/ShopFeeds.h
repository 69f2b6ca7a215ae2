#pragma once
// The shop's web services of the local server: the goods feed of each pay channel that the
// client's configuration points at this server ("/shop/goods?channel=<key>"), and the
// once-only bonus state ("/shop/state"), which lists no used bonus for anyone.
#include <cstdint>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace bullserver {

class FrameLog;

// The goods shop's catalogue (bought with diamonds) as the game server answers its query: the
// channel byte, then the goods.
std::vector<uint8_t> shopItemsBody(uint8_t channel);

// The feed of a channel, or empty for a channel this server sells nothing through.
std::string goodsFeedXml(const std::string& channel);

void addShopRoutes(httplib::Server& server, FrameLog& log);

} // namespace bullserver
