/*
 * Checks path and descriptor calls against real files in a temporary directory and against a pipe,
 * then an XML reader that turns a document into a flat dictionary. What is written through the
 * calls is confirmed by a separate read through the directory helper. The tests that parse run in
 * a fixture that empties the autorelease pool afterwards, so a parser pointer is meant for use
 * only inside the test that got it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "FileAPI.h"
#include "LXmlParser.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "engine/Ref.h"

TEST(FileAPI, ExistsForFilesAndDirectories) {
    support::TempDir dir;
    ASSERT_TRUE(dir.write("a.txt", "x"));
    EXPECT_TRUE(FileAPI::fileExists(dir.file("a.txt").c_str()));
    EXPECT_TRUE(FileAPI::fileExists(dir.path().c_str()));
    EXPECT_FALSE(FileAPI::fileExists(dir.file("missing").c_str()));
    EXPECT_FALSE(FileAPI::fileExists(nullptr));
}

TEST(FileAPI, WriteStrToFile) {
    support::TempDir dir;
    const std::string path = dir.file("voice.dat");
    EXPECT_EQ(5, FileAPI::writeStrToFile(path.c_str(), "hello", 5));
    EXPECT_EQ("hello", dir.read("voice.dat"));
    // Rewriting truncates; length 0 leaves the file empty.
    EXPECT_EQ(2, FileAPI::writeStrToFile(path.c_str(), "hi", 2));
    EXPECT_EQ("hi", dir.read("voice.dat"));
    EXPECT_EQ(0, FileAPI::writeStrToFile(path.c_str(), "ignored", 0));
    EXPECT_TRUE(FileAPI::fileExists(path.c_str()));
    EXPECT_EQ("", dir.read("voice.dat"));
    // The file can be read back through the descriptor calls.
    FileAPI::writeStrToFile(path.c_str(), "abc", 3);
    int fd = FileAPI::open_ex(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Eight zeroed bytes for a three-byte read: the zeros left behind the data end the string for
    // the comparison below.
    char buf[8] = {};
    EXPECT_EQ(3, FileAPI::read_ex(fd, buf, sizeof buf));
    EXPECT_STREQ("abc", buf);
    // The result is the new offset, not a success flag.
    EXPECT_EQ(1, FileAPI::lseek_ex(fd, 1, SEEK_SET));
    FileAPI::close_ex(fd);
    // A missing directory: a negative result and nothing created.
    const std::string nowhere = dir.file("no/such/dir/file");
    EXPECT_LT(FileAPI::writeStrToFile(nowhere.c_str(), "x", 1), 0);
    // Looks at the first missing directory, so a partly created path would be noticed too.
    EXPECT_FALSE(FileAPI::fileExists(dir.file("no").c_str()));
}

TEST(FileAPI, NonBlockingModeAndWaitingBytes) {
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    EXPECT_EQ(0, FileAPI::getfilenonblocking_ex(fds[0]));
    // This setter is held only to a non-negative result, while setfilenonblocking_ex2 must give
    // exactly 0. In both cases the getter confirms that the mode changed.
    EXPECT_GE(FileAPI::setfilenonblocking_ex(fds[0], true), 0);
    EXPECT_NE(0, FileAPI::getfilenonblocking_ex(fds[0]));
    EXPECT_GE(FileAPI::setfilenonblocking_ex(fds[0], false), 0);
    EXPECT_EQ(0, FileAPI::getfilenonblocking_ex(fds[0]));
    EXPECT_EQ(0, FileAPI::setfilenonblocking_ex2(fds[0], true));
    EXPECT_NE(0, FileAPI::getfilenonblocking_ex(fds[0]));

    // An empty pipe has 0 bytes waiting, and 5 after the write at its other end; counting them
    // does not need a read.
    EXPECT_EQ(0u, FileAPI::availablefile_ex(fds[0]));
    EXPECT_EQ(5, FileAPI::write_ex(fds[1], "12345", 5));
    EXPECT_EQ(5u, FileAPI::availablefile_ex(fds[0]));
    int copy = FileAPI::dup_ex(fds[0]);
    EXPECT_GE(copy, 0);
    FileAPI::close_ex(copy);
    FileAPI::close_ex(fds[0]);
    FileAPI::close_ex(fds[1]);
    // A closed descriptor: failures, not crashes.
    EXPECT_EQ(0u, FileAPI::availablefile_ex(fds[0]));
    // fds[0] still holds the number of the closed descriptor. Opening anything between the close
    // and these checks could reuse that number and make them test a live file.
    EXPECT_LT(FileAPI::fcntl_ex(fds[0], F_GETFL), 0);
}

namespace {

// An absent key reads as "<missing>", which keeps it apart from a key with empty text.
std::string text(const LXmlParser* parser, const char* key) {
    auto it = parser->getDictionary().find(key);
    return it == parser->getDictionary().end() ? "<missing>" : it->second.asString();
}

class XmlTest : public ::testing::Test {
protected:
    // The tests never release the parsers they are given, so the pool is emptied here to keep
    // autoreleased objects from piling up across tests.
    void TearDown() override { engine::AutoreleasePool::getInstance()->clear(); }
};

} // namespace

TEST_F(XmlTest, FlatDocumentBecomesADictionary) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<item>\n  <id> 12 </id>\n  <name>\xE9\x87\x91\xE5\xB8\x81</name>\n  <desc>\n\tfirst\n</desc>\n"
        "  <desc>second</desc>\n  <empty>   </empty>\n</item>\n";
    LXmlParser* parser = LXmlParser::parserWithData(xml.data(), xml.size());
    ASSERT_NE(nullptr, parser);
    EXPECT_EQ("12", text(parser, "id"));
    EXPECT_EQ("\xE9\x87\x91\xE5\xB8\x81", text(parser, "name"));
    EXPECT_EQ("second", text(parser, "desc"));  // the later text replaces the earlier
    EXPECT_EQ("<missing>", text(parser, "empty"));
    EXPECT_EQ("<missing>", text(parser, "item"));
    // These are id, name and desc: an element with nothing but blanks gets no entry, and neither
    // does the root.
    EXPECT_EQ(3u, parser->getDictionary().size());
}

TEST_F(XmlTest, BadDocumentsAreRefusedWithALogLine) {
    // The first row is refused for the encoding it declares although its bytes are plain ASCII,
    // the second for GBK bytes without any declaration. The other two are a mismatched tag and an
    // empty text.
    struct Case { std::string xml; const char* logged; };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"GBK\"?><a><b>x</b></a>", "请使用UTF-8格式"},
        {"<a><b>\xD6\xD0</b></a>", "请使用UTF-8格式"},
        {"<a><b>x</a>", "LXmlParser"},
        {"", "LXmlParser"},
    };
    for (const Case& c : cases) {
        support::LogCapture log;
        EXPECT_EQ(nullptr, LXmlParser::parserWithData(c.xml.data(), c.xml.size())) << c.xml;
        EXPECT_EQ(1u, log.countContaining(c.logged)) << c.xml;
    }
}

TEST_F(XmlTest, ParsesAFileFoundByItsPath) {
    support::TempDir dir;
    ASSERT_TRUE(dir.write("desc.xml", "<r><k>v</k></r>"));
    LXmlParser* parser = LXmlParser::parserWithFile(dir.file("desc.xml").c_str());
    ASSERT_NE(nullptr, parser);
    EXPECT_EQ("v", text(parser, "k"));
    // Opened only after the successful parse, so the lines counted belong to the missing file.
    support::LogCapture log;
    EXPECT_EQ(nullptr, LXmlParser::parserWithFile(dir.file("missing.xml").c_str()));
    EXPECT_GE(log.count(), 1u);
}

TEST(XmlTrim, ControlBytesAtBothEnds) {
    struct Case { std::string in, out; };
    const Case cases[] = {
        {"", ""}, {" \t\r\n\v\f\a\b", ""}, {"\n  a b \t", "a b"}, {"x", "x"}, {"\ax\b", "x"},
    };
    // Only the ends lose bytes, with \a and \b counted among the blanks; the space inside "a b"
    // stays.
    for (const Case& c : cases) EXPECT_EQ(c.out, LXmlParser::trim(c.in));
}
