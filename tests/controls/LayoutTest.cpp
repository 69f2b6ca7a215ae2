// Layout from dictionaries: a demo window built from one layout plist per aspect ratio, the
// section lookup and the value syntaxes.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ControlsFixture.h"
#include "DemoWindow.h"
#include "LButton.h"
#include "LEditBox.h"
#include "LPlistReader.h"
#include "UIConfig.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/View.h"

using namespace controls_test;
using engine::Size;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

namespace {

// Spells out the pair type so that nested brace lists can be written as a plist tree, each level
// becoming a Value that holds a map.
Value dict(std::initializer_list<std::pair<const std::string, Value>> items) { return Value(ValueMap(items)); }
Value text(const std::string& s) { return Value(s); }

// Adds a set of images whose sizes differ where it matters: a control's content size then tells
// which image it took. For example, the check box images are 40 by 40 and 44 by 42, so the result
// shows which was applied last.
class LayoutTest : public ControlsTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because solidImage writes into the temporary folder that it
        // creates.
        ControlsTest::SetUp();
        okFile = solidImage("ok.png", 120, 50, {0, 200, 0, 255});
        okDownFile = solidImage("ok_down.png", 120, 50, {0, 90, 0, 255});
        cancelFile = solidImage("cancel.png", 100, 40, {200, 0, 0, 255});
        upFile = solidImage("chk_up.png", 40, 40, {128, 128, 128, 255});
        downFile = solidImage("chk_down.png", 44, 42, {0, 0, 220, 255});
        bgFile = solidImage("bg9.png", 30, 30, {240, 240, 240, 255});
        plainBgFile = solidImage("bg.png", 64, 32, {50, 50, 50, 255});
    }
    // Writes a layout file and reads it back the way the client loads its layout dictionary.
    ValueMap writeAndLoad(const std::string& name, const Value& root) {
        // Going through a file means the tests see values as the XML reader returns them, not as
        // they were built in memory.
        std::string path = dir_->file(name);
        EXPECT_TRUE(engine::writePlistXml(root, path));
        return engine::loadPlistDictionary(path);
    }
    std::string okFile, okDownFile, cancelFile, upFile, downFile, bgFile, plainBgFile;
};

}  // namespace

// Writes three layouts that share keys but differ in numbers, then changes the frame and builds
// the same window once per shape. A window laid out from the wrong file fails on its position,
// since no two rows share one.
TEST_F(LayoutTest, DemoWindowFromEachAspectRatio) {
    // The frames have width to height ratios of about 1.33, 1.5 and 1.78, so each row calls for a
    // different file. The window and control numbers are the ones written to that file and
    // expected back.
    struct Row {
        const char* file;
        Size frame;
        Vec2 windowPos;
        Size windowSize;
        Vec2 okPos, cancelPos, soundPos;
        Size editSize;
    } rows[] = {
        {"ipad.plist", {1024, 768}, {180, 160}, {600, 400}, {40, 30}, {440, 30}, {60, 300}, {300, 48}},
        {"iphone4.plist", {960, 640}, {180, 120}, {600, 380}, {40, 26}, {440, 26}, {60, 280}, {300, 44}},
        {"iphone.plist", {1136, 640}, {160, 70}, {640, 400}, {50, 20}, {480, 20}, {70, 290}, {320, 40}},
    };
    // Writes a point in the plist syntax, so (180, 160) becomes "{180,160}". The casts cut off
    // fractions, so the rows must use whole numbers.
    auto pt = [](const Vec2& p) { return "{" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "}"; };
    auto sz = [](const Size& s) { return "{" + std::to_string(int(s.width)) + "," + std::to_string(int(s.height)) + "}"; };
    // All three files in one resources folder; the frame's shape picks one.
    for (const Row& row : rows) {
        Value root = dict({
            {"wDemo", dict({
                          {"pos", text(pt(row.windowPos))},
                          {"size", text(sz(row.windowSize))},
                          {"filename9", text(bgFile)},
                          {"inRect", text("{{10,10},{10,10}}")},
                          {"imgRect", text("")},
                          {"floating", text("1")},
                          {"btnOK", dict({{"pos", text(pt(row.okPos))},
                                          {"filename", text(okFile)},
                                          {"filedown", text(okDownFile)},
                                          {"drawImgAndImgDown", text("1")}})},
                          {"btnCancel", dict({{"pos", text(pt(row.cancelPos))}, {"filename", text(cancelFile)}})},
                          {"chkSound", dict({{"pos", text(pt(row.soundPos))},
                                             {"upfile", text(upFile)},
                                             {"downfile", text(downFile)}})},
                          {"edit", dict({{"pos", text("{200,150}")},
                                         {"size", text(sz(row.editSize))},
                                         {"fontsize", text("24")},
                                         {"fontcolor", text("{255,255,0}")},
                                         {"placeHolder", text("账号")}})},
                      })},
        });
        // All the files are written before the first window is built, so each pass has to choose
        // among three and cannot succeed just because one is present.
        ASSERT_TRUE(engine::writePlistXml(root, dir_->file(row.file)));
    }
    // Put back the real resources and frame however the test ends.
    struct Restore {
        // Members are initialised in the order of declaration, so view is set before frame reads
        // from it. The destructor also runs when an ASSERT leaves the test early, which keeps the
        // changed root and frame from reaching other tests.
        engine::View* view;
        std::string root = engine::FileUtils::getInstance()->getResourceRoot();
        Size frame = view->getFrameSize();
        ~Restore() {
            engine::FileUtils::getInstance()->setResourceRoot(root);
            view->setFrameSize(frame.width, frame.height);
            // Reloaded last, once root and frame are both back, so the dictionaries match the
            // restored state.
            UIConfig::reloadDictionariesForTest();
        }
    } restore{director_->director()->getView()};
    engine::FileUtils::getInstance()->setResourceRoot(dir_->path());
    engine::View* view = restore.view;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        view->setFrameSize(row.frame.width, row.frame.height);
        // The reload has to follow the new frame size, because the shape of the frame decides
        // which file is read.
        UIConfig::reloadDictionariesForTest();
        // A null layout sends the window to UIConfig::sharedDict(), so this covers the choice of
        // file as well as the reading of it.
        DemoWindow* w = keep(DemoWindow::create(nullptr, scene_));
        EXPECT_EQ(w->getPosition(), row.windowPos);
        EXPECT_EQ(w->getContentSize(), row.windowSize);
        ASSERT_NE(w->getBackground9(), nullptr);
        EXPECT_EQ(w->getBackground9()->getCapInsets(), engine::Rect(10, 10, 10, 10));
        EXPECT_TRUE(w->isFloating());
        EXPECT_EQ(w->btnOK->getPosition(), row.okPos);
        // The section of this button has no "size" key; the 120 by 50 comes from its image.
        EXPECT_EQ(w->btnOK->getContentSize(), Size(120, 50));
        EXPECT_TRUE(w->btnOK->isDrawBoth());
        EXPECT_NE(w->btnOK->getDownImage(), nullptr);
        EXPECT_EQ(w->btnCancel->getPosition(), row.cancelPos);
        EXPECT_EQ(w->btnCancel->getContentSize(), Size(100, 40));
        EXPECT_EQ(w->chkSound->getPosition(), row.soundPos);
        // Both image keys set the size; the later one wins.
        EXPECT_EQ(w->chkSound->getContentSize(), Size(44, 42));
        // No "chkMusic" section: constructor values stay.
        EXPECT_EQ(w->chkMusic->getPosition(), Vec2(0, 0));
        EXPECT_EQ(w->chkMusic->getContentSize(), Size(0, 0));
        EXPECT_EQ(w->edit->getPosition(), Vec2(200, 150));
        EXPECT_EQ(w->edit->getContentSize(), row.editSize);
        // The size in the layout must reach the inner text field too, not just the edit box around
        // it.
        EXPECT_EQ(w->edit->getTextField()->getBoxSize(), row.editSize);
        EXPECT_EQ(w->edit->getTextField()->getFontSize(), 24);
        EXPECT_EQ(w->edit->getTextField()->getColor(), engine::Color3B(255, 255, 0));
        EXPECT_EQ(w->edit->getTextField()->getPlaceHolder(), "账号");
    }
}

TEST_F(LayoutTest, MissingSectionChangesNothing) {
    // The file holds a section, but not "wDemo", so the lookup itself fails rather than the load.
    ValueMap layout = writeAndLoad("empty.plist", dict({{"wOther", dict({{"pos", text("{9,9}")}})}}));
    DemoWindow* w = keep(DemoWindow::create(&layout, nullptr));
    // These odd little values are the ones DemoWindow sets before it reads the layout. A control
    // reset to zero would therefore be noticed.
    EXPECT_EQ(w->getPosition(), Vec2(1, 2));
    EXPECT_EQ(w->getContentSize(), Size(3, 4));
    EXPECT_EQ(w->btnOK->getPosition(), Vec2(5, 6));
    EXPECT_EQ(w->btnOK->getImage(), nullptr);
    EXPECT_EQ(w->btnCancel->getPosition(), Vec2(7, 8));

    // A section that is there but lacks keys keeps the rest too; a child's missing section too.
    ValueMap partial = writeAndLoad("partial.plist", dict({{"wDemo", dict({{"btnOK", dict({{"pos", text("{70,80}")}})}})}}));
    // Reads into the window that already exists, so each value not named in the second layout has
    // to survive from before. Only the OK button moves, from (5, 6) to (70, 80).
    w->readFromPlist(&partial, "wDemo");
    EXPECT_EQ(w->getPosition(), Vec2(1, 2));
    EXPECT_EQ(w->btnOK->getPosition(), Vec2(70, 80));
    EXPECT_EQ(w->btnCancel->getPosition(), Vec2(7, 8));
    // A null dictionary or key reads nothing.
    w->readFromPlist(nullptr, "wDemo");
    w->readFromPlist(&partial, nullptr);
    EXPECT_EQ(w->btnOK->getPosition(), Vec2(70, 80));
}

TEST_F(LayoutTest, SectionLookup) {
    // "sec" holds a map and "leaf" a string under the same dictionary. Only the map counts as a
    // section; a string, an unknown name and a null argument all give null.
    ValueMap d = {{"sec", dict({{"k", text("v")}})}, {"leaf", text("x")}};
    EXPECT_NE(LControl::getSectionByKey(&d, "sec"), nullptr);
    EXPECT_EQ(LControl::getSectionByKey(&d, "leaf"), nullptr);
    EXPECT_EQ(LControl::getSectionByKey(&d, "none"), nullptr);
    EXPECT_EQ(LControl::getSectionByKey(&d, nullptr), nullptr);
    EXPECT_EQ(LControl::getSectionByKey(nullptr, "sec"), nullptr);
    EXPECT_EQ(LControl::readPListString(&d, "sec", "k"), "v");
    // A missing section reads as an empty string, so a caller cannot tell it from a key with an
    // empty value.
    EXPECT_EQ(LControl::readPListString(&d, "none", "k"), "");
}

TEST_F(LayoutTest, PositionAndSizeValues) {
    struct Row {
        Value pos;
        Vec2 expected;
    } rows[] = {
        {text("{12,34}"), {12, 34}},
        {text(" { 1.5 , -2 } "), {1.5f, -2}},
        {text(""), {7, 7}},       // empty: unchanged
        {text("abc"), {0, 0}},    // not a point: zero
        {text("{1,2,3}"), {0, 0}},
    };
    for (const Row& row : rows) {
        LControl* c = keep(LControl::create());
        // Starting away from zero separates two outcomes: an empty string leaves (7, 7), while
        // text that is not a point, such as "abc" or three components, writes (0, 0).
        c->setPosition(Vec2(7, 7));
        ValueMap d = {{"c", dict({{"pos", row.pos}})}};
        c->readFromPlist(&d, "c");
        EXPECT_EQ(c->getPosition(), row.expected) << row.pos;
    }
    LControl* c = keep(LControl::create());
    ValueMap d = {{"c", dict({{"size", text("{30,40}")}})}};
    c->readFromPlist(&d, "c");
    EXPECT_EQ(c->getContentSize(), Size(30, 40));
}

// The integer is the leading run of digits with its sign: "12abc" gives 12, "0x10" stops at the x
// and gives 0, and "1.75" gives 1. The flag is true just when that integer is 1, so "1.75" is true
// while "2" and "true" are false. Native numbers and booleans follow the same rule.
TEST_F(LayoutTest, ScalarValueSyntaxes) {
    struct Row {
        Value v;
        int integer;
        bool flag;
        float real;
    } rows[] = {
        {text("1"), 1, true, 1},        {text("2"), 2, false, 2},      {text("true"), 0, false, 0},
        {text("12abc"), 12, false, 12}, {text("-3"), -3, false, -3},   {text(""), 0, false, 0},
        {text("1.75"), 1, true, 1.75f}, {text("0x10"), 0, false, 0},   {Value(1), 1, true, 1},
        {Value(true), 1, true, 1},      {Value(2.5), 2, false, 2.5f},
    };
    for (const Row& row : rows) {
        ValueMap s = {{"k", row.v}};
        EXPECT_EQ(LPlistReader::getInt(s, "k"), row.integer) << row.v;
        EXPECT_EQ(LPlistReader::getFlag(s, "k"), row.flag) << row.v;
        EXPECT_FLOAT_EQ(LPlistReader::getFloat(s, "k"), row.real) << row.v;
    }
    // A missing key gives 0 and false, the same results as an empty string.
    ValueMap none;
    EXPECT_EQ(LPlistReader::getInt(none, "k"), 0);
    EXPECT_FALSE(LPlistReader::getFlag(none, "k"));
}

// A colour needs one pair of braces and exactly three components, or the whole value becomes
// black. Within a valid shape each component stands alone: in "{a,+7,-3}" the letter gives 0, +7
// gives 7 and -3 is held to 0, while 300 is held to 255.
TEST_F(LayoutTest, ColourAndRectangleValues) {
    struct Row {
        const char* v;
        engine::Color3B expected;
    } rows[] = {
        {"{255,128,0}", {255, 128, 0}},
        {"{ 1 , 2 , 3 }", {1, 2, 3}},
        // Each component by the leading-integer rule.
        {"{255.5,10,20}", {255, 10, 20}},
        {"{12px,3,4}", {12, 3, 4}},
        {"{a,+7,-3}", {0, 7, 0}},
        {"{300,0,0}", {255, 0, 0}},   // held to 255
        {"{1,2,3,4}", {0, 0, 0}},     // four components
        {"{255,128}", {0, 0, 0}},     // two components
        {"255,128,0", {0, 0, 0}},     // no braces
        {"{{1,2,3}}", {0, 0, 0}},     // nested braces
        {"", {0, 0, 0}},
    };
    for (const Row& row : rows) {
        ValueMap s = {{"c", text(row.v)}};
        EXPECT_EQ(LPlistReader::getColor(s, "c"), row.expected) << row.v;
    }
    // A rectangle needs the nested form of origin and size. The flat pair, the empty string and
    // the missing key all end as the default rectangle, so none of them leaves a partly filled
    // one.
    ValueMap s = {{"r", text("{{1,2},{3,4}}")}, {"bad", text("{1,2}")}, {"empty", text("")}};
    EXPECT_EQ(LPlistReader::getRect(s, "r"), engine::Rect(1, 2, 3, 4));
    EXPECT_EQ(LPlistReader::getRect(s, "bad"), engine::Rect());
    EXPECT_EQ(LPlistReader::getRect(s, "empty"), engine::Rect());
    EXPECT_EQ(LPlistReader::getRect(s, "missing"), engine::Rect());
}

TEST_F(LayoutTest, WindowKeys) {
    struct Row {
        const char* what;
        Value floating;
        bool expected;
    } rows[] = {
        {"1", text("1"), true},
        {"2", text("2"), false},
        {"true", text("true"), false},
        {"integer 1", Value(1), true},
    };
    for (const Row& row : rows) {
        // A new window for each row, so a flag set by an earlier row cannot carry over into the
        // next.
        LWindow* w = keep(LWindow::create());
        ValueMap d = {{"w", dict({{"floating", row.floating}})}};
        w->readFromPlist(&d, "w");
        EXPECT_EQ(w->isFloating(), row.expected) << row.what;
    }

    // Both backgrounds named: only the nine-slice one is read; the size stays the "size" key's.
    LWindow* w = keep(LWindow::create());
    ValueMap d = {{"w", dict({{"size", text("{300,200}")},
                              {"filename9", text(bgFile)},
                              {"filename", text(plainBgFile)}})}};
    w->readFromPlist(&d, "w");
    ASSERT_NE(w->getBackground9(), nullptr);
    // The empty name shows that the plain image was not loaded at all; had it been, the size would
    // have become 64 by 32.
    EXPECT_EQ(w->getFileName(), "");
    EXPECT_EQ(w->getContentSize(), Size(300, 200));

    // A plain background gives the window its size.
    LWindow* plain = keep(LWindow::create());
    // The "size" entry is there to lose: the image is applied after it, so 300 by 200 is replaced
    // by 64 by 32.
    ValueMap p = {{"w", dict({{"size", text("{300,200}")}, {"filename", text(plainBgFile)}})}};
    plain->readFromPlist(&p, "w");
    EXPECT_EQ(plain->getBackground9(), nullptr);
    EXPECT_EQ(plain->getFileName(), plainBgFile);
    EXPECT_EQ(plain->getContentSize(), Size(64, 32));
}

TEST_F(LayoutTest, ButtonAndCheckBoxKeys) {
    LButton* b = keep(LButton::create());
    // As with a plain window background, the image overrides "size", here turning 300 by 300 into
    // 120 by 50.
    ValueMap d = {{"b", dict({{"size", text("{300,300}")}, {"filename", text(okFile)}})}};
    b->readFromPlist(&d, "b");
    EXPECT_EQ(b->getContentSize(), Size(120, 50));
    EXPECT_FALSE(b->isDrawBoth());
    // Only 1 switches draw-both on; other values leave it as it is.
    ValueMap on = {{"b", dict({{"drawImgAndImgDown", text("1")}})}};
    b->readFromPlist(&on, "b");
    EXPECT_TRUE(b->isDrawBoth());
    // Read into the button that already has draw-both on. A layout can therefore switch it on but
    // not off; that takes setDrawBoth.
    ValueMap off = {{"b", dict({{"drawImgAndImgDown", text("0")}})}};
    b->readFromPlist(&off, "b");
    EXPECT_TRUE(b->isDrawBoth());

    LCheckBox* c = keep(LCheckBox::create());
    // Lists the keys in the opposite order to the one in which they are read. A result of 40 by 40
    // would mean the file's order had decided.
    ValueMap cd = {{"c", dict({{"downfile", text(downFile)}, {"upfile", text(upFile)}})}};
    c->readFromPlist(&cd, "c");
    // "upfile" is read first, "downfile" last, whatever the order in the file.
    EXPECT_EQ(c->getContentSize(), Size(44, 42));
}

// A read of an empty section looks up every key it could take through the reader, so a watch on
// the reader sees them all: the login layout fuzz target reads a control again only for an edit of a
// key its read looked up, and a key checked beside the reader would never be read again there.
TEST_F(LayoutTest, ReadsLookUpEveryKeyThroughTheReader) {
    // The watch lambda captures nothing, so it reaches the local vector through this static
    // pointer. The watch must be removed before the test returns, as keys dies with it.
    static std::vector<std::string>* seen = nullptr;
    std::vector<std::string> keys;
    seen = &keys;
    LPlistReader::setWatch([](const ValueMap&, const char* key) { seen->push_back(key); });
    struct Row {
        const char* what;
        std::function<void(ValueMap*)> read;
        std::vector<const char*> keys;
    } rows[] = {
        {"window", [this](ValueMap* d) { keep(LWindow::create())->readFromPlist(d, "c"); },
         {"pos", "size", "filename9", "filename", "floating"}},
        {"edit box", [this](ValueMap* d) { keep(LEditBox::create(scene_))->readFromPlist(d, "c"); },
         {"pos", "size", "fontname", "fontsize", "fontcolor", "placeHolder"}},
        {"button", [this](ValueMap* d) { keep(LButton::create())->readFromPlist(d, "c"); },
         {"pos", "size", "filename", "filedown", "drawImgAndImgDown"}},
    };
    for (const Row& row : rows) {
        // Cleared for each row, so a key looked up by the previous control cannot satisfy this
        // one.
        keys.clear();
        ValueMap d = {{"c", Value(ValueMap())}};
        row.read(&d);
        // Checks only that each expected key was looked up. The order, repeats and further keys
        // are free to change without failing the test.
        for (const char* k : row.keys)
            EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << row.what << ": " << k;
    }
    // The checks in the loop are EXPECTs, so a failed one does not return early and skip this
    // removal.
    LPlistReader::setWatch(nullptr);
    keys.clear();
    // The section now holds a key that the window does read. The list staying empty therefore
    // shows that the watch is gone, not that nothing was looked up.
    ValueMap d = {{"c", dict({{"floating", text("1")}})}};
    keep(LWindow::create())->readFromPlist(&d, "c");
    EXPECT_TRUE(keys.empty()) << "watched with no watch set";
}
