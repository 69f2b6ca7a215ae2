#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/Plist.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Written by another encoder (a scripting language's standard plist module), so a fault in
// our own writer cannot hide one in the reader.
const char kBinaryPlist[] =
    "\x62\x70\x6c\x69\x73\x74\x30\x30\xd8\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x13\x14\x15"
    "\x16\x53\x62\x69\x67\x55\x63\x6f\x75\x6e\x74\x55\x65\x6d\x70\x74\x79\x54\x6c\x69\x73\x74\x54\x6e"
    "\x61\x6d\x65\x53\x6f\x66\x66\x52\x6f\x6e\x55\x72\x61\x74\x69\x6f\x12\xb2\xd0\x5e\x00\x13\xff\xff"
    "\xff\xff\xff\xff\xff\xf9\xd0\xa3\x0d\x0e\x0f\x10\x01\x53\x74\x77\x6f\xd1\x10\x11\x54\x64\x65\x65"
    "\x70\xa1\x12\x23\x40\x02\x00\x00\x00\x00\x00\x00\x62\x72\x5b\x72\x5b\x08\x09\x23\x3f\xe0\x00\x00"
    "\x00\x00\x00\x00\x08\x19\x1d\x23\x29\x2e\x33\x37\x3a\x40\x45\x4e\x4f\x53\x55\x59\x5c\x61\x63\x6c"
    "\x71\x72\x73\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x17\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x7c";

const char kXmlPlist[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>name</key><string>牛牛 &amp; &lt;friends&gt;</string>
  <key>count</key><integer>-7</integer>
  <key>big</key><integer>3000000000</integer>
  <key>ratio</key><real>0.5</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>list</key>
  <array>
    <integer>1</integer>
    <string>two</string>
    <dict><key>deep</key><array><real>2.25</real></array></dict>
  </array>
  <key>empty</key><dict/>
</dict>
</plist>
)";

// The document both fixtures hold (the XML one with a richer name).
Value expected(const std::string& name) {
    return Value(ValueMap{
        {"name", Value(name)},
        {"count", Value(-7)},
        {"big", Value(3000000000.0)},
        {"ratio", Value(0.5)},
        {"on", Value(true)},
        {"off", Value(false)},
        {"list", Value(ValueVector{Value(1), Value("two"),
                                   Value(ValueMap{{"deep", Value(ValueVector{Value(2.25)})}})})},
        {"empty", Value(ValueMap{})},
    });
}

} // namespace

TEST(Plist, ReadsForeignXmlAndBinaryFiles) {
    support::TempDir dir;
    ASSERT_TRUE(dir.write("a.plist", kXmlPlist));
    ASSERT_TRUE(dir.write("b.plist", std::string(kBinaryPlist, sizeof kBinaryPlist - 1)));

    Value xml = engine::loadPlist(dir.file("a.plist"));
    EXPECT_EQ(xml, expected("牛牛 & <friends>")) << xml;
    Value bin = engine::loadPlist(dir.file("b.plist"));
    EXPECT_EQ(bin, expected("牛牛")) << bin;
    EXPECT_EQ(bin.asValueMap().at("count").getType(), Value::Type::INTEGER);
}

TEST(Plist, NestedValuesRoundTripThroughBothFormats) {
    support::TempDir dir;
    Value doc(ValueMap{
        {"rows", Value(ValueVector{Value(ValueMap{{"id", Value(1)}, {"tags", Value(ValueVector{Value("a")})}}),
                                   Value(ValueMap{{"id", Value(-2147483647 - 1)}, {"tags", Value(ValueVector{})}})})},
        {"text", Value("line1\nline2 <&> \"q\" 中文")},
        {"pi", Value(3.141592653589793)},
        {"flag", Value(true)},
        {"max", Value(2147483647)},
    });
    ASSERT_TRUE(engine::writePlistXml(doc, dir.file("x.plist")));
    ASSERT_TRUE(engine::writePlistBinary(doc, dir.file("b.plist")));
    EXPECT_EQ(engine::loadPlist(dir.file("x.plist")), doc);
    EXPECT_EQ(engine::loadPlist(dir.file("b.plist")), doc);
    EXPECT_EQ(dir.read("b.plist").compare(0, 8, "bplist00"), 0);

    std::string xml = engine::plistToXml(doc);
    EXPECT_EQ(engine::parsePlistData(xml.data(), xml.size()), doc);
}

// What our binary writer writes, our reader reads: empty strings (libplist writes them as empty
// UTF-16 strings, which it refuses to read; older files of ours have them) and texts that are
// not UTF-8, which the binary form cannot hold (their stray bytes become U+FFFD). The two files
// beside this test are the inputs with which the fuzzer found it.
TEST(Plist, EmptyAndNonUtf8TextsSurviveTheBinaryForm) {
    Value doc(ValueMap{{"empty", Value("")}, {"list", Value(ValueVector{Value(""), Value("x")})}});
    std::vector<char> bin = engine::plistToBinary(doc);
    ASSERT_FALSE(bin.empty());
    EXPECT_EQ(engine::parsePlistData(bin.data(), bin.size()), doc);

    // The same document with its empty strings marked as UTF-16 (marker 0x60), as libplist writes them.
    const char kEmptyUtf16[] =
        "bplist00\xd2\x01\x02\x03\x04\x55\x65\x6d\x70\x74\x79\x54\x6c\x69\x73\x74\x60\xa2\x03\x05"
        "\x51\x78\x08\x0d\x13\x18\x19\x1c\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00"
        "\x00\x06\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x1e";
    const std::string emptyUtf16(kEmptyUtf16, sizeof kEmptyUtf16 - 1);
    EXPECT_EQ(engine::parsePlistData(emptyUtf16.data(), emptyUtf16.size()), doc);

    support::TempDir dir;
    std::string found = BULL_SOURCE_DIR "/tests/engine/plist-empty-string.bplist";
    Value fromFuzzer = engine::loadPlist(found);
    ASSERT_EQ(fromFuzzer.getType(), Value::Type::MAP);
    ASSERT_TRUE(engine::writePlistBinary(fromFuzzer, dir.file("again.plist")));
    Value again = engine::loadPlist(dir.file("again.plist"));
    ASSERT_EQ(again.getType(), Value::Type::MAP);
    EXPECT_EQ(again.asValueMap().at("Server"), fromFuzzer.asValueMap().at("Server"));
    EXPECT_EQ(again.asValueMap().at("update").asValueMap().at("officialDownUrl"),
              Value("\xEF\xBF\xBDttp://127.0.0.1:9180/download/bullclient.apk"));

    Value badKey = engine::loadPlist(BULL_SOURCE_DIR "/tests/engine/plist-key-not-utf8.plist");
    ASSERT_EQ(badKey.getType(), Value::Type::MAP);
    std::vector<char> badKeyBin = engine::plistToBinary(badKey);
    Value badKeyAgain = engine::parsePlistData(badKeyBin.data(), badKeyBin.size());
    ASSERT_EQ(badKeyAgain.getType(), Value::Type::MAP);
    EXPECT_EQ(badKeyAgain.asValueMap().count("WLog\xEF\xBF\xBD\xEF\xBF\xBD"), 1u) << badKeyAgain;
    // The XML form keeps the bytes as they were.
    std::string badKeyXml = engine::plistToXml(badKey);
    EXPECT_EQ(engine::parsePlistData(badKeyXml.data(), badKeyXml.size()), badKey);
}

TEST(Plist, BrokenInputGivesNullAndOneLogLine) {
    const std::string xml(kXmlPlist);
    const std::string bin(kBinaryPlist, sizeof kBinaryPlist - 1);
    std::string badOffsets = bin;
    badOffsets[badOffsets.size() - 1] = '\x7f';  // offset table start points past the end
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    // Found by the fuzzer: a dictionary key decoding to a text with a NUL aborted libplist.
    std::ifstream found(BULL_SOURCE_DIR "/tests/engine/plist-nul-in-key.bplist", std::ios::binary);
    std::string nulKey((std::istreambuf_iterator<char>(found)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(nulKey.empty());
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", "this is not a plist at all"},
        {"truncated xml", xml.substr(0, xml.size() / 2)},
        {"truncated binary", bin.substr(0, 40)},
        {"binary header only", "bplist00"},
        {"bad binary offsets", badOffsets},
        {"unclosed deep nesting", "<plist><array>" + deep},
        {"binary dictionary key with a NUL", nulKey},
        {"binary ASCII key with a NUL", std::string("bplist00\xd1\x01\x02\x52\x61\x00\x51\x78\x08\x0b\x0e", 19) +
                                            std::string(6, '\0') + "\x01\x01" + std::string(7, '\0') + "\x03" +
                                            std::string(15, '\0') + "\x10"},
    };
    support::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(dir.write("bad.plist", c.bytes));
        support::LogCapture log;
        Value v = engine::loadPlist(dir.file("bad.plist"));
        EXPECT_TRUE(v.isNull()) << v;
        EXPECT_EQ(log.count(), 1u);
        EXPECT_EQ(log.countContaining(dir.file("bad.plist")), 1u);
    }
}

namespace {
// A binary plist of `depth` arrays, each holding the next; the last one refers back to the
// first when cycle is set.
std::string nestedBinary(int depth, bool cycle) {
    std::string b = "bplist00";
    std::vector<size_t> offsets;
    for (int i = 0; i <= depth; ++i) {
        offsets.push_back(b.size());
        if (i < depth || cycle) {
            int ref = i < depth ? i + 1 : 0;
            b += '\xA1';
            b += static_cast<char>(ref >> 16);
            b += static_cast<char>(ref >> 8);
            b += static_cast<char>(ref);
        } else {
            b += '\xA0';
        }
    }
    size_t table = b.size();
    for (size_t o : offsets)
        for (int k = 3; k >= 0; --k) b += static_cast<char>(o >> (8 * k));
    std::string trailer(32, '\0');
    trailer[6] = 4;  // offset size
    trailer[7] = 3;  // reference size
    for (int k = 0; k < 8; ++k) trailer[8 + k] = static_cast<char>(static_cast<uint64_t>(offsets.size()) >> (8 * (7 - k)));
    for (int k = 0; k < 8; ++k) trailer[24 + k] = static_cast<char>(static_cast<uint64_t>(table) >> (8 * (7 - k)));
    return b + trailer;
}

std::string nestedXml(int depth) {
    std::string doc = "<plist>";
    for (int i = 0; i < depth; ++i) doc += "<array>";
    for (int i = 0; i < depth; ++i) doc += "</array>";
    return doc + "</plist>";
}
} // namespace

TEST(Plist, NestingIsBoundedInBothFormats) {
    // Moderate nesting loads; hostile depths (which would exhaust the parser's stack) and
    // reference cycles are refused with a log line.
    EXPECT_EQ(engine::parsePlistData(nestedXml(20).data(), nestedXml(20).size()).getType(), Value::Type::VECTOR);
    // Empty containers written as one tag, and text between the tags do not count as depth.
    std::string flat = "<plist><array>";
    for (int i = 0; i < 1000; ++i) flat += "<array/><string>a &lt; b</string>";
    flat += "</array></plist>";
    engine::Value wide = engine::parsePlistData(flat.data(), flat.size());
    ASSERT_EQ(wide.getType(), Value::Type::VECTOR);
    EXPECT_EQ(wide.asValueVector().size(), 2000u);
    std::string ok = nestedBinary(20, false);
    EXPECT_EQ(engine::parsePlistData(ok.data(), ok.size()).getType(), Value::Type::VECTOR);

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"xml 1000 deep", nestedXml(1000)},
        {"xml 200000 deep", nestedXml(200000)},
        {"binary 1000 deep", nestedBinary(1000, false)},
        {"binary 200000 deep", nestedBinary(200000, false)},
        {"binary cycle", nestedBinary(3, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        support::LogCapture log;
        EXPECT_TRUE(engine::parsePlistData(c.bytes.data(), c.bytes.size()).isNull());
        EXPECT_EQ(log.count(), 1u);
    }
}

TEST(Plist, DictionaryLoaderWantsADictionary) {
    support::TempDir dir;
    ASSERT_TRUE(engine::writePlistXml(Value(ValueVector{Value(1)}), dir.file("arr.plist")));
    support::LogCapture log;
    EXPECT_TRUE(engine::loadPlistDictionary(dir.file("arr.plist")).empty());
    EXPECT_TRUE(engine::loadPlistDictionary(dir.file("missing.plist")).empty());
    EXPECT_EQ(log.count(), 2u);
    ASSERT_TRUE(dir.write("d.plist", kXmlPlist));
    EXPECT_EQ(engine::loadPlistDictionary(dir.file("d.plist")).at("count").asInt(), -7);
}
