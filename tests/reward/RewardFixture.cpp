/*
 * Surrounds a reward window test with what it needs: an HTTP server with canned replies, the
 * loopback game server and the shared windows in the running scene. The web server's threads look
 * up the reply and record the query under one mutex, and the test changes replies and reads
 * queries through methods that take the same mutex. The constructor prepares replies and windows,
 * SetUp connects the game client, TearDown lets requests finish before closing it, and the
 * destructor detaches the windows, which outlive the fixture.
 */
#include "RewardFixture.h"

#include <chrono>
#include <thread>

#include "COMMANDITEM.h"
#include "CommonLayout.h"
#include "GameScene.h"
#include "LUIManager.h"
#include "LControl.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LRichText.h"
#include "NetManager.h"
#include "PacketTestUtil.h"
#include "PlayerManager.h"
#include "Shop/QuickPayment.h"
#include "Shop/WShop.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WLeaderboard.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "WReliefMsgBox.h"
#include "engine/HttpClient.h"

namespace corewin_test {
std::string shownText(LRichText* text);
}

namespace reward_test {

namespace {

void route(RewardTest* t, httplib::Server& s, const std::string& path, std::mutex& m,
           std::map<std::string, std::string>& answers, std::map<std::string, std::vector<Query>>& queries) {
    // The path is captured by value because the parameter is gone when a request arrives. The
    // mutex and both maps are captured by reference, so they must outlive the running server.
    s.Get(path, [path, &m, &answers, &queries](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(m);
        queries[path].push_back(req.params);
        std::string key = path;
        if (path == "/rank/query") {
            std::string op = req.get_param_value("op");
            // An own row is told from a top list only by the presence of chrid: op=tdgold alone
            // looks up "tdgold", with chrid it looks up "tdgold:own".
            key = req.has_param("chrid") ? op + ":own" : op;
        }
        auto it = answers.find(key);
        // A key with no answer set gives an empty body with the normal status, not an error.
        std::string body = it == answers.end() ? std::string() : it->second;
        if (body == "500" || body == "404") {
            res.status = std::stoi(body);
            return;
        }
        res.set_content(body, "text/plain; charset=utf-8");
    });
    (void)t;
}

} // namespace

RewardTest::RewardTest(int height, bool pixels) : ShopTest(height, pixels) {
    for (const char* path : {"/rank/query", "/rank/pick", "/giftbag/query", "/giftbag/pick", "/activity/feed"})
        route(this, rewardWeb_.server(), path, mutex_, answers_, queries_);
    rewardWeb_.start();
    pointAddresses();
    buildDefaultReplies();
    PlayerManager::Singleton()->setChrId(7001);
    WLeaderboard* b = board();
    // The windows keep the place of the first height they were laid out for: move them to this one.
    engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
    // The qualified call runs only the LWindow part of the layout, which is enough to move the
    // window.
    b->LWindow::readFromPlist(box, "wLeaderboard");
    centre()->LWindow::readFromPlist(box, "wGiftBagCentre");
    b->resetForTest();
    b->replyArrived = false;
    b->dataOk = false;
    b->showWhenDone = true;
    b->expectedReplies = 0;
    b->setVisible(false);
    // The window belongs to the layout and is reused by the next fixture, so it is added only when
    // it has no parent.
    if (!b->getParent()) scene()->getUIManager()->addControl(b);
    WGiftBagCentre* c = centre();
    c->setVisible(false);
    c->m_nPostLogin = 0;
    c->m_btMobileData = 0;
    if (!c->getParent()) scene()->getUIManager()->addControl(c);
    if (!layout()->m_pReliefMsgBox->getParent()) scene()->getUIManager()->addControl(layout()->m_pReliefMsgBox);
}

void RewardTest::quickPayGoods(int point, const std::string& goodsName, const std::string& notify) {
    useChannels({"page"});
    pointAddresses();
    setFeed("page", feed({"3:" + goodsName + ":199:1"}));
    setFeed("qp", "<?xml version=\"1.0\"?><quickpay><act><actid>" + std::to_string(point) +
                      "</actid><isp><ispid>3</ispid><payclass>page</payclass><goodsmode>1</goodsmode><notify>" + notify +
                      "</notify><payjudge id=\"0\"><goodsid>3</goodsid><goodsidpay></goodsidpay></payjudge></isp></act>"
                      "</quickpay>");
    shop()->loadPayItems();
    shop()->loadChanelsGoodsForUrl();
    // A failed ASSERT returns from this helper only. The calling test goes on unless it checks for
    // the failure itself.
    ASSERT_TRUE(until([&] { return channel("page") && channel("page")->loadState == 1; }));
    QuickPayment::singleton()->loadQuickPayConfig();
    ASSERT_TRUE(until([] { return QuickPayment::singleton()->isConfigLoaded(); }));
    layout()->m_pMsgBox->setVisible(false);
}

// The sections spell their keys differently, queryAddr and pickAddr for the boards but queryaddr
// and pickaddr for the gift bags. The spelling has to stay as it is for each section.
void RewardTest::pointAddresses() {
    engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
    engine::ValueMap* lb = LControl::getSectionByKey(box, "wLeaderboard");
    engine::ValueMap* gc = LControl::getSectionByKey(box, "wGiftBagCentre");
    (*lb)["queryAddr"] = engine::Value(rewardWeb_.url("/rank/query"));
    (*lb)["pickAddr"] = engine::Value(rewardWeb_.url("/rank/pick"));
    (*gc)["queryaddr"] = engine::Value(rewardWeb_.url("/giftbag/query"));
    (*gc)["pickaddr"] = engine::Value(rewardWeb_.url("/giftbag/pick"));
}

RewardTest::~RewardTest() {
    board()->setVisible(false);
    centre()->setVisible(false);
    layout()->m_pReliefMsgBox->setVisible(false);
    for (LControl* w : std::initializer_list<LControl*>{board(), centre(), layout()->m_pReliefMsgBox})
        if (w->getParent()) w->getParent()->removeChild(w, false);
    // The server is stopped here because it is declared before the mutex and the maps, so it is
    // destroyed after them. A request handled in between would use dead members.
    rewardWeb_.stop();
    PlayerManager::Singleton()->setChrId(0);
}

void RewardTest::SetUp() {
    packettest::registerCatalogue();
    net_ = NetManager::Singleton();
    ASSERT_GT(server_.port(), 0);
    net_->ConnectToServer("127.0.0.1", server_.port());
    ASSERT_TRUE(server_.waitForClient());
    ASSERT_TRUE(until([this] { return net_->getConnectState() == 3; }));
}

void RewardTest::TearDown() {
    // Replies still on their way are delivered while the connection and the windows exist.
    settle();
    NetManager::BlockProcess(0);
    net_->Close();
    until([this] { return !net_->isConnecting() && net_->getConnectState() == 0; });
}

// A top list separates rows with | and fields with commas. An own row is one such row, and its
// second field is 7001, the character id set in the constructor.
void RewardTest::buildDefaultReplies() {
    answer("tdgold", "1,11,金牛,5230000,2,0|2,12,小红,4810000,-1,0|3,13,阿强,3990000,0,0|4,14,东东,2500000,3,0");
    answer("tdgold:own", "12,7001,买家,120000,1,0");
    answer("wkgold", "1,11,金牛,0,0,0|2,12,小红,0,0,0|17,13,阿强,0,0,0|60,14,东东,0,0,0");
    answer("wkgold:own", "12,7001,买家,0,0,0,1");
    answer("wingold", "1,13,阿强,320000,1,0|2,11,金牛,210000,0,0");
    answer("wingold:own", "5,7001,买家,3000,-2,0,0");
    answer("/rank/pick", "1|领取成功");
    answer("/giftbag/query", "0");
    answer("/giftbag/pick", "1|0-2000-金币");
}

void RewardTest::answer(const std::string& key, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[key] = body;
}

std::vector<Query> RewardTest::queries(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy made under the lock, so the caller can read it while further requests are
    // recorded. A path that was not asked yet gives an empty list.
    return queries_[path];
}

void RewardTest::forgetQueries() {
    std::lock_guard<std::mutex> lock(mutex_);
    queries_.clear();
}

std::string RewardTest::value(const Query& q, const std::string& key) {
    auto it = q.find(key);
    // When a key occurs several times in the query, just one of its values is returned.
    return it == q.end() ? std::string() : it->second;
}

WLeaderboard* RewardTest::board() const { return layout()->m_pLeaderboard; }
WGiftBagCentre* RewardTest::centre() const { return layout()->m_pGiftBagCentre; }

bool RewardTest::settle() {
    return until([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; });
}

// Runs a frame before each read so that the client keeps working while the test waits. Frames with
// another id are taken off the server and lost, so messages must be asked for in the order they
// were sent. On a timeout body keeps its old content.
bool RewardTest::sent(uint16_t id, std::vector<uint8_t>& body, int waitMs) {
    LoopbackServer::Frame f;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < end) {
        frame(1);
        if (server_.readFrame(f, 5) && f.id == id) {
            body = f.body;
            return true;
        }
    }
    return false;
}

namespace {
void collect(engine::Node* node, std::vector<std::string>& out) {
    for (engine::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<LLabelTTF*>(child)) {
            // Visibility is asked of labels only; a rich text is taken whether it is visible or
            // not.
            if (label->isVisible()) out.push_back(label->getCaption());
        } else if (auto* rich = dynamic_cast<LRichText*>(child)) {
            out.push_back(corewin_test::shownText(rich));
        }
        collect(child, out);
    }
}
} // namespace

std::vector<std::vector<std::string>> RewardTest::texts(LListView* list) {
    std::vector<std::vector<std::string>> out;
    for (engine::Node* row : list->getChildren()) {
        std::vector<std::string> t;
        collect(row, t);
        // A row without texts still adds an empty entry, so the index in the result stays the
        // index of the row.
        out.push_back(t);
    }
    return out;
}

std::string RewardTest::msgText() const { return corewin_test::shownText(layout()->m_pMsgBox->getMsg()); }
bool RewardTest::msgShown() const { return layout()->m_pMsgBox->isVisible(); }

} // namespace reward_test
