#pragma once
// The shop windows in a running scene: a "config.plist" of test channels whose goods feeds,
// bonus state and statistics are served by a local HTTP server, a signed-in player, and the
// mall in the scene's window manager so that taps reach it.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "HttpServer.h"
#include "SharedWindowsFixture.h"

class LControl;
class LListView;
class WShop;
class WMall;
class WGameShop;
struct PAYCHANNEL;

namespace shop_test {

// A host whose SIM operator and phone number are chosen by the test; it records the texts
// given to its void calls ("<method>:<arg>|...").
class ProviderHost : public corewin_test::RecordingHost {
public:
    Text getProviderName() override { return provider; }
    Text getPhoneNum() override { return phone; }
    void callVoid(const char* method, const std::vector<const char*>& args) override {
        std::string call = std::string(method) + ":";
        for (size_t i = 0; i < args.size(); ++i) call += (i ? "|" : "") + std::string(args[i] ? args[i] : "");
        voidCalls.push_back(call);
    }
    std::string provider = "未知";
    Text phone;
    std::vector<std::string> voidCalls;
};

class ShopTest : public corewin_test::SharedWindowsTest {
protected:
    explicit ShopTest(int height = 540, bool pixels = false);
    ~ShopTest() override;

public:
    // Writes the test configuration with these pay channels and makes the shop build its
    // channel list again at the next show.
    void useChannels(const std::vector<std::string>& keys);
    // The feed body the server answers at /feed/<name> (status 200).
    void setFeed(const std::string& name, const std::string& body);
    // The body of /order ("<echo>" becomes the request's order number; "500" fails the request),
    // and the queries the server saw there.
    void setOrderReply(const std::string& body);
    std::vector<std::multimap<std::string, std::string>> orders();
    // The body of /carrier/<name> and the queries seen there, in order.
    void setCarrierReply(const std::string& name, const std::string& body);
    std::vector<std::multimap<std::string, std::string>> carrierQueries(const std::string& name);
    // The body of /state.
    void setState(const std::string& body);
    // Requests the server saw for a path (e.g. "/feed/web"), and the statistics records.
    int hits(const std::string& path);
    std::vector<std::string> records();
    // Frames until pred holds (bounded by 5 s of real time).
    bool until(const std::function<bool()>& pred);
    // The goods-list rows' texts: for each row the names of its goods buttons (or its label).
    std::vector<std::vector<std::string>> rows(LListView* list);
    std::vector<std::vector<int>> tags(LListView* list);

    WShop* shop() const;
    WMall* mall() const;
    WGameShop* gameShop() const;
    PAYCHANNEL* channel(const std::string& key) const;
    void tapControl(LControl* control);
    // A feed of goods: each "id:name:price:show".
    static std::string feed(const std::vector<std::string>& goods);

    // "other" / "hallTop" of the configuration useChannels writes.
    std::string hallTop_ = "0";
    // The "prizes" dictionary (its "<dict>...</dict>") of the configuration useChannels writes.
    std::string prizesXml_;
    support::HttpServer web_;
    ProviderHost provider_;
    std::string configPath_;

private:
    std::mutex mutex_;
    std::map<std::string, std::string> feeds_;
    std::string state_;
    std::string orderReply_;
    std::vector<std::multimap<std::string, std::string>> orders_;
    std::map<std::string, std::string> carrierReplies_;
    std::map<std::string, std::vector<std::multimap<std::string, std::string>>> carrierQueries_;
    std::map<std::string, int> hits_;
    std::vector<std::string> records_;
};

} // namespace shop_test
