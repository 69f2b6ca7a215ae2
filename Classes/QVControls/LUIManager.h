#pragma once
// The per-scene window manager: an ordered window list (bottom first, top last; the list holds
// one reference of each), the scene's touch delegate for its windows (priority 0, swallowing)
// and its back/menu key handler. It is not in the scene's tree: the scene forwards onEnter and
// onExit and calls visit() once per frame.
//
// Touches: a new touch goes to the modal window alone when there is one, else to the windows
// from the top down; moves and the end go to the control that holds the touch.
#include <cstddef>
#include <string>
#include <vector>

#include "LCallback.h"
#include "engine/Layer.h"

class LControl;

class LUIManager : public engine::Layer {
public:
    static LUIManager* create();
    LUIManager();
    ~LUIManager() override;
    // Placed at (0, 0) with the design size, scheduled for updates, hidden.
    bool init() override;

    // ---- engine layer ------------------------------------------------------------------------
    void update(float seconds) override;
    // Windows then own children.
    void onEnter() override;
    void onExit() override;
    // Visible windows bottom up, then the manager's own children.
    void visit() override;
    bool ccTouchBegan(engine::Touch* touch) override;
    void ccTouchMoved(engine::Touch* touch) override;
    void ccTouchEnded(engine::Touch* touch) override;
    void ccTouchCancelled(engine::Touch* touch) override;
    // Targeted, at the layer's priority, swallowing.
    void registerWithTouchDispatcher() override;
    void keyBackClicked() override;
    void keyMenuClicked() override;
    uint8_t getOpacity() const override { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    engine::Color3B getColor() const override { return color_; }
    void setColor(const engine::Color3B& color) override;
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }

    virtual void dark(bool on);
    virtual void setGrayScale(bool grey);

    // ---- window list -------------------------------------------------------------------------
    // Puts the window on top (no duplicate check: callers test hasControl first).
    void addControl(LControl* window);
    void delControl(LControl* window);
    bool hasControl(LControl* window) const;
    void bringToFront(LControl* window);
    void sendToBack(LControl* window);
    void setHandlerPriority(int priority);
    const std::vector<LControl*>& getControls() const { return windows_; }
    // The scene's name for its window manager.
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // ---- keys --------------------------------------------------------------------------------
    // The scene's handler; a null target clears it.
    template <class T>
    void setOnKeypadClicked(T* target, void (LNoDeduce<T>::type::*back)(LUIManager*),
                            void (LNoDeduce<T>::type::*menu)(LUIManager*)) {
        sceneBack_.set(target, back);
        sceneMenu_.set(target, menu);
    }
    // The handler of a window while it is shown; it goes before the scene's. Null clears it.
    template <class T>
    void setOnKeypadInWindow(T* target, void (LNoDeduce<T>::type::*back)(LUIManager*),
                             void (LNoDeduce<T>::type::*menu)(LUIManager*)) {
        windowBack_.set(target, back);
        windowMenu_.set(target, menu);
    }
    void setOnKeypadClicked(std::nullptr_t, std::nullptr_t, std::nullptr_t) {
        sceneBack_.clear();
        sceneMenu_.clear();
    }
    void setOnKeypadInWindow(std::nullptr_t, std::nullptr_t, std::nullptr_t) { clearKeypadInWindow(); }
    void clearKeypadInWindow() {
        windowBack_.clear();
        windowMenu_.clear();
    }

protected:
    // The point in the parent's coordinates of a control for a point on screen.
    static engine::Vec2 toParentSpace(LControl* control, const engine::Vec2& screenPoint);
    // A copy of the list with each window retained, so handlers may change the list.
    std::vector<LControl*> retainedWindows() const;
    static void releaseAll(std::vector<LControl*>& list);

    engine::Color3B color_{255, 255, 255};
    uint8_t opacity_ = 0;
    std::vector<LControl*> windows_;
    std::string name_;
    LCallback<LUIManager*> sceneBack_;
    LCallback<LUIManager*> sceneMenu_;
    LCallback<LUIManager*> windowBack_;
    LCallback<LUIManager*> windowMenu_;

private:
    // The point to the visible, enabled windows from the top down until one takes it.
    void offerTopDown(bool (LControl::*handler)(const engine::Vec2&), const engine::Vec2& point);
    // Fills list with the windows, each retained.
    void retainWindowsInto(std::vector<LControl*>& list) const;

    // The per-frame copy's buffer, kept between frames (taken out while a visit uses it).
    std::vector<LControl*> visitList_;
};
