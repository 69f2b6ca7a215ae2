#pragma once
// Drives the program from a script (bullclient --events FILE): one step a line, '#' starts a
// comment, blank lines are skipped.
//   wait N                  let N frames pass
//   tap X Y                 a tap at a design point (origin at the lower left, as the layouts)
//   tap WINDOW CONTROL      a tap on the centre of a visible control, named by its layout key or
//                           by its tag as a number, in the visible window laid out from the
//                           section WINDOW of the current scene's window manager
//   key back | key menu     the phone's keys
//   text "..."              typed into the focused text field (\" \\ \n inside the quotes)
//   screenshot PATH         the last frame as a PNG
//   expect-scene NAME       the running scene (its section name, "splash" for the splash)
//   wait-for WINDOW CONTROL N
//                           let frames pass until the control is visible as "tap WINDOW CONTROL"
//                           finds it, at most N frames; fails with the reason after that
//   expect-text WINDOW CONTROL "..."
//                           the control, found as "tap WINDOW CONTROL" finds it, is a label
//                           that shows exactly that text
//   quit                    stop the program (exit status 0)
// The first failing step stops the program with a line that names the step and what is missing.
#include <string>
#include <vector>

class GameScene;
class LControl;

class EventScript {
public:
    struct Step {
        enum Kind {
            Wait, TapPoint, TapControl, KeyBack, KeyMenu, Text, Screenshot, ExpectScene, WaitFor, ExpectText, Quit
        } kind = Wait;
        int line = 0;
        int frames = 0;
        float x = 0, y = 0;
        std::string a, b;  // window and control; text; path; scene name
        std::string text;  // what expect-text wants to see
    };
    enum class Status { Running, Done, Failed };

    // Reads the script; false with error ("FILE:LINE: what is wrong") when a line is not a step.
    bool load(const std::string& path, std::string& error);
    bool parse(const std::string& text, const std::string& name, std::string& error);

    // Before each frame: runs steps until one needs frames to pass. Done after "quit"; the
    // program keeps running when the script ends without it.
    Status beforeFrame();
    // When the program stops before the script is through (the frame limit, a closed window).
    void stoppedEarly();

    const std::string& failure() const { return failure_; }
    bool finished() const { return next_ >= steps_.size() && waitFrames_ == 0 && !tapHeld_ && !waitingFor_; }
    const std::vector<Step>& steps() const { return steps_; }

    // The name expect-scene compares with.
    static std::string sceneName(GameScene* scene);
    // The visible control that "tap WINDOW CONTROL" aims at, or null with the reason.
    static LControl* findControl(GameScene* scene, const std::string& window, const std::string& control,
                                 std::string& reason);

private:
    bool fail(const Step& step, const std::string& why);
    std::string describe(const Step& step) const;

    std::string name_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int waitFrames_ = 0;
    const Step* waitingFor_ = nullptr;  // a wait-for step still looking, with its frames left
    int waitForLeft_ = 0;
    bool tapHeld_ = false;
    float tapX_ = 0, tapY_ = 0;
    std::string failure_;
};
