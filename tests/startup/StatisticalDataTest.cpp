// Usage records: signatures against an MD5 written out in the test, the request address, and
// records reaching a local statistics server.
#include <gtest/gtest.h>

#include <string>

#include "Md5.h"
#include "StartupFixture.h"
#include "StatisticalData.h"
#include "UIConfig.h"
#include "engine/HttpClient.h"
#include "engine/Value.h"

using startup_test::RecordingServer;

namespace {

TEST(Md5, TheTestsOwnDigestMatchesTheStandardVectors) {
    EXPECT_EQ(test_md5::hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(test_md5::hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(test_md5::hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
}

TEST(StatisticalData, SignsTheRecordFollowedByTheKey) {
    const std::string records[] = {
        "", "10008|53|1400000000|8812|1|1205008812|1|75|0",
        "10002|53|1700000000|7|866123045678901|3",
        // Longer than one MD5 block, and not ASCII.
        std::string(200, '7') + "|设备",
    };
    for (const std::string& record : records) {
        EXPECT_EQ(StatisticalData::md5Hex(record + "key-a"), test_md5::hex(record + "key-a")) << record;
    }
    StatisticalData a("http://stats.example/s", "key-a");
    StatisticalData b("http://stats.example/s", "key-b");
    const std::string record = records[1];
    EXPECT_EQ(a.requestUrl(record), "http://stats.example/s?str=" + record + "&sig=" + test_md5::hex(record + "key-a"));
    EXPECT_NE(a.requestUrl(record), b.requestUrl(record));
    EXPECT_EQ(b.requestUrl(record).substr(b.requestUrl(record).size() - 32), test_md5::hex(record + "key-b"));
}

// The record travels as it is; only what would end or change the query or its key=value split,
// and bytes that are not plain ASCII, are percent-encoded.
TEST(StatisticalData, TheRecordGoesInTheQueryAsItIs) {
    struct Row {
        std::string record, query;
    };
    const Row rows[] = {
        {"10002|53|1700000000|7|02:00:00:00:00:00|3", "10002|53|1700000000|7|02:00:00:00:00:00|3"},
        {"10002|53|1|7|a,b;c/d?e@f!g*(h)~|3", "10002|53|1|7|a,b;c/d?e@f!g*(h)~|3"},
        {"10002|53|1|7|x&sig=y z#w|3", "10002|53|1|7|x%26sig%3Dy%20z%23w|3"},
        {"10002|53|1|7|50%+1|3", "10002|53|1|7|50%25%2B1|3"},
        {std::string("10002|53|1|7|\x01\x7f\n|3"), "10002|53|1|7|%01%7F%0A|3"},
        {"10002|53|1|7|设备|3", "10002|53|1|7|%E8%AE%BE%E5%A4%87|3"},
    };
    StatisticalData sender("http://stats.example/s", "k");
    for (const Row& row : rows) {
        EXPECT_EQ(sender.requestUrl(row.record),
                  "http://stats.example/s?str=" + row.query + "&sig=" + test_md5::hex(row.record + "k"))
            << row.record;
    }
}

TEST(StatisticalData, AddressAndKeyComeFromTheConfiguration) {
    const engine::ValueMap& stats = UIConfig::sharedConfig()->at("Statistics").asValueMap();
    StatisticalData* configured = StatisticalData::createFromConfig();
    EXPECT_EQ(configured->getAddress(), stats.at("url").asString());
    const std::string record = "10008|53|1|0|1|00|1|0|0";
    EXPECT_EQ(configured->requestUrl(record),
              stats.at("url").asString() + "?str=" + record + "&sig=" +
                  test_md5::hex(record + stats.at("security").asString()));
    configured->release();
}

class StatisticalServerTest : public startup_test::ClientTest {
protected:
    StatisticalServerTest() : server_({"/stats"}) {}
    RecordingServer server_;
};

TEST_F(StatisticalServerTest, RecordsArriveWithTheirSignature) {
    StatisticalData sender(server_.url("/stats"), "k");
    // A device id from the host may hold anything; the server still reads the record as it is.
    const std::string records[] = {"10002|53|1700000000|7|86612&sig=x y#|3", "10008|53|1|0|0|00|1-2|4|1",
                                   "10002|53|1700000000|7|02:00:00:00:00:00|3"};
    for (const std::string& record : records) sender.sendData(record);
    ASSERT_TRUE(server_.waitFor(3));
    auto hits = server_.hits();
    ASSERT_EQ(hits.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(hits[i].params["str"], records[i]);
        EXPECT_EQ(hits[i].params["sig"], test_md5::hex(records[i] + "k"));
    }
    // Nobody waits for the answers: they are dropped on the main thread, and nothing is left.
    engine::HttpClient* http = engine::HttpClient::getInstance();
    for (int i = 0; i < 100 && http->getPendingCount() > 0; ++i) {
        http->waitForResponses(50);
        frame();
    }
    EXPECT_EQ(http->getPendingCount(), 0u);
}

TEST_F(StatisticalServerTest, NoAddressIsRefusedQuietly) {
    StatisticalData sender("", "secret-key-value");
    sender.sendData("10008|53|1|0|1|00|1|0|0");
    EXPECT_EQ(engine::HttpClient::getInstance()->getPendingCount(), 0u);
    EXPECT_EQ(startup_test::countLines(log_, "statistics request was refused"), 1u);
    EXPECT_EQ(startup_test::countLines(log_, "secret-key-value"), 0u);
}

} // namespace
