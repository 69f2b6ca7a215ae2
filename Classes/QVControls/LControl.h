#pragma once
// Base of every control and window: a node with its own colour and opacity, enabled and
// can-touch flags, target + member callbacks, the library's own touch routing (children
// top-most first, in local coordinates, one control holding the touch), look hooks and
// layout from a dictionary section. Also the library-wide statics.
//
// Ownership: create() leaves one reference with the caller, recorded on the control as its
// creation reference. A control's destructor gives up the creation reference of each child that
// still carries one, besides the child list's own, so the creator of a child hands its
// reference to the parent by adding it. The reference is given up once, by whoever comes first
// (a parent's destructor, or the sprite engine's sweep for a sprite); nothing guesses it from
// reference counts.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "LCallback.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/Value.h"

namespace engine {
class Sprite;
class Texture;
}

// A colour from an integer written 0xBBGGRR.
engine::Color3B intToCcc3b(int n);
// Per-channel product / 255, rounded down.
engine::Color3B MulCcc3(const engine::Color3B& a, const engine::Color3B& b);

class LControl : public engine::Node {
public:
    using TouchCallback = LCallback<LControl*, const engine::Vec2&>;

    static LControl* create();
    LControl();
    ~LControl() override;
    bool init() override;

    // Marks the reference create() left with the caller as the creation reference.
    void recordCreationReference() { creationReference_ = true; }
    bool hasCreationReference() const { return creationReference_; }
    // Releases the creation reference if it is still held (the object may be destroyed then);
    // true when it was.
    bool giveUpCreationReference();
    // Gives up the creation reference of every child that carries one, then empties the
    // parent's child list.
    static void releaseChildren(engine::Node* parent);

    // ---- engine node -------------------------------------------------------------------------
    void update(float seconds) override;
    // Calls onVisible only when the visibility changes.
    void setVisible(bool visible) override;
    // Draw callback when set, else doDraw().
    void draw() override;
    uint8_t getOpacity() const override { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    engine::Color3B getColor() const override { return color_; }
    void setColor(const engine::Color3B& color) override;
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }

    // ---- control operations --------------------------------------------------------------
    virtual void onVisible(bool visible);
    virtual void select();
    virtual void unselect();
    // Points in the parent's coordinates; true when the control took the event.
    virtual bool onTouchBegan(const engine::Vec2& point);
    virtual bool onTouchEnd(const engine::Vec2& point);
    virtual bool onTouchMove(const engine::Vec2& point);
    // Hooks, local points.
    virtual void doTouchBegan(const engine::Vec2& local);
    virtual void doTouchEnd(const engine::Vec2& local);
    virtual void doTouchMove(const engine::Vec2& local);
    virtual void doTouchCanceled();
    // Hit test in local coordinates (the delegate when set, else (0,0)..content size).
    virtual bool isInRange(const engine::Vec2& local);
    virtual void doDraw();
    virtual void doUpdate(float seconds);
    // The position's x and y (scroll boxes add their offsets).
    virtual float getLeft();
    virtual float getTop();
    virtual void dark(bool on);
    virtual bool isEnabled() { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    // Reads "pos" and "size" of the section named key and keeps the key (the window's section
    // name, a control's layout key); nothing when it is missing.
    virtual void readFromPlist(engine::ValueMap* dict, const char* key);
    virtual void onControlNeedClose(LControl* control);
    virtual void setCanTouch(bool canTouch) { canTouch_ = canTouch; }
    virtual bool isCanTouch() { return canTouch_; }
    // True for this control or any control below it.
    virtual bool isSelfOrChild(LControl* control);
    virtual void setGrayScale(bool grey);
    virtual bool isGrayScale() { return false; }
    // Draws the shared scroll bar; p is the bar's lower-left corner, lengths in points.
    virtual void showScrollbar(const engine::Vec2& p, int barLen, int contentLen, int offset, int pageLen);

    // ---- plain accessors -------------------------------------------------------------------
    int getQVTag() const { return qvTag_; }
    // The key of the section this control was last laid out from; empty before.
    const std::string& getLayoutKey() const { return layoutKey_; }
    void setQVTag(int tag) { qvTag_ = tag; }
    bool isSelected() const { return selected_; }
    // Every release counts as a click, inside the control or not.
    void setReleaseAnywhere(bool on) { releaseAnywhere_ = on; }
    bool isReleaseAnywhere() const { return releaseAnywhere_; }
    // Position plus the getLeft/getTop of every control ancestor.
    engine::Vec2 getWorldPosition();
    // (x - w * anchor x, y - h * anchor y, w, h) in the parent's coordinates.
    engine::Rect rect() const;

    // ---- callbacks (a null target empties them) --------------------------------------------
    template <class T>
    void setOnVisible(T* target, void (LNoDeduce<T>::type::*onVisible)(LControl*, bool)) {
        visibleCallback_.set(target, onVisible);
    }
    // Note the order: began, moved, ended (the click).
    template <class T>
    void setOnTouches(T* target, void (LNoDeduce<T>::type::*began)(LControl*, const engine::Vec2&),
                      void (LNoDeduce<T>::type::*moved)(LControl*, const engine::Vec2&),
                      void (LNoDeduce<T>::type::*ended)(LControl*, const engine::Vec2&)) {
        beganCallback_.set(target, began);
        movedCallback_.set(target, moved);
        endedCallback_.set(target, ended);
    }
    // The hit-test delegate writes the answer through the bool pointer (which starts false).
    template <class T>
    void setOnCheckInRange(T* target, void (LNoDeduce<T>::type::*check)(LControl*, const engine::Vec2&, bool*)) {
        rangeCallback_.set(target, check);
    }
    template <class T>
    void setOnDrawAndUpdate(T* target, void (LNoDeduce<T>::type::*draw)(LControl*),
                            void (LNoDeduce<T>::type::*update)(LControl*, float)) {
        drawCallback_.set(target, draw);
        updateCallback_.set(target, update);
    }
    template <class T>
    void setOnNeedClose(T* target, void (LNoDeduce<T>::type::*close)(LControl*)) {
        needCloseCallback_.set(target, close);
    }
    // Clearing forms: pass nullptr for every argument.
    void setOnVisible(std::nullptr_t, std::nullptr_t) { visibleCallback_.clear(); }
    void setOnTouches(std::nullptr_t, std::nullptr_t, std::nullptr_t, std::nullptr_t) {
        beganCallback_.clear();
        movedCallback_.clear();
        endedCallback_.clear();
    }
    void setOnCheckInRange(std::nullptr_t, std::nullptr_t) { rangeCallback_.clear(); }
    void setOnDrawAndUpdate(std::nullptr_t, std::nullptr_t, std::nullptr_t) {
        drawCallback_.clear();
        updateCallback_.clear();
    }
    void setOnNeedClose(std::nullptr_t, std::nullptr_t) { needCloseCallback_.clear(); }

    // ---- library-wide statics --------------------------------------------------------------
    static void setModalWindow(LControl* window);
    static LControl* getModalWindow();
    static void setLastSelectControl(LControl* control);
    static LControl* getLastSelectControl();
    // The open popup that closes when a touch lands elsewhere.
    static LControl* getLastControl();
    // clear false: control becomes the need-close control; clear true: cleared if it is control.
    static void setNeedCloseControl(LControl* control, bool clear);
    static void setEditorHandleTouch(bool handled);
    static bool isEditorHandleTouch();
    // Sound name without extension; empty means no click sound.
    static void setClickSound(const char* name);
    static const std::string& getClickSound();
    static void setEnableClickSound(bool enable);
    static bool isEnableClickSound();
    // Plays the click sound ("<name>.ogg") when the switch is on and a name is set.
    static void playClickSound();
    // Replaces the effect player used by playClickSound (tests listen with it); empty restores
    // the engine's sound-effect player.
    static void setClickSoundPlayer(std::function<void(const std::string& file)> player);
    // Clipping rectangle in design points; a size of zero or less both ways switches it off.
    static void setViewPort(const engine::Vec2& origin, const engine::Size& size);
    // Builds the six scroll-bar pieces from a two-column image (track left, thumb right).
    static void setScrollbarFile(const char* file);
    // Whether scroll-bar pieces are built.
    static bool hasScrollbar();

    // ---- layout ----------------------------------------------------------------------------
    // The dictionary under key, or null (null dict, null key, missing, not a dictionary).
    static engine::ValueMap* getSectionByKey(engine::ValueMap* dict, const char* key);
    // The text under key in the named section; empty when the section is missing.
    static std::string readPListString(engine::ValueMap* dict, const char* sectionKey, const char* key);

protected:
    // A picture for a control: a sprite of the file, anchored at (0, 0), retained for the
    // caller; null for an empty name. A file that does not load gives the engine's placeholder
    // (so missing art still shows) and loaded false; the placeholder is stretched over
    // fallbackSize when that is not zero.
    static engine::Sprite* createImage(const char* file, bool* loaded, const engine::Size& fallbackSize);

    engine::Color3B color_{255, 255, 255};
    uint8_t opacity_ = 0;
    bool creationReference_ = false;
    bool enabled_ = true;
    bool selected_ = false;
    LCallback<LControl*, bool> visibleCallback_;
    TouchCallback beganCallback_;
    TouchCallback endedCallback_;
    TouchCallback movedCallback_;
    LCallback<LControl*, const engine::Vec2&, bool*> rangeCallback_;
    LCallback<LControl*> drawCallback_;
    LCallback<LControl*, float> updateCallback_;
    LCallback<LControl*> needCloseCallback_;
    bool canTouch_ = true;
    bool releaseAnywhere_ = false;
    int qvTag_ = 0;
    std::string layoutKey_;
};
