/*
 * Runs the shop windows against a local HTTP server that the fixture owns. The constructor
 * registers the handlers, starts the server, writes a configuration whose addresses point back at
 * it, signs a player in and puts the mall into the scene; the destructor takes this down again.
 * Tests choose the replies through setters and later read back what the server saw. The handlers
 * run on the server's threads, so replies, queries and counts are shared under mutex_. Nothing
 * from the network shows up in a window until frames run, which is why tests wait with until()
 * before they read the list through rows() and tags().
 */
#include "ShopFixture.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "COMMANDITEM.h"
#include "CommonLayout.h"
#include "LRichText.h"
#include "GameScene.h"
#include "LButton.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LUIManager.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Shop/WGameShop.h"
#include "Shop/WMall.h"
#include "Shop/WShop.h"
#include "StatisticalData.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "engine/FileUtils.h"

namespace corewin_test {
// Every run's text of a rich text, in order.
std::string shownText(LRichText* text) {
    // Lines are joined without a separator, so an expected text is written as one string wherever
    // the lines break.
    std::string out;
    for (const auto& line : text->getLines())
        for (const COMMANDITEM* item : line) out += item->text;
    return out;
}
} // namespace corewin_test

namespace shop_test {

namespace {

std::string entry(const std::string& key, const std::string& value) {
    std::string text;
    // The ampersand is the one character escaped here. The order addresses need it, since
    // "?orderid=%s&imsi=%s" would otherwise not be well-formed XML. Keys are written as they are,
    // and a value must not contain "<".
    for (char c : value) text += c == '&' ? std::string("&amp;") : std::string(1, c);
    return "<key>" + key + "</key><string>" + text + "</string>";
}

// One channel of the "goods" section; configured goods as "id:name:price".
std::string channelXml(const std::string& key, int id, const std::string& url, const std::vector<std::string>& goods,
                       const std::string& jniClass = "", const std::string& init = "", const std::string& order = "",
                       const std::string& method = "pay", const std::string& name = "") {
    // An empty name falls back to the key, so a channel shows its key unless a test needs a
    // special display name.
    std::string x = "<key>" + key + "</key><dict>" + entry("id", std::to_string(id)) + entry("name", name.empty() ? key : name) +
                    entry("goodsUrl", url) + entry("softcode", "soft-" + key) + entry("keys", "keys-" + key) +
                    entry("jniClass", jniClass) + entry("jniMothed", method) + entry("initMothed", init) +
                    entry("upfile", "pic/iphone/shop/channelUp.png") + entry("downfile", "pic/iphone/shop/channelDown.png") +
                    entry("createOrderURL", order);
    for (size_t i = 0; i < goods.size(); ++i) {
        std::string g = goods[i];
        // The first and the last colon are the cuts, so a name may itself contain colons. For
        // "10:a:100", a is 2 and b is 4, which gives the id "10", the name "a" and the price
        // "100".
        size_t a = g.find(':'), b = g.rfind(':');
        x += "<key>" + std::to_string(i) + "</key><dict>" + entry("id", g.substr(0, a)) +
             entry("name", g.substr(a + 1, b - a - 1)) + entry("price", g.substr(b + 1)) + entry("desc", "d") +
             entry("picname", "goods.png") + "</dict>";
    }
    return x + "</dict>";
}

// The player registry is a singleton that outlives a test. The constructor calls this before it
// adds its own player and the destructor calls it again, so no player is carried from one test
// into the next. There may be no own player, hence the null check.
void removeAllPlayers() {
    PlayerManager* registry = PlayerManager::Singleton();
    registry->clearOtherPlayer();
    if (Player* me = PlayerManager::Myself()) registry->delPlayer(me);
}

} // namespace

ShopTest::ShopTest(int height, bool pixels) : SharedWindowsTest(height, pixels) {
    HostBridge::install(&provider_);
    // The name in the path is the key into feeds_, while hits_ is keyed by the whole path. The hit
    // is counted before the lookup, so a request that ends in 404 counts as well.
    web_.server().Get(R"(/feed/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++hits_[req.path];
        if (req.matches[1] == "slow") {
            // Answers late, so that the loading row stays on screen for a while.
            mutex_.unlock();
            // The lock is given up for the wait, so that other handlers and the test's own
            // accessors are not held up for 400 ms. It has to be taken again before feeds_ is read
            // and before the guard unlocks it at the end of the scope.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            mutex_.lock();
        }
        // The lookup comes after the wait, so a body set while "slow" is sleeping is still the one
        // served. A name without a body answers 404, which is how the "gone" channel fails.
        auto it = feeds_.find(req.matches[1]);
        if (it == feeds_.end()) {
            res.status = 404;
            return;
        }
        res.set_content(it->second, "text/xml");
    });
    web_.server().Get("/state", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++hits_[req.path];
        res.set_content(state_, "text/plain");
    });
    web_.server().Get("/order", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++hits_[req.path];
        orders_.push_back(req.params);
        // A copy is edited, so orderReply_ keeps its "<echo>" for the next request. Just the first
        // "<echo>" is replaced; the 6 is its length.
        std::string reply = orderReply_;
        // "<echo>" stands for the order number the request carried.
        size_t at = reply.find("<echo>");
        if (at != std::string::npos) reply.replace(at, 6, req.get_param_value("orderid"));
        // The body "500" is a signal to fail the request and is not sent as text.
        if (reply == "500") res.status = 500;
        else res.set_content(reply, "text/plain");
    });
    web_.server().Get(R"(/carrier/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++hits_[req.path];
        carrierQueries_[req.matches[1]].push_back(req.params);
        // A name that was given no reply gets an empty entry here and so answers 200 with an empty
        // body.
        const std::string& reply = carrierReplies_[req.matches[1]];
        if (reply == "500") res.status = 500;
        else res.set_content(reply, "text/plain");
    });
    web_.server().Get("/stats", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Keeps the "str" parameter alone and does not touch hits_, so hits("/stats") stays 0 and
        // tests count records() instead.
        records_.push_back(req.get_param_value("str"));
        res.set_content("1", "text/plain");
    });
    // The server is started before its addresses are handed to the statistics service and written
    // into the configuration.
    web_.start();
    StatisticalData::singeton()->setService(web_.url("/stats"), "stats-key");
    configPath_ = dir_.file("config.plist");
    useChannels({"web", "conf"});

    // Value initialisation zeroes the fields that are not set below, and snprintf keeps the two
    // names terminated within their arrays.
    Packets::CLIENTUSER user{};
    user.userId = 7;
    std::snprintf(user.account, sizeof user.account, "%s", "shopper");
    std::snprintf(user.nickname, sizeof user.nickname, "%s", "买家");
    user.gold = 120000;
    user.diamonds = 50;
    removeAllPlayers();
    Player* me = PlayerManager::Singleton()->newPlayer(&user);
    // This id comes back as "chrid" in the bonus state request and as a field of the usage record,
    // where the window tests look for 7001.
    me->setChrId(7001);

    WShop::forgetLayoutForTest();
    WGameShop::forgetLayoutForTest();
    // The mall reads its section after useChannels has reloaded the dictionaries, and it is hidden
    // before it joins the window manager, so a test starts with nothing open.
    mall()->readFromPlist(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "wMall");
    mall()->setVisible(false);
    scene()->getUIManager()->addControl(mall());
}

ShopTest::~ShopTest() {
    // Hiding a visible shop sends a usage record, so the windows are closed while the statistics
    // address is still set and the server still runs.
    shop()->setVisible(false);
    gameShop()->setVisible(false);
    mall()->setVisible(false);
    scene()->getUIManager()->delControl(mall());
    shop()->clearPayItems();
    removeAllPlayers();
    UIConfig::singeton()->payList.clear();
    UIConfig::singeton()->verType = 0;
    StatisticalData::singeton()->setService("", "");
    // The path is reset before the reload, so that the dictionaries do not keep this test's
    // channels.
    UIConfig::setConfigFile("");
    UIConfig::reloadDictionariesForTest();
    // The handlers use mutex_ and the maps, which are declared after web_ and are therefore
    // destroyed before it. Stopping the server here keeps a late request from reaching members
    // that are already gone.
    web_.stop();
}

void ShopTest::useChannels(const std::vector<std::string>& keys) {
    std::string pay;
    // The position in keys becomes the entry's key, which gives the order of the channel boxes:
    // {"web", "conf"} makes "web" box 0 and "conf" box 1.
    for (size_t i = 0; i < keys.size(); ++i) pay += entry(std::to_string(i), keys[i]);
    // Every test channel is described whichever keys are chosen; the "paychannels" entries pick
    // the ones offered. A channel has a feed address, configured goods, or neither, as with
    // "card". The five goods of "conf" fill one row of three and one of two. The order addresses
    // are printf-style formats whose placeholders differ from channel to channel, so changing one
    // also changes which values must fit it.
    std::string goods = channelXml("web", 1, web_.url("/feed/web"), {}) + channelXml("web2", 2, web_.url("/feed/web2"), {}) +
                        channelXml("zfb", 3, web_.url("/feed/zfb"), {}) +
                        channelXml("conf", 4, "", {"10:a:100", "11:b:200", "12:c:300", "13:d:400", "14:e:500"}) +
                        channelXml("one", 5, "", {"20:solo:600"}) + channelXml("card", 6, "", {}) +
                        channelXml("CMCC", 7, "", {"70:m:200"}) + channelXml("unicom", 8, "", {"80:u:200"}) +
                        channelXml("CTCC", 9, "", {"90:t:200"}) + channelXml("g10086", 10, "", {"100:g:200"}) +
                        channelXml("kit", 11, "", {"110:k:200"}, "org/example/MissingKit", "init") +
                        channelXml("gone", 12, web_.url("/feed/gone"), {}) +
                        channelXml("slow", 13, web_.url("/feed/slow"), {}) +
                        channelXml("order", 14, web_.url("/feed/order"), {}, "org/example/PayKit", "init",
                                   web_.url("/order") + "?orderid=%s&imsi=%s&account=%s&name=%s&price=%d&soft=%s") +
                        channelXml("ddpay", 15, web_.url("/feed/ddpay"), {}, "org/example/PayKit", "init",
                                   web_.url("/order") + "?orderid=%s&imsi=%s&account=%s&goods=%d&price=%d&soft=%s&game=%d") +
                        channelXml("weichat", 16, web_.url("/feed/weichat"), {}, "org/example/PayKit", "init",
                                   web_.url("/order") + "?orderid=%s&imsi=%s&account=%s&goods=%d&price=%d&soft=%s&game=%d") +
                        channelXml("page", 17, web_.url("/feed/page"), {}, "", "", "",
                                   web_.url("/pay") + "?soft=%s&goods=%d&orderid=%s&account=%s&sign=%s&imei=%s") +
                        channelXml("tqvcard", 19, "", {}, "", "", web_.url("/order") + "?account=%s&cardno=%s&cardpwd=%s&soft=%s&sign=%s", "") +
                        channelXml("cmccbill", 20, "", {"200:2万金币:200"}, "", "",
                                   web_.url("/carrier/cmccorder") + "?account=%s&phone=%s&price=%d&soft=%s&token=%s&sign=%s",
                                   "", "中国移动") +
                        channelXml("wobill", 21, "", {"210:5万金币:550"}, "", "",
                                   web_.url("/carrier/woorder") +
                                       "?orderid=%s&account=%s&phone=%s&goods=%d&price=%d&soft=%s&sign=%s",
                                   "", "中国联通") +
                        channelXml("qifan", 18, "", {"801:q:1000"}, "org/example/QifanKit", "init", "", "pay");
    // hallTop_ and prizesXml_ are read here, so a test sets them before it calls useChannels.
    // Without a prizes text the "prizes" key is left out altogether.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                      "<key>update</key><dict>" +
                      entry("officialDownUrl", "http://127.0.0.1:9/official.apk") +
                      "<key>68tqv</key><dict>" + entry("verType", "0") + "<key>paychannels</key><dict>" + pay +
                      "</dict></dict></dict><key>goods</key><dict>" + goods +
                      "</dict>" + (prizesXml_.empty() ? std::string() : "<key>prizes</key>" + prizesXml_) +
                      entry("requestSalt", "salt-for-tests16") +
                      entry("unicomAppId", "11111111-2222-3333-4444-555555555555") + "<key>quickpay</key><dict>" + entry("configurl", web_.url("/feed/qp")) +
                      "</dict><key>other</key><dict>" + "<key>hallTop</key><integer>" + hallTop_ + "</integer>" + "</dict></dict></plist>";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the reload reads it.
    std::ofstream(configPath_) << xml;
    UIConfig::setConfigFile(configPath_);
    UIConfig::reloadDictionariesForTest();
    shop()->clearPayItems();
}

void ShopTest::setFeed(const std::string& name, const std::string& body) {
    // Taken because a handler may be reading the map on a server thread at this moment; the other
    // setters and getters lock for the same reason.
    std::lock_guard<std::mutex> lock(mutex_);
    feeds_[name] = body;
}

void ShopTest::setCarrierReply(const std::string& name, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    carrierReplies_[name] = body;
}

std::vector<std::multimap<std::string, std::string>> ShopTest::carrierQueries(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy made under the lock, which the test can walk while more requests arrive. An
    // unknown name gives an empty list.
    return carrierQueries_[name];
}

void ShopTest::setOrderReply(const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    orderReply_ = body;
}

std::vector<std::multimap<std::string, std::string>> ShopTest::orders() {
    std::lock_guard<std::mutex> lock(mutex_);
    return orders_;
}

void ShopTest::setState(const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = body;
}

int ShopTest::hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The path has its leading slash and no query; one that was never asked for gives 0.
    return hits_[path];
}

std::vector<std::string> ShopTest::records() {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

bool ShopTest::until(const std::function<bool()>& pred) {
    // A steady clock keeps the limit at 5 seconds even if the system time is changed.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        // A frame runs before the first check, so pred sees at least one frame's work, and it is
        // checked before the time limit, so a success in the last round still counts. pred runs on
        // the test's thread.
        frame();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        // The short sleep leaves the server's threads time to answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::vector<std::vector<std::string>> ShopTest::rows(LListView* list) {
    std::vector<std::vector<std::string>> out;
    for (engine::Node* r : list->getChildren()) {
        std::vector<std::string> row;
        for (engine::Node* cell : r->getChildren()) {
            // A label directly on the row, such as the loading or failure text, gives its own
            // caption.
            if (auto* label = dynamic_cast<LLabelTTF*>(cell)) {
                row.push_back(label->getCaption());
                continue;
            }
            // A goods button: its name label is the first label on it.
            for (engine::Node* part : cell->getChildren())
                if (auto* label = dynamic_cast<LLabelTTF*>(part)) {
                    row.push_back(label->getCaption());
                    break;
                }
        }
        // A row without labels still adds an empty entry, so the outer index matches the list's
        // rows.
        out.push_back(row);
    }
    return out;
}

std::vector<std::vector<int>> ShopTest::tags(LListView* list) {
    std::vector<std::vector<int>> out;
    for (engine::Node* r : list->getChildren()) {
        std::vector<int> row;
        // Only buttons are taken, so a loading or failure row gives an empty entry. For goods rows
        // the tags line up with the names from rows().
        for (engine::Node* cell : r->getChildren())
            if (dynamic_cast<LButton*>(cell)) row.push_back(cell->getTag());
        out.push_back(row);
    }
    return out;
}

WShop* ShopTest::shop() const { return layout()->getShop(); }
WMall* ShopTest::mall() const { return layout()->m_pMall; }
WGameShop* ShopTest::gameShop() const { return layout()->m_pGameShop; }

PAYCHANNEL* ShopTest::channel(const std::string& key) const { return shop()->getPayChannel(key.c_str()); }

void ShopTest::tapControl(LControl* control) {
    // The centre is worked out at the moment of the tap, so the control must already be in its
    // place.
    engine::Vec2 c = centreOf(control);
    tap(c.x, c.y);
}

std::string ShopTest::feed(const std::vector<std::string>& goods) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><shop>";
    for (const std::string& g : goods) {
        // For "2:g1:100:0" the colons are at 1, 4 and 8, which gives the id "2", the name "g1",
        // the price "100" and the show flag "0". Nothing is escaped, so a name must not contain a
        // colon, "&" or "<".
        size_t a = g.find(':'), b = g.find(':', a + 1), c = g.find(':', b + 1);
        xml += "<goods><id>" + g.substr(0, a) + "</id><price>" + g.substr(b + 1, c - b - 1) + "</price><desc>x</desc><name>" +
               g.substr(a + 1, b - a - 1) + "</name><pic>goods.png</pic><gold>1000</gold><silver>0</silver><show>" +
               g.substr(c + 1) + "</show></goods>";
    }
    return xml + "</shop>";
}

} // namespace shop_test
