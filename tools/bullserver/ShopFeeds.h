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

// One of the goods: its price in diamonds, and the bag item a purchase adds.
struct ShopGoods {
    uint16_t id;
    const char* name;  // UTF-8
    uint16_t icon;
    int32_t price;
    const char* description;
    int64_t bagItem;
    uint8_t kind;      // the bag item's type
    int32_t uses;
};
// The goods of that id; null when the shop has none.
const ShopGoods* findShopGoods(uint16_t id);

// The feed of a channel, or empty for a channel this server sells nothing through.
std::string goodsFeedXml(const std::string& channel);

void addShopRoutes(httplib::Server& server, FrameLog& log);

} // namespace bullserver
