/*
 * Plays armatures on a small stage stepped by hand and compares the movement events, current frame
 * and drawn pixel at chosen times. CoinFiles writes an atlas and a description to a temporary
 * folder and registers them with the shared ArmatureDataManager. placed then creates an armature
 * by name, so registration has to come first or a placeholder results. EventLog turns callbacks
 * into strings, which lets a test compare the whole sequence at once. Because the managers outlive
 * a single test, each fixture or test clears what it registered.
 */
#include <gtest/gtest.h>

#include "EffectsStage.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace engine;
using effects_test::EffectsStage;
using effects_test::near;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

// loop takes a number as well as a boolean: 3 gives spin three cycles. Two images share spin's
// five frames, and the tests see red at frame 1 and blue at frames 3 and 4.
const char* kCoinDescription = R"({
  "name": "coin", "width": 40, "height": 40,
  "movements": [
    {"name": "spin", "frameRate": 10, "frameCount": 5, "loop": 3, "frames": ["coin_0.png", "coin_1.png"]},
    {"name": "flash", "frameRate": 10, "frameCount": 4, "loop": false, "frames": ["coin_1.png"]},
    {"name": "forever", "frameRate": 20, "frameCount": 10, "loop": true}
  ]
})";

// An atlas of two 4x4 frames (red "coin_0.png", blue "coin_1.png") and the coin description.
struct CoinFiles {
    // Members are destroyed after the destructor body, so the folder object still exists while the
    // frames are removed by plist path.
    support::TempDir dir;
    std::string image, plist, description;

    CoinFiles() {
        std::vector<uint8_t> px(8 * 4 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t* p = &px[size_t(y * 8 + x) * 4];
                // Columns 0 to 3 are red and 4 to 7 blue, matching the plist rectangles that start
                // at x 0 and x 4.
                p[0] = x < 4 ? 255 : 0;
                p[1] = 0;
                p[2] = x < 4 ? 0 : 255;
                p[3] = 255;
            }
        image = dir.file("coin_atlas.png");
        EXPECT_TRUE(savePNG(image, px.data(), 8, 4));
        plist = dir.file("coin_atlas.plist");
        dir.write("coin_atlas.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>coin_0.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>
  <key>coin_1.png</key><dict><key>frame</key><string>{{4,0},{4,4}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>coin_atlas.png</string></dict>
</dict></plist>)");
        description = dir.file("coin.ExportJson");
        dir.write("coin.ExportJson", kCoinDescription);
    }
    // Both caches are shared by the whole process. A "coin" left behind would break the checks
    // elsewhere that expect an armature count of zero.
    ~CoinFiles() {
        ArmatureDataManager::getInstance()->clearCache();
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    }
    bool add() { return ArmatureDataManager::getInstance()->addArmatureFiles(image, plist, description); }
};

// Records movement events as "start:spin", "loop:spin", "complete:spin".
struct EventLog {
    std::vector<std::string> events;
    // The callback keeps a pointer to this log, so the log must stay alive and in place for as
    // long as the armature can send events.
    void attach(Armature* a) {
        a->setMovementCallback([this](Armature*, MovementEventType type, const std::string& id) {
            // Indexed by the enum's value, so the order has to follow MovementEventType: 0 start,
            // 1 complete, 2 loop.
            const char* names[] = {"start", "complete", "loop"};
            events.push_back(std::string(names[int(type)]) + ":" + id);
        });
    }
};

using Events = std::vector<std::string>;

// The armature, scaled up so its 4x4 frames cover 20x20 around (50, 50).
Armature* placed(EffectsStage& stage, const std::string& name) {
    // The scene holds the armature as its child; callers use the returned pointer without
    // releasing it.
    Armature* a = Armature::create(name);
    a->setPosition(50, 50);
    a->setScale(5);
    stage.scene()->addChild(a);
    return a;
}

} // namespace

// Cycles end at 0.5, 1.0 and 1.5 s while the checks fall at 0.6, 1.1 and 1.6 s, so small rounding
// in the step times can't push an event past a check. The last end reports complete instead of
// loop, which is why three cycles give two loop events.
TEST(Armature, CallbackSequenceWithDescription) {
    CoinFiles files;
    ASSERT_TRUE(files.add());
    EffectsStage stage;
    Armature* coin = placed(stage, "coin");
    EXPECT_FALSE(coin->isPlaceholder());
    EXPECT_EQ(coin->getMovementCount(), 3);
    EXPECT_EQ(coin->getContentSize(), Size(40, 40));

    EventLog log;
    coin->play(0);    // 5 frames at 10 fps: 0.5 s a cycle, three cycles
    log.attach(coin);  // set after play, as game code does: the start still arrives
    stage.step(6);     // 0.1 s: first image
    EXPECT_EQ(log.events, (Events{"start:spin"}));
    EXPECT_TRUE(near(stage.pixel(50, 50), kRed));
    stage.step(15);    // 0.35 s: second image
    EXPECT_TRUE(near(stage.pixel(50, 50), kBlue));
    // 0.35 s at 10 fps is 3.5 frames, so frame 3 is showing.
    EXPECT_EQ(coin->getCurrentFrame(), 3);
    stage.step(15);    // 0.6 s
    EXPECT_EQ(log.events, (Events{"start:spin", "loop:spin"}));
    EXPECT_TRUE(near(stage.pixel(50, 50), kRed));
    stage.step(30);    // 1.1 s
    EXPECT_EQ(log.events, (Events{"start:spin", "loop:spin", "loop:spin"}));
    stage.step(30);    // 1.6 s: played out
    EXPECT_EQ(log.events, (Events{"start:spin", "loop:spin", "loop:spin", "complete:spin"}));
    EXPECT_FALSE(coin->isPlaying());
    EXPECT_EQ(coin->getCurrentFrame(), 4);  // rests on the last frame
    EXPECT_TRUE(near(stage.pixel(50, 50), kBlue));
    // Another second passes to show that nothing follows the complete event.
    stage.step(60);
    EXPECT_EQ(log.events.size(), 4u);
}

TEST(Armature, LoopAndDurationSettings) {
    CoinFiles files;
    ASSERT_TRUE(files.add());
    EffectsStage stage;
    Armature* coin = placed(stage, "coin");
    EventLog log;
    log.attach(coin);

    coin->play(2);  // "forever": 10 frames at 20 fps
    // A cycle lasts 0.5 s, so this span holds the ends at 0.5 and 1.0 s and stops before the one
    // at 1.5 s.
    stage.step(80);  // 1.33 s
    EXPECT_EQ(log.events, (Events{"start:forever", "loop:forever", "loop:forever"}));
    EXPECT_TRUE(coin->isPlaying());

    log.events.clear();
    // The arguments override the description's 5 frames and 3 cycles. 54 steps reach 0.9 s, just
    // short of the end, and the next 12 pass it at 1.1 s.
    coin->play(0, 10, 0);  // stretched to 10 frames (1 s), once
    stage.step(54);
    EXPECT_EQ(log.events, (Events{"start:spin"}));
    EXPECT_EQ(coin->getDurationFrames(), 10);
    stage.step(12);
    EXPECT_EQ(log.events, (Events{"start:spin", "complete:spin"}));

    log.events.clear();
    // -1 keeps the movement's own four frames, while 2 replaces its loop setting. The cycles end
    // at 0.4 and 0.8 s, both within the 60 steps: the first reports loop, the second complete.
    coin->play(1, -1, 2);  // "flash" 0.4 s, two cycles
    stage.step(60);
    EXPECT_EQ(log.events, (Events{"start:flash", "loop:flash", "complete:flash"}));

    support::LogCapture logs;
    log.events.clear();
    // The coin has movements 0 to 2. An index outside them is logged once and sends no event, not
    // even a start.
    coin->play(7);
    stage.step(10);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(logs.countContaining("no movement 7"), 1u);
}

TEST(Armature, ClearingTheCacheMidPlayKeepsMadeArmatures) {
    auto* mgr = ArmatureDataManager::getInstance();
    EffectsStage stage;
    // Declared outside the block because the armature is still played after files has been
    // destroyed at the block's end.
    Armature* coin = nullptr;
    EventLog log;
    {
        CoinFiles files;
        ASSERT_TRUE(files.add());
        coin = placed(stage, "coin");
        coin->play(0);
        log.attach(coin);
        stage.step(18);  // 0.3 s
        // Everything the data came from goes away: data cache, frame cache, textures, files.
        mgr->clearCache();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeUnusedTextures();
    }
    EXPECT_EQ(mgr->getArmatureCount(), 0u);
    // The 18 steps before and 96 here make 114, past the last cycle end at 1.5 s. The blue pixel
    // below shows that the armature can still draw its image after the caches were emptied.
    stage.step(96);  // 1.9 s in all
    EXPECT_EQ(log.events, (Events{"start:spin", "loop:spin", "loop:spin", "complete:spin"}));
    EXPECT_TRUE(near(stage.pixel(50, 50), kBlue));

    support::LogCapture logs;
    // A new armature looks the name up again and finds nothing, unlike the one made before the
    // clearing.
    Armature* later = Armature::create("coin");
    EXPECT_TRUE(later->isPlaceholder());
    EXPECT_EQ(logs.countContaining("no data for \"coin\""), 1u);
}

TEST(Armature, PlaceholderWithoutDescriptionStillReports) {
    auto* mgr = ArmatureDataManager::getInstance();
    support::TempDir dir;
    {
        support::LogCapture logs;
        // None of the three files exists, so registration is refused, yet creating "ghost" below
        // still gives an armature that can be played.
        EXPECT_FALSE(mgr->addArmatureFiles(dir.file("ghost.png"), dir.file("ghost.plist"), dir.file("ghost.ExportJson")));
        EXPECT_GE(logs.countContaining("not found"), 1u);
    }
    EffectsStage stage;
    // Half a second, looping: the 80 steps below last 1.33 s and so pass two cycle ends.
    mgr->setPlaceholderMovement(0.5f, true);
    Armature* ghost = placed(stage, "ghost");
    EXPECT_TRUE(ghost->isPlaceholder());
    EXPECT_EQ(ghost->getMovementCount(), 1);
    EXPECT_EQ(ghost->getContentSize(), Size());
    EventLog log;
    ghost->play(0);
    log.attach(ghost);
    stage.step(40);
    mgr->clearCache();  // mid-play: the placeholder is the armature's own
    stage.step(40);     // 1.33 s
    EXPECT_EQ(log.events, (Events{"start:placeholder", "loop:placeholder", "loop:placeholder"}));
    EXPECT_TRUE(near(stage.pixel(50, 50), kBlack));  // draws nothing

    // With looping off, the single cycle of 0.25 s ends in complete, and the rest of the 60 steps
    // adds nothing.
    mgr->setPlaceholderMovement(0.25f, false);
    Armature* once = placed(stage, "ghost");
    EventLog onceLog;
    onceLog.attach(once);
    once->play(0);
    stage.step(60);
    EXPECT_EQ(onceLog.events, (Events{"start:placeholder", "complete:placeholder"}));
    // The setting belongs to the shared manager; without this line, placeholders in later tests
    // would play for 0.25 s and stop.
    mgr->setPlaceholderMovement(1.0f, true);
}

TEST(Armature, GotoFramePauseAndStop) {
    CoinFiles files;
    ASSERT_TRUE(files.add());
    EffectsStage stage;
    Armature* coin = placed(stage, "coin");
    EventLog log;
    log.attach(coin);
    coin->play(0);
    stage.step(3);
    // The jump sends no event, and the playhead then holds at frame 3 for a full second, twice the
    // length of a cycle.
    coin->gotoFrameAndPause(3);
    stage.step(60);
    EXPECT_EQ(coin->getCurrentFrame(), 3);
    EXPECT_TRUE(coin->isMovementPaused());
    EXPECT_TRUE(near(stage.pixel(50, 50), kBlue));
    EXPECT_EQ(log.events, (Events{"start:spin"}));

    coin->resumeMovement();  // frames 3 and 4 left: 0.2 s to the end of the cycle
    // 15 steps are 0.25 s, enough to pass the cycle end but well short of the next one.
    stage.step(15);
    EXPECT_EQ(log.events, (Events{"start:spin", "loop:spin"}));

    // Jumping back is not a new play: no second start arrives, so the log still holds two events
    // at the end of the test.
    coin->gotoFrameAndPlay(0);
    EXPECT_TRUE(coin->isPlaying());
    stage.step(3);
    EXPECT_TRUE(near(stage.pixel(50, 50), kRed));

    // Stopping is silent too. Two more seconds bring neither a loop nor a complete event.
    coin->stopMovement();
    stage.step(120);
    EXPECT_EQ(log.events.size(), 2u);
    EXPECT_FALSE(coin->isPlaying());
}

namespace {
// Counts cycle ends, loop and complete alike, and stops the armature at the second one.
struct SkillDisplay {
    int cycles = 0;
    void onMovement(Armature* a, MovementEventType type, const std::string&) {
        // A start is not a cycle end; counting it would stop the armature one cycle early.
        if (type == MovementEventType::START) return;
        if (++cycles == 2) a->stopMovement();
    }
};
} // namespace

TEST(Armature, CallbacksMayStopReplayOrRemoveTheArmature) {
    CoinFiles files;
    ASSERT_TRUE(files.add());
    EffectsStage stage;

    // Target + member form; stopping inside the callback drops the rest of the batch.
    Armature* a = placed(stage, "coin");
    SkillDisplay display;
    a->setMovementCallback(&display, &SkillDisplay::onMovement);
    a->play(2);
    stage.step(1, 2.0);  // one long frame: four cycles at once
    // If the remaining events of that long frame were still delivered, the count would be 4.
    EXPECT_EQ(display.cycles, 2);
    EXPECT_FALSE(a->isPlaying());

    // Replaying from the complete event starts the next movement at the next frame.
    Armature* b = placed(stage, "coin");
    EventLog log;
    b->setMovementCallback([&](Armature* self, MovementEventType type, const std::string& id) {
        log.events.push_back(std::to_string(int(type)) + ":" + id);
        if (type == MovementEventType::COMPLETE && id == "flash") self->play(2);
    });
    // flash plays once and ends at 0.4 s, inside the 0.5 s of steps. forever starts after that and
    // needs another 0.5 s for its first loop, so the log ends with its start.
    b->play(1, -1, 0);
    stage.step(30);
    EXPECT_EQ(log.events, (Events{"0:flash", "1:flash", "0:forever"}));

    // Removing the armature from its parent inside its own callback is safe.
    Armature* c = placed(stage, "coin");
    int calls = 0;
    c->setMovementCallback([&](Armature* self, MovementEventType type, const std::string&) {
        ++calls;
        // The start is let through, so the removal happens at the first loop event, while the
        // armature is still calling this function.
        if (type != MovementEventType::START) self->removeFromParent();
    });
    c->play(2);
    // 40 steps are 0.67 s: the start and the loop at 0.5 s make two calls. c is not used after
    // this, since the removal may have freed it.
    stage.step(40);
    EXPECT_EQ(calls, 2);
}

TEST(Armature, BrokenDescriptionsAreRefused) {
    auto* mgr = ArmatureDataManager::getInstance();
    support::TempDir dir;
    struct Case {
        const char* file;
        const char* text;
        const char* logText;
    } cases[] = {
        {"bad.ExportJson", "{\"movements\": [", "is not JSON"},
        {"nomoves.ExportJson", "{\"name\": \"x\"}", "no usable armature"},
        {"empty.ExportJson", "{\"movements\": []}", "no usable armature"},
        {"list.ExportJson", "[1, 2]", "no usable armature"},
    };
    for (const Case& c : cases) {
        dir.write(c.file, c.text);
        // A fresh capture for each case, so that the single expected message has to come from this
        // file.
        support::LogCapture logs;
        // Empty image and plist paths load a description without an atlas.
        EXPECT_FALSE(mgr->addArmatureFiles("", "", dir.file(c.file))) << c.file;
        EXPECT_EQ(logs.countContaining(c.logText), 1u) << c.file;
    }
    // Refused files leave no entry behind. The check also relies on earlier tests having cleared
    // the shared manager.
    EXPECT_EQ(mgr->getArmatureCount(), 0u);

    // The name falls back to the file name; bad values fall back to defaults; the content
    // size comes from the first image.
    dir.write("pic.png", "");
    std::vector<uint8_t> px(6 * 3 * 4, 255);
    ASSERT_TRUE(savePNG(dir.file("pic.png"), px.data(), 6, 3));
    // The list holds one object with bad values and a bare 7, and both count as movements. The
    // first has no name and becomes "movement0"; its frameCount of -2 is not used, and the
    // duration comes out as 2, equal to the number of listed images.
    dir.write("hero.ExportJson",
              R"({"movements": [{"frameRate": -5, "frameCount": -2, "tween": 9, "frames": ["pic.png", "nothing.png"]}, 7]})");
    support::LogCapture logs;
    ASSERT_TRUE(mgr->addArmatureFiles("", "", dir.file("hero.ExportJson")));
    // A missing image is logged but does not make the load fail.
    EXPECT_GE(logs.countContaining("nothing.png"), 1u);
    Armature* hero = Armature::create("hero");
    EXPECT_FALSE(hero->isPlaceholder());
    EXPECT_EQ(hero->getContentSize(), Size(6, 3));
    EXPECT_EQ(hero->getMovementCount(), 2);
    EXPECT_EQ(hero->getMovementName(0), "movement0");
    hero->play(0);
    EXPECT_EQ(hero->getDurationFrames(), 2);
    // No CoinFiles does the clearing here, so "hero" would otherwise stay registered for later
    // tests.
    mgr->clearCache();
}
