/*
 * Checks JSON parsing into Value trees, base64 decoding and size-limited inflating. Valid input
 * comes with a result known beforehand: the JSON is spelled out, while the binary data is encoded
 * by the Fixtures helpers and must come back byte for byte. Each group also feeds damaged input,
 * for which the decoder has to return false.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "LogCapture.h"
#include "engine/DataCodec.h"
#include "engine/Json.h"

using namespace engine;

TEST(Json, ReadsNestedDocuments) {
    Value v;
    std::string error;
    ASSERT_TRUE(parseJson(R"({"name":"coin","w":120,"scale":0.5,"big":4294967296,"loop":true,
        "none":null,"list":[1,"two",[3],{"k":-4e2}],"text":"a\"b\\c\n\u00e9\u4e2d\ud83d\ude00"})", v, &error))
        << error;
    const ValueMap& m = v.asValueMap();
    EXPECT_EQ(m.at("name").asString(), "coin");
    EXPECT_EQ(m.at("w").getType(), Value::Type::INTEGER);
    EXPECT_EQ(m.at("w").asInt(), 120);
    EXPECT_EQ(m.at("scale").asDouble(), 0.5);
    // 4294967296 is 2 to the power 32, too big for a 32-bit integer, so the number is kept as a
    // DOUBLE, which still holds it exactly.
    EXPECT_EQ(m.at("big").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(m.at("big").asDouble(), 4294967296.0);
    EXPECT_TRUE(m.at("loop").asBool());
    EXPECT_TRUE(m.at("none").isNull());
    const ValueVector& list = m.at("list").asValueVector();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].asString(), "two");
    EXPECT_EQ(list[2].asValueVector()[0].asInt(), 3);
    EXPECT_EQ(list[3].asValueMap().at("k").asDouble(), -400);
    EXPECT_EQ(m.at("text").asString(), "a\"b\\c\n\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
}

TEST(Json, RefusesBrokenTextWithAReason) {
    const char* bad[] = {
        "",           "{",          "{\"a\":}",      "{\"a\" 1}",  "[1,]",       "[1 2]",
        "tru",        "\"open",     "\"\\x\"",       "\"\\ud800\"", "01x",        "-",
        "1.",         "{} extra",   "\"tab\there\"", "{\"a\":1,}", "nul",        "[1e]",
    };
    for (const char* text : bad) {
        // Starts as 5, so the null check below shows that a failed parse clears the old value.
        Value v(5);
        std::string error;
        EXPECT_FALSE(parseJson(text, v, &error)) << text;
        EXPECT_TRUE(v.isNull()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // Deep nesting is refused instead of running the stack out.
    std::string deep(100000, '[');
    Value v;
    EXPECT_FALSE(parseJson(deep, v));
    // 60 levels must still parse, so the nesting limit has to lie between 60 and 100000.
    std::string ok = std::string(60, '[') + std::string(60, ']');
    EXPECT_TRUE(parseJson(ok, v));
}

TEST(DataCodec, Base64RoundTripsAndRejectsJunk) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 256; ++i) data.push_back(uint8_t(i));
    // Lengths 1, 2 and 3 end in "==", "=" and no padding; 256 covers every byte value, and 0 is
    // valid empty input.
    for (size_t len : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(256)}) {
        std::vector<uint8_t> part(data.begin(), data.begin() + long(len));
        std::string text = effects_test::base64(part);
        // Line breaks as plist writers put them.
        if (text.size() > 10) text.insert(10, "\n  ");
        std::vector<uint8_t> out;
        ASSERT_TRUE(base64Decode(text, out)) << len;
        EXPECT_EQ(out, part) << len;
    }
    std::vector<uint8_t> out;
    // One character outside the alphabet, then data after padding.
    EXPECT_FALSE(base64Decode("ab$d", out));
    EXPECT_FALSE(base64Decode("ab=c", out));
}

TEST(DataCodec, InflatesGzipAndZlibWithinTheLimit) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 100000; ++i) data.push_back(uint8_t((i * 7) % 13));
    for (bool gzip : {true, false}) {
        std::vector<uint8_t> packed = effects_test::compress(data, gzip);
        EXPECT_TRUE(looksCompressed(packed.data(), packed.size()));
        std::vector<uint8_t> out;
        ASSERT_TRUE(inflateData(packed.data(), packed.size(), out)) << gzip;
        EXPECT_EQ(out, data);

        support::LogCapture logs;
        EXPECT_FALSE(inflateData(packed.data(), packed.size(), out, 1000));  // bigger than allowed
        // out still held the full result of the good run, so a refusal has to empty it.
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(inflateData(packed.data(), packed.size() / 2, out));    // cut short
        std::vector<uint8_t> broken = packed;
        // XOR with a non-zero mask is sure to change both bytes.
        broken[broken.size() / 2] ^= 0xFF;
        broken[broken.size() / 2 + 1] ^= 0x55;
        EXPECT_FALSE(inflateData(broken.data(), broken.size(), out));
        // The capture began after the successful call, so these lines belong to the three failures
        // of this pass.
        EXPECT_GE(logs.countContaining("inflate:"), 3u);
    }
    const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    EXPECT_FALSE(looksCompressed(png, sizeof png));
}
