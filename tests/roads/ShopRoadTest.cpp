// The recharge shop against the local server, by taps and typed text: the prepaid card channel
// shows its two boxes and OK; a card number and password typed and OK tapped send the card to
// the card service, and the password shows in no log of either program. With the carrier's SIM
// the carrier channel's goods open the carrier panel: a phone number and a code request are an
// order at the carrier's order service, the code typed and OK its verification, both at the
// configured web origin.
#include <gtest/gtest.h>

#include "Programs.h"
#include "TempDir.h"

using namespace roads;

namespace {

const std::string kToTheRechargeShop = std::string(kToTheHall) +
                                       "tap bgdown btnShop\n"
                                       "wait 10\n"
                                       "tap wMall cbCoin          # the recharge tab\n"
                                       "wait 30\n";

TEST(ShopRoadTest, APrepaidCardTypedAndConfirmedReachesTheCardService) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    int status = runClient(dir.path(), server.writeClientConfig(),
                           kToTheRechargeShop +
                               "tap 535 368               # the fourth channel, the prepaid card\n"
                               "wait 10\n"
                               "tap shop edCardNo\n"
                               "text \"12345678901\"\n"
                               "wait 5\n"
                               "tap shop edCardPswd\n"
                               "text \"pw#9876\"\n"
                               "wait 5\n"
                               "tap 950 270               # away from the boxes: the keyboard closes\n"
                               "wait 5\n"
                               "tap shop btnOk\n"
                               "wait 30\n"
                               "tap MsgBox btnOK          # the service's answer\n"
                               "wait 5\n"
                               "quit\n",
                           {"--args", "road61c|secret|x|y|z|w"});
    std::string out = readFile(dir.file("client.out"));
    std::vector<std::string> log = server.logLines();
    ASSERT_EQ(status, 0) << out << joined(log);
    EXPECT_EQ(linesWith(log, "\"http\":\"/shop/card\"", "\"whole\":1"), 1u) << joined(log);
    for (const std::string& text : {out, readFile(dir.file("server.out")), joined(log)}) {
        EXPECT_EQ(text.find("9876"), std::string::npos);
        EXPECT_EQ(text.find("12345678901"), std::string::npos);
    }
}

TEST(ShopRoadTest, TheCarrierPanelOrdersAndVerifiesAtTheConfiguredServices) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    // The panel's controls are tapped at their laid-out places.
    int status = runClient(dir.path(), server.writeClientConfig(),
                           kToTheRechargeShop +
                               "tap 535 368               # the fourth channel: the carrier's, with its SIM\n"
                               "wait 30\n"
                               "tap 240 303               # its first goods\n"
                               "wait 30\n"
                               "tap shop edPhoneNumber\n"
                               "text \"13800138000\"\n"
                               "wait 5\n"
                               "tap 950 270\n"
                               "wait 5\n"
                               "tap 693 248               # get the code\n"
                               "wait 60\n"
                               "tap shop edAuthCode\n"
                               "text \"123456\"\n"
                               "wait 5\n"
                               "tap 950 270\n"
                               "wait 5\n"
                               "tap 469 103               # OK\n"
                               "wait 60\n"
                               "quit\n",
                           {"--args", "road61d|secret|x|y|z|w", "--provider", "中国移动"});
    std::string out = readFile(dir.file("client.out"));
    std::vector<std::string> log = server.logLines();
    ASSERT_EQ(status, 0) << out << joined(log);
    EXPECT_EQ(linesWith(log, "\"http\":\"/shop/cmcc/order\"", "\"accepted\":1"), 1u) << joined(log);
    EXPECT_EQ(linesWith(log, "\"http\":\"/shop/cmcc/verify\"", "\"accepted\":1"), 1u) << joined(log);
}

} // namespace
