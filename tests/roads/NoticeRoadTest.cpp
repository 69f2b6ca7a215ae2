// The notice board and a flower donation end to end against the local server: the login
// notices open the board on its gift tab in the hall, its tabs switch, its sign-in button opens
// the sign-in window, the hall's notice button opens it again; then a star room's donate button
// opens the donation window, whose donation the server pays and answers with the award.
#include <gtest/gtest.h>

#include "Programs.h"
#include "Screenshot.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(NoticeRoadTest, TheBoardFromTheLoginNoticesThenADonation) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();

    int status = runClient(dir.path(), config,
                           "wait 150         # splash, login scene, launch-argument login\n"
                           "expect-scene hall\n"
                           "wait 60\n"
                           "key back         # the shop's login offer\n"
                           "wait 5\n"
                           "screenshot " + dir.file("gift.png") + "\n"
                           "tap wNotice cbNotice\n"
                           "wait 5\n"
                           "screenshot " + dir.file("notices.png") + "\n"
                           "tap wNotice cbGift\n"
                           "wait 5\n"
                           "tap wNotice btnPick1   # the sign-in gift\n"
                           "wait 10\n"
                           "screenshot " + dir.file("signin.png") + "\n"
                           "key back         # the sign-in window\n"
                           "wait 5\n"
                           "key back         # the board\n"
                           "wait 5\n"
                           "screenshot " + dir.file("hall.png") + "\n"
                           "tap back btnNotice\n"
                           "wait 5\n"
                           "screenshot " + dir.file("again.png") + "\n"
                           "key back\n"
                           "wait 5\n"
                           "tap 600 205      # the star rooms\n"
                           "wait 45\n"
                           "tap roomlist btnDonate\n"
                           "wait 10\n"
                           "screenshot " + dir.file("donate.png") + "\n"
                           "tap wDonate btnOK\n"
                           "wait 20\n"
                           "screenshot " + dir.file("award.png") + "\n"
                           "quit\n",
                           {"--args", "road45|secret|x|y|z|w"});
    std::string output = readFile(dir.file("client.out"));
    ASSERT_EQ(status, 0) << output;
    std::vector<std::string> lines = server.logLines();
    EXPECT_TRUE(anyLineHas(lines, "\"name\":\"CSBuyFlower\"")) << "no donation reached the server";
    EXPECT_TRUE(anyLineHas(lines, "\"name\":\"SCBuyFlower\"")) << "the server did not answer the donation";
    // A new account starts with 200000 gold; the rose costs 1000.
    EXPECT_TRUE(anyLineHas(lines, "\"gold\":199000")) << "the flower was not paid";
    EXPECT_TRUE(anyLineHas(lines, "\"name\":\"SCGoldChanged\"")) << "the giver was not told the new gold";

    support::PngImage gift, notices, signin, hall, again, donate, award;
    for (auto [image, name] : {std::pair{&gift, "gift.png"}, {&notices, "notices.png"}, {&signin, "signin.png"},
                               {&hall, "hall.png"}, {&again, "again.png"}, {&donate, "donate.png"},
                               {&award, "award.png"}})
        ASSERT_TRUE(image->load(dir.file(name))) << name;
    // The board covers the middle of the hall, and the hall's button brings back the same tab.
    EXPECT_FALSE(support::colorNear(gift.at(480, 270), hall.at(480, 270), 8));
    EXPECT_TRUE(support::colorNear(gift.at(480, 270), again.at(480, 270), 8));
    // The tabs show different panels; the sign-in window darkens the board.
    EXPECT_FALSE(support::colorNear(gift.at(600, 350), notices.at(600, 350), 8));
    EXPECT_FALSE(support::colorNear(gift.at(120, 120), signin.at(120, 120), 8));
    // The donation window, then the award over it.
    EXPECT_FALSE(support::colorNear(hall.at(480, 270), donate.at(480, 270), 8));
}

} // namespace
