// System-font and bitmap-font labels: measures, alignment in the drawn pixels, wrapping,
// when the texture is made again, grey drawing, and bitmap fonts from real files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "engine/Label.h"
#include "engine/LabelBMFont.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

// Labels from create are not released by hand in these tests. Clearing the pool after each one
// lets go of them before the next begins.
class LabelTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }
};

// Columns [first, last] of the texture that hold any ink; -1, -1 when empty.
std::pair<int, int> inkColumns(Texture* t) {
    // A null texture fails the loop condition at once and leaves both at -1, so callers can pass
    // getTexture() unchecked.
    int first = -1, last = -1;
    for (int x = 0; t && x < t->getPixelsWide(); ++x)
        for (int y = 0; y < t->getPixelsHigh(); ++y)
            if (t->getPixel(x, y).a > 0) {
                if (first < 0) first = x;
                last = x;
                // One inked pixel settles the column. Since x only grows, the last column to get
                // here is the rightmost one.
                break;
            }
    return {first, last};
}

// The same scan with the axes swapped: rows [first, last] that hold ink, or -1, -1 for none or for
// a null texture.
std::pair<int, int> inkRows(Texture* t) {
    int first = -1, last = -1;
    for (int y = 0; t && y < t->getPixelsHigh(); ++y)
        for (int x = 0; x < t->getPixelsWide(); ++x)
            if (t->getPixel(x, y).a > 0) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST_F(LabelTest, ChineseTextHasASizeAndEveryFontNameMapsToTheSameFont) {
    ASSERT_FALSE(Label::defaultFontPath().empty()) << "no CJK font installed";
    Label* zh = Label::create("中文标签", "宋体", 24);
    ASSERT_NE(zh, nullptr);
    EXPECT_GT(zh->getContentSize().width, 40);
    EXPECT_GT(zh->getContentSize().height, 20);
    for (const char* name : {"sans", "Arial", "Helvetica-Bold", "宋体", "no such font"}) {
        SCOPED_TRACE(name);
        // Equal sizes for every name, known or not, show that the name does not choose the font;
        // only the size in points changes the result.
        EXPECT_EQ(Label::create("中文标签", name, 24)->getContentSize(), zh->getContentSize());
    }
    EXPECT_EQ(Label::measureText("中文标签", "sans", 24), zh->getContentSize());
    // Bigger type, bigger text.
    EXPECT_GT(Label::create("中文标签", "sans", 48)->getContentSize().width, zh->getContentSize().width);
    // Sizes measured before are kept per font: the same text in the first size measures as then.
    EXPECT_EQ(Label::measureText("中文标签", "sans", 24), zh->getContentSize());
    // Makes the texture right away instead of at the next draw. A first ink column of 0 or more
    // then proves that glyphs were really drawn.
    zh->refresh();
    ASSERT_NE(zh->getTexture(), nullptr);
    EXPECT_GE(inkColumns(zh->getTexture()).first, 0);
}

TEST_F(LabelTest, EmptyTextIsEmptyAndLinesStack) {
    Label* empty = Label::create("", "sans", 24);
    EXPECT_EQ(empty->getContentSize(), Size());
    empty->refresh();
    // With no text there is nothing to draw, so refresh leaves the label without a texture and
    // users of getTexture must expect null.
    EXPECT_EQ(empty->getTexture(), nullptr);

    float line = Label::lineHeight("sans", 24);
    EXPECT_GT(line, 0);
    Label* two = Label::create("ab\n中", "sans", 24);
    // A line counts the full line height whatever characters it holds, so the Latin and the
    // Chinese line are equally tall.
    EXPECT_FLOAT_EQ(two->getContentSize().height, 2 * line);
    EXPECT_FLOAT_EQ(two->getTextSize().height, 2 * line);
}

TEST_F(LabelTest, DimensionsWrapLongTextWithoutSplittingCharacters) {
    float line = Label::lineHeight("sans", 20);
    // A side of 0 leaves that side free. The width is therefore exactly 60, even when the wrapped
    // lines are narrower, while the height grows with the number of lines.
    Label* l = Label::create("中文中文中文中文中文", "sans", 20, Size(60, 0));
    EXPECT_FLOAT_EQ(l->getContentSize().width, 60);
    // Half a pixel of slack, so that exactly two lines already pass.
    EXPECT_GT(l->getContentSize().height, 2 * line - 0.5f);   // several lines
    EXPECT_LE(l->getTextSize().width, 60);
    // Words wrap at spaces.
    Label* w = Label::create("one two three four", "sans", 20, Size(80, 0));
    EXPECT_GT(w->getContentSize().height, line);
    EXPECT_LE(w->getTextSize().width, 80);
    // A box side no int holds is as wide as a box gets; one that is not a number is none.
    Label* huge = Label::create("wide", "sans", 20, Size(3e38f, 1e30f));
    EXPECT_EQ(huge->getContentSize(), Size(4096, 4096));
    Label* odd = Label::create("odd", "sans", 20, Size(std::nanf(""), -5));
    // Neither side sets a box here, so the label falls back to the size of its text.
    EXPECT_FLOAT_EQ(odd->getContentSize().width, odd->getTextSize().width);
    EXPECT_FLOAT_EQ(odd->getContentSize().height, odd->getTextSize().height);
}

TEST_F(LabelTest, HorizontalAlignmentPlacesTheInkInTheBox) {
    struct Case {
        TextHAlign align;
        int lo, hi;   // where the ink's first column may be
    };
    Size text = Label::measureText("ab", "sans", 24);
    // The columns left over beside the text. If the text were 26 wide, 174 would be free and the
    // ink should start at 0 to 4 for left, 83 to 91 for centre and 170 to 178 for right. The 4
    // columns of slack allow for the gap between where a glyph is placed and its first inked
    // pixel.
    int free = 200 - int(text.width);
    const Case cases[] = {
        {TextHAlign::LEFT, 0, 4},
        {TextHAlign::CENTER, free / 2 - 4, free / 2 + 4},
        {TextHAlign::RIGHT, free - 4, free + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.align));
        Label* l = Label::create("ab", "sans", 24, Size(200, 60), c.align, TextVAlign::CENTER);
        EXPECT_EQ(l->getContentSize(), Size(200, 60));
        l->refresh();
        ASSERT_NE(l->getTexture(), nullptr);
        // The texture is as wide as the box and not just the text, so an ink column can be read
        // directly as a position in the box.
        EXPECT_EQ(l->getTexture()->getPixelsWide(), 200);
        auto cols = inkColumns(l->getTexture());
        EXPECT_GE(cols.first, c.lo);
        EXPECT_LE(cols.first, c.hi);
        EXPECT_LT(cols.second, 200);
    }
}

TEST_F(LabelTest, VerticalCentreSplitsTheFreeRows) {
    Label* top = Label::create("中", "sans", 24, Size(60, 100), TextHAlign::LEFT, TextVAlign::TOP);
    Label* mid = Label::create("中", "sans", 24, Size(60, 100), TextHAlign::LEFT, TextVAlign::CENTER);
    top->refresh();
    mid->refresh();
    auto t = inkRows(top->getTexture());
    auto m = inkRows(mid->getTexture());
    // Guards the subtraction below: with no ink at all both labels would report -1 and their
    // difference would mean nothing.
    ASSERT_GE(t.first, 0);
    // The same glyph in the same box, so only the alignment can move its ink. With a line height
    // of 35 the shift would be 65 / 2, rounded down to 32 whole rows.
    int shift = (100 - int(Label::lineHeight("sans", 24))) / 2;
    EXPECT_EQ(m.first - t.first, shift);
}

TEST_F(LabelTest, TextureIsMadeAgainOnlyWhenTheTextOrFontChanges) {
    Label* l = Label::create("score", "sans", 24);
    l->draw();   // draws lazily: makes the texture
    Texture* first = l->getTexture();
    ASSERT_NE(first, nullptr);
    // Colour and opacity are not part of the texture, and setting the same string again changes
    // nothing, so the draw below must keep the texture it has.
    l->setColor(Color3B(255, 0, 0));
    l->setOpacity(100);
    l->setString("score");
    l->draw();
    EXPECT_EQ(l->getTexture(), first);
    l->setString("scores");
    EXPECT_EQ(l->getTexture(), first);   // not before the next draw
    l->draw();
    EXPECT_NE(l->getTexture(), first);
    // Taken after the new string is drawn, so the font size is tested apart from the text change.
    Texture* second = l->getTexture();
    l->setFontSize(30);
    l->draw();
    EXPECT_NE(l->getTexture(), second);
}

TEST_F(LabelTest, SizesStayTheTextsAndFontsOwnWhateverWasMeasuredBetween) {
    // Sizes are remembered by font and text: texts sharing a start, sizes of one text, texts
    // either side of the longest remembered one, measured again after thousands of others.
    const std::string longest(118, 'l');
    const std::vector<std::string> texts = {"a", "ab", "中文", "中文标签", "score 12", longest, longest + "l"};
    const float sizes[] = {16, 24, 48};
    std::vector<Size> first;
    // Filled text by text with the three sizes side by side, so text i at size k is first[i * 3 +
    // k]. "ab" at 24 is first[1 * 3 + 1], the fifth entry.
    for (const std::string& t : texts)
        for (float size : sizes) first.push_back(Label::measureText(t, "sans", size));
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_LT(first[i * 3].width, first[i * 3 + 1].width);
        EXPECT_LT(first[i * 3 + 1].width, first[i * 3 + 2].width);
    }
    EXPECT_LT(first[0 * 3 + 1].width, first[1 * 3 + 1].width);   // "a" < "ab"
    // Four Chinese characters against two of them: twice the width, give or take 2 pixels for
    // rounding.
    EXPECT_NEAR(first[3 * 3 + 1].width, 2 * first[2 * 3 + 1].width, 2);
    EXPECT_LT(first[5 * 3 + 1].width, first[6 * 3 + 1].width);
    // 3000 different texts at 16, 24 and 32 in turn, meant to push the earlier sizes out of
    // whatever is remembered. Those that are still remembered and those measured afresh must both
    // match the first results.
    for (int i = 0; i < 3000; ++i) Label::measureText("n" + std::to_string(i), "sans", float(16 + i % 3 * 8));
    // Runs backwards, so that texts and sizes are asked for in another order than the first time.
    // Testing before the decrement lets the unsigned index reach 0 and stop there.
    for (size_t i = texts.size(); i-- > 0;)
        for (size_t k = 3; k-- > 0;) {
            SCOPED_TRACE(texts[i] + " at " + std::to_string(sizes[k]));
            // Compared exactly, without slack: a size may not depend on what was measured in
            // between.
            EXPECT_EQ(Label::measureText(texts[i], "sans", sizes[k]), first[i * 3 + k]);
            EXPECT_EQ(Label::create(texts[i], "sans", sizes[k])->getContentSize(), first[i * 3 + k]);
        }
}

TEST_F(LabelTest, ContentSizeSetByTheOwnerSurvivesTheLazyDraw) {
    // Owners (aligned captions) set the size after the text; drawing must keep it.
    Label* l = Label::create("", "sans", 24);
    l->setString("80 wide?");
    // Setting the string has already measured the text, so this size replaces the measured one.
    // The draw that follows builds the texture and must not measure over it.
    l->setContentSize(Size(200, 50));
    l->draw();
    EXPECT_EQ(l->getContentSize(), Size(200, 50));
    l->setString("new text");   // a new text measures again
    EXPECT_EQ(l->getContentSize(), Label::measureText("new text", "sans", 24));

    support::TempDir dir;
    // Keeps the expected message about the missing font file out of the test output.
    support::LogCapture quiet;
    LabelBMFont* b = LabelBMFont::create("", dir.file("none.fnt"));
    b->setContentSize(Size(30, 10));
    b->draw();
    EXPECT_EQ(b->getContentSize(), Size(30, 10));
}

TEST_F(LabelTest, GreyLabelDrawsGreyWhateverItsColour) {
    // The drawn frame is read back here, because the grey switch shows only in the pixels and not
    // in any size or texture pointer.
    support::HeadlessDirector hd(120, 60);
    Scene* scene = Scene::create();
    Label* l = Label::create("中中", "sans", 40);
    l->setColor(Color3B(255, 0, 0));
    l->setPosition(Vec2(60, 30));
    scene->addChild(l);
    hd.director()->runWithScene(scene);

    // Draws one frame and reports whether it holds clearly red or clearly grey pixels. It returns
    // nothing, which the fatal assertion inside needs.
    auto sample = [&](bool& sawRed, bool& sawGrey) {
        hd.step();
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(hd.renderer()->readPixels(px, w, h));
        sawRed = sawGrey = false;
        // Four bytes to a pixel; testing i + 3 keeps the reads inside the buffer.
        for (size_t i = 0; i + 3 < px.size(); i += 4) {
            int r = px[i], g = px[i + 1], b = px[i + 2];
            if (r > 100 && g < 30 && b < 30) sawRed = true;
            // Grey means three channels less than 8 apart. The demand for more than 100 in red
            // keeps dark pixels, whose channels are also close together, from counting.
            if (r > 100 && std::abs(r - g) < 8 && std::abs(g - b) < 8) sawGrey = true;
        }
    };
    bool red = false, grey = false;
    sample(red, grey);
    EXPECT_TRUE(red);
    EXPECT_FALSE(grey);
    l->setGrayScale(true);
    EXPECT_TRUE(l->isGrayScale());
    sample(red, grey);
    EXPECT_FALSE(red);
    EXPECT_TRUE(grey);
}

// A two-glyph bitmap font: 'A' red and 'B' green, each 8 x 8, on one page.
class BitmapFontTest : public LabelTest {
protected:
    void SetUp() override {
        // Fonts stay cached between tests, so the cache is emptied before this test's files are
        // written and again when it ends.
        LabelBMFont::purgeCachedData();
        std::vector<uint8_t> page(16 * 8 * 4, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                // Rows follow one another, four bytes to a pixel: x = 8, y = 0 begins at byte 32.
                // Columns 0 to 7 get red in channel 0, columns 8 to 15 green in channel 1, and
                // both become opaque below.
                uint8_t* p = &page[size_t(y * 16 + x) * 4];
                p[x < 8 ? 0 : 1] = 255;
                p[3] = 255;
            }
        ASSERT_TRUE(savePNG(dir.file("digits.png"), page.data(), 16, 8));
        // Character 67, 'C', points at 200, 200 on a page of 16 x 8 on purpose: it has an advance
        // but no pixels to copy. The kerning line applies only to an A followed by a B.
        ASSERT_TRUE(dir.write("digits.fnt",
                              "info face=\"digits\" size=8 bold=0\n"
                              "common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=1\n"
                              "page id=0 file=\"digits.png\"\n"
                              "chars count=3\n"
                              "char id=65   x=0 y=0 width=8 height=8 xoffset=0 yoffset=1 xadvance=9 page=0\n"
                              "char id=66   x=8 y=0 width=8 height=8 xoffset=0 yoffset=1 xadvance=9 page=0\n"
                              "char id=67   x=200 y=200 width=8 height=8 xoffset=0 yoffset=0 xadvance=9 page=0\n"
                              "kerning first=65 second=66 amount=-1\n"));
    }
    void TearDown() override {
        LabelBMFont::purgeCachedData();
        LabelTest::TearDown();
    }
    support::TempDir dir;
};

TEST_F(BitmapFontTest, LaysOutGlyphsWithAdvanceKerningAndLines) {
    LabelBMFont* l = LabelBMFont::create("AB", dir.file("digits.fnt"));
    ASSERT_NE(l, nullptr);
    // A advances 9, kerning pulls B back by 1: B spans 8..15, the pen ends at 17.
    EXPECT_EQ(l->getContentSize(), Size(17, 10));
    l->refresh();
    Texture* t = l->getTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixel(0, 1), Color4B(255, 0, 0, 255));
    // The last pixel of A: 8 rows starting at offset 1 cover rows 1 to 8 of the 10 in the line.
    EXPECT_EQ(t->getPixel(7, 8), Color4B(255, 0, 0, 255));
    EXPECT_EQ(t->getPixel(8, 1), Color4B(0, 255, 0, 255));
    EXPECT_EQ(t->getPixel(3, 0).a, 0);    // above the glyph (y offset 1)
    EXPECT_EQ(t->getPixel(16, 4).a, 0);   // the advance past the last glyph is empty

    l->setString("A\nAB");
    // The width is that of the widest line, "AB" with 17, and the height is two lines of 10.
    EXPECT_EQ(l->getContentSize(), Size(17, 20));
    l->setString("");
    EXPECT_EQ(l->getContentSize(), Size());
}

TEST_F(BitmapFontTest, GlyphsOutsideThePageAndUnknownCharactersAreSkipped) {
    LabelBMFont* l = LabelBMFont::create("CxA", dir.file("digits.fnt"));
    // 9 for C and 9 for A make 18. The x has no entry in the font, so it neither moves the pen nor
    // adds a gap.
    EXPECT_EQ(l->getContentSize(), Size(18, 10));   // C takes its advance, x nothing
    l->refresh();
    ASSERT_NE(l->getTexture(), nullptr);
    EXPECT_EQ(l->getTexture()->getPixel(9, 1), Color4B(255, 0, 0, 255));   // A after C
    EXPECT_EQ(l->getTexture()->getPixel(2, 2).a, 0);                       // C has no pixels
}

TEST_F(BitmapFontTest, MissingOrBrokenFontsAreLoggedOnceAndShowNothing) {
    support::LogCapture logs;
    ASSERT_TRUE(dir.write("broken.fnt", "\x01\x02 this is not a font"));
    // The second round asks for the same two files again. The single line each gets below shows
    // that a failed load is remembered too.
    for (int i = 0; i < 2; ++i) {
        LabelBMFont* missing = LabelBMFont::create("AB", dir.file("nope.fnt"));
        // A font that cannot be loaded still gives a label, just one without size or texture, so
        // callers do not get null for a missing file.
        ASSERT_NE(missing, nullptr);
        EXPECT_EQ(missing->getContentSize(), Size());
        missing->refresh();
        EXPECT_EQ(missing->getTexture(), nullptr);
        LabelBMFont* broken = LabelBMFont::create("AB", dir.file("broken.fnt"));
        EXPECT_EQ(broken->getContentSize(), Size());
    }
    EXPECT_EQ(logs.countContaining("nope.fnt"), 1u);
    EXPECT_EQ(logs.countContaining("broken.fnt"), 1u);
}

TEST_F(BitmapFontTest, FontTextFromMemoryLaysOutLikeTheFile) {
    const std::string text = dir.read("digits.fnt");
    for (const char* s : {"AB", "A\nAB", "CxA", ""}) {
        LabelBMFont* file = LabelBMFont::create(s, dir.file("digits.fnt"));
        LabelBMFont* memory = LabelBMFont::createWithFontData(s, text);
        ASSERT_NE(memory, nullptr);
        // Only the sizes are compared, and these come from the font text alone, not from the page
        // image it names.
        EXPECT_EQ(memory->getContentSize(), file->getContentSize()) << s;
    }
    // A key given twice keeps its last value; a line may end without a line feed.
    LabelBMFont* twice = LabelBMFont::createWithFontData(
        "AA", "common lineHeight=4 lineHeight=12\nchar id=65 xadvance=3 width=2 xadvance=5");
    // The later values win: two advances of 5 make 10, and the line height is 12. The glyph's
    // width of 2 has no part in the size.
    EXPECT_EQ(twice->getContentSize(), Size(10, 12));
    // No common line means no line height, so the size is empty although A has an advance of 3.
    EXPECT_EQ(LabelBMFont::createWithFontData("AB", "char id=65 xadvance=3")->getContentSize(), Size());
}

TEST_F(BitmapFontTest, GreySwitchIsThereForBitmapLabels) {
    LabelBMFont* l = LabelBMFont::create("A", dir.file("digits.fnt"));
    // Only the switch itself is checked here: off at first, and on once set. Nothing is drawn.
    EXPECT_FALSE(l->isGrayScale());
    l->setGrayScale(true);
    EXPECT_TRUE(l->isGrayScale());
}

} // namespace
