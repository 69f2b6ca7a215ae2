// The system-font and bitmap-font labels: fitting to the configured width by whole
// characters, captions, sizes, outline, alignment and the bitmap label's normal colour.
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LeafFixture.h"
#include "Screenshot.h"
#include "engine/Label.h"
#include "engine/LabelBMFont.h"
#include "engine/Parse.h"

using namespace leaf_test;
using engine::Color3B;
using engine::Size;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

namespace {

// Expected widths come from the engine's own measuring, so the tests hold whatever the installed
// font's metrics are. The face and size here must stay in step with the labels compared against
// it, which are made or configured at size 24.
float widthOf(const std::string& text) { return engine::Label::measureText(text, "sans", 24).width; }

ValueMap section(std::initializer_list<std::pair<const char*, const char*>> keys) {
    ValueMap m;
    for (const auto& k : keys) m[k.first] = Value(k.second);
    return m;
}

// The dictionary is a local that dies on return, so the label has to be done with it when
// readFromPlist() returns. The caller gets the creation reference and must pass it on, either to
// keep() or to a parent.
LLabelTTF* configured(ValueMap sec) {
    ValueMap dict;
    dict["label"] = Value(sec);
    LLabelTTF* l = LLabelTTF::create();
    l->readFromPlist(&dict, "label");
    return l;
}

// Pixels of a colour family inside a screen rectangle of a screenshot.
int countPixels(const support::PngImage& img, float x0, float y0, float x1, float y1,
                bool (*match)(const engine::Color4B&)) {
    // Samples the centre of each unit cell in 960 x 540 design coordinates, with the upper bounds
    // excluded: x0 = 120 and x1 = 123 read 120.5, 121.5 and 122.5. An empty or reversed rectangle
    // gives 0.
    int n = 0;
    for (float y = y0; y < y1; y += 1)
        for (float x = x0; x < x1; x += 1)
            if (match(img.atDesign(x + 0.5f, y + 0.5f, 960, 540))) ++n;
    return n;
}
// The two families cannot overlap, since red needs green below 90 and bright needs it above 120. A
// red outline therefore never counts as white text, nor the text as outline.
bool isRed(const engine::Color4B& c) { return c.r > 150 && c.g < 90 && c.b < 90; }
bool isBright(const engine::Color4B& c) { return c.r > 120 && c.g > 120 && c.b > 120; }

}  // namespace

TEST_F(LeafTest, FitToWidthShowsTheLongestPrefixOfWholeCharacters) {
    struct Case {
        const char* what;
        const char* width;
        const char* align;  // null: no "align" key
        std::vector<std::string> chars;
    } cases[] = {
        {"ascii", "{100,30}", nullptr, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o"}},
        {"chinese", "{100,30}", nullptr, {"牛", "牛", "大", "赢", "家", "玩", "家", "昵", "称"}},
        {"mixed", "{100,30}", nullptr, {"a", "b", "牛", "c", "牛", "d", "e", "牛", "f", "g"}},
        {"fits whole", "{100,30}", nullptr, {"h", "i", "牛"}},
        {"nothing fits", "{5,30}", nullptr, {"牛", "a"}},
        {"centred box", "{100,30}", "1", {"牛", "牛", "大", "赢", "家", "玩", "家", "昵", "称"}},
        {"right box", "{100,30}", "2", {"w", "w", "w", "w", "w", "w", "w", "w", "w", "w"}},
        {"empty", "{100,30}", nullptr, {}},
    };
    for (const Case& c : cases) {
        ValueMap sec = section({{"size", c.width}, {"fontsize", "24"}});
        // The key is added only when the case has one, so a null pointer never reaches Value and
        // the label's own default alignment is covered too.
        if (c.align) sec["align"] = Value(c.align);
        LLabelTTF* l = keep(configured(sec));
        const float limit = engine::Size(engine::sizeFromString(c.width)).width;
        EXPECT_EQ(l->getFitWidth(), static_cast<int>(limit)) << c.what;
        std::string all;
        for (const std::string& ch : c.chars) all += ch;
        l->setCaption(all.c_str(), true);

        // The expected prefix, character by character.
        std::string want;
        // Greedy on purpose: it stops at the first character that does not fit and never skips
        // ahead to a narrower one. For the 5-wide box the expected caption can thus be empty.
        size_t n = 0;
        while (n < c.chars.size() && widthOf(want + c.chars[n]) <= limit) want += c.chars[n++];
        EXPECT_EQ(l->getCaption(), want) << c.what;
        EXPECT_LE(widthOf(l->getCaption()), limit) << c.what;
        // When the whole text fits there is no next character, and the index would run past the
        // end of the vector. Otherwise one more character must overflow, which proves the prefix
        // is the longest.
        if (n < c.chars.size()) {
            EXPECT_GT(widthOf(want + c.chars[n]), limit) << c.what;
        }
        // Without fitting the whole text shows.
        l->setCaption(all.c_str(), false);
        EXPECT_EQ(l->getCaption(), all) << c.what;
    }
    // Something is actually cut in the long cases.
    LLabelTTF* l = keep(configured(section({{"size", "{100,30}"}})));
    l->setCaption("牛牛大赢家玩家昵称", true);
    // These are byte lengths: nine characters of three UTF-8 bytes make 27. The loop above would
    // also pass if every width measured as 0 and nothing was cut, so this pins down that cutting
    // really happens.
    EXPECT_LT(std::string(l->getCaption()).size(), std::string("牛牛大赢家玩家昵称").size());
    EXPECT_GT(std::string(l->getCaption()).size(), 0u);
}

TEST_F(LeafTest, LabelCaptionSizeAndConfiguration) {
    LLabelTTF* l = keep(LLabelTTF::create("x", "sans", 24));
    l->setIntCaption(-5);
    EXPECT_STREQ(l->getCaption(), "-5");
    EXPECT_FALSE(l->isCanTouch());
    // The control is as big as its text.
    EXPECT_EQ(l->getContentSize(), l->getLabel()->getContentSize());
    EXPECT_NEAR(l->getContentSize().width, widthOf("-5"), 1);

    // Unlike the label above, this one has a configured size, so the control and its inner label
    // both take the 200 x 40 box and not the extent of the text.
    LLabelTTF* c = keep(configured(section({{"pos", "{10,20}"}, {"size", "{200,40}"}, {"align", "1"},
                                            {"fontcolor", "{255,0,0}"}, {"stresscolor", "{0,0,255}"}})));
    EXPECT_EQ(c->getPosition(), Vec2(10, 20));
    EXPECT_EQ(c->getAlignment(), ALIGNMENT_CENTER);
    EXPECT_EQ(c->getContentSize(), Size(200, 40));
    EXPECT_EQ(c->getLabel()->getDimensions(), Size(200, 40));
    EXPECT_EQ(c->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(c->getStressColor(), Color3B(0, 0, 255));
    // Darkening takes 255 to 192, about three quarters, and leaves zero channels at zero. Undoing
    // it must give exactly the configured colour again, with no rounding loss.
    c->dark(true);
    EXPECT_EQ(c->getLabel()->getColor(), Color3B(192, 0, 0));
    c->dark(false);
    EXPECT_EQ(c->getLabel()->getColor(), Color3B(255, 0, 0));

    // An alignment number that names none of the three is dropped; the label keeps its own.
    for (const char* bad : {"5", "-1", "3"}) {
        // The valid numbers are 0 to 2, so -1 and 3 test just outside each end. A fresh label
        // starts left-aligned, which is what must remain.
        LLabelTTF* odd = keep(configured(section({{"size", "{200,40}"}, {"align", bad}})));
        EXPECT_EQ(odd->getAlignment(), ALIGNMENT_LEFT) << bad;
    }

    // A missing section changes nothing.
    ValueMap empty;
    c->readFromPlist(&empty, "none");
    EXPECT_EQ(c->getPosition(), Vec2(10, 20));
}

TEST_F(LeafTest, OutlineAndAlignmentInPixels) {
    // Window-local points gain (100,100) on screen, so the boxes at local x 20 start at 120. The
    // rows at local y 20, 80, 140 and 200 are 40 high with gaps of 20, so a strip of pixels
    // belongs to one label only.
    LWindow* w = addWindow(Vec2(100, 100), Size(700, 300));
    struct Case {
        const char* align;
        const char* stress;
        float y;  // window-local
    } cases[] = {{"0", "{0,0,0}", 20}, {"0", "{255,0,0}", 80}, {"1", "{0,0,0}", 140}, {"2", "{0,0,0}", 200}};
    std::vector<LLabelTTF*> labels;
    for (const Case& c : cases) {
        // The temporary string behind c_str() lives until the end of this full expression, which
        // covers both section() and configured(). Moving the section into a variable of pointers
        // would leave the position dangling.
        LLabelTTF* l = configured(section({{"pos", ("{20," + std::to_string(static_cast<int>(c.y)) + "}").c_str()},
                                           {"size", "{300,40}"},
                                           {"align", c.align},
                                           {"fontcolor", "{255,255,255}"},
                                           {"stresscolor", c.stress}}));
        l->setCaption("HHHH");
        w->addChild(l);
        labels.push_back(l);
    }
    frame();
    std::string shot = dir_->file("labels.png");
    ASSERT_TRUE(director_->screenshot(shot));
    support::PngImage img;
    ASSERT_TRUE(img.load(shot));
    const float tw = widthOf("HHHH");
    // Screen x of the box: 120 .. 420. Left text from 120, centred around 270, right up to 420.
    struct Where {
        // With tw as the text width, the centred text spans tw / 2 to each side of 270, the middle
        // of 120 .. 420, and the right-aligned text ends at 420.
        float y, from, to;
    } where[] = {{120, 120, 120 + tw}, {180, 120, 120 + tw}, {240, 270 - tw / 2, 270 + tw / 2}, {300, 420 - tw, 420}};
    for (size_t i = 0; i < 4; ++i) {
        const Where& at = where[i];
        EXPECT_GT(countPixels(img, at.from, at.y, at.to, at.y + 40, isBright), 20) << i;
        // The 3-pixel margin keeps soft glyph edges and the outline out of the count. The strips
        // reach 10 pixels beyond the box on both sides, so text spilling out of it is noticed as
        // well.
        EXPECT_EQ(countPixels(img, 110, at.y, at.from - 3, at.y + 40, isBright), 0) << i;
        EXPECT_EQ(countPixels(img, at.to + 3, at.y, 430, at.y + 40, isBright), 0) << i;
    }
    // Only the second label has a red outline.
    EXPECT_EQ(countPixels(img, 110, 120, 430, 160, isRed), 0);
    EXPECT_GT(countPixels(img, 110, 180, 430, 220, isRed), 10);
}

// A two-glyph bitmap font, 'A' and 'B', 8 x 8 each, advancing 10: "AB" is 20 wide.
class BitmapLabelTest : public LeafTest {
protected:
    // The base set-up has to run first because it creates dir_. The font cache is emptied before
    // the files are written, so the label loads this test's font. A failed ASSERT here makes the
    // framework skip the test body.
    void SetUp() override {
        LeafTest::SetUp();
        engine::LabelBMFont::purgeCachedData();
        // Every byte is 255, which gives 16 x 8 opaque white RGBA pixels. Both glyphs are
        // therefore solid squares.
        std::vector<uint8_t> page(16 * 8 * 4, 255);
        ASSERT_TRUE(engine::savePNG(dir_->file("f.png"), page.data(), 16, 8));
        ASSERT_TRUE(dir_->write("f.fnt",
                                "info face=\"f\" size=8\n"
                                "common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=1\n"
                                "page id=0 file=\"f.png\"\n"
                                "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=10 page=0\n"
                                "char id=66 x=8 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=10 page=0\n"));
        font = dir_->file("f.fnt");
    }
    // The font cache is emptied before the base class destroys the director and the temporary
    // folder.
    void TearDown() override {
        engine::LabelBMFont::purgeCachedData();
        LeafTest::TearDown();
    }
    std::string font;
};

TEST_F(BitmapLabelTest, NormalColourAlignmentAndSize) {
    // The window takes the creation reference below.
    LLabelBMFont* l = LLabelBMFont::create("AB", font.c_str(), 30);
    // The width is two advances of 10, although the last glyph's pixels end at 18, and the height
    // is the font's lineHeight, not the 8 of the glyphs. The 30 passed to create() does not scale
    // the text.
    EXPECT_EQ(l->getLabel()->getContentSize(), Size(20, 10));
    // Once a normal colour is set, asking for white shows that colour instead, while any other
    // colour such as the blue below is applied as given.
    l->setNormalColor(Color3B(255, 0, 0));
    l->setColor(Color3B(255, 255, 255));
    EXPECT_EQ(l->getLabel()->getColor(), Color3B(255, 0, 0));
    l->setColor(Color3B(0, 0, 255));
    EXPECT_EQ(l->getLabel()->getColor(), Color3B(0, 0, 255));
    EXPECT_FALSE(l->isCanTouch());

    // The text is 20 wide in a 200 box, so centring shifts it by (200 - 20) / 2 = 90 and right
    // alignment by 180. Left alignment reports the text's own size and the other two report the
    // box that was set.
    struct Case {
        ALIGNMENT align;
        float dx;
        Size reported;
    } cases[] = {{ALIGNMENT_LEFT, 0, {20, 10}}, {ALIGNMENT_CENTER, 90, {200, 30}}, {ALIGNMENT_RIGHT, 180, {200, 30}}};
    LWindow* w = addWindow(Vec2(100, 100), Size(400, 200));
    w->addChild(l);
    l->setPosition(Vec2(30, 40));
    l->setContentSize(Size(200, 30));
    for (const Case& c : cases) {
        l->setAlignment(c.align);
        frame();
        // The inner label's position already includes the control's own (30,40), and only x
        // depends on the alignment.
        EXPECT_EQ(l->getLabel()->getPosition(), Vec2(30 + c.dx, 40)) << c.align;
        EXPECT_EQ(l->getContentSize(), c.reported) << c.align;
    }

    // The configured colour comes back after darkening.
    ValueMap sec = section({{"fontcolor", "{0,255,0}"}, {"fontname", font.c_str()}, {"align", "2"}});
    ValueMap dict;
    dict["b"] = Value(sec);
    LLabelBMFont* b = keep(LLabelBMFont::create());
    b->readFromPlist(&dict, "b");
    EXPECT_EQ(b->getAlignment(), ALIGNMENT_RIGHT);
    b->setFontSize(99);
    b->setCaption("A");
    // One advance of 10 by the line height: the font size of 99 has no effect on a bitmap font.
    EXPECT_EQ(b->getLabel()->getContentSize(), Size(10, 10));
    b->dark(true);
    EXPECT_EQ(b->getLabel()->getColor(), Color3B(0, 192, 0));
    b->dark(false);
    EXPECT_EQ(b->getLabel()->getColor(), Color3B(0, 255, 0));
    // The section's fontcolor acts as the normal colour, so white turns into green here without
    // any call to setNormalColor().
    b->setColor(Color3B(255, 255, 255));
    EXPECT_EQ(b->getLabel()->getColor(), Color3B(0, 255, 0));
}
