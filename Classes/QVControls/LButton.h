#pragma once
// The image button: a normal image, a pressed look while a touch holds it (a pressed image, or
// the normal image darkened to (192, 192, 192)), the click sound and the click callback on a
// release inside, and a grey image while disabled. The images belong to the button (not
// children) and are drawn in its own coordinates at its origin.
#include "LControl.h"

namespace engine {
class Sprite;
class Texture;
}

class LButton : public LControl {
public:
    // The click is the ended callback: (the button, local point).
    template <class T>
    static LButton* create(T* target, void (LNoDeduce<T>::type::*click)(LControl*, const engine::Vec2&)) {
        LButton* b = create();
        if (b) b->endedCallback_.set(target, click);
        return b;
    }
    static LButton* create();
    LButton();
    ~LButton() override;

    // ---- engine node -----------------------------------------------------------------------
    // Colour goes on to both images. Scale, rotation and skew reach the images through the
    // button's own transform.
    void setColor(const engine::Color3B& color) override;

    // ---- control ---------------------------------------------------------------------------
    void select() override;
    void unselect() override;
    // Click sound (when this button, the switch and a sound name allow it).
    void doTouchEnd(const engine::Vec2& local) override;
    void doTouchCanceled() override;
    void doDraw() override;
    void doUpdate(float seconds) override;
    void dark(bool on) override;
    // A disabled button is drawn grey.
    void setEnabled(bool enabled) override;
    // Base keys, then "filename", "filedown", "drawImgAndImgDown".
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void setGrayScale(bool grey) override;
    bool isGrayScale() override;

    // ---- button ----------------------------------------------------------------------------
    // Normal image; the button takes its size. false when it did not load.
    bool setFileName(const char* file);
    bool setFileWithTexture(engine::Texture* texture);
    bool setFileWithTexture(engine::Texture* texture, const engine::Rect& rect);
    // Pressed image; its size is taken only while there is no normal image.
    bool setDownFileName(const char* file);
    bool setDownFileWithTexture(engine::Texture* texture);
    bool setDownFileWithTexture(engine::Texture* texture, const engine::Rect& rect);
    // The pressed state and look.
    void setDown(bool down);
    bool isDown() const { return pressed_; }
    void setPlayClickSound(bool play) { playClickSound_ = play; }
    bool isPlayClickSound() const { return playClickSound_; }
    void setDrawBoth(bool both) { drawBoth_ = both; }
    bool isDrawBoth() const { return drawBoth_; }
    engine::Sprite* getImage() const { return image_; }
    engine::Sprite* getDownImage() const { return imageDown_; }

private:
    // Sets the normal (down false) or pressed image from a file, or from a texture (the part
    // in rect when one is given); true when it loaded.
    bool takeFile(const char* file, bool down);
    bool takeTexture(engine::Texture* texture, const engine::Rect* rect, bool down);
    bool takeImage(engine::Sprite* sprite, bool loaded, bool down);

    engine::Sprite* image_ = nullptr;
    engine::Sprite* imageDown_ = nullptr;
    bool pressed_ = false;
    bool playClickSound_ = true;
    bool drawBoth_ = false;
    // Whether image_ holds a picture that loaded (not the missing-image stand-in).
    bool imageLoaded_ = false;
};
