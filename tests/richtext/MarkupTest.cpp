// The markup reader alone: texts in, the exact runs out (no layout, no wrapping).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LRichTextParser.h"

namespace {

using engine::Color3B;

const Color3B D{10, 20, 30};  // default colour
// The table writes colours with red in the lowest byte: 255 and $0000FF are RED, $FF0000 is BLUE
// and $FFFF00 is CYAN, not yellow.
const Color3B RED{255, 0, 0};
const Color3B BLUE{0, 0, 255};
const Color3B GREEN{0, 255, 0};
const Color3B CYAN{0, 255, 255};
const Color3B YELLOW{255, 255, 0};
const Color3B LABEL{2, 87, 4};

struct Piece {
    std::string text;
    // As the table uses them: 0 text, 1 name, 2 URL, 3 telephone, 4 SMS, 5 label, 6 command, 7
    // picture, 8 rule, 9 time, 10 blank.
    int type;
    Color3B color;
    std::string command;
    // 0 leaves the line open, 1 breaks it and 2 marks the end of the text. A text can finish
    // without a 2: an unclosed tag leaves 0 on the last run, and a rule or a name at the end
    // leaves 1.
    int lineEnd;
    std::string hint;
};

// The buffer takes the numbers alone. The strings are joined outside it, because a run here can
// hold thousands of bytes and snprintf would cut it.
std::string show(const Piece& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "t%d (%d,%d,%d) end%d", r.type, r.color.r, r.color.g, r.color.b, r.lineEnd);
    return "{\"" + r.text + "\" " + buf + " cmd\"" + r.command + "\" hint\"" + r.hint + "\"}";
}

// Stands in the same namespace as Piece so that comparing two vectors inside EXPECT_EQ finds it by
// argument lookup.
bool operator==(const Piece& a, const Piece& b) {
    return a.text == b.text && a.type == b.type && a.color == b.color && a.command == b.command &&
           a.lineEnd == b.lineEnd && a.hint == b.hint;
}

// Stands in for the control's layout: the parser hands over its finished runs one by one, and they
// are kept in order of arrival.
class Collector : public LRichTextParser::Layout {
public:
    // Takes ownership of the raw pointer, so an item must be handed over once only; it is deleted
    // together with the collector.
    void AddItem(COMMANDITEM* item) override { items.emplace_back(item); }
    // Copies the values out of the items, so the result outlives the collector that owns them.
    std::vector<Piece> runs() const {
        std::vector<Piece> out;
        for (auto& i : items) out.push_back({i->text, i->type, i->color, i->command, i->lineEnd, i->hint});
        return out;
    }
    std::vector<std::unique_ptr<COMMANDITEM>> items;
};

// The collector is declared before the parser that holds its address, so it is destroyed after it.
// What is returned are copies, since the items die here.
std::vector<Piece> parse(const std::string& text, bool tags = true) {
    Collector c;
    LRichTextParser p(&c);
    p.addText(text, D, tags);
    return c.runs();
}

std::string showAll(const std::vector<Piece>& runs) {
    std::string s;
    for (auto& r : runs) s += show(r) + "\n";
    return s;
}

struct Case {
    const char* name;
    std::string input;
    std::vector<Piece> expected;
};

// Rules to read from the rows: a closed colour span at the end of the text carries the 2 itself,
// while a closed link is followed by an empty default run that carries it. An unknown tag puts its
// own text into the run, so "x<B>y" gives "By" with the command "B".
TEST(Markup, TableOfTextsGivesExactRuns) {
    // A doubled backslash in these literals is one character of input. Of two break characters in
    // a row, a CR beside an LF or a backslash makes one break in either order; LF LF and LF
    // backslash make two, with an empty run between them.
    const std::vector<Case> cases = {
        {"colour span ending the text", "<C=$FFFF00>昵称：</>", {{"昵称：", 0, CYAN, "", 2, ""}}},
        {"text after a span is in the default colour", "<C=$0000FF>25元</>后",
         {{"25元", 0, RED, "", 0, ""}, {"后", 0, D, "", 2, ""}}},
        {"leading line feed gives an empty line", "\n<C=255>更新内容：</>",
         {{"", 0, D, "", 1, ""}, {"更新内容：", 0, RED, "", 2, ""}}},
        {"lower-case word, closing tag with any text", "<c=255>a</xyz>b",
         {{"a", 0, RED, "", 0, ""}, {"b", 0, D, "", 2, ""}}},
        {"COLOR= and 0x", "<COLOR=0x00FF00>g", {{"g", 0, GREEN, "", 2, ""}}},
        {"spans do not nest", "<C=255>r<C=$FF0000>b</>d",
         {{"r", 0, RED, "", 0, ""}, {"b", 0, BLUE, "", 0, ""}, {"d", 0, D, "", 2, ""}}},
        {"no digits reads black", "<C=zz>k", {{"k", 0, Color3B(0, 0, 0), "", 2, ""}}},
        {"empty tag adds nothing", "a<>b", {{"a", 0, D, "", 0, ""}, {"b", 0, D, "", 2, ""}}},
        {"unknown tag shows its text and is the command", "x<B>y",
         {{"x", 0, D, "", 0, ""}, {"By", 0, D, "B", 2, ""}}},
        {"backslash is a line break", "a\\b", {{"a", 0, D, "", 1, ""}, {"b", 0, D, "", 2, ""}}},
        {"CR LF is one break", "a\r\nb", {{"a", 0, D, "", 1, ""}, {"b", 0, D, "", 2, ""}}},
        {"LF CR is one break", "a\n\rb", {{"a", 0, D, "", 1, ""}, {"b", 0, D, "", 2, ""}}},
        {"backslash CR is one break", "a\\\rb", {{"a", 0, D, "", 1, ""}, {"b", 0, D, "", 2, ""}}},
        {"CR backslash is one break", "a\r\\b", {{"a", 0, D, "", 1, ""}, {"b", 0, D, "", 2, ""}}},
        {"LF backslash are two breaks", "a\n\\b",
         {{"a", 0, D, "", 1, ""}, {"", 0, D, "", 1, ""}, {"b", 0, D, "", 2, ""}}},
        {"two LF are two breaks", "a\n\nb",
         {{"a", 0, D, "", 1, ""}, {"", 0, D, "", 1, ""}, {"b", 0, D, "", 2, ""}}},
        {"unclosed tag hides the rest", "ab<C=255 cd", {{"ab", 0, D, "", 0, ""}}},
        {"url with hint, closed at the end", "<URL=www.x.cn HINT=go>site</>",
         {{"site", 2, YELLOW, "www.x.cn", 0, "go"}, {"", 0, D, "", 2, ""}}},
        {"telephone link", "<TEL=10086>call</>", {{"call", 3, YELLOW, "10086", 0, ""}, {"", 0, D, "", 2, ""}}},
        {"sms link", "<SMS=1065&hi>send</>", {{"send", 4, YELLOW, "1065&hi", 0, ""}, {"", 0, D, "", 2, ""}}},
        {"label link", "<LABEL=buy 7>x</>y",
         {{"x", 5, LABEL, "buy 7", 0, ""}, {"y", 0, D, "", 2, ""}}},
        {"colour tag ends a link", "<URL=x>a<C=255>b</>",
         {{"a", 2, YELLOW, "x", 0, ""}, {"b", 0, RED, "", 2, ""}}},
        {"unclosed link runs to the end", "<URL=a>b", {{"b", 2, YELLOW, "a", 2, ""}}},
        {"hint cleared by the next tag; unknown tag keeps the type", "<URL=u HINT=h>a<B>c",
         {{"a", 2, YELLOW, "u", 0, "h"}, {"Bc", 2, YELLOW, "B", 2, ""}}},
        {"empty blank emits nothing", "a<QVA=>b", {{"a", 0, D, "", 0, ""}, {"b", 0, D, "", 2, ""}}},
        {"blank with a value", "a<QVA=x>b",
         {{"a", 0, D, "", 0, ""}, {"x", 10, D, "x", 0, ""}, {"b", 0, D, "", 2, ""}}},
        {"picture with a command", "<PIC=gold.png LABEL=buy 3>", {{"gold.png", 7, D, "buy 3", 2, ""}}},
        {"picture keeps the span colour", "<C=255><PIC=a.png>z",
         {{"a.png", 7, RED, "", 0, ""}, {"z", 0, RED, "", 2, ""}}},
        {"name on the same line as the sentence", "<NAME=老王>魅力值：+5",
         {{"老王", 1, YELLOW, "", 0, ""}, {"魅力值：+5", 0, D, "", 2, ""}}},
        {"name is read without tags", "<NAME=a<b>>c", {{"a<b", 1, YELLOW, "", 0, ""}, {">c", 0, D, "", 2, ""}}},
        {"name last in the text ends with a break", "<NAME=王>",
         {{"王", 1, YELLOW, "", 0, ""}, {"", 0, D, "", 1, ""}}},
        {"red countdown", "<TIME=-30 C=255>", {{"-30", 9, RED, "", 2, ""}}},
        {"time in the middle, default colour", "a<TIME=5>b",
         {{"a", 0, D, "", 0, ""}, {"5", 9, D, "", 0, ""}, {"b", 0, D, "", 2, ""}}},
        {"command run ends the span colour", "<C=255>a<CMD=go>b</>",
         {{"a", 0, RED, "", 0, ""}, {"go", 6, RED, "go", 0, ""}, {"b", 0, D, "", 2, ""}}},
        {"rule ends the line", "text<LINE=$00FF00>next",
         {{"text", 0, D, "", 0, ""}, {"", 8, GREEN, "$00FF00", 1, ""}, {"next", 0, D, "", 2, ""}}},
        {"empty rule is white", "<LINE=>", {{"", 8, Color3B(255, 255, 255), "", 1, ""}}},
        {"backslash inside a tag", "<C=25\\5>x", {{"x", 0, Color3B(25, 0, 0), "", 2, ""}}},
        {"greater-than outside a tag is text", "a>b", {{"a>b", 0, D, "", 2, ""}}},
        {"empty text", "", {}},
    };
    // A row gets its own parser and collector, so no colour or link carries over, and a failing
    // row does not stop the ones after it.
    for (const Case& c : cases) {
        std::vector<Piece> got = parse(c.input);
        EXPECT_EQ(got, c.expected) << c.name << "\ninput: " << c.input << "\ngot:\n"
                                   << showAll(got) << "expected:\n"
                                   << showAll(c.expected);
    }
}

TEST(Markup, WithoutTagsEverythingIsText) {
    // With tags off the angle brackets stay in the text and the colour stays the default, but a
    // backslash still breaks the line, as the next check shows.
    EXPECT_EQ(parse("<C=255>a</>", false), (std::vector<Piece>{{"<C=255>a</>", 0, D, "", 2, ""}}));
    EXPECT_EQ(parse("x\\y", false), (std::vector<Piece>{{"x", 0, D, "", 1, ""}, {"y", 0, D, "", 2, ""}}));
}

TEST(Markup, VeryLongTexts) {
    std::string chinese;
    for (int i = 0; i < 5000; ++i) chinese += "中";
    // 5000 characters of three UTF-8 bytes make 15000 bytes, which must arrive as one run because
    // Collector does not override needsWrap.
    auto one = parse(chinese);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].text, chinese);
    EXPECT_EQ(one[0].lineEnd, 2);

    std::string spans;
    // Neighbouring spans of the same colour are not merged: a thousand spans give a thousand runs.
    for (int i = 0; i < 1000; ++i) spans += "<C=255>字</>";
    auto many = parse(spans);
    ASSERT_EQ(many.size(), 1000u);
    for (size_t i = 0; i < many.size(); ++i) {
        EXPECT_EQ(many[i].text, "字");
        EXPECT_EQ(many[i].color, RED);
        // Only the last run ends the text; the 999 before it leave the line open.
        EXPECT_EQ(many[i].lineEnd, i + 1 == many.size() ? 2 : 0) << i;
    }

    // The command must come through at its full 3000 bytes, not cut to some fixed length.
    std::string tag = "<URL=" + std::string(3000, 'u') + ">go";
    auto link = parse(tag);
    ASSERT_EQ(link.size(), 1u);
    EXPECT_EQ(link[0].command.size(), 3000u);
}

// A layout that breaks the line after every three characters of a run.
class EveryThree : public Collector {
public:
    // Answers from the run collected so far and ignores the second argument. A run that already
    // holds three characters is closed, and the next character opens a new one.
    bool needsWrap(const std::string& runText, const std::string&) override {
        size_t chars = 0;
        // Counts characters, not bytes, by skipping UTF-8 continuation bytes (binary 10xxxxxx). 一
        // is E4 B8 80: the first byte counts, the other two do not.
        for (unsigned char c : runText)
            if ((c & 0xC0) != 0x80) ++chars;
        return chars >= 3;
    }
};

TEST(Markup, WrappingEndsTheRunAsALineBreakAndKeepsTheLink) {
    EveryThree c;
    LRichTextParser p(&c);
    p.addText("<URL=u>一二三四五六七</>", D, true);
    // Seven characters split as 3 + 3 + 1. The wrapped runs end with 1 like a written break and
    // repeat the type, colour and command, so the pieces all remain links; the closing tag then
    // leaves the empty run with the 2.
    EXPECT_EQ(c.runs(), (std::vector<Piece>{{"一二三", 2, YELLOW, "u", 1, ""},
                                          {"四五六", 2, YELLOW, "u", 1, ""},
                                          {"七", 2, YELLOW, "u", 0, ""},
                                          {"", 0, D, "", 2, ""}}));
}

}  // namespace
