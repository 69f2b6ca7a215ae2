// The script driver against a real scene: its window manager holds a window laid out from the
// section "wDemo"; taps, keys and text go through the engine's own dispatchers.
#include <gtest/gtest.h>

#include <ostream>

#include "DemoWindow.h"
#include "EventScript.h"
#include "GameScene.h"
#include "HeadlessDirector.h"
#include "LEditBox.h"
#include "LLabelTTF.h"
#include "LUIManager.h"
#include "QVTextFieldTTF.h"
#include "Screenshot.h"
#include "TempDir.h"

using controls_test::DemoWindow;

namespace {

engine::Value text(const char* s) { return engine::Value(std::string(s)); }

// The section name set here is what expect-scene compares with and what failure lines quote as the
// current scene. The two key callbacks note their calls in order, so a test can check the sequence
// as well as the count.
class EventScene : public GameScene {
public:
    EventScene() { m_sSectionName = "events"; }
    void onBack(LUIManager*) { keys.push_back("back"); }
    void onMenu(LUIManager*) { keys.push_back("menu"); }
    std::vector<std::string> keys;
};

class EventScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = new EventScene();
        ASSERT_TRUE(scene->init());
        scene->autorelease();
        layout = engine::ValueMap{
            {"wDemo", engine::Value(engine::ValueMap{
                          {"pos", text("{100,100}")},
                          {"size", text("{600,300}")},
                          {"btnOK", engine::Value(engine::ValueMap{{"pos", text("{40,30}")}, {"size", text("{120,50}")}})},
                          {"btnCancel",
                           engine::Value(engine::ValueMap{{"pos", text("{440,30}")}, {"size", text("{120,50}")}})},
                          {"edit", engine::Value(engine::ValueMap{{"pos", text("{200,150}")}, {"size", text("{300,44}")}})},
                      })}};
        window = DemoWindow::create(&layout, scene);
        scene->getUIManager()->addControl(window);
        // Drops the reference that create handed out. From here the manager keeps the window
        // alive, and the fixture's pointer is a plain borrowed one.
        window->release();
        scene->getUIManager()->setOnKeypadClicked(scene, &EventScene::onBack, &EventScene::onMenu);
        director.director()->runWithScene(scene);
        director.step();
        scene->openScene();
    }

    // Runs the script one frame at a time until it stops or the frames run out.
    EventScript::Status run(const std::string& source, int frames = 60) {
        std::string error;
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and this
        // method has to return a status.
        EXPECT_TRUE(script.parse(source, "test", error)) << error;
        EventScript::Status status = EventScript::Status::Running;
        // A frame follows beforeFrame only while the script is still running, so nothing is
        // stepped after Done or Failed. A script that outlasts its frames comes back as Running,
        // which fails a caller expecting either end.
        for (int i = 0; i < frames && status == EventScript::Status::Running; ++i) {
            status = script.beforeFrame();
            if (status == EventScript::Status::Running) director.step();
        }
        return status;
    }

    support::HeadlessDirector director{960, 540};
    // A member because SetUp passes its address to the window; the label test later adds an entry
    // to this same map.
    engine::ValueMap layout;
    EventScene* scene = nullptr;
    DemoWindow* window = nullptr;
    EventScript script;
};

// Three ways to name a target: control key, numeric tag, and screen point. The point works out to
// x = 100 + 40 + 60 = 200 and y = 100 + 30 + 25 = 155, so the third tap must land on btnOK again,
// which is why it appears twice in the clicks.
TEST_F(EventScriptTest, TapsReachControlsByKeyByTagAndByPoint) {
    // btnOK's centre: window (100,100) + (40,30) + half of 120x50.
    EXPECT_EQ(run("tap wDemo btnOK\n"
                  "tap wDemo 2          # btnCancel carries tag 2\n"
                  "tap 200 155\n"
                  "quit\n"),
              EventScript::Status::Done);
    EXPECT_EQ(window->clicks, (std::vector<std::string>{"btnOK", "btnCancel", "btnOK"}));
}

TEST_F(EventScriptTest, KeysGoToTheScenesHandler) {
    EXPECT_EQ(run("key back\nkey menu\nkey back\nquit\n"), EventScript::Status::Done);
    EXPECT_EQ(scene->keys, (std::vector<std::string>{"back", "menu", "back"}));
}

TEST_F(EventScriptTest, TextGoesIntoTheFocusedField) {
    // The tap gives the field its focus and the wait lets a frame pass before the text is sent.
    // With the C++ escapes removed the script line reads text "ab \"c\"", so the script's own
    // parser must turn \" into a plain quote.
    EXPECT_EQ(run("tap wDemo edit\nwait 1\ntext \"ab \\\"c\\\"\"\nquit\n"), EventScript::Status::Done);
    EXPECT_EQ(window->edit->getTextField()->getInputText(), "ab \"c\"");
}

TEST_F(EventScriptTest, ExpectSceneNamesTheRunningScene) {
    EXPECT_EQ(run("expect-scene events\nquit\n"), EventScript::Status::Done);
    // The same script object runs again after reaching Done, so parse must also reset the position
    // and status of the earlier run.
    EXPECT_EQ(run("expect-scene hall\nquit\n"), EventScript::Status::Failed);
    EXPECT_EQ(script.failure(), "test:1: expect-scene hall: the current scene is \"events\"");
}

TEST_F(EventScriptTest, ExpectTextComparesALabelsCaption) {
    layout["wDemo"].asValueMap()["title"] = engine::Value(engine::ValueMap{{"pos", text("{10,250}")}, {"size", text("{200,30}")}});
    LLabelTTF* label = LLabelTTF::create();
    label->readFromPlist(&layout["wDemo"].asValueMap(), "title");
    label->setCaption("礼券 60");
    window->addChild(label);  // the window holds the reference create handed out
    struct Case { const char* line; const char* failure; };
    // The whole caption has to match: "礼券 6" is a prefix of the label's text and still fails. The
    // last two rows tell a control of the wrong kind from a control that is not there.
    const Case cases[] = {
        {"expect-text wDemo title \"礼券 60\"", ""},
        {"expect-text wDemo title \"礼券 6\"", "test:1: expect-text wDemo title: the label shows \"礼券 60\""},
        {"expect-text wDemo btnOK \"OK\"", "test:1: expect-text wDemo btnOK: control \"btnOK\" is no label"},
        {"expect-text wDemo nothing \"x\"", "test:1: expect-text wDemo nothing: no control \"nothing\" in window \"wDemo\""},
    };
    for (const Case& c : cases) {
        // A fresh script for each row, so a failure text from the row before cannot show up in
        // this one.
        script = EventScript();
        bool passes = *c.failure == 0;
        EXPECT_EQ(run(std::string(c.line) + "\nquit\n"), passes ? EventScript::Status::Done : EventScript::Status::Failed)
            << c.line;
        EXPECT_EQ(script.failure(), c.failure);
    }
}

TEST_F(EventScriptTest, ScreenshotWritesTheLastFrame) {
    support::TempDir dir;
    // Two frames pass before the picture is taken, and its size must be that of the 960x540
    // director.
    EXPECT_EQ(run("wait 2\nscreenshot " + dir.file("shot.png") + "\nquit\n"), EventScript::Status::Done);
    support::PngImage image;
    ASSERT_TRUE(image.load(dir.file("shot.png")));
    EXPECT_EQ(image.width, 960);
    EXPECT_EQ(image.height, 540);
}

// wait-for lets frames pass until the control shows, then the next step runs in that frame.
TEST_F(EventScriptTest, WaitForGoesOnOnceTheControlShows) {
    window->btnOK->setVisible(false);
    std::string error;
    ASSERT_TRUE(script.parse("wait-for wDemo btnOK 30\ntap wDemo btnOK\nquit\n", "test", error)) << error;
    for (int i = 0; i < 5; ++i) {
        // Five frames are well inside the limit of 30, so the step must keep waiting. The tap
        // stands behind it in the script and may not run yet, hence no clicks afterwards.
        ASSERT_EQ(script.beforeFrame(), EventScript::Status::Running);
        director.step();
    }
    EXPECT_TRUE(window->clicks.empty());
    window->btnOK->setVisible(true);
    EventScript::Status status = EventScript::Status::Running;
    for (int i = 0; i < 5 && status == EventScript::Status::Running; ++i) {
        status = script.beforeFrame();
        director.step();
    }
    EXPECT_EQ(status, EventScript::Status::Done);
    EXPECT_EQ(window->clicks, (std::vector<std::string>{"btnOK"}));
}

TEST_F(EventScriptTest, WaitForFailsAfterItsFramesWithTheReason) {
    window->setVisible(false);
    std::string error;
    ASSERT_TRUE(script.parse("wait-for wDemo btnOK 3\nquit\n", "test", error)) << error;
    int frames = 0;
    EventScript::Status status = EventScript::Status::Running;
    // The first three calls return Running, each followed by a frame, and the fourth returns
    // Failed, which leaves frames at 3. The bound of 10 ends the loop if the step never gives up;
    // status is then still Running and the checks below fail.
    while (frames < 10 && (status = script.beforeFrame()) == EventScript::Status::Running) {
        director.step();
        ++frames;
    }
    EXPECT_EQ(status, EventScript::Status::Failed);
    EXPECT_EQ(frames, 3);
    // The reason comes from the lookup that failed: the window is hidden while btnOK itself was
    // left visible, so the line names the window.
    EXPECT_EQ(script.failure(),
              "test:1: wait-for wDemo btnOK 3: not there after 3 frames: window \"wDemo\" is hidden");
}

// One tap that cannot find its target. The step text is run as a script line and is also part of
// the expected failure line, so it must be written exactly as the driver repeats it. The two flags
// hide the window or btnOK before the run.
struct Missing {
    const char* name;
    const char* step;
    bool hideWindow;
    bool hideButton;
    const char* reason;
};

// gtest finds this by argument type and prints the case name; without it, a failing case would
// show the struct's raw bytes.
void PrintTo(const Missing& c, std::ostream* os) { *os << c.name; }

// EventScriptTest already derives from testing::Test, so WithParamInterface adds just the
// parameter and not a second Test base.
class MissingTargetTest : public EventScriptTest, public ::testing::WithParamInterface<Missing> {};

TEST_P(MissingTargetTest, FailsWithALineNamingWhatIsMissing) {
    window->setVisible(!GetParam().hideWindow);
    window->btnOK->setVisible(!GetParam().hideButton);
    EXPECT_EQ(run(std::string("wait 1\n") + GetParam().step + "\nquit\n"), EventScript::Status::Failed);
    // The tap is on the script's second line, after wait 1, hence test:2. HiddenWindow, for
    // example, expects: test:2: tap wDemo btnOK: window "wDemo" is hidden.
    EXPECT_EQ(script.failure(), std::string("test:2: ") + GetParam().step + ": " + GetParam().reason);
    EXPECT_TRUE(window->clicks.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, MissingTargetTest,
    ::testing::Values(Missing{"NoSuchWindow", "tap wLogin btnOK", false, false, "no window \"wLogin\" in scene \"events\""},
                      Missing{"HiddenWindow", "tap wDemo btnOK", true, false, "window \"wDemo\" is hidden"},
                      Missing{"NoSuchControl", "tap wDemo btnStart", false, false,
                              "no control \"btnStart\" in window \"wDemo\""},
                      Missing{"HiddenControl", "tap wDemo btnOK", false, true,
                              "control \"btnOK\" of window \"wDemo\" is hidden"},
                      Missing{"NoSuchTag", "tap wDemo 99", false, false, "no control \"99\" in window \"wDemo\""}),
    [](const ::testing::TestParamInfo<Missing>& info) { return std::string(info.param.name); });

struct BadLine {
    const char* name;
    const char* source;
    const char* error;
};

void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

// Plain TestWithParam without the scene fixture, since parsing needs no director, scene or window.
class ScriptParseTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptParseTest, NamesTheLine) {
    EventScript script;
    std::string error;
    EXPECT_FALSE(script.parse(GetParam().source, "s", error));
    // rfind with position 0 can match at the start alone, so this is a starts-with check: the
    // message may go on after the expected part, but the source name, line number and reason must
    // come first.
    EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParseTest,
    ::testing::Values(BadLine{"UnknownStep", "wait 1\n\nfly away\n", "s:3: unknown step fly"},
                      BadLine{"WaitNeedsANumber", "wait\n", "s:1: wait takes a number of frames"},
                      BadLine{"NegativeWait", "wait -3\n", "s:1: wait takes a number of frames"},
                      BadLine{"TapNeedsTwo", "tap 3\n", "s:1: tap takes X Y or WINDOW CONTROL"},
                      BadLine{"KeyName", "key home\n", "s:1: key takes back or menu"},
                      BadLine{"TextUnquoted", "text abc\n", "s:1: text takes one text in double quotes"},
                      BadLine{"TextOpen", "text \"abc\n", "s:1: text takes one text in double quotes"},
                      BadLine{"ScreenshotName", "screenshot   # nothing\n", "s:1: screenshot takes a file name"},
                      BadLine{"QuitAlone", "quit now\n", "s:1: quit takes nothing"},
                      BadLine{"WaitForNeedsFrames", "wait-for wDemo btnOK\n",
                              "s:1: wait-for takes WINDOW CONTROL and a number of frames"},
                      BadLine{"WaitForNoFrames", "wait-for wDemo btnOK 0\n",
                              "s:1: wait-for takes WINDOW CONTROL and a number of frames"},
                      BadLine{"ExpectTextUnquoted", "expect-text wDemo title abc\n",
                              "s:1: expect-text takes WINDOW CONTROL and one text in double quotes"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

TEST(ScriptTextTest, CommentsAndBlankLinesAreSkipped) {
    EventScript script;
    std::string error;
    ASSERT_TRUE(script.parse("# start\n\n  wait 3   # frames\ntext \"a # not a comment\"\nquit", "s", error)) << error;
    ASSERT_EQ(script.steps().size(), 3u);
    EXPECT_EQ(script.steps()[0].frames, 3);
    EXPECT_EQ(script.steps()[0].line, 3);
    EXPECT_EQ(script.steps()[1].a, "a # not a comment");
    EXPECT_EQ(script.steps()[2].kind, EventScript::Step::Quit);
}

} // namespace
