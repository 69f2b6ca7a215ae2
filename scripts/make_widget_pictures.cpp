// Draws the pictures of the small shared widgets with the engine and saves them as PNGs under a
// resources folder: the countdown's runner and digit strip, the network and battery icons, the
// badge, the banner strip, the item-gained banner with its lights and you-got pictures, the hint
// bubble and arrows, and the parts of the player card. Flat shapes in their own colours.
//
//   make_widget_pictures [resources folder]      (default Resources)
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/RenderTexture.h"

using namespace engine;

namespace {

// Renders a table of small pictures one after another and writes each as a PNG below a root
// folder. main brings up a software renderer first, then hands each row of the table to save,
// which draws the row's shape and text into a texture of the row's own size. A picture that fails
// does not stop the rest, but it turns the exit status to 1.
enum class Shape { Panel, Disc, ArrowUp, ArrowDown, Digits, Light };

// The path is joined to the root folder, and save also searches it to find the runner, which gets
// an extra mark. The caption must not be null, since save reads its first character; an empty one
// means no text.
struct Picture {
    const char* path;
    int width, height;
    Color4B fill;
    Shape shape;
    const char* caption;
};

const Color4B kRim(255, 255, 255, 255);

// A new row is enough to have another picture drawn. The Digits row uses neither its fill nor its
// caption, and the Disc rows are square because save takes the radius from the width alone.
const Picture kPictures[] = {
    {"pic/iphone/game/timerRunner.png", 64, 64, Color4B(240, 240, 240, 255), Shape::Disc, ""},
    {"pic/iphone/game/timerNumber.png", 200, 28, Color4B(0, 0, 0, 0), Shape::Digits, ""},
    {"pic/iphone/game/timeBack.png", 180, 44, Color4B(30, 40, 60, 220), Shape::Panel, ""},
    {"pic/iphone/common/3g.png", 28, 24, Color4B(40, 160, 230, 255), Shape::Panel, "3G"},
    {"pic/iphone/common/wifi.png", 28, 24, Color4B(60, 200, 90, 255), Shape::Panel, "W"},
    {"pic/iphone/common/batteryBack.png", 44, 22, Color4B(70, 70, 70, 255), Shape::Panel, ""},
    {"pic/iphone/common/battery.png", 40, 18, Color4B(90, 220, 60, 255), Shape::Panel, ""},
    {"pic/iphone/hall/redPoint.png", 28, 28, Color4B(220, 30, 30, 255), Shape::Disc, ""},
    {"pic/iphone/common/newsBg.png", 600, 40, Color4B(20, 20, 20, 180), Shape::Panel, ""},
    {"pic/iphone/common/propsBg.png", 560, 120, Color4B(120, 40, 140, 235), Shape::Panel, ""},
    {"pic/iphone/common/propsLight.png", 140, 16, Color4B(255, 255, 200, 255), Shape::Light, ""},
    {"pic/iphone/common/youget0.png", 120, 60, Color4B(230, 160, 20, 255), Shape::Panel, "获得"},
    {"pic/iphone/common/youget1.png", 120, 60, Color4B(230, 80, 120, 255), Shape::Panel, "获得"},
    {"pic/iphone/common/Items/1.png", 72, 72, Color4B(250, 200, 40, 255), Shape::Disc, "1"},
    {"pic/iphone/common/bubble9.png", 47, 47, Color4B(255, 250, 220, 255), Shape::Panel, ""},
    {"pic/iphone/common/arrowUp.png", 24, 22, Color4B(255, 250, 220, 255), Shape::ArrowUp, ""},
    {"pic/iphone/common/arrowDown.png", 24, 22, Color4B(255, 250, 220, 255), Shape::ArrowDown, ""},
    {"pic/iphone/common/infoBack.png", 420, 300, Color4B(50, 70, 110, 240), Shape::Panel, ""},
    {"pic/iphone/common/headFrame.png", 110, 110, Color4B(200, 170, 90, 255), Shape::Panel, ""},
    {"pic/iphone/common/head0.png", 100, 100, Color4B(120, 180, 220, 255), Shape::Disc, ""},
    {"pic/iphone/common/expBack.png", 240, 16, Color4B(30, 30, 30, 255), Shape::Panel, ""},
    {"pic/iphone/common/expFill.png", 240, 16, Color4B(60, 200, 240, 255), Shape::Panel, ""},
    {"pic/iphone/common/goldIcon.png", 26, 26, Color4B(250, 200, 40, 255), Shape::Disc, ""},
};

// Gives 32 corners, 11.25 degrees apart, starting at the rightmost point: corner 8 is at 90
// degrees, (cx, cy + r). The first corner is not repeated at the end.
std::vector<Vec2> disc(float cx, float cy, float r) {
    std::vector<Vec2> points;
    for (int i = 0; i < 32; ++i) {
        double a = i * 2 * 3.14159265358979 / 32;
        points.emplace_back(cx + r * float(std::cos(a)), cy + r * float(std::sin(a)));
    }
    return points;
}

// Returns false if the texture cannot be made or opened, or the file cannot be written. Once begin
// has succeeded there is no early return, so end is reached for it.
bool save(const std::string& root, const Picture& p) {
    RenderTexture* rt = RenderTexture::create(p.width, p.height);
    if (!rt || !rt->begin()) return false;
    const float w = float(p.width), h = float(p.height);
    DrawNode* d = DrawNode::create();
    switch (p.shape) {
    case Shape::Panel:
        d->drawSolidRect(Vec2(0, 0), Vec2(w, h), Color4F(p.fill));
        // The rim runs one unit inside the edges so that the line is not cut off by the border of
        // the texture.
        d->drawRect(Vec2(1, 1), Vec2(w - 1, h - 1), Color4F(kRim));
        break;
    case Shape::Disc:
        d->drawSolidPolygon(disc(w / 2, h / 2, w / 2 - 1), Color4F(p.fill));
        // A mark on the runner's rim shows it turning.
        if (std::string(p.path).find("timerRunner") != std::string::npos) d->drawSolidRect(Vec2(w / 2 - 3, h - 12), Vec2(w / 2 + 3, h - 2), Color4F(0.2f, 0.2f, 0.2f, 1));
        break;
    case Shape::ArrowUp:
        // The y axis grows upward, so the tip at h is the top of the picture.
        d->drawSolidPolygon({Vec2(0, 0), Vec2(w, 0), Vec2(w / 2, h)}, Color4F(p.fill));
        break;
    case Shape::ArrowDown:
        d->drawSolidPolygon({Vec2(0, h), Vec2(w / 2, 0), Vec2(w, h)}, Color4F(p.fill));
        break;
    case Shape::Light:
        // Fills the middle half of the height: for 16 pixels that is 4 to 12, with a clear quarter
        // above and below.
        d->drawSolidRect(Vec2(0, h / 4), Vec2(w, h * 3 / 4), Color4F(p.fill));
        break;
    case Shape::Digits:
        break;
    }
    // The shape is drawn before any label, so text lies on top of it.
    d->visit();
    if (p.shape == Shape::Digits) {
        // Ten equal cells, the digits 0 to 9 in white.
        float cell = w / 10;
        // A 200 wide strip gives cells of 20, so the digit 3 is centred at x 70.
        for (int i = 0; i < 10; ++i) {
            Label* l = Label::create(std::to_string(i), "sans", h - 4);
            l->setColor(Color3B(255, 255, 255));
            l->setPosition(cell * i + cell / 2, h / 2);
            l->visit();
        }
    } else if (p.caption[0]) {
        // Tall pictures get a fixed size of 24; low ones scale with the height, so a 24 high icon
        // gets 14.4.
        Label* l = Label::create(p.caption, "sans", h > 40 ? 24.f : h * 0.6f);
        l->setColor(Color3B(255, 255, 255));
        l->setPosition(w / 2, h / 2);
        l->visit();
    }
    rt->end();
    return rt->saveToPath(root + "/" + p.path);
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = argc > 1 ? argv[1] : "Resources";
    // The textures and labels in save need a running renderer, so this comes before the first
    // picture.
    if (!Director::getInstance()->initRenderer(RenderKind::Software, 640, 480)) {
        std::fprintf(stderr, "make_widget_pictures: no renderer\n");
        return 1;
    }
    bool ok = true;
    for (const Picture& p : kPictures) {
        bool saved = save(root, p);
        std::printf("make_widget_pictures: %s %s\n", saved ? "wrote" : "FAILED", p.path);
        // One failure keeps ok false for the rest of the run.
        ok = saved && ok;
        // No frame loop runs here, so the pool is emptied by hand after each picture, when save no
        // longer needs its objects.
        AutoreleasePool::getInstance()->clear();
    }
    return ok ? 0 : 1;
}
