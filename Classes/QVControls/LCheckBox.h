#pragma once
// The two-state image control: one image while unchecked, another while checked; every click
// toggles it, plays the click sound and then calls the callback. In radio mode a pressed,
// checked box unchecks its checked sibling boxes (exactly LCheckBox, not derived classes).
#include "LControl.h"

namespace engine {
class Sprite;
}

class LCheckBox : public LControl {
public:
    // The callback runs after each toggle by touch; the sender's isChecked gives the new state.
    template <class T>
    static LCheckBox* create(T* target, void (LNoDeduce<T>::type::*changed)(LControl*, const engine::Vec2&)) {
        LCheckBox* c = create();
        if (c) c->endedCallback_.set(target, changed);
        return c;
    }
    static LCheckBox* create();
    LCheckBox();
    ~LCheckBox() override;

    // Colour goes on to both images; transforms reach them through the box's own transform.
    void setColor(const engine::Color3B& color) override;

    void select() override;
    void unselect() override;
    // Click sound, then the toggle.
    void doTouchEnd(const engine::Vec2& local) override;
    void doTouchCanceled() override;
    void doDraw() override;
    void doUpdate(float seconds) override;
    void dark(bool on) override;
    void setEnabled(bool enabled) override;
    // Base keys, then "upfile", "downfile".
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void setGrayScale(bool grey) override;
    bool isGrayScale() override;

    // Each takes the box to its image's size (the last call wins). false when it did not load.
    bool setUpFileName(const char* file);
    bool setDownFileName(const char* file);
    // No callback.
    void setChecked(bool checked);
    bool isChecked() const { return checked_; }
    void setRadio(bool radio) { radio_ = radio; }
    bool isRadio() const { return radio_; }
    void setDown(bool down);
    bool isDown() const { return pressed_; }
    engine::Sprite* getUpImage() const { return imageUp_; }
    engine::Sprite* getDownImage() const { return imageDown_; }

private:
    bool setImage(engine::Sprite*& slot, const char* file);
    engine::Sprite* currentImage() const { return checked_ ? imageDown_ : imageUp_; }

    engine::Sprite* imageUp_ = nullptr;
    engine::Sprite* imageDown_ = nullptr;
    bool pressed_ = false;
    bool checked_ = false;
    bool radio_ = false;
};
