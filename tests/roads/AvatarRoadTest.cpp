// The avatar chooser of the registration, by taps with the shipped configuration: its grid holds
// the plain heads after the VIP ones, and the head tapped is the one the new account keeps.
#include <gtest/gtest.h>

#include <regex>

#include "Programs.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(AvatarRoadTest, TheHeadTappedAtRegistrationIsTheOneKept) {
    support::TempDir dir;
    ServerRun server(dir.path());
    ASSERT_TRUE(server.ok()) << readFile(dir.file("server.out"));
    std::string config = server.writeClientConfig();

    int status = runClient(dir.path(), config,
                           "wait 100         # no account: the registration opens\n"
                           "expect-scene login\n"
                           "tap wRegister btnNormalRegister\n"
                           "wait 3\n"
                           "tap wRegister btnChooseAvatar\n"
                           "wait 5\n"
                           "tap 391 345      # the grid's second head (the first after the two VIP heads is 2)\n"
                           "wait 3\n"
                           "tap wChooseAvatar btnClose\n"
                           "wait 3\n"
                           "tap wRegister btnOK\n"
                           "wait 90\n"
                           "expect-scene hall\n"
                           "quit\n");
    ASSERT_EQ(status, 0) << readFile(dir.file("client.out"));
    std::string settings = readFile(dir.file("writable/UserDefault.plist"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(settings, m, std::regex("<key>headIdx4</key>\\s*<integer>(-?\\d+)</integer>")))
        << settings;
    EXPECT_EQ("3", m[1].str());
}

} // namespace
