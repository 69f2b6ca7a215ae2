// The web services of the local server: the version file, the notice list, and statistics
// records whose signature is checked with the configured key.
#include <gtest/gtest.h>
#include <httplib.h>
#include <tinyxml2.h>

#include <fstream>
#include <sstream>

#include "Crypto.h"
#include "ServerFixture.h"
#include "TempDir.h"

using namespace servertest;

namespace {

// Runs a server of its own for each test, with its data and frame log in a temporary directory.
// The directory is declared first because the server's paths come from it, and members are
// destroyed in reverse, so the server is gone before the directory's destructor runs.
class WebTest : public ::testing::Test {
protected:
    support::TempDir dir;
    LocalServer server{dir.path() + "data", 0, 7, dir.path() + "frames.log"};

    // The result is empty when no response came at all, so the tests assert it before they read a
    // status.
    httplib::Result get(const std::string& path) {
        return httpGet(server.httpPort(), path);
    }
    // Has to name the same file the server was given above. It is read afresh on each call, so
    // entries written since the last one are included.
    std::string logText() {
        return readText(dir.file("frames.log"));
    }
};

TEST_F(WebTest, VersionFileOffersNoUpdate) {
    ASSERT_TRUE(server.ok()) << server.error();
    auto res = get("/version?v=12345");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    tinyxml2::XMLDocument doc;
    // A body that does not parse ends the test here, before the elements are followed through
    // pointers that would be null.
    ASSERT_EQ(doc.Parse(res->body.c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* version = doc.RootElement()->FirstChildElement("version");
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version->FirstChildElement("curcode")->GetText(), "0");
    EXPECT_STREQ(version->FirstChildElement("lowcode")->GetText(), "0");
    // The entry holds the path without its query, and it must be in the file by the time the
    // client has its answer.
    EXPECT_NE(logText().find("\"http\":\"/version\",\"status\":200"), std::string::npos);
}

TEST_F(WebTest, NoticeListHoldsNotices) {
    ASSERT_TRUE(server.ok()) << server.error();
    auto res = get("/notice?v=1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(res->body.c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* notice = doc.RootElement()->FirstChildElement("notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_STREQ(notice->FirstChildElement("id")->GetText(), "1");
    EXPECT_NE(notice->FirstChildElement("text")->GetText(), nullptr);
}

// Sends the same record twice, signed with the right key and with another one, so the signature
// alone makes the difference between 200 and 403.
TEST_F(WebTest, StatisticsSignatureIsChecked) {
    ASSERT_TRUE(server.ok()) << server.error();
    // The key of Resources/config.plist, which the fixture's server reads.
    const std::string key = "statistics-key-placeholder";
    // The bars have to be encoded for the query, but the signature is the MD5 of the plain record
    // with the key put directly behind it.
    const std::string record = "10002|53|1400000000|0|0000|3";
    auto good = get("/statistics?str=" + httplib::detail::encode_query_param(record) +
                    "&sig=" + bullserver::md5Hex(record + key));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->status, 200);
    auto bad = get("/statistics?str=" + httplib::detail::encode_query_param(record) +
                   "&sig=" + bullserver::md5Hex(record + "another key"));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 403);
    std::string log = logText();
    // Both requests leave an entry, the refused one too, told apart by this flag.
    EXPECT_NE(log.find("\"valid\":1"), std::string::npos);
    EXPECT_NE(log.find("\"valid\":0"), std::string::npos);
    EXPECT_EQ(log.find(key), std::string::npos) << "the key is never logged";
}

TEST_F(WebTest, ASecondServerCannotShareThePorts) {
    ASSERT_TRUE(server.ok()) << server.error();
    support::TempDir other;
    for (bool sameGamePort : {true, false}) {
        bullserver::ServerOptions o;
        // Each pass takes just one port of the running server and leaves the other at 0, so the
        // failure can be put down to that port.
        o.port = sameGamePort ? server.port() : 0;
        o.httpPort = sameGamePort ? 0 : server.httpPort();
        bullserver::GameServer second(o);
        std::string error;
        EXPECT_FALSE(second.start(&error)) << (sameGamePort ? "game port" : "web port");
        EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
    }
}

TEST_F(WebTest, UnknownPathsAreNotFound) {
    ASSERT_TRUE(server.ok()) << server.error();
    auto res = get("/nothing-here");
    // A 404 is still a response; an empty result would mean that the request itself failed.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
}

} // namespace
