#pragma once
// A slider: a value between 0 and a maximum shown by the position of a thumb (a button,
// the track bar's only child) along the control, changed by dragging the thumb or by a click
// on the control, and reported through a change callback. It draws its track image and the
// filled part of its fill image under the thumb.
#include "LControl.h"

class LButton;

namespace engine {
class Sprite;
}

// 0 horizontal (left to right), 1 vertical (bottom to top).
enum TrackBarOrientation { TRACKBAR_HORIZONTAL = 0, TRACKBAR_VERTICAL = 1 };

class LTrackBar : public LControl {
public:
    static LTrackBar* create();
    LTrackBar();
    ~LTrackBar() override;

    // A release on the track moves the thumb there.
    void doTouchEnd(const engine::Vec2& local) override;
    void doDraw() override;
    // Base keys, "barfile" (the thumb), "backfile", "frontfile", "orientation".
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Track image; the control takes its size. false when it did not load.
    bool setBackImage(const char* file);
    // Fill image (the size is not touched).
    bool setFrontImage(const char* file);
    // Thumb image: a new thumb button replaces the old one.
    void setBarImage(const char* file);
    template <class T>
    void setOnChange(T* target, void (LNoDeduce<T>::type::*changed)(LControl*)) {
        changeCallback_.set(target, changed);
    }
    void setOnChange(std::nullptr_t, std::nullptr_t) { changeCallback_.clear(); }
    // Ignored when equal or not above 0.
    void setMaxValue(float maximum);
    float getMaxValue() const { return max_; }
    // Clamped to [0, maximum]; the change callback runs when it differs.
    void setValue(float value);
    float getValue() const { return value_; }
    void setOrientation(TrackBarOrientation orientation);
    TrackBarOrientation getOrientation() const { return orientation_; }
    // Thumb from value, value from thumb.
    void adjustBarByValue();
    void adjustValueByBar();
    LButton* getThumb() const { return thumb_; }

private:
    void onBarTouchBegan(LControl* sender, const engine::Vec2& point);
    void onBarMove(LControl* sender, const engine::Vec2& point);
    float travel() const;

    // A child; the child list owns it.
    LButton* thumb_ = nullptr;
    engine::Sprite* back_ = nullptr;
    engine::Sprite* front_ = nullptr;
    float max_ = 100;
    float value_ = 0;
    TrackBarOrientation orientation_ = TRACKBAR_HORIZONTAL;
    LCallback<LControl*> changeCallback_;
    engine::Vec2 grab_;
};
