// Animation scripts written here, read by LAnimation and played over simulated frames.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LAnimation.h"
#include "LogCapture.h"
#include "RichTextFixture.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace richtext_test {
namespace {

// Each test builds a script as one string, load() sends it through a real file, sprite() finds the
// parsed sprites by name, and count() reads what is being drawn. Time moves only when a test calls
// frame() or frames(), so every script time can be hit exactly.
class ScriptTest : public ClockedTest {
protected:
    void SetUp() override {
        ClockedTest::SetUp();
        // The sizes tell the textures apart: a sprite of 20 by 10 was cut from red. f0 and f1
        // share a size, so tests compare their texture pointers instead.
        red_ = solidImage("red.png", 20, 10, engine::Color4B(255, 0, 0, 255));
        blue_ = solidImage("blue.png", 8, 8, engine::Color4B(0, 0, 255, 255));
        f0_ = solidImage("f0.png", 6, 6, engine::Color4B(0, 255, 0, 255));
        f1_ = solidImage("f1.png", 6, 6, engine::Color4B(255, 255, 0, 255));
    }
    // A control under a parent control at (100, 50), so its world position is (100, 50).
    LAnimation* load(const std::string& script) {
        // The holder is made once per test and shared by every script loaded in it, so all of them
        // see the same world position (100, 50).
        if (!holder_) {
            holder_ = LControl::create();
            holder_->setPosition(engine::Vec2(100, 50));
            scene_->addChild(holder_);
            // From here the scene keeps the holder alive, and holder_ is a plain pointer that owns
            // nothing.
            holder_->release();
        }
        LAnimation* a = LAnimation::create(holder_);  // the parent takes the reference
        // Every load writes over the same s.txt. A test may still load several animations, because
        // the script has been parsed by the time load() returns.
        dir_->write("s.txt", script);
        EXPECT_EQ(a->loadFromFile(dir_->file("s.txt")), 1);
        return a;
    }
    // An unknown name gives a negative index and so a null pointer here. The sprite belongs to the
    // script, so the pointer must not be used after the same animation loads again.
    engine::Sprite* sprite(LAnimation* a, const std::string& name) {
        int i = a->getSpriteIndex(name);
        return i < 0 ? nullptr : a->getScript().sprites()[static_cast<size_t>(i)]->sprite;
    }
    // Counts entries instead of answering yes or no, because a sprite shown twice stands in the
    // list twice.
    static int count(LAnimation* a, engine::Sprite* s) {
        int n = 0;
        for (auto* x : a->getShownSprites()) n += x == s;
        return n;
    }
    // Gives logo index 0 and part index 1, so the next sprite a test defines gets 2. The text ends
    // inside [Spr], so lines appended without a new section header are still read as sprite lines.
    std::string header() const { return "[Tex]\nbg " + red_ + "\nbl " + blue_ + "\n[Spr]\nlogo bg\npart bl 0 0 5 5\n"; }

    std::string red_, blue_, f0_, f1_;
    LControl* holder_ = nullptr;
};

TEST_F(ScriptTest, TimelinesRunAtTheirTicksWithPositionsVisibilityAndFrames) {
    LAnimation* a = load(header() + "[Ani:coin]\n" + f0_ + "\n" + f1_ + "\nInterval 0.1\n" +
                         "[Time:0]\nShow logo\nPos logo 10 20\nShow coin\n"
                         "[Time:500]\nMoveBy logo 0 20 0.2\nShow part\n"
                         "[Time:1000]\nHide logo\nPosX part 7\n");
    engine::Sprite* logo = sprite(a, "logo");
    engine::Sprite* part = sprite(a, "part");
    engine::Sprite* coin = sprite(a, "coin");
    ASSERT_TRUE(logo && part && coin);
    // A sprite line without a rectangle takes the whole 20 by 10 texture, while "0 0 5 5" cuts
    // part out of the 8 by 8 one.
    EXPECT_EQ(logo->getContentSize(), engine::Size(20, 10));
    EXPECT_EQ(part->getContentSize(), engine::Size(5, 5));
    // The pointer comparisons below rely on the cache handing out one texture object per path.
    engine::Texture* t0 = engine::TextureCache::getInstance()->addImage(f0_);
    engine::Texture* t1 = engine::TextureCache::getInstance()->addImage(f1_);

    // A loaded script stays idle until play(), even with a timeline due at 0 ms.
    frame();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(a->getShownSprites().empty());

    a->play();
    // The idle frame above has already moved the clock, so script time is measured from here.
    // until() stops at the first 16 ms step at or past its mark: until(750) ends at 752.
    const int start = now();
    auto until = [&](int ms) {
        while (now() - start < ms) frame();
    };
    frame();  // 16 ms: the 0 ms timeline
    EXPECT_EQ(count(a, logo), 1);
    EXPECT_EQ(count(a, coin), 1);
    // Pos adds the holder's world position: 100 + 10 and 50 + 20.
    EXPECT_EQ(logo->getPosition(), engine::Vec2(110, 70));
    frame();
    EXPECT_EQ(coin->getTexture(), t0);
    until(200);
    EXPECT_EQ(coin->getTexture(), t1);  // the 100 ms frame came
    // 496 is 31 frames of 16 ms, the last step before the 500 ms timeline is due.
    until(496);
    EXPECT_EQ(count(a, part), 0);
    frame();  // 512 ms
    EXPECT_EQ(count(a, part), 1);
    // The 0.2 s move began at the 512 ms frame, so it is over by now: y went from 70 to 90 and x
    // stayed at 110.
    until(750);
    // By the offset alone, not by the world position.
    EXPECT_NEAR(logo->getPositionY(), 90, 0.01);
    EXPECT_NEAR(logo->getPositionX(), 110, 0.01);
    // 62 frames make 992 ms, and the next one, at 1008, is the first to reach the 1000 ms
    // timeline.
    until(992);
    EXPECT_EQ(count(a, logo), 1);
    frame();
    EXPECT_EQ(count(a, logo), 0);
    EXPECT_EQ(part->getPositionX(), 107);
    EXPECT_TRUE(a->isPlaying());  // no Stop: stays on
}

TEST_F(ScriptTest, MalformedLinesAreSilentUndefinedNamesAreLogged) {
    // The capture has to stand before load(), since these messages come from reading the script;
    // nothing is played in this test.
    support::LogCapture log;
    LAnimation* a = load("logo bg\n; comment\n" + header() +
                         "ghost nope\n"
                         "lonely\n"
                         "[Ani:x]\nInterva 1\nLoops 2 3\n"
                         "[Time:0]\n"
                         "Bogus\n"
                         "Sound\n"
                         "Show nobody\n"
                         "Fly logo 1\n"
                         "Stop logo\n"
                         "Show  logo\n"
                         "Show later\n"
                         "[Spr]\nlater bg\n");
    // The messages follow the order of the script. The two blanks in "Show  logo" make the sprite
    // name empty, hence the gap in the fifth line. "later" is reported because names are looked up
    // as each command is read, and its [Spr] line comes only afterwards.
    std::vector<std::string> expected = {
        "纹理 nope 未定义",
        "精灵 nobody 未定义。",
        "命令 Fly 在命令行Fly logo 1 未定义",
        "命令 Stop 在命令行Stop logo 未定义",
        "精灵  未定义。",
        "精灵 later 未定义。",
    };
    EXPECT_EQ(log.lines(), expected);
    // The timeline itself is kept although none of its seven lines became a command.
    ASSERT_EQ(a->getScript().timelines().size(), 1u);
    EXPECT_TRUE(a->getScript().timelines()[0]->commands.empty());
    EXPECT_EQ(a->getSpriteIndex("x"), -1);  // no Interval line: no sprite
    // logo and part hold 0 and 1, so neither ghost nor x took up an index. The earlier failed Show
    // does not keep "later" from being defined.
    EXPECT_EQ(a->getSpriteIndex("later"), 2);
}

TEST_F(ScriptTest, HeadersNamesAndArguments) {
    LAnimation* a = load("[Tex]\nbg " + red_ + "\nbg " + blue_ + "\n[Tex]\r\n[Spr]\nlogo bg\nlogo bg 0 0 4 4\n" +
                         "[Ani:coin] \n" + f0_ + "\nInterval 0.5 Loops 2\n" +
                         "[Ani:" + std::string(60, 'n') + "]\n" + f0_ + "\nInterval 1\n" +
                         "[Time:-5]\nShow logo\n"
                         "[Time:0000000000012]\nFadeIn logo \nScale logo 2 1 3 4 5 6 7 8\nSound click x y\n");
    // The first texture and the first sprite of a name win.
    EXPECT_EQ(sprite(a, "logo")->getContentSize(), engine::Size(20, 10));
    // A blank after the header leaves the bracket in the name. The index is 2 because both logo
    // lines take a slot, 0 and 1, even though a lookup by name finds the first.
    EXPECT_EQ(a->getSpriteIndex("coin]"), 2);
    // A name keeps at most 39 characters, so the sprite written with 60 is found only under the
    // shortened one.
    EXPECT_EQ(a->getSpriteIndex(std::string(39, 'n')), 3);
    const auto& tl = a->getScript().timelines();
    ASSERT_EQ(tl.size(), 2u);
    EXPECT_EQ(tl[0]->time, -5);
    EXPECT_EQ(tl[1]->time, 0);  // only nine characters of the time are read: "000000000"
    ASSERT_EQ(tl[1]->commands.size(), 3u);
    const ActionCommand* fade = tl[1]->commands[0];
    EXPECT_EQ(fade->code, ANI_FADEIN);
    // The blank after "FadeIn logo" is not an argument, and a missing argument reads as 0.
    EXPECT_EQ(fade->args[0], 0);
    const ActionCommand* scale = tl[1]->commands[1];
    EXPECT_EQ(scale->code, ANI_SCALE);
    // The line gives eight numbers; the first six must arrive in the order written.
    EXPECT_EQ(std::vector<float>(scale->args, scale->args + 6), (std::vector<float>{2, 1, 3, 4, 5, 6}));
    // The extension is added on reading, and the words after the sound name are ignored.
    EXPECT_EQ(tl[1]->commands[2]->sound, "click.ogg");
    // A negative time never comes due.
    a->play();
    frames(10);
    EXPECT_EQ(count(a, sprite(a, "logo")), 0);
}

TEST_F(ScriptTest, TimelineOrderRules) {
    // Listed 1000 then 500; two at 200.
    LAnimation* a = load(header() + "[Time:200]\nShow logo\n[Time:200]\nShow part\n[Time:1000]\nHide part\n"
                                    "[Time:500]\nHide logo\n");
    engine::Sprite* logo = sprite(a, "logo");
    engine::Sprite* part = sprite(a, "part");
    // No frame has run before play(), so the loops below can compare now() directly with script
    // times.
    a->play();
    while (now() < 208) frame();
    EXPECT_EQ(count(a, logo), 1);
    EXPECT_EQ(count(a, part), 0);
    frame();  // the second 200 ms timeline in the next frame
    EXPECT_EQ(count(a, part), 1);
    while (now() < 1500) frame();
    // The 1000 ms one stands before the 500 ms one: 500 runs, 1000 never does.
    EXPECT_EQ(count(a, logo), 0);
    // part stays shown because its Hide sits in the 1000 ms timeline, which had already been
    // passed over when its time came.
    EXPECT_EQ(count(a, part), 1);

    // A long first frame: one timeline per frame, in order.
    a->play();
    // At 1200 ms all four timelines are due at once, yet only the first one runs. play() also
    // emptied the shown list, so part is back to 0.
    frame(1200);
    EXPECT_EQ(count(a, logo), 1);
    EXPECT_EQ(count(a, part), 0);
    frame(1);
    EXPECT_EQ(count(a, part), 1);
}

TEST_F(ScriptTest, RepeatStartsOverFromTheFirstTimelineAndStopEndsDrawing) {
    LAnimation* a = load(header() + "[Time:0]\nShow logo\nShow logo\n[Time:300]\nHide logo\n[Time:600]\nRepeat\nShow part\n");
    engine::Sprite* logo = sprite(a, "logo");
    engine::Sprite* part = sprite(a, "part");
    a->play();
    frame();
    EXPECT_EQ(count(a, logo), 2);  // shown twice: drawn twice
    while (now() < 320) frame();
    EXPECT_EQ(count(a, logo), 0);  // one Hide takes both
    while (now() < 600) frame();
    // Repeat ran: nothing shown, the rest of its timeline skipped.
    EXPECT_TRUE(a->getShownSprites().empty());
    // Without a current timeline the next frame begins again at the top of the script.
    EXPECT_EQ(a->getCurrentTimeLine(), nullptr);
    frame();
    // The next frame starts afresh with the 0 ms timeline.
    EXPECT_EQ(count(a, logo), 2);
    EXPECT_EQ(count(a, part), 0);
    while (now() < 1000) frame();
    // Repeat ran at 608 ms and restarted script time, so the 300 ms Hide came again shortly after
    // 900. The loop ends at 1008, before the next Repeat is due.
    EXPECT_EQ(count(a, logo), 0);

    LAnimation* b = load(header() + "[Time:0]\nShow logo\n[Time:100]\nStop\nShow part\n");
    b->play();
    while (now() < 1200) frame();
    EXPECT_FALSE(b->isPlaying());
    // Stop drops the rest of its own timeline, just as Repeat does, so the Show after it never
    // runs.
    EXPECT_EQ(count(b, sprite(b, "part")), 0);
    b->play();
    // play() after a Stop starts from the beginning but draws nothing by itself; the 0 ms timeline
    // needs a frame to run.
    EXPECT_TRUE(b->getShownSprites().empty());
    frame();
    EXPECT_EQ(b->getShownSprites().size(), 1u);
}

// SeqAction opens a group for one sprite, and the closing word decides how it runs: EndSeq one
// after another, EndCombine all together. The extra EndSeq for part and the last group of logo,
// which is never closed, must not disturb the results.
TEST_F(ScriptTest, GroupsRunInSequenceOrTogether) {
    LAnimation* a = load(header() +
                         "[Time:0]\nShow logo\nShow part\nPos logo 0 0\nPos part 0 0\n"
                         "SeqAction logo\nMoveBy logo 10 0 0.5\nMoveBy logo 0 10 0.5\nEndSeq logo\n"
                         "SeqAction part\nMoveBy part 10 0 0.5\nMoveBy part 0 10 0.5\nEndCombine part\n"
                         "EndSeq part\n"
                         "SeqAction logo\nDelay logo 1\n");
    engine::Sprite* logo = sprite(a, "logo");
    engine::Sprite* part = sprite(a, "part");
    a->play();
    frame(10);
    while (now() < 510) frame(20);
    // At 510 ms logo has finished only its x move and stands near (110, 50), while part has done
    // both moves at once and is at (110, 60). A 20 ms frame covers 0.4 units, which the tolerance
    // of 0.5 allows for.
    EXPECT_NEAR(logo->getPositionX(), 110, 0.5);
    EXPECT_NEAR(logo->getPositionY(), 50, 0.5);
    EXPECT_NEAR(part->getPositionX(), 110, 0.5);
    EXPECT_NEAR(part->getPositionY(), 60, 0.5);
    while (now() < 1500) frame(20);
    // The sequence takes 1 s in all, so both sprites now rest at the same point and the tolerance
    // can be tight.
    EXPECT_NEAR(logo->getPositionY(), 60, 0.01);
    EXPECT_NEAR(part->getPositionY(), 60, 0.01);
    EXPECT_NEAR(part->getPositionX(), 110, 0.01);
}

TEST_F(ScriptTest, LoadingAgainDropsTheFirstScriptEvenWhenTheFileIsMissing) {
    LAnimation* a = load(header() + "[Time:0]\nShow logo\n");
    a->play();
    frame();
    EXPECT_EQ(a->getShownSprites().size(), 1u);
    support::LogCapture log;
    // The return value is 1 for a missing file too, so a caller can't learn from it whether a
    // script was read. The checks below show that the old script is gone all the same.
    EXPECT_EQ(a->loadFromFile(dir_->file("missing.txt")), 1);
    EXPECT_TRUE(a->getScript().sprites().empty());
    EXPECT_TRUE(a->getScript().timelines().empty());
    EXPECT_FALSE(a->isPlaying());
    // Playing an empty script is allowed and simply shows nothing.
    a->play();
    frames(3);
    EXPECT_TRUE(a->getShownSprites().empty());
}

TEST_F(ScriptTest, RepeatAniRestartsFramesAndLogsWithoutThem) {
    LAnimation* a = load(header() + "[Ani:coin]\n" + f0_ + "\n" + f1_ + "\nInterval 0.1\n" +
                         "[Time:0]\nShow coin\n[Time:150]\nRepeatAni coin\nRepeatAni logo\n");
    engine::Texture* t0 = engine::TextureCache::getInstance()->addImage(f0_);
    engine::Texture* t1 = engine::TextureCache::getInstance()->addImage(f1_);
    engine::Sprite* coin = sprite(a, "coin");
    support::LogCapture log;
    a->play();
    // The coin is shown at 10 ms and its 0.1 s frames count from there, so at 130 ms the second
    // one is up.
    frame(10);
    frame(120);
    EXPECT_EQ(coin->getTexture(), t1);
    frame(30);  // 160: RepeatAni back to the first frame
    frame(1);
    // Without the restart the coin would be 151 ms into its frames and still on f1, which lasts
    // from 100 to 200 ms, so f0 here can only come from RepeatAni.
    EXPECT_EQ(coin->getTexture(), t0);
    // The single message is for logo, which has no [Ani:] frames; coin logs nothing.
    EXPECT_EQ(log.countContaining("未找到 RepeatAni RepeatForever action"), 1u);
}


// Each command word with its arguments, run on a fresh sprite, then its final value.
TEST_F(ScriptTest, CommandTableArgumentsInTheirPlaces) {
    struct Row {
        const char* line;
        std::function<bool(engine::Sprite*)> check;
        const char* what;
    };
    using S = engine::Sprite;
    auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    // W in the notes is the holder's world position (100, 50). The place of the time differs
    // between commands: Scale takes it last, ScaleBy first. Values over 255 keep their low 8 bits,
    // so 300 becomes 44 and 286 becomes 30. TintBy starts from white: 255 - 5 = 250.
    const std::vector<Row> rows = {
        {"Pos logo 10 20", [&](S* s) { return s->getPosition() == engine::Vec2(110, 70); }, "pos + W"},
        {"PosX logo 3", [&](S* s) { return s->getPosition() == engine::Vec2(103, 0); }, "x + W.x"},
        {"PosY logo 3", [&](S* s) { return s->getPosition() == engine::Vec2(0, 53); }, "y + W.y"},
        {"MoveTo logo 5 6 0.2", [&](S* s) { return s->getPosition() == engine::Vec2(105, 56); }, "to + W"},
        {"MoveBy logo 5 6 0.2", [&](S* s) { return s->getPosition() == engine::Vec2(5, 6); }, "by the offset"},
        {"Scale logo 2 0.2", [&](S* s) { return near(s->getScaleX(), 2) && near(s->getScaleY(), 2); }, "scale s t"},
        {"ScaleBy logo 0.2 2 3", [&](S* s) { return near(s->getScaleX(), 2) && near(s->getScaleY(), 3); }, "t sx sy"},
        {"ScaleX logo 4", [&](S* s) { return near(s->getScaleX(), 4) && near(s->getScaleY(), 1); }, "sx"},
        {"ScaleY logo 4", [&](S* s) { return near(s->getScaleY(), 4) && near(s->getScaleX(), 1); }, "sy"},
        {"Rotation logo 45 0.2", [&](S* s) { return near(s->getRotation(), 45); }, "deg t"},
        {"RotationBy logo 30 0.2", [&](S* s) { return near(s->getRotation(), 30); }, "deg t"},
        {"Skew logo 0.2 10 20", [&](S* s) { return near(s->getSkewX(), 10) && near(s->getSkewY(), 20); }, "t kx ky"},
        {"SkewBy logo 0.2 5 6", [&](S* s) { return near(s->getSkewX(), 5) && near(s->getSkewY(), 6); }, "t kx ky"},
        {"FadeOut logo 0.2", [&](S* s) { return s->getOpacity() == 0; }, "t"},
        {"Alpha logo 300", [&](S* s) { return s->getOpacity() == 44; }, "cut to 8 bits"},
        {"JumpTo logo 0.2 7 8 30 2", [&](S* s) { return s->getPosition() == engine::Vec2(7, 8); }, "no W"},
        {"JumpBy logo 0.2 7 8 30 2", [&](S* s) { return s->getPosition() == engine::Vec2(7, 8); }, "by"},
        {"TintTo logo 0.2 10 20 286", [&](S* s) { return s->getColor() == engine::Color3B(10, 20, 30); }, "low 8 bits"},
        {"TintBy logo 0.2 -5 -10 -15", [&](S* s) { return s->getColor() == engine::Color3B(250, 245, 240); }, "by"},
        {"Blink logo 0.2 3", [&](S* s) { return s->isVisible(); }, "visible after"},
        {"ZOrder logo", [&](S* s) { return s->getPosition() == engine::Vec2(0, 0); }, "nothing"},
    };
    for (const Row& row : rows) {
        LAnimation* a = load(header() + "[Time:0]\n" + row.line + "\n");
        engine::Sprite* s = sprite(a, "logo");
        // A start at the origin lets the PosX and PosY rows show that the other coordinate is left
        // alone.
        s->setPosition(engine::Vec2(0, 0));
        s->onEnter();  // running, so its actions tick without a Show
        a->play();
        // 20 frames of 20 ms make 400 ms, well past the 0.2 s of the timed commands.
        frames(20, 20);
        EXPECT_TRUE(row.check(s)) << row.line << " (" << row.what << ")";
        // Balances the onEnter() above, since no row shows the sprite through the script.
        s->onExit();
    }
}

TEST_F(ScriptTest, ProgressBarGrowsOverTheSprite) {
    LAnimation* a = load(header() + "[Time:0]\nShow logo\nProgressH logo 0.5 0 80 0\n");
    engine::Sprite* logo = sprite(a, "logo");
    a->play();
    frame();
    // The bar is a child of the sprite, added when the command runs, and so it moves along with
    // the sprite.
    ASSERT_EQ(logo->getChildrenCount(), 1u);
    auto* bar = dynamic_cast<engine::ProgressTimer*>(logo->getChildren()[0]);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getKind(), engine::ProgressTimer::Kind::Bar);
    // 800 ms is past the 0.5 s of growth from 0 to 80, so the bar must have stopped at its end
    // value.
    frames(40, 20);
    EXPECT_NEAR(bar->getPercentage(), 80, 0.01);
}

TEST_F(ScriptTest, ReleaseOfThePressedControlPlaysTheClickSound) {
    std::vector<std::string> played;
    LControl::setClickSoundPlayer([&](const std::string& f) { played.push_back(f); });
    LControl::setClickSound("tap");
    LAnimation* a = load(header());
    // The touch needs an area to land in. The point (10, 10) lies in this box without the holder's
    // (100, 50) being added.
    a->setContentSize(engine::Size(50, 50));
    ASSERT_TRUE(a->onTouchBegan(engine::Vec2(10, 10)));
    // Pressing alone is silent; the sound comes with the release, and its name gets the extension
    // just as in scripts.
    EXPECT_TRUE(played.empty());
    a->onTouchEnd(engine::Vec2(10, 10));
    EXPECT_EQ(played, (std::vector<std::string>{"tap.ogg"}));
}

}  // namespace
}  // namespace richtext_test
