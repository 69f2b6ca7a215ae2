#pragma once
// The top-level window and the base of every dialog, panel and bar: a control with a plain
// or nine-slice background drawn behind its children (in the parent's coordinates, kept in
// step with the window's position, scale and colour), modal display, dragging when the layout
// calls it floating, fit-screen backgrounds and an optional on-visit callback that takes over
// the drawing. The two background nodes belong to the window and are not in the tree.
#include <string>

#include "LControl.h"

namespace engine {
class Sprite;
class Scale9Sprite;
}

class LWindow : public LControl {
public:
    static LWindow* create();
    LWindow();
    ~LWindow() override;
    bool init() override;

    // ---- engine node -----------------------------------------------------------------------
    using LControl::setScale;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    void setAnchorPoint(const engine::Vec2& anchor) override;
    // Hiding the modal window clears the modal window.
    void setVisible(bool visible) override;
    void setRotation(float degrees) override;
    // Nothing when hidden; the on-visit callback when set; else doVisit().
    void visit() override;
    void setOpacity(uint8_t opacity) override;
    void setColor(const engine::Color3B& color) override;

    // ---- control ---------------------------------------------------------------------------
    void select() override;
    void unselect() override;
    void doTouchBegan(const engine::Vec2& local) override;
    void doTouchMove(const engine::Vec2& local) override;
    void doDraw() override {}
    void doUpdate(float seconds) override;
    // Nothing at all on the modal window.
    void dark(bool on) override;
    // Base keys, then "filename9" ("inRect", "imgRect") or else "filename", then "floating".
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void setGrayScale(bool grey) override;
    bool isGrayScale() override;

    // ---- window ----------------------------------------------------------------------------
    // The background, then the node's own visit (draw and children).
    virtual void doVisit();
    // The rectangle (in the coordinates the window is drawn in) that its background, or the
    // background of a window inside it (down to `depth` levels), covers with opaque pixels when
    // drawn now; false when it covers nothing for sure.
    bool opaqueCover(engine::Rect& rect, int depth = 3);
    // Makes this the modal window and shows it.
    virtual void showModal();
    virtual void setFitScreen(bool fit);

    // Plain background; the window takes the image's size (times the rates in fit-screen mode).
    bool setFileName(const char* file);
    // Nine-slice background that follows the content size (plus 5 points each side).
    // A zero imgRect means the whole image; zero insets cut it into thirds.
    void setFileName9(const char* file, const engine::Rect& imgRect, const engine::Rect& capInsets);
    const std::string& getFileName() const { return fileName_; }
    void setFloating(bool floating) { floating_ = floating; }
    bool isFloating() const { return floating_; }
    bool isFitScreen() const { return fitScreen_; }
    engine::Sprite* getBackground() const { return background_; }
    engine::Scale9Sprite* getBackground9() const { return background9_; }

    template <class T>
    void setOnVisit(T* target, void (LNoDeduce<T>::type::*onVisit)(LWindow*)) {
        visitCallback_.set(target, onVisit);
    }
    void setOnVisit(std::nullptr_t, std::nullptr_t) { visitCallback_.clear(); }

    // Scale factors of fit-screen backgrounds (design width / 960, design height / 540).
    static void setFitScreenRate(float x, float y);
    static float getFitScreenRateX();
    static float getFitScreenRateY();

protected:
    // Sizes and places the nine-slice background around the window.
    void placeBackground9();
    bool floating_ = false;
    engine::Sprite* background_ = nullptr;
    engine::Scale9Sprite* background9_ = nullptr;
    engine::Vec2 grabPoint_;
    std::string fileName_;
    LCallback<LWindow*> visitCallback_;
    bool fitScreen_ = false;
};
