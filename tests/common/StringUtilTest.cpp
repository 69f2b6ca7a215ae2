/*
 * Checks the text helpers: conversion between UTF-8 and GBK, splitting, UTF-8 characters, URL
 * coding, replacing, and numbers and durations as text. Most tests are tables of inputs and
 * expected results run through one loop. The conversion tests come in three forms, into a separate
 * buffer, in place within a capacity, and returning a string, and they concentrate on what is left
 * in the buffer when the input is bad or the room runs out. Output variables are often filled
 * beforehand so that stale content or a missing terminator shows.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "StringUtil.h"

namespace {

// "中" and "文" in both code pages.
const std::string kZhongU = "\xE4\xB8\xAD";
// Each of these characters takes two bytes in GBK and three in UTF-8; the buffer sizes and
// expected lengths below are worked out from that.
const std::string kZhongG = "\xD6\xD0";
const std::string kWenU = "\xE6\x96\x87";
const std::string kWenG = "\xCE\xC4";

// A count of 0 gives an empty string, which the capacity test needs when not even one character
// fits.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

} // namespace

TEST(CodePage, RoundTripsBetweenUtf8AndGbk) {
    struct Case { std::string utf8, gbk; };
    const Case cases[] = {
        {"", ""},
        {"abc 123", "abc 123"},
        {kZhongU + kWenU, kZhongG + kWenG},
        {"a" + kZhongU + "b" + kWenU + "c", "a" + kZhongG + "b" + kWenG + "c"},
        {"\xE7\x89\x9B\xE7\x89\x9B 100%", "\xC5\xA3\xC5\xA3 100%"},  // 牛牛
    };
    for (const Case& c : cases) {
        char gbk[64];
        char utf8[64];
        // With the buffer full of x, a conversion that forgot its terminator would give a longer
        // string than expected, the empty row included.
        std::memset(gbk, 'x', sizeof gbk);
        EXPECT_EQ(0, u2g(c.utf8.data(), c.utf8.size(), gbk, sizeof gbk)) << c.utf8;
        EXPECT_EQ(c.gbk, std::string(gbk)) << c.utf8;
        // The length comes from strlen, so this way back also depends on the terminator written by
        // the call before.
        EXPECT_EQ(0, g2u(gbk, std::strlen(gbk), utf8, sizeof utf8)) << c.utf8;
        EXPECT_EQ(c.utf8, std::string(utf8));
        // The string forms have no return code or capacity; they must agree with the buffer forms.
        EXPECT_EQ(c.gbk, u2g(c.utf8));
        EXPECT_EQ(c.utf8, g2u(c.gbk));
    }
}

// A failed conversion still leaves a terminated text: what came before the bad bytes is kept,
// nothing after them is converted, and only the -1 tells it from success.
TEST(CodePage, InvalidInputKeepsTheConvertedBeginningAndFails) {
    struct Case { const char* from; const char* to; std::string input; std::string expected; };
    const Case cases[] = {
        {"GBK", "UTF-8", "ab\xFF" "cd", "ab"},                      // byte no GBK text has
        {"GBK", "UTF-8", "a" + kZhongG + "\xD6", "a" + kZhongU},      // lead byte cut off at the end
        {"UTF-8", "GBK", "ab\xC3(", "ab"},                            // broken UTF-8 sequence
        {"UTF-8", "GBK", "x" + kZhongU + "\xE4\xB8", "x" + kZhongG},  // UTF-8 cut off at the end
        {"UTF-8", "GBK", "a\xF0\x9F\x98\x80", "a"},                   // a character GBK lacks
    };
    for (const Case& c : cases) {
        char out[32];
        int rc = std::strcmp(c.from, "GBK") == 0 ? g2u(c.input.data(), c.input.size(), out, sizeof out)
                                                 : u2g(c.input.data(), c.input.size(), out, sizeof out);
        EXPECT_EQ(-1, rc) << c.input;
        EXPECT_EQ(c.expected, std::string(out)) << c.input;
    }
}

TEST(CodePage, OutputNeverFillsItsLastByte) {
    // 4 GBK bytes would fill all four bytes and leave no terminator: only whole characters
    // that fit before the last byte are written, and the call fails.
    char out[4];
    std::memset(out, 'x', sizeof out);
    // 6 is the byte length of the two characters in UTF-8. The first takes 2 bytes of GBK; the
    // second would end at byte 4, where the terminator has to go.
    EXPECT_EQ(-1, u2g((kZhongU + kWenU).data(), 6, out, sizeof out));
    EXPECT_EQ(kZhongG, std::string(out));
    // Capacity 0 has no room even for the terminator, so the call fails whatever the input.
    EXPECT_EQ(-1, code_convert("UTF-8", "GBK", "abc", 3, out, 0));
}

// The converters are kept open between calls: a conversion that stopped halfway (a cut
// character, a full buffer) must leave nothing behind for the next one, on any thread.
TEST(CodePage, ConversionsAfterFailedOnesStartClean) {
    // capacity is what code_convert is told and is smaller than the real 16-byte buffer. For the
    // step with capacity 5, two characters would need 6 bytes and the terminator one more, so only
    // the first 3 bytes are written.
    struct Step { const char* from; const char* to; std::string input; size_t capacity; int rc; std::string out; };
    const Step steps[] = {
        {"UTF-8", "GBK", kZhongU.substr(0, 2), 8, -1, ""},             // cut inside a character
        {"UTF-8", "GBK", kZhongU + kWenU, 8, 0, kZhongG + kWenG},
        {"GBK", "UTF-8", kZhongG.substr(0, 1), 8, -1, ""},             // a lone lead byte
        {"GBK", "UTF-8", kWenG + kZhongG, 8, 0, kWenU + kZhongU},
        {"GBK", "UTF-8", kWenG + kZhongG, 5, -1, kWenU},               // no room for the second
        {"GBK", "UTF-8", kZhongG, 8, 0, kZhongU},
        {"UTF-8", "GBK", "a" + kWenU, 8, 0, "a" + kWenG},
    };
    // Mismatches go into the caller's vector instead of being asserted here. Each thread fills a
    // vector of its own, and the assertions stay on the main thread.
    auto run = [&](std::vector<std::string>& failures) {
        // Repeating the list also puts its first step right after its last one and runs all steps
        // on converters that have already been used.
        for (int round = 0; round < 3; ++round) {
            for (const Step& s : steps) {
                char out[16];
                std::memset(out, 'x', sizeof out);
                // The order of the steps is the point: each failing conversion is followed by a
                // good one in the same direction, which would start with leftover bytes if any had
                // been kept.
                int rc = code_convert(s.from, s.to, s.input.data(), s.input.size(), out, s.capacity);
                if (rc != s.rc || std::string(out) != s.out)
                    failures.push_back(std::string(s.from) + "->" + s.to + " of " + std::to_string(s.input.size()) +
                                       " bytes gave " + std::to_string(rc) + " \"" + out + "\"");
            }
        }
    };
    std::vector<std::string> here, there;
    run(here);
    std::thread other([&] { run(there); });
    // The join has to come before there is read, since the other thread writes to it until it
    // ends.
    other.join();
    EXPECT_TRUE(here.empty()) << (here.empty() ? "" : here.front());
    EXPECT_TRUE(there.empty()) << (there.empty() ? "" : there.front());
}

TEST(CodePage, UnknownEncodingFailsWithEmptyOutput) {
    char out[8] = "junk";
    // An encoding name that cannot be opened must still clear the buffer, or the caller would go
    // on with "junk".
    EXPECT_EQ(-1, code_convert("NO-SUCH-CODE", "UTF-8", "abc", 3, out, sizeof out));
    EXPECT_EQ('\0', out[0]);
}

TEST(CodePage, EmptyInputGivesEmptyOutput) {
    char out[4] = "abc";
    EXPECT_EQ(0, u2g("", 0, out, sizeof out));
    EXPECT_EQ('\0', out[0]);
    char buffer[4] = "abc";
    // The in-place form treats length 0 differently from the form above: it leaves the buffer as
    // it was instead of writing an empty string.
    EXPECT_EQ(0, u2g(buffer, 0, sizeof buffer));
    EXPECT_STREQ("abc", buffer);
}

TEST(CodePage, InPlaceG2uGrowsWithinCapacityAndCutsOnCharacters) {
    // capacity includes the terminator. With 60 there are 59 usable bytes, so 19 characters or 57
    // bytes; with 41 there are 40, so 13 characters or 39 bytes; with 3 only 2 remain, less than
    // one character.
    struct Case { int characters; int capacity; int expectedLength; bool cut; };
    const Case cases[] = {
        {20, 61, 60, false},  // 40 GBK bytes become 60: room for them and the zero
        {20, 60, 57, true},   // one byte short: the last character goes
        {20, 41, 39, true},   // the GBK text's own buffer
        {1, 3, 0, true},      // not even one character
    };
    for (const Case& c : cases) {
        const std::string gbk = repeat(kZhongG, c.characters);
        // Eight extra marker bytes lie behind the stated capacity, so a write past it changes a
        // '#'.
        std::vector<char> buffer(static_cast<size_t>(c.capacity) + 8, '#');
        // Copied without a terminator: the call gets the length separately and writes its own zero
        // at the new end.
        std::memcpy(buffer.data(), gbk.data(), gbk.size());
        bool cut = false;
        int n = g2u(buffer.data(), static_cast<int>(gbk.size()), c.capacity, &cut);
        EXPECT_EQ(c.expectedLength, n) << c.capacity;
        EXPECT_EQ(c.cut, cut) << c.capacity;
        // n is in bytes and each character takes three, so n / 3 characters must be there whole.
        EXPECT_EQ(repeat(kZhongU, n / 3), std::string(buffer.data())) << c.capacity;
        // Nothing past the capacity was touched.
        for (size_t i = static_cast<size_t>(c.capacity); i < buffer.size(); ++i) EXPECT_EQ('#', buffer[i]);
    }
}

TEST(CodePage, InPlaceConversionsOfMixedAndInvalidText) {
    char buffer[32];
    std::string mixed = "id:" + kZhongG + "7";
    std::memcpy(buffer, mixed.c_str(), mixed.size() + 1);
    // Starts as true so that the check after a complete conversion proves the flag is reset, not
    // merely left alone.
    bool cut = true;
    // "id:" keeps its 3 bytes, the character grows from 2 to 3 and the digit adds 1, which makes
    // 7.
    EXPECT_EQ(7, g2u(buffer, static_cast<int>(mixed.size()), sizeof buffer, &cut));
    EXPECT_FALSE(cut);
    EXPECT_EQ("id:" + kZhongU + "7", std::string(buffer));

    // Converts the result back in the same buffer: the 7 bytes shrink to 6 and the original text
    // returns.
    EXPECT_EQ(6, u2g(buffer, 7, sizeof buffer, &cut));
    EXPECT_FALSE(cut);
    EXPECT_EQ(mixed, std::string(buffer));

    std::memcpy(buffer, "ab\xFF" "cd", 6);
    // cut is also set for invalid input, not just for a lack of room: the buffer has 32 bytes, yet
    // the text ends before \xFF.
    EXPECT_EQ(2, g2u(buffer, 5, sizeof buffer, &cut));
    EXPECT_TRUE(cut);
    EXPECT_STREQ("ab", buffer);

    // A GBK text cut by capacity keeps whole two-byte characters.
    std::string utf8 = "a" + kZhongU + kWenU;
    std::memcpy(buffer, utf8.c_str(), utf8.size() + 1);
    // Of 5 bytes 4 are usable: "a" and one character take 3, and a second character would need 5.
    EXPECT_EQ(3, u2g(buffer, static_cast<int>(utf8.size()), 5, &cut));
    EXPECT_TRUE(cut);
    EXPECT_EQ("a" + kZhongG, std::string(buffer));
}

// GBK 0x80 is the euro sign, three bytes in UTF-8: every form sizes its scratch for that.
TEST(CodePage, EuroSignGrowsThreefoldInEveryG2uForm) {
    const std::string euroU = "\xE2\x82\xAC";
    struct Case { std::string gbk, utf8; };
    // The last row goes from 6 bytes to 12, since two characters grow from 2 to 3 bytes and two
    // euro signs from 1 to 3. Scratch space planned for two-byte characters alone would be too
    // small for the euro rows.
    const Case cases[] = {
        {"\x80", euroU},
        {"\x80\x80", euroU + euroU},
        {kZhongG + "\x80" + kWenG + "\x80", kZhongU + euroU + kWenU + euroU},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_EQ(0, g2u(c.gbk.data(), c.gbk.size(), out, sizeof out));
        EXPECT_EQ(c.utf8, std::string(out));

        EXPECT_EQ(c.utf8, g2u(c.gbk));

        char buffer[64] = {};
        std::memcpy(buffer, c.gbk.data(), c.gbk.size());
        bool cut = true;
        EXPECT_EQ(static_cast<int>(c.utf8.size()), g2u(buffer, static_cast<int>(c.gbk.size()), sizeof buffer, &cut));
        EXPECT_FALSE(cut);
        EXPECT_EQ(c.utf8, std::string(buffer));

        // The way back must give the single byte 0x80 again.
        EXPECT_EQ(c.gbk, u2g(c.utf8));
    }
}

// One walker finds GBK character boundaries for every caller.
TEST(CodePage, GbkBoundaryKeepsWholeCharacters) {
    // expected is the largest byte offset, within both the text and the limit, that does not split
    // a character. The limit may lie beyond the end of the text, as in the first row.
    struct Case { std::string text; size_t limit; size_t expected; };
    const Case cases[] = {
        {"abc", 10, 3},
        {"abc", 2, 2},
        {kZhongG + kWenG, 3, 2},        // the second character would end past the limit
        {kZhongG + kWenG, 4, 4},
        {"a" + kZhongG, 2, 1},
        {"a\xD6", 10, 1},               // a lead byte without its trail byte
        {"\x80" + kZhongG, 2, 1},        // 0x80 is a character of its own
        {"", 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, gbkBoundary(c.text.data(), c.text.size(), c.limit)) << c.text << " " << c.limit;
}

TEST(Split, PiecesIncludeEmptyOnesAndAppend) {
    struct Case { std::string text, sep; std::vector<std::string> pieces; };
    // n separators give n + 1 pieces, so an empty text still yields one empty piece. An empty
    // separator matches nothing and returns the text whole.
    const Case cases[] = {
        {"a|b", "|", {"a", "b"}},
        {"a||b", "|", {"a", "", "b"}},
        {"", "|", {""}},
        {"|", "|", {"", ""}},
        {"a|", "|", {"a", ""}},
        {"1<>2<>", "<>", {"1", "2", ""}},
        {"abc", "", {"abc"}},
        {"aaa", "aa", {"", "a"}},  // a separator is not matched across the one before
        {"x--y----z", "--", {"x", "y", "", "z"}},
        {std::string(40, 'w') + "|" + std::string(40, 'v'), "|", {std::string(40, 'w'), std::string(40, 'v')}},
    };
    for (const Case& c : cases) {
        // split adds to the vector without clearing it, so this entry must stay in front of the
        // new pieces.
        std::vector<std::string> pieces{"kept"};
        split(c.text, c.sep, pieces);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(expected, pieces) << c.text;
    }
}

TEST(Split, BraceForm) {
    // result is 1 when the text holds one pair of braces in the right order with something between
    // them; the text outside the braces is dropped. In the other rows, null included, result is 0
    // and no piece is added.
    struct Case { const char* text; int result; std::vector<std::string> pieces; };
    const Case cases[] = {
        {"x{1,2,3}y", 1, {"1", "2", "3"}},
        {"{a}", 1, {"a"}},
        {"{}", 0, {}},
        {"{a{b}", 0, {}},
        {"}a{", 0, {}},
        {"", 0, {}},
        {nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> pieces;
        EXPECT_EQ(c.result, splitWithForm(c.text, pieces)) << (c.text ? c.text : "null");
        EXPECT_EQ(c.pieces, pieces);
    }
}

TEST(Utf8, CharactersAndBadBytes) {
    EXPECT_EQ((std::vector<std::string>{"a", kZhongU, "b"}), parseUTF8("a" + kZhongU + "b"));
    // The byte 0x7F comes back as a space, so joining the pieces does not always restore the
    // input.
    EXPECT_EQ((std::vector<std::string>{"x", " "}), parseUTF8("x\x7F"));
    // A text cut inside its last character gives the bytes that are there.
    EXPECT_EQ((std::vector<std::string>{"a", "\xE4\xB8"}), parseUTF8("a\xE4\xB8"));

    support::LogCapture log;
    // A stray continuation byte takes the previous character's length.
    EXPECT_EQ((std::vector<std::string>{kZhongU, "\x80\x80\x80", "b"}), parseUTF8(kZhongU + "\x80\x80\x80" "b"));
    EXPECT_EQ(1u, log.countContaining("字符串编码错误:"));
    // Here no character comes before the odd byte, so it is taken alone.
    EXPECT_EQ((std::vector<std::string>{"\xFE", "z"}), parseUTF8("\xFEz"));
    // The total is still the one line from the stray bytes above: 0xFE is split off without being
    // logged.
    EXPECT_EQ(1u, log.count());
}

// A text full of bad bytes is reported once, briefly: its length and where the first one is.
TEST(Utf8, BadTextIsLoggedOnceAndShort) {
    support::LogCapture log;
    const std::string bad = "ok" + std::string(20000, '\x80');
    // The character before the first bad byte is one byte long, so each bad byte becomes a piece
    // of its own: 2 + 20000 pieces, as many as there are bytes.
    EXPECT_EQ(bad.size(), parseUTF8(bad).size());
    ASSERT_EQ(1u, log.count());
    const std::string line = log.lines().front();
    EXPECT_NE(std::string::npos, line.find("字符串编码错误:"));
    EXPECT_NE(std::string::npos, line.find("20002")) << line;
    // The position counts from 0: "ok" fills 0 and 1, so the first bad byte is at 2.
    EXPECT_NE(std::string::npos, line.find("at 2)")) << line;
    EXPECT_LT(line.size(), 200u);
}

TEST(Utf8, SubText) {
    const std::string text = "a" + kZhongU + "b" + kWenU;
    // The two numbers count characters, not bytes, and the end is exclusive: 1 to 3 gives
    // characters 1 and 2, four bytes in all.
    EXPECT_EQ(kZhongU + "b", subUTF8(text, 1, 3));
    // A start behind the end gives an empty text, while an end beyond the text, as in the next
    // check, is brought back to its length.
    EXPECT_EQ("", subUTF8(text, 3, 1));
    EXPECT_EQ(text, subUTF8(text, 0, 10));
    EXPECT_EQ(kWenU, subUTF8(text, 3, 4));
    EXPECT_EQ("", subUTF8(text, 2, 2));
}

TEST(Url, EncodeReservedAndMultibyte) {
    struct Case { std::string in, out; };
    // A multibyte character is encoded byte by byte. The last row passes its length explicitly
    // because the text begins with a zero byte, which would otherwise end it.
    const Case cases[] = {
        {"/a.b-c_D9", "/a.b-c_D9"},
        {":", "%3A"},
        {"=", "%3D"},
        {" ", "%20"},
        {"a+b", "a%2Bb"},
        {"\xC3\xA9", "%C3%A9"},
        {kZhongU, "%E4%B8%AD"},
        {"a&b=c?d%", "a%26b%3Dc%3Fd%25"},
        {std::string("\0\xFF", 2), "%00%FF"},
    };
    for (const Case& c : cases) {
        // URLEncode appends to out, so the text already there has to remain in front.
        std::string out = "q=";
        URLEncode(c.in, out);
        EXPECT_EQ("q=" + c.out, out);
        EXPECT_EQ(c.in, URLDecode(c.out));
    }
}

TEST(Url, DecodeOddInput) {
    struct Case { std::string in, out; };
    // A character that is not a hex digit counts as -1 and the pair is still combined: "%zz" gives
    // -1 * 16 - 1 = -17, the byte 0xEF, and "%4z" gives 4 * 16 - 1 = 63, which is "?". A "%" with
    // fewer than two characters after it is copied unchanged, and "+" is not turned into a space.
    const Case cases[] = {
        {"%41%42", "AB"},
        {"%e4%b8%ad", kZhongU},
        {"%zz", "\xEF"},
        {"%4z", "?"},
        {"a+b", "a+b"},
        {"100%", "100%"},  // a "%" at the very end stays
        {"ab%4", "ab%4"},
        {"%", "%"},
        {"%%41", "\xF4" "1"},  // "%%4" is one (odd) pair
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, URLDecode(c.in)) << c.in;
    EXPECT_EQ(-1, HexChar2Dec('g'));
    EXPECT_EQ(15, HexChar2Dec('F'));
    EXPECT_EQ(10, HexChar2Dec('a'));
}

TEST(Replace, LeftToRightWithoutSearchingInsertedText) {
    struct Case { std::string text, what, with; int count; std::string out; };
    // Only a positive count limits the replacements: 0 and -7 replace all of them, just as -1
    // does. An empty search text changes nothing.
    const Case cases[] = {
        {"aaa", "a", "aa", -1, "aaaaaa"},
        {"a-b-c-d", "-", "+", 2, "a+b+c-d"},
        {"a-b-c", "-", "", 0, "abc"},
        {"a-b-c", "-", "=", -7, "a=b=c"},
        {"abc", "x", "y", -1, "abc"},
        {"abc", "", "y", -1, "abc"},
    };
    for (const Case& c : cases) {
        std::string t = c.text;
        CSReplace(t, c.what, c.with, c.count);
        EXPECT_EQ(c.out, t) << c.text << " " << c.count;
    }
    // Unlike CSReplace this replaces the first match only and returns newly allocated memory,
    // which the caller has to free.
    char* r = replace("hello world world", "world", "there");
    ASSERT_NE(nullptr, r);
    EXPECT_STREQ("hello there world", r);
    std::free(r);
    // Without a match the result is still a copy of its own that must be freed.
    r = replace("hello", "zz", "there");
    EXPECT_STREQ("hello", r);
    std::free(r);
    EXPECT_EQ(nullptr, replace(nullptr, "a", "b"));
}

TEST(Numbers, StrToInt) {
    struct Case { const char* text; int value; };
    // A sign may come before a hex prefix, but a second sign ends the number at 0. "$" and "0x"
    // start a hex number while "0X" does not, so "0XFF" stops after its zero. 4294967297 is 2^32 +
    // 1 and leaves 1.
    const Case cases[] = {
        {"123abc", 123}, {"-42", -42}, {"$FF", 255}, {"0xff", 255}, {"0XFF", 0}, {"", 0},
        {"+-5", 0},      {nullptr, 0}, {"+7", 7},    {"-0x10", -16}, {"7", 7}, {"0x10", 16},
        {"abc", 0},      {"4294967297", 1},  // wraps in 32 bits
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, strToInt(c.text)) << (c.text ? c.text : "null");
}

TEST(Numbers, CompareLStr) {
    // Only the first n characters count, and upper and lower case are equal.
    EXPECT_TRUE(compareLStr("Hello", "hELLo world", 5));
    EXPECT_TRUE(compareLStr("abc", "abd", 2));
    EXPECT_FALSE(compareLStr("abc", "abd", 3));
    // Both texts are equal but shorter than the 3 characters asked for, which counts as no match;
    // a length of 0 does too.
    EXPECT_FALSE(compareLStr("ab", "ab", 3));
    EXPECT_FALSE(compareLStr("ab", "ab", 0));
    EXPECT_FALSE(compareLStr(nullptr, "ab", 1));
}

TEST(Numbers, FormatNumAndMoney) {
    struct Case { long long n; int group; const char* out; };
    // Groups are counted from the right, so 1234567 in twos is 1,23,45,67. A minus is not a digit
    // and gets no comma behind it, and a group size of 0 or less turns grouping off. LLONG_MIN has
    // no positive counterpart in its type, so negating it first would overflow.
    const Case nums[] = {
        {1234, 3, "1,234"},   {123456, 3, "123,456"},     {-123456, 3, "-123,456"}, {-1234, 3, "-1,234"},
        {0, 3, "0"},          {-100, 3, "-100"},          {-100000, 3, "-100,000"}, {1234567, 2, "1,23,45,67"},
        {1234, 0, "1234"},    {-5, -1, "-5"},             {999, 3, "999"},
        {LLONG_MIN, 3, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : nums) EXPECT_EQ(c.out, formatNum(c.n, c.group)) << c.n;

    struct Money { long long n; bool big; const char* out; };
    // From 100000000 on, the big form divides by that number and cuts to two decimals, so
    // 123456789 gives 1.23. Smaller amounts and negative ones, even -200000000, are written in
    // full with commas.
    const Money money[] = {
        {100000000, true, "1.00亿"},      {99999999, true, "99,999,999"},  {123456789, true, "1.23亿"},
        {123456789, false, "123,456,789"}, {-200000000, true, "-200,000,000"}, {0, true, "0"},
    };
    for (const Money& m : money) EXPECT_EQ(m.out, formatMoney(m.n, m.big)) << m.n;
}

TEST(Numbers, GetNumWAtItsBoundaries) {
    struct Case { long long n; bool chinese; bool noPlus; const char* out; };
    // Below 100000 in size a number is written in full; from there on it is counted in units of
    // 10000 with at most one decimal. A remainder under 1000 drops the decimal, so 100999 gives
    // 10, while 1234950 is 123.495 and rounds to 123.5. Zero gets no plus even when plus signs are
    // on.
    const Case cases[] = {
        {99999, true, false, "+99999"},   {100000, true, false, "+10万"},  {12345, true, false, "+12345"},
        {120000, true, false, "+12万"},   {123456, true, false, "+12.3万"}, {100999, true, false, "+10万"},
        {101000, true, false, "+10.1万"}, {-150000, true, true, "-15万"},  {250000, false, false, "+25w"},
        {-99999, true, false, "-99999"},  {-100000, true, false, "-10万"}, {-123456, false, false, "-12.3w"},
        {0, true, false, "0"},            {5, true, true, "5"},            {1234950, true, false, "+123.5万"},
        {2000000000000LL, true, false, "+200000000万"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, getNumW(c.n, c.chinese, c.noPlus)) << c.n;
}

TEST(Numbers, DurationNames) {
    struct Case { int s; const char* out; };
    // Negative seconds count as 0. Once there are days the hours are left out: 90061 seconds are 1
    // day, 1 hour, 1 minute and 1 second, but the name shows only the day, minute and second.
    // INT_MAX likewise drops its 3 hours.
    const Case cases[] = {
        {-1, "00分00秒"},        {0, "00分00秒"},           {59, "00分59秒"},
        {3600, "1小时00分00秒"}, {3725, "1小时02分05秒"},   {86400, "1天00分00秒"},
        {90061, "1天01分01秒"},  {INT_MAX, "24855天14分07秒"},
    };
    for (const Case& c : cases) {
        char out[kDateTimeNameSize];
        longToDateTimeName(c.s, out, sizeof out);
        EXPECT_STREQ(c.out, out) << c.s;
    }
    // A short buffer is cut, never overrun.
    char small[6];
    // Five bytes and the terminator fit: the digit takes 1, the character for day 3, and the first
    // digit of the minutes 1.
    longToDateTimeName(90061, small, sizeof small);
    EXPECT_EQ(5u, std::strlen(small));
}
