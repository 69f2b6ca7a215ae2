// The rich-text control: wrapping, layout of pictures and rules, hit tests and the command
// callback, scrolling, time runs over simulated frames.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "LRichText.h"
#include "RichTextFixture.h"
#include "StringUtil.h"
#include "engine/Label.h"

namespace richtext_test {
namespace {

// Copies the command and type during the call instead of keeping the item, so the checks do not
// depend on the run still existing after a later setCaption.
class Listener {
public:
    void onCommand(LControl* sender, COMMANDITEM* item) {
        senders.push_back(sender);
        commands.push_back(item->command);
        types.push_back(item->type);
    }
    std::vector<LControl*> senders;
    std::vector<std::string> commands;
    std::vector<int> types;
};

class RichTextTest : public ClockedTest {
protected:
    // The pointer returned is borrowed: the creator's reference is given up once the scene has its
    // own, so the control lives as long as the scene holds it.
    LRichText* make(float w, float h, const engine::Vec2& pos = engine::Vec2(0, 0)) {
        LRichText* r = LRichText::create();
        r->setContentSize(engine::Size(w, h));
        r->setPosition(pos);
        r->setColor(engine::Color3B(255, 255, 255));
        scene_->addChild(r);
        r->release();  // the scene holds it
        return r;
    }
    // Joins the runs of a line, since colours, links and wrapping can split one line into several.
    static std::string lineText(const std::vector<COMMANDITEM*>& line) {
        std::string s;
        for (auto* i : line) s += i->text;
        return s;
    }
    // Measures the whole string at once in the control's own font and size, as a yardstick apart
    // from the widths the control works with while it wraps.
    static float measure(const LRichText* r, const std::string& s) {
        return engine::Label::measureText(s, r->getFontName(), static_cast<float>(r->getFontSize())).width;
    }
};

TEST_F(RichTextTest, MixedChineseAndLatinWrapAtTheLastCharacterThatFits) {
    LRichText* r = make(400, 300);
    // A text width set here takes precedence over the content width of 400.
    r->setTextWidth(230);
    const std::string text = "中文和English混合的一段文字，wrapping between any two characters 也一样。";
    r->setCaption(text);
    const auto& lines = r->getLines();
    ASSERT_GE(lines.size(), 3u);
    std::string all;
    // Checks the break from both sides: a line must stay under 230, and with the first character
    // of the next line added it must reach 230. Breaking too early fails as well as breaking too
    // late.
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string t = lineText(lines[i]);
        all += t;
        EXPECT_LT(measure(r, t), 230) << "line " << i << ": " << t;
        if (i + 1 < lines.size()) {
            // The next line's first character would have reached the width.
            std::string next = parseUTF8(lineText(lines[i + 1])).front();
            EXPECT_GE(static_cast<int>(measure(r, t + next)), 230) << "line " << i << " could take " << next;
            EXPECT_EQ(lines[i].back()->lineEnd, RICH_LINE_ENDS);
        }
        EXPECT_EQ(lines[i].front()->x, 0);
    }
    // The joined lines must equal the input, so no character, not even a space at a break, may be
    // dropped or doubled.
    EXPECT_EQ(all, text);
    EXPECT_EQ(lines.back().back()->lineEnd, RICH_TEXT_ENDS);
    // The height of a line is read from its first run, and the text height is the sum over the
    // lines.
    int sum = 0;
    for (auto& l : lines) sum += l.front()->lineHeight;
    EXPECT_EQ(r->getTextHeight(), sum);
}

// A long line measured as it grows breaks exactly where measuring each whole line says.
TEST_F(RichTextTest, LongLineBreaksWhereTheWholeLineNoLongerFits) {
    LRichText* r = make(400, 300);
    r->setTextWidth(310);
    std::string text;
    const char* const pieces[] = {"牛牛", "Wide", "和", "narrow", " ii ", "WWW", "，", "fi", "中文", "AVAVA", "。"};
    // Sixty pieces are five rounds of the eleven and five more. Pairs like "AV" and "fi" can be
    // narrower together than their letters added up, in fonts that kern or join them, so adding
    // single widths could break a line at the wrong place.
    for (int i = 0; i < 60; ++i) text += pieces[i % 11];
    r->setCaption(text);
    const auto& lines = r->getLines();
    ASSERT_GE(lines.size(), 6u);
    std::string all;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string t = lineText(lines[i]);
        all += t;
        EXPECT_LT(static_cast<int>(measure(r, t)), 310) << "line " << i << ": " << t;
        if (i + 1 < lines.size()) {
            const std::string next = parseUTF8(lineText(lines[i + 1])).front();
            EXPECT_GE(static_cast<int>(measure(r, t + next)), 310) << "line " << i << " could take " << next;
        }
    }
    EXPECT_EQ(all, text);
}

// Character widths outlive a caption: a control captioned again after its font size changed
// wraps as a new control of that size does, not by the widths of the size before.
TEST_F(RichTextTest, CaptionAfterAFontSizeChangeWrapsAsANewControl) {
    const std::string text = "牛牛Wide和narrow ii WWW，fi中文AVAVA。牛牛Wide和narrow ii WWW，fi中文AVAVA。";
    auto wrapped = [](const LRichText* r) {
        std::vector<std::string> lines;
        for (const auto& line : r->getLines()) lines.push_back(lineText(line));
        return lines;
    };
    LRichText* reused = make(400, 300);
    reused->setTextWidth(260);
    // 14 comes back after 40, so returning to an earlier size is tried as well as moving to a new
    // one.
    for (int size : {14, 40, 14, 26}) {
        reused->setFontSize(size);
        reused->setCaption(text);
        LRichText* fresh = make(400, 300);
        fresh->setTextWidth(260);
        fresh->setFontSize(size);
        fresh->setCaption(text);
        EXPECT_EQ(wrapped(reused), wrapped(fresh)) << "size " << size;
        // Without this, two unwrapped captions would be equal and the comparison would show
        // nothing about widths.
        EXPECT_GE(wrapped(fresh).size(), 2u) << "size " << size;
    }
}

// The input is GBK, where the single byte 80 is the euro sign. One byte grows to three, more than
// the two-to-three of a Chinese character, so room reckoned from character pairs would be too
// small: "\x80\x80" is 2 bytes in and 6 out.
TEST(RichTextG2u, EuroSignsTakeThreeBytesEach) {
    const std::string euro = "\xE2\x82\xAC";
    std::string out;
    g2uStr(out, "\x80");
    EXPECT_EQ(out, euro);
    // The output still holds one euro sign here; expecting two and not three shows that the call
    // replaces the string and does not append.
    g2uStr(out, "\x80\x80");
    EXPECT_EQ(out, euro + euro);
    // A euro between two double-byte characters must take one byte only, or the pairing of the
    // bytes after it would shift.
    g2uStr(out, "\xD6\xD0\x80\xCE\xC4");
    EXPECT_EQ(out, "\xE4\xB8\xAD" + euro + "\xE6\x96\x87");
}

TEST_F(RichTextTest, WrapWidthIsTheContentWidthWithoutATextWidth) {
    LRichText* r = make(120, 300);
    r->setCaption("abcdefghijklmnopqrstuvwxyz");
    ASSERT_GE(r->getLines().size(), 2u);
    for (auto& l : r->getLines()) EXPECT_LT(measure(r, lineText(l)), 120);
}

TEST_F(RichTextTest, WithoutAutoNewLineALongRunIsNotBroken) {
    LRichText* r = make(60, 300);
    // With this off a run is not split inside; lines can still change between runs.
    r->setAutoNewLine(false);
    r->setCaption("abcdefghijklmnop<C=255>x</>");
    const auto& lines = r->getLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lineText(lines[0]), "abcdefghijklmnop");
    // Wider than the control: the run ends its line, the next run starts a new one.
    EXPECT_EQ(lines[0].back()->lineEnd, RICH_LINE_ENDS);
    EXPECT_EQ(lineText(lines[1]), "x");
}

TEST_F(RichTextTest, NarrowerThanOneCharacterLeavesNoEmptyLines) {
    LRichText* r = make(5, 300);
    r->setCaption("中文字");
    // No character fits a width of 5, yet a line takes one regardless, otherwise the layout could
    // not move on. Three lines, not four, means that none was opened and left empty.
    ASSERT_EQ(r->getLines().size(), 3u);
    for (auto& l : r->getLines()) EXPECT_EQ(parseUTF8(lineText(l)).size(), 1u);
}

TEST_F(RichTextTest, PictureThatDoesNotFitOpensTheNextLineAndARuleFillsTheRest) {
    std::string pic = solidImage("p.png", 40, 30, engine::Color4B(0, 0, 255, 255));
    LRichText* r = make(80, 300);
    // The picture does not fit beside "abcd" and opens the second line at x 0, followed by "e".
    // The rule takes the rest of that line up to 80 and ends it, which puts "after" on the third.
    r->setCaption("abcd<PIC=" + pic + ">e<LINE=>after");
    const auto& lines = r->getLines();
    ASSERT_GE(lines.size(), 3u);
    float textW = measure(r, "abcd");
    ASSERT_GT(textW + 40, 80) << "test needs the picture not to fit after the text";
    EXPECT_EQ(lineText(lines[0]), "abcd");
    EXPECT_EQ(lines[0].back()->lineEnd, RICH_LINE_ENDS);
    COMMANDITEM* p = lines[1].front();
    EXPECT_EQ(p->type, RICH_PIC);
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->height, 30);
    ASSERT_GE(lines[1].size(), 3u);
    COMMANDITEM* rule = lines[1].back();
    EXPECT_EQ(rule->type, RICH_LINE);
    EXPECT_EQ(rule->x + rule->width, 80);
    EXPECT_EQ(rule->height, 3);
    // The line is as high as its tallest run, here the picture with 30, not the rule with 3.
    EXPECT_EQ(lines[1].front()->lineHeight, 30);
    EXPECT_EQ(lineText(lines[2]), "after");
}

TEST_F(RichTextTest, MissingPictureGivesAnEmptyRun) {
    LRichText* r = make(100, 100);
    r->setCaption("<PIC=/no/such/file.png>");
    ASSERT_EQ(r->getLines().size(), 1u);
    COMMANDITEM* p = r->getLines()[0][0];
    // The run stays in its line with no node and no size, so code walking the runs has to expect a
    // null node.
    EXPECT_EQ(p->node, nullptr);
    EXPECT_EQ(p->width, 0);
    EXPECT_EQ(p->height, 0);
}

TEST_F(RichTextTest, EmptyTextHasNoLines) {
    LRichText* r = make(100, 100);
    r->setCaption("abc");
    r->setCaption("");
    EXPECT_TRUE(r->getLines().empty());
    EXPECT_EQ(r->getTextHeight(), 0);
    // Draws once with no lines left, after a caption that had some.
    frame();
}

// A caption kept aside while another is laid out comes back as it was laid out: its lines,
// height, scroll and hit tests, and the other caption goes aside with all of its own.
TEST_F(RichTextTest, SwappedCaptionComesBackAsItWasLaidOut) {
    LRichText* r = make(300, 100);
    std::string text;
    for (int i = 0; i < 12; ++i) text += "line " + std::to_string(i) + "\\";
    r->setCaption(text);
    r->onTouchBegan(engine::Vec2(10, 10));
    r->onTouchMove(engine::Vec2(10, 50));
    r->onTouchEnd(engine::Vec2(10, 50));
    // A copy of the lists but not of the runs: the comparison after the second swap is by pointer,
    // so the very same run objects must come back, not equal ones laid out anew.
    const std::vector<std::vector<COMMANDITEM*>> lines = r->getLines();
    const int height = r->getTextHeight();
    // The point is in the control's own coordinates with y upwards: 98 of 100 is two below the top
    // edge.
    COMMANDITEM* top = r->getItemAtPos(2, 98);
    ASSERT_NE(top, nullptr);
    ASSERT_FLOAT_EQ(r->getScrollOffset(), 40);

    // This control has no parent to hold it, so the fixture keeps the creator's reference until
    // TearDown.
    LRichText* aside = keep(LRichText::create());
    // The other control is still empty, so the exchange leaves this one without lines, height or
    // scroll.
    r->swapCaption(*aside);
    EXPECT_TRUE(r->getLines().empty());
    EXPECT_EQ(r->getTextHeight(), 0);
    r->setCaption("<C=255>other</>");
    ASSERT_EQ(r->getLines().size(), 1u);
    frame();

    // The second exchange brings the first caption back and leaves "other" in the control aside,
    // with its own scroll of 0.
    r->swapCaption(*aside);
    EXPECT_EQ(r->getLines(), lines);
    EXPECT_EQ(r->getTextHeight(), height);
    EXPECT_FLOAT_EQ(r->getScrollOffset(), 40);
    EXPECT_EQ(r->getItemAtPos(2, 98), top);
    ASSERT_EQ(aside->getLines().size(), 1u);
    EXPECT_EQ(aside->getLines()[0][0]->text, "other");
    EXPECT_EQ(aside->getScrollOffset(), 0);
    frame();
    // The control's own next caption replaces what came back, the aside keeps its own.
    r->setCaption("plain");
    EXPECT_EQ(aside->getLines()[0][0]->text, "other");
}

TEST_F(RichTextTest, TheClickedRunGoesToTheCallback) {
    LRichText* r = make(400, 200, engine::Vec2(50, 60));
    Listener l;
    r->setOnCommand(&l, &Listener::onCommand);
    r->setCaption("<C=255>红色</><URL=www.a.cn>链接</>\\第二行<TEL=10086>电话</>");
    // The list and the runs belong to the control's present caption. The touch points are worked
    // out as plain values, and no run is read after the caption is replaced near the end.
    const auto& lines = r->getLines();
    ASSERT_EQ(lines.size(), 2u);
    const int H = 200;
    COMMANDITEM* red = lines[0][0];
    COMMANDITEM* link = lines[0][1];
    COMMANDITEM* second = lines[1][0];
    COMMANDITEM* tel = lines[1][1];
    ASSERT_EQ(link->type, RICH_URL);
    ASSERT_EQ(tel->type, RICH_TEL);
    const int line1 = lines[0][0]->lineHeight;

    struct Probe {
        int x, y;
        COMMANDITEM* expected;
    };
    // y counts up from the bottom edge, so H - 1 lies just under the top, and the second line
    // begins line1 lower. The third probe is the far corner of the link, x + width and H - height,
    // which still counts as a hit.
    const std::vector<Probe> probes = {
        {red->x + 1, H - 1, red},
        {link->x + 2, H - 2, link},
        {link->x + link->width, H - link->height, link},
        {second->x + 1, H - line1 - 1, second},
        {tel->x + 3, H - line1 - 3, tel},
        {link->x + link->width + 30, H - 2, nullptr},  // right of the last run
        {1, 5, nullptr},                               // below the text
    };
    for (const Probe& p : probes)
        EXPECT_EQ(r->getItemAtPos(p.x, p.y), p.expected) << "at " << p.x << "," << p.y;

    // Through the control's touch path: points in the parent's coordinates.
    engine::Vec2 at(50 + link->x + 2, 60 + H - 2);
    // The control stands at (50, 60), and the touch path takes that off again: the point meets the
    // link at (x + 2, H - 2), the same place as the second probe.
    ASSERT_TRUE(r->onTouchBegan(at));
    r->onTouchEnd(at);
    engine::Vec2 atTel(50 + tel->x + 3, 60 + H - line1 - 3);
    ASSERT_TRUE(r->onTouchBegan(atTel));
    r->onTouchEnd(atTel);
    // A tap on empty space reports nothing.
    ASSERT_TRUE(r->onTouchBegan(engine::Vec2(52, 62)));
    // The control accepts a touch on empty space too, so the callback has to be held back at the
    // end of the touch, not at its start.
    r->onTouchEnd(engine::Vec2(52, 62));
    EXPECT_EQ(l.commands, (std::vector<std::string>{"www.a.cn", "10086"}));
    EXPECT_EQ(l.types, (std::vector<int>{RICH_URL, RICH_TEL}));
    EXPECT_EQ(l.senders, (std::vector<LControl*>{r, r}));

    // New content while a touch is held: the end reports nothing.
    ASSERT_TRUE(r->onTouchBegan(at));
    // The pressed run belonged to the old caption, so lifting the finger at the same point must
    // match neither that run nor the new text.
    r->setCaption("plain");
    r->onTouchEnd(at);
    EXPECT_EQ(l.commands.size(), 2u);
}

TEST_F(RichTextTest, ScrollingStaysBetweenZeroAndTextHeightMinusHeight) {
    LRichText* r = make(300, 100);
    std::string text;
    for (int i = 0; i < 12; ++i) text += "line " + std::to_string(i) + "\\";
    r->setCaption(text);
    const int t = r->getTextHeight();
    // More than 200 puts the scroll limit above 100, so the drag of 40 below is not cut short by
    // it.
    ASSERT_GT(t, 200);
    r->onTouchBegan(engine::Vec2(10, 10));
    r->onTouchMove(engine::Vec2(10, 50));
    EXPECT_FLOAT_EQ(r->getScrollOffset(), 40);
    // The text moved up by 40: the run at the top is now further down the text.
    COMMANDITEM* top = r->getItemAtPos(2, 98);
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top, r->getLines()[0][0]);
    // Far beyond the end, the offset stops at the text height less the control's height of 100;
    // the drag the other way stops at 0.
    r->onTouchMove(engine::Vec2(10, 5000));
    EXPECT_FLOAT_EQ(r->getScrollOffset(), static_cast<float>(t - 100));
    r->onTouchMove(engine::Vec2(10, -5000));
    EXPECT_FLOAT_EQ(r->getScrollOffset(), 0);
    r->onTouchEnd(engine::Vec2(10, -5000));
    frame();
}

TEST_F(RichTextTest, TimeRunsCountDownToZeroAndUpOverFrames) {
    LRichText* r = make(400, 100);
    // A negative start counts down and a positive one counts up. The bar between them is a text
    // run of its own, so the two times are runs 0 and 2.
    r->setCaption("<TIME=-5 C=255>|<TIME=10>");
    const auto& line = r->getLines().at(0);
    ASSERT_EQ(line.size(), 3u);
    auto text = [](COMMANDITEM* i) { return static_cast<engine::Label*>(i->node)->getString(); };
    COMMANDITEM* down = line[0];
    COMMANDITEM* up = line[2];
    EXPECT_EQ(down->color, engine::Color3B(255, 0, 0));
    EXPECT_EQ(text(down), "00分05秒");
    EXPECT_EQ(text(up), "00分10秒");
    const int width = down->width;

    frames(62, 16);  // 992 ms: no refresh yet
    EXPECT_EQ(text(down), "00分05秒");
    // The 63rd frame brings the clock to 1008 ms, past the first whole second, and both labels
    // change together.
    frames(1, 16);
    EXPECT_EQ(text(down), "00分04秒");
    EXPECT_EQ(text(up), "00分11秒");
    while (now() < 5000) frame(16);
    // The clock goes from 5008 to 6128 ms, more than the five seconds of the countdown, which must
    // stay at zero and not go on below it.
    frames(70, 16);  // past the next refresh
    EXPECT_EQ(text(down), "00分00秒");
    while (now() < 9000) frame(50);
    // The clock now stands at 10278 ms: ten whole seconds have gone by, so the rising time reads
    // 10 + 10 = 20.
    frames(25, 50);
    EXPECT_EQ(text(down), "00分00秒");
    EXPECT_EQ(text(up), "00分20秒");
    // The width is still the one from layout, although the label's text has changed several times.
    EXPECT_EQ(down->width, width);
}

TEST_F(RichTextTest, ReadsItsLayoutSection) {
    engine::ValueMap dict;
    engine::ValueMap section;
    section["pos"] = engine::Value("{10,20}");
    section["size"] = engine::Value("{300,80}");
    // Zero stands for the default size, 24. The control is set to 30 beforehand, so the 24 can
    // only come from reading the section.
    section["fontsize"] = engine::Value("0");
    section["color"] = engine::Value("{1,2,3}");
    section["fontName"] = engine::Value("宋体");
    dict["rt"] = engine::Value(section);
    LRichText* r = make(1, 1);
    r->setFontSize(30);
    r->readFromPlist(&dict, "rt");
    EXPECT_EQ(r->getPosition(), engine::Vec2(10, 20));
    EXPECT_EQ(r->getFontSize(), 24);
    EXPECT_EQ(r->getColor(), engine::Color3B(1, 2, 3));
    // The wrap width is the section's width less 5: 300 gives 295.
    EXPECT_EQ(r->getTextWidth(), 295);
    EXPECT_EQ(r->getFontName(), "宋体");

    // A section without "fontsize" sets the default again.
    engine::ValueMap plain;
    plain["pos"] = engine::Value("{1,1}");
    dict["plain"] = engine::Value(plain);
    r->setFontSize(30);
    r->readFromPlist(&dict, "plain");
    EXPECT_EQ(r->getFontSize(), 24);
}

// A layout's size may be any number: the wrap width stays within an int, and a text still lays out.
TEST_F(RichTextTest, AnyLayoutWidthGivesAWholeWrapWidth) {
    // The first two widths lie far outside an int and must end at its limits; the third shows the
    // usual case, 105 less 5.
    struct Case { const char* size; int textWidth; };
    const Case cases[] = {
        {"{3.4e21,80}", INT_MAX},
        {"{-3.4e21,80}", INT_MIN},
        {"{105,80}", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        engine::ValueMap section;
        section["size"] = engine::Value(c.size);
        engine::ValueMap dict;
        dict["rt"] = engine::Value(section);
        LRichText* r = make(1, 1);
        r->readFromPlist(&dict, "rt");
        EXPECT_EQ(r->getTextWidth(), c.textWidth);
        // Lays out and clears a text at each of these widths, the negative one included, so the
        // layout must come to an end there too.
        r->setCaption("ab");
        r->setCaption("");
    }
}

// The wrap test adds the font size to widths: the largest size a layout can give still wraps.
TEST_F(RichTextTest, AnyLayoutFontSizeWrapsWithoutOverflow) {
    // 2147483647 is the largest int, so adding any positive width to it in int arithmetic would
    // overflow. The second number does not fit an int at all, and 512 is an ordinary large size.
    for (const char* size : {"2147483647", "1777777777777777777777777777778", "512"}) {
        SCOPED_TRACE(size);
        engine::ValueMap section;
        section["size"] = engine::Value("{580,60}");
        section["fontsize"] = engine::Value(size);
        engine::ValueMap dict;
        dict["rt"] = engine::Value(section);
        LRichText* r = make(1, 1);
        r->readFromPlist(&dict, "rt");
        r->setCaption("绑定手机后可用手机号码找回密码，验证码以短信发送。");
        // Only a lower bound is checked, so the exact size that the two huge numbers lead to is
        // left open.
        EXPECT_GE(r->getFontSize(), 512);
    }
}

}  // namespace
}  // namespace richtext_test
