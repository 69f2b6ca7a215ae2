#pragma once
// The small shared widgets in a running scene of the client: what the shared-window fixture
// gives, plus flat test pictures written to the temporary folder and widgets added to the
// scene's window manager for the test only.
#include <string>
#include <vector>

#include "Screenshot.h"
#include "SharedWindowsFixture.h"
#include "engine/Types.h"
#include "engine/Value.h"

namespace corewin_test {

// A strip of ten cells, digit d in its own colour digitColour(d).
engine::Color4B digitColour(int digit);

class WidgetsTest : public SharedWindowsTest {
protected:
    explicit WidgetsTest(int height = 540, bool pixels = false) : SharedWindowsTest(height, pixels) {}
    ~WidgetsTest() override;

public:
    // Writes a picture of one flat colour; returns its path.
    std::string solid(const std::string& name, int w, int h, const engine::Color4B& colour);
    // Writes the digit strip (cells of w x h); returns its path.
    std::string digitStrip(int cellW, int cellH);
    // Adds a window to the scene's manager, removed again by the destructor.
    void add(LControl* window);
    // Draws a frame, saves it under the name and reads it back.
    support::PngImage shot(const std::string& name, int ms = 33);
    // The pixel at a design point (origin lower left).
    engine::Color4B at(const support::PngImage& image, float x, float y) const;

private:
    std::vector<LControl*> added_;
};

} // namespace corewin_test
