#pragma once
// The reward windows in the shop tests' running scene: the boards and gift-bag services served
// by a local HTTP server of their own (whose replies each test sets, and which records every
// query), the game server on loopback for the client messages, and the windows' service
// addresses pointed at that server.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "HttpServer.h"
#include "LoopbackServer.h"
#include "ShopFixture.h"

class LListView;
class NetManager;
class WGiftBagCentre;
class WLeaderboard;

namespace reward_test {

using Query = std::multimap<std::string, std::string>;

class RewardTest : public shop_test::ShopTest {
protected:
    explicit RewardTest(int height = 540, bool pixels = false);
    ~RewardTest() override;
    void SetUp() override;
    void TearDown() override;

public:
    // The body a service path answers ("500" and "404" answer with that status instead).
    // For "/rank/query" the key is "<op>" for a top list and "<op>:own" for an own row.
    void answer(const std::string& key, const std::string& body);
    // The queries a path received, in order.
    std::vector<Query> queries(const std::string& path);
    void forgetQueries();
    // The value of key in q ("" when missing).
    static std::string value(const Query& q, const std::string& key);

    WLeaderboard* board() const;
    WGiftBagCentre* centre() const;
    // Frames until every request sent so far was answered (bounded).
    bool settle();
    // The next client frame of that id within the wait, others skipped.
    bool sent(uint16_t id, std::vector<uint8_t>& body, int waitMs = 500);
    // The texts of a list's rows: for each row every label and rich text under it, in tree order.
    static std::vector<std::vector<std::string>> texts(LListView* list);
    // The message box's text and whether it is up.
    std::string msgText() const;
    bool msgShown() const;
    void buildDefaultReplies();
    // The windows' service addresses at this server (again after the dictionaries were reloaded).
    void pointAddresses();
    // Quick pay for a pay point: goods 3 named goodsName at 1.99 yuan on the web channel, the
    // point's notify as given; the feeds loaded and the message box closed.
    void quickPayGoods(int point, const std::string& goodsName, const std::string& notify);

    support::HttpServer rewardWeb_;
    LoopbackServer server_;
    NetManager* net_ = nullptr;

private:
    std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    std::map<std::string, std::vector<Query>> queries_;
};

} // namespace reward_test
