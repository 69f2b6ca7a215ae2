/*
 * Drives a client through campaign messages sent by a loopback server, so that tests can check
 * what the client does with them. SetUp must have connected the two before anything is sent, and
 * TearDown closes the connection and clears what the singletons would carry into the next test.
 * until() is the pump beneath the rest: it runs frames until a condition holds, and sendAndWait()
 * uses it to wait for a log line. hall() and gate() build on that to bring the client to a given
 * state. Their assertions end only the helper itself, so the test body still goes on after a
 * failure.
 */
#include "CampaignWire.h"

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "GameScene.h"
#include "LRichText.h"
#include "NetManager.h"
#include "Plot.h"
#include "SceneSinggleGame.h"
#include "VS.h"
#include "UIConfig.h"
#include "WMsgBox.h"

namespace campaign_test {

namespace {
// The scene each test starts on, before the campaign changes to its own.
class StartScene : public GameScene {
public:
    static StartScene* singleton() {
        static StartScene* scene = createHeld<StartScene>();
        return scene;
    }
};
}  // namespace

void CampaignClient::SetUp() {
    packettest::registerCatalogue();
    show(StartScene::singleton());
    ASSERT_GT(server_.port(), 0);
    NetManager* net = NetManager::Singleton();
    net->ConnectToServer("127.0.0.1", server_.port());
    // The server having a client is not enough: frames must run until the client's own state reads
    // 3 as well.
    ASSERT_TRUE(server_.waitForClient());
    ASSERT_TRUE(until([net] { return net->getConnectState() == 3; }));
}

void CampaignClient::TearDown() {
    NetManager::BlockProcess(0);
    NetManager* net = NetManager::Singleton();
    net->Close();
    // The result is dropped, so a close that takes over 5 s does not fail the test.
    until([net] { return !net->isConnecting() && net->getConnectState() == 0; });
    if (WMsgBox* box = CommonLayout::singleton()->m_pMsgBox) box->setVisible(false);
    UIConfig::writeInt("currPeopleID", 1);
}

bool CampaignClient::until(const std::function<bool()>& pred, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        // A frame runs before the first check, so even a condition that already holds costs one
        // frame.
        frame(ms);
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool CampaignClient::sendAndWait(uint16_t id, const Bytes& body, const std::string& line) {
    // Counted before sending, because the log keeps earlier lines: with two there already, only a
    // third ends the wait.
    size_t before = lines(line);
    send(id, body);
    return until([&] { return lines(line) > before; });
}

void CampaignClient::hall() {
    HallData d;
    d.bosses = {0, 0, 3, 0, 7};
    d.stars = {3, 1};
    // In Hero's field order: hero 1 has 1 of 3 stars, 12 of 20 life, skill 1 and price 30. Hero 2
    // is left out of the owned list.
    d.heroes = {{1, 3, 20, 1, 12, 1, 30}, {2, 3, 25, 0, 15, 2, 80}};
    d.owned = {1};
    ASSERT_TRUE(sendAndWait(kScreenInfo, screenInfo(d), "人物个数"));
}

void CampaignClient::gate(uint8_t number, const std::vector<Monster>& monsters, uint8_t boss, std::vector<uint8_t> win) {
    ASSERT_TRUE(sendAndWait(kMonsterInfo, monsterInfo(number, 12, monsters, boss, std::move(win)), "SCMonsterInfoHandle"));
    // The opening runs out (its end sets the hold) before the gate's messages come.
    SceneSinggleGame* fight = SceneSinggleGame::singleton();
    ASSERT_TRUE(until([fight] { return !fight->isOpeningUp(); }, 100));
    // The gate's story (once the campaign hall made the story layer): its pages tapped through.
    Plot* plot = CommonLayout::singleton()->m_pPlot;
    for (int i = 0; i < 20 && plot && plot->isVisible(); ++i) {
        plot->onNext();
        frame(33);
    }
    // The player taps the splash away.
    if (fight->m_vs && fight->m_vs->isVisible()) fight->m_vs->onBackTouchEnd(nullptr, engine::Vec2());
    // Must come after the opening has ended, since that end sets the hold again.
    NetManager::BlockProcess(0);
}

std::string CampaignClient::boxText() const {
    std::string out;
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    if (!box) return out;
    // Lines are joined without a separator, so a searched text may run across a line break. A
    // hidden box still gives its text; boxShown() tells whether it is visible.
    for (const auto& line : box->getMsg()->getLines())
        for (const COMMANDITEM* item : line) out += item->text;
    return out;
}

bool CampaignClient::boxShown() const {
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    return box && box->isVisible();
}

}  // namespace campaign_test
