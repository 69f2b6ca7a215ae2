/*
 * Plays a text script of steps against the running game: waits, taps, keys, typed text,
 * screenshots and checks. load reads a file and hands it to parse, which turns each line into a
 * Step and resets the playing state. beforeFrame is meant to be called once per frame; it carries
 * on from next_ and runs steps until one needs a frame to pass, the script ends or a check fails.
 * The first failure is kept in failure_ and makes each later beforeFrame call return Failed.
 * stoppedEarly is for the end of the program, to report a script that was cut short.
 */
#include "EventScript.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "GameScene.h"
#include "LControl.h"
#include "LLabelTTF.h"
#include "LUIManager.h"
#include "LWindow.h"
#include "SplashScene.h"
#include "engine/Director.h"
#include "engine/IME.h"
#include "engine/Keypad.h"
#include "engine/Log.h"
#include "engine/TouchDispatcher.h"

namespace {

// Far from the mouse's touch 0, so a script and a hand on the mouse do not cancel each other.
constexpr int kScriptTouch = 7;
// 18000 frames, the upper bound for both wait and wait-for; it also keeps the casts to int
// lossless.
constexpr long kLongestWait = 10 * 60 * 30;  // ten minutes of frames
constexpr size_t kLongestScript = 1 << 20;

// Carriage returns are stripped too, so files with Windows line ends parse alike. A blank line
// comes back empty.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return std::string();
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The line without its comment ('#' outside the quotes of a text).
std::string withoutComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Skips the escaped character, so \" does not end the quoted part. From text "a#b" # note
        // only the second # starts a comment.
        if (quoted && c == '\\') {
            ++i;
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (c == '#' && !quoted) return line.substr(0, i);
    }
    return line;
}

// Splits at spaces and tabs and knows nothing of quotes, so parse takes quoted texts from the line
// itself. A trimmed line that is not empty gives at least one word, which parse relies on for
// w[0].
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    out.reserve(4);  // most steps have no more words: their list is made once
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The whole string must be a number: "12" passes, "12px" does not. out is written only on success.
bool number(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}

bool count(const std::string& s, long lo, long hi, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and never clears it, so an old value would look
    // like a failure here.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// "..." with \" \\ \n; false when the quotes do not close the text.
bool quotedText(const std::string& s, std::string& out) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
    out.clear();
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c == '"') return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash just before the last quote escapes that quote, so the text was never closed,
        // as in "abc\".
        if (i + 2 >= s.size()) return false;
        char e = s[++i];
        if (e == 'n')
            out += '\n';
        else if (e == '"' || e == '\\')
            out += e;
        else
            return false;
    }
    return true;
}

// Climbs from c to top, both included, and stops at the first hidden node. With a null top it
// climbs to the root of the tree.
bool visibleChain(LControl* c, LControl* top) {
    for (engine::Node* n = c; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        if (n == top) return true;
    }
    return true;
}

// Every LControl under root, depth first, root first.
template <class Visit>
void eachControl(LControl* root, Visit&& visit) {
    if (!root) return;
    visit(root);
    // The descent goes through LControl children only, so controls below another kind of node are
    // not reached. It cannot be stopped early; visitors that have their answer ignore the rest.
    for (engine::Node* child : root->getChildren())
        if (auto* c = dynamic_cast<LControl*>(child)) eachControl(c, visit);
}

} // namespace

bool EventScript::load(const std::string& path, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() <= kLongestScript) text.append(buffer, n);
    std::fclose(f);
    // The loop stops adding once the limit is passed, so a huge file costs at most one buffer more
    // than the limit. Returning here leaves the steps of an earlier script in place, as only parse
    // clears them.
    if (text.size() > kLongestScript) {
        error = path + ": longer than any script needs to be";
        return false;
    }
    return parse(text, path, error);
}

// Can be called again for another script, since all playing state is reset first. On a bad line it
// returns false with error set, and the steps before that line stay in steps_.
bool EventScript::parse(const std::string& text, const std::string& name, std::string& error) {
    name_ = name;
    steps_.clear();
    next_ = 0;
    waitFrames_ = 0;
    // Points into steps_, so it must not outlive the clear above.
    waitingFor_ = nullptr;
    waitForLeft_ = 0;
    tapHeld_ = false;
    failure_.clear();
    size_t start = 0;
    int lineNumber = 0;
    // With <= an empty text or one ending in a newline gets a last, empty round. For "quit\n" the
    // second round starts at 5, the size, finds an empty line and breaks.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = trim(withoutComment(text.substr(start, end - start)));
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the numbers in messages match the
        // file.
        ++lineNumber;
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        auto bad = [&](const std::string& why) {
            // Sized once: a chain of + grows the text several times over.
            const std::string number = std::to_string(lineNumber);
            std::string message;
            // The 8 is the punctuation added below: 1 for the colon, 2 for the colon and space, 3
            // before the line and 2 after it.
            message.reserve(name.size() + number.size() + why.size() + line.size() + 8);
            message.append(name).append(":").append(number).append(": ").append(why);
            message.append(" (\"").append(line).append("\")");
            error = std::move(message);
            return false;
        };
        std::vector<std::string> w = words(line);
        Step step;
        step.line = lineNumber;
        const std::string& verb = w[0];
        if (verb == "wait") {
            long frames = 0;
            if (w.size() != 2 || !count(w[1], 0, kLongestWait, frames)) return bad("wait takes a number of frames");
            step.kind = Step::Wait;
            step.frames = static_cast<int>(frames);
        } else if (verb == "tap") {
            if (w.size() != 3) return bad("tap takes X Y or WINDOW CONTROL");
            // Two numbers make a point, anything else names a control: "tap 120 45" is a point,
            // "tap login 3" is control 3 of window login.
            if (number(w[1], step.x) && number(w[2], step.y)) {
                step.kind = Step::TapPoint;
            } else {
                step.kind = Step::TapControl;
                step.a = w[1];
                step.b = w[2];
            }
        } else if (verb == "key") {
            if (w.size() != 2 || (w[1] != "back" && w[1] != "menu")) return bad("key takes back or menu");
            step.kind = w[1] == "back" ? Step::KeyBack : Step::KeyMenu;
        } else if (verb == "text") {
            step.kind = Step::Text;
            // Cut from the line after the four letters of the verb, not from w, so runs of spaces
            // inside the quotes survive.
            if (!quotedText(trim(line.substr(4)), step.a)) return bad("text takes one text in double quotes");
        } else if (verb == "screenshot") {
            step.kind = Step::Screenshot;
            // Takes the rest of the line after the ten letters of the verb, so a file name may
            // hold spaces.
            step.a = trim(line.substr(10));
            if (step.a.empty()) return bad("screenshot takes a file name");
        } else if (verb == "expect-scene") {
            if (w.size() != 2) return bad("expect-scene takes a scene name");
            step.kind = Step::ExpectScene;
            step.a = w[1];
        } else if (verb == "wait-for") {
            long frames = 0;
            // At least 1 frame, because beforeFrame counts down before it compares with zero; a
            // plain wait may be 0.
            if (w.size() != 4 || !count(w[3], 1, kLongestWait, frames))
                return bad("wait-for takes WINDOW CONTROL and a number of frames");
            step.kind = Step::WaitFor;
            step.a = w[1];
            step.b = w[2];
            step.frames = static_cast<int>(frames);
        } else if (verb == "expect-text") {
            // The text starts at the first quote of the line. The fourth word may be just "",
            // which checks for an empty label.
            size_t quote = line.find('"');
            if (w.size() < 4 || quote == std::string::npos || !quotedText(trim(line.substr(quote)), step.text))
                return bad("expect-text takes WINDOW CONTROL and one text in double quotes");
            step.kind = Step::ExpectText;
            step.a = w[1];
            step.b = w[2];
        } else if (verb == "quit") {
            if (w.size() != 1) return bad("quit takes nothing");
            step.kind = Step::Quit;
        } else {
            return bad("unknown step " + verb);
        }
        steps_.push_back(step);
        if (end == text.size()) break;
    }
    return true;
}

// Gives a prefix such as demo.txt:3: wait 5 for failure messages. The contents of text and
// expect-text are left out.
std::string EventScript::describe(const Step& step) const {
    std::string what;
    switch (step.kind) {
    case Step::Wait: what = "wait " + std::to_string(step.frames); break;
    case Step::TapPoint: what = "tap " + std::to_string(step.x) + " " + std::to_string(step.y); break;
    case Step::TapControl: what = "tap " + step.a + " " + step.b; break;
    case Step::KeyBack: what = "key back"; break;
    case Step::KeyMenu: what = "key menu"; break;
    case Step::Text: what = "text"; break;
    case Step::Screenshot: what = "screenshot " + step.a; break;
    case Step::ExpectScene: what = "expect-scene " + step.a; break;
    case Step::WaitFor: what = "wait-for " + step.a + " " + step.b + " " + std::to_string(step.frames); break;
    case Step::ExpectText: what = "expect-text " + step.a + " " + step.b; break;
    case Step::Quit: what = "quit"; break;
    }
    return name_ + ":" + std::to_string(step.line) + ": " + what;
}

// Stores the message that makes the failure last. beforeFrame drops the returned false and gives
// Status::Failed through the comma operator.
bool EventScript::fail(const Step& step, const std::string& why) {
    failure_ = describe(step) + ": " + why;
    engine::log("events: %s", failure_.c_str());
    return false;
}

void EventScript::stoppedEarly() {
    if (!failure_.empty() || finished()) return;
    if (next_ < steps_.size() || waitFrames_ > 0 || waitingFor_) {
        // next_ is already past the step being played, so the one before it is named; if nothing
        // has started, it is the first step.
        const Step& at = steps_[next_ == 0 ? 0 : next_ - 1];
        failure_ = describe(at) + ": the program stopped before the script was through";
        engine::log("events: %s", failure_.c_str());
    }
}

std::string EventScript::sceneName(GameScene* scene) {
    // The callers' cast also gives null for a running scene that is not a GameScene, so
    // "expect-scene none" matches that too.
    if (!scene) return "none";
    if (!scene->getSectionName().empty()) return scene->getSectionName();
    if (dynamic_cast<SplashScene*>(scene)) return "splash";
    return "unnamed";
}

// Finds the window by layout key first, then the control inside it. Hidden ones are passed over
// but remembered, so that reason can tell hidden from absent. reason is written only when null is
// returned.
LControl* EventScript::findControl(GameScene* scene, const std::string& window, const std::string& control,
                                   std::string& reason) {
    if (!scene || !scene->getUIManager()) {
        reason = "no scene with windows is running";
        return nullptr;
    }
    LControl* found = nullptr;
    bool hidden = false;
    const std::vector<LControl*>& windows = scene->getUIManager()->getControls();
    // Goes from the back of the list, so of several visible windows with the same key the last
    // top-level entry wins. Windows nested in other controls are found as well.
    for (auto it = windows.rbegin(); it != windows.rend() && !found; ++it) {
        eachControl(*it, [&](LControl* c) {
            if (found || !dynamic_cast<LWindow*>(c) || c->getLayoutKey() != window) return;
            if (visibleChain(c, nullptr))
                found = c;
            else
                hidden = true;
        });
    }
    if (!found) {
        reason = hidden ? "window \"" + window + "\" is hidden"
                        : "no window \"" + window + "\" in scene \"" + sceneName(scene) + "\"";
        return nullptr;
    }
    long tag = 0;
    // A control written as a whole number is looked up by tag, never by layout key.
    bool byTag = count(control, -2147483647L, 2147483647L, tag);
    LControl* target = nullptr;
    bool targetHidden = false;
    eachControl(found, [&](LControl* c) {
        if (target || c == found) return;
        // Tag 0 is compared with getTag() only, so "0" does not match a control whose getQVTag()
        // is 0.
        bool named = byTag ? (c->getTag() == tag || (tag != 0 && c->getQVTag() == tag)) : c->getLayoutKey() == control;
        if (!named) return;
        // Checking up to the window is enough, as everything above it was found visible before.
        if (visibleChain(c, found))
            target = c;
        else
            targetHidden = true;
    });
    if (!target)
        reason = targetHidden ? "control \"" + control + "\" of window \"" + window + "\" is hidden"
                              : "no control \"" + control + "\" in window \"" + window + "\"";
    return target;
}

EventScript::Status EventScript::beforeFrame() {
    if (!failure_.empty()) return Status::Failed;
    // Lifts the tap of the previous call before anything else, at the stored point, so the touch
    // ends where it began even if the control has moved.
    if (tapHeld_) {
        engine::TouchDispatcher::getInstance()->touchEnded(kScriptTouch, engine::Vec2(tapX_, tapY_));
        tapHeld_ = false;
    }
    if (waitingFor_) {
        std::string reason;
        GameScene* scene = dynamic_cast<GameScene*>(engine::Director::getInstance()->getRunningScene());
        if (!findControl(scene, waitingFor_->a, waitingFor_->b, reason)) {
            // The step has already looked once when it started, so "wait-for W C 3" looks again on
            // three more frames and fails on the third.
            if (--waitForLeft_ > 0) return Status::Running;
            // Keeps hold of the step before the pointer is cleared, since the message still needs
            // it.
            const Step& step = *waitingFor_;
            waitingFor_ = nullptr;
            return fail(step, "not there after " + std::to_string(step.frames) + " frames: " + reason), Status::Failed;
        }
        // Found: playing goes on with the next step in this same frame.
        waitingFor_ = nullptr;
    }
    for (;;) {
        // "wait 2" returns here in this call and the next, and the step after it runs in the
        // third. "wait 0" costs no frame.
        if (waitFrames_ > 0) {
            --waitFrames_;
            return Status::Running;
        }
        // A script without quit stays Running at its end, so the game keeps going.
        if (next_ >= steps_.size()) return Status::Running;
        const Step& step = steps_[next_++];
        engine::Director* director = engine::Director::getInstance();
        // Fetched anew for each step, as an earlier step in the same frame may have changed the
        // scene.
        GameScene* scene = dynamic_cast<GameScene*>(director->getRunningScene());
        switch (step.kind) {
        case Step::Wait:
            waitFrames_ = step.frames;
            break;
        case Step::TapPoint:
        case Step::TapControl: {
            engine::Vec2 at(step.x, step.y);
            if (step.kind == Step::TapControl) {
                std::string reason;
                LControl* c = findControl(scene, step.a, step.b, reason);
                if (!c) return fail(step, reason), Status::Failed;
                const engine::Size& size = c->getContentSize();
                // Aims at the middle: a world position of (100, 50) and a size of 80 by 20 give
                // (140, 60).
                at = c->getWorldPosition() + engine::Vec2(size.width / 2, size.height / 2);
            }
            tapX_ = at.x;
            tapY_ = at.y;
            tapHeld_ = true;
            // Down now, up before the next frame: the controls see a tap that spans a frame.
            engine::TouchDispatcher::getInstance()->touchBegan(kScriptTouch, at);
            return Status::Running;
        }
        case Step::KeyBack:
            engine::KeypadDispatcher::getInstance()->dispatchBack();
            break;
        case Step::KeyMenu:
            engine::KeypadDispatcher::getInstance()->dispatchMenu();
            break;
        case Step::Text:
            // Needs a field attached to the IME by now, so a script has to give one the focus in
            // an earlier step.
            if (!engine::IMEDispatcher::getInstance()->getAttached())
                return fail(step, "no text field has the focus"), Status::Failed;
            engine::IMEDispatcher::getInstance()->dispatchInsertText(step.a);
            break;
        case Step::Screenshot:
            if (!director->screenshot(step.a)) return fail(step, "the frame could not be written"), Status::Failed;
            break;
        case Step::ExpectScene: {
            std::string now = sceneName(scene);
            if (now != step.a) return fail(step, "the current scene is \"" + now + "\""), Status::Failed;
            break;
        }
        case Step::WaitFor: {
            std::string reason;
            if (findControl(scene, step.a, step.b, reason)) break;
            // Stays valid across frames because steps_ is filled by parse and not touched while
            // playing.
            waitingFor_ = &step;
            waitForLeft_ = step.frames;
            return Status::Running;
        }
        case Step::ExpectText: {
            std::string reason;
            LControl* c = findControl(scene, step.a, step.b, reason);
            if (!c) return fail(step, reason), Status::Failed;
            // Only LLabelTTF controls can be checked. The caption must match exactly and at once,
            // so a text that appears later needs a wait before this step.
            LLabelTTF* label = dynamic_cast<LLabelTTF*>(c);
            if (!label) return fail(step, "control \"" + step.b + "\" is no label"), Status::Failed;
            std::string shown = label->getCaption();
            if (shown != step.text) return fail(step, "the label shows \"" + shown + "\""), Status::Failed;
            break;
        }
        case Step::Quit:
            // Ends the call at once; steps written after quit are not run by it.
            return Status::Done;
        }
    }
}
