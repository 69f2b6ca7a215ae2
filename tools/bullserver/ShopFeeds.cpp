/*
 * Serves the shop from fixed tables: XML goods feeds chosen by pay channel over HTTP, and a binary
 * catalogue of bag items for the game connection. The two sets of goods are separate; the feeds
 * offer gold and diamonds for money, while the catalogue entries are priced in diamonds. An
 * unknown channel travels as an empty string from the feed builder to the route, which turns it
 * into a 404.
 */
#include "ShopFeeds.h"

#include <httplib.h>

#include "FrameLog.h"
#include "wire/Body.h"
#include "wire/Gbk.h"

namespace bullserver {

namespace {

// The price is in hundredths of the yuan named in the description: 600 goes with 6元.
struct FeedGoods {
    int id;
    const char* name;
    int price;
    const char* desc;
    int gold;
    int silver;
    const char* game;
};

// Texts are inserted as they stand, without escaping, so table entries must already be valid XML
// content.
std::string feed(const FeedGoods* goods, size_t n) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<shop>";
    for (size_t i = 0; i < n; ++i) {
        const FeedGoods& g = goods[i];
        xml += "<goods><id>" + std::to_string(g.id) + "</id><price>" + std::to_string(g.price) + "</price><desc>" +
               g.desc + "</desc><name>" + g.name + "</name><pic>goods.png</pic><gold>" + std::to_string(g.gold) +
               "</gold><silver>" + std::to_string(g.silver) + "</silver><show>1</show><game>" + g.game +
               "</game></goods>";
    }
    return xml + "</shop>\n";
}

} // namespace

std::string goodsFeedXml(const std::string& channel) {
    // Descriptions carry the rich-text tags in braces, as the client expects them.
    static const FeedGoods page[] = {
        {1, "1万金币", 100, "{C=255}1元{/}得1万金币", 10000, 0, "0"},
        {2, "6万金币", 600, "6元得6万金币", 60000, 0, "53"},
        {3, "30万金币", 3000, "30元得30万金币", 300000, 0, "12,53"},
        {4, "10钻石", 1000, "10元得10钻石", 0, 10, "0"},
    };
    static const FeedGoods kit[] = {
        {21, "2万金币", 200, "2元得2万金币", 20000, 0, "0"},
        {22, "12万金币", 1200, "12元得12万金币", 120000, 0, "0"},
    };
    if (channel == "zfb") return feed(page, sizeof page / sizeof page[0]);
    if (channel == "kitorder") return feed(kit, sizeof kit / sizeof kit[0]);
    // Empty is the signal for an unknown channel; a known one yields at least the XML frame.
    return std::string();
}

namespace {
// The bag items of the starting bag, so a purchase adds to what the player holds.
const ShopGoods kGoods[] = {
    {101, "喇叭", 1, 10, "在大厅里向所有玩家喊一句话", 5002, 10, 0},
    {102, "双倍经验卡", 1, 20, "五局之内获得的经验加倍", 5003, 20, 5},
};
} // namespace

// The result points into the static table, so it stays valid for the whole run and must not be
// freed.
const ShopGoods* findShopGoods(uint16_t id) {
    for (const ShopGoods& g : kGoods)
        if (g.id == id) return &g;
    return nullptr;
}

// The count byte comes from the same array the loop walks, so the two agree when goods are added.
// The bag item, its kind and its uses are left out of the message.
std::vector<uint8_t> shopItemsBody(uint8_t channel) {
    wire::BodyWriter w;
    w.u8(channel).u8(static_cast<uint8_t>(sizeof kGoods / sizeof kGoods[0]));
    for (const ShopGoods& g : kGoods)
        w.u16(g.id).str(wire::toGbk(g.name)).u16(g.icon).u8(1).i32(g.price).str(wire::toGbk(g.description));
    return w.take();
}

// The handlers keep a reference to the log, so it must outlive the server's use of these routes.
void addShopRoutes(httplib::Server& server, FrameLog& log) {
    server.Get("/shop/goods", [&log](const httplib::Request& req, httplib::Response& res) {
        std::string channel = req.get_param_value("channel");
        std::string xml = goodsFeedXml(channel);
        res.status = xml.empty() ? 404 : 200;
        if (xml.empty()) res.set_content("no such channel", "text/plain");
        else res.set_content(xml, "text/xml; charset=utf-8");
        // A refused channel is logged by the server's error handler.
        if (!xml.empty()) log.http(req.path, 200, JsonFields().add("channel", channel));
    });
    server.Get("/shop/state", [&log](const httplib::Request& req, httplib::Response& res) {
        // No bonus has been used on this server.
        res.set_content("", "text/plain");
        log.http(req.path, 200, JsonFields().add("kind", req.get_param_value("kind")).add("chrid", req.get_param_value("chrid")));
    });
}

} // namespace bullserver
