#pragma once
// The input-method text field of every edit box: the engine's field with a blinking cursor, a
// typed text kept apart from what is shown (passwords show one "*" per byte), a length limit in
// bytes of the text's GBK form, one-field-at-a-time keyboard focus and three callbacks. It is
// its own text-field delegate and a touch delegate of its own (priority -10000, not
// swallowing), so it claims taps on itself before the window manager sees them.
#include <string>

#include "LCallback.h"
#include "engine/TextField.h"
#include "engine/TouchDispatcher.h"
#include "engine/Value.h"

namespace engine {
class Sprite;
class Action;
}
class LControl;

class QVTextFieldTTF : public engine::TextField, public engine::TextFieldDelegate, public engine::TouchDelegate {
public:
    using Callback = LCallback<QVTextFieldTTF*>;
    static constexpr int kDefaultMaxLength = 38;
    static constexpr int kTouchPriority = -10000;

    // A field (autoreleased; the caller retains it) with an optional change callback.
    template <class T>
    static QVTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize,
                                                    T* target, void (LNoDeduce<T>::type::*onChanged)(QVTextFieldTTF*)) {
        QVTextFieldTTF* f = makeField(placeholder, fontName, fontSize);
        if (f) f->changeCallback_.set(target, onChanged);
        return f;
    }
    static QVTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);

    ~QVTextFieldTTF() override;
    // Max length 38; joins the touch dispatcher; its own delegate.
    bool init() override;
    void onEnter() override;
    // Leaves the touch dispatcher.
    void onExit() override;
    void update(float seconds) override;
    void visit() override;
    // The label's colour and the cursor's.
    void setColor(const engine::Color3B& color) override;

    // ---- text ----------------------------------------------------------------------------
    // The typed text (UTF-8), never the stars.
    const std::string& getInputText() const { return text_; }
    // Replaces the typed text and shows it (or its stars); the cursor stays.
    void setInputText(const std::string& text);
    // Limit in GBK bytes; 0 or less means none.
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    // Switching it on also asks for the password keyboard.
    void setPassword(bool password);
    bool isPassword() const { return password_; }
    // Touch area from the field's origin; zero means the field's content size.
    void setBoxSize(const engine::Size& size) { boxSize_ = size; }
    const engine::Size& getBoxSize() const { return boxSize_; }
    // A new font size also resizes the cursor.
    void setFieldFontSize(float size);
    engine::Sprite* getCursor() const { return cursor_; }

    // Bytes of the GBK form of a UTF-8 text (a Chinese character counts 2).
    static int gbkLength(const std::string& utf8);

    // ---- keyboard and focus --------------------------------------------------------------
    // Closes another focused field, shows the cursor, attaches to the input method, takes focus.
    void openIME();
    // Hides the cursor, detaches and, when this is the focused field, runs the change callback
    // and clears the focus. The reason names the caller and changes nothing.
    void closeIME(int reason = 0);
    static QVTextFieldTTF* getFocusEditor();
    static void setFocusEditor(QVTextFieldTTF* field);

    // The control the field belongs to: while it (or a window above it) is hidden, or was not
    // drawn in the last frame, the field is not drawn and takes no touches.
    void setOwnerBox(LControl* owner) { owner_ = owner; }
    LControl* getOwnerBox() const { return owner_; }
    // Called by the owner each time it is drawn.
    void markOwnerDrawn();
    // Whether the field is registered with the touch dispatcher.
    bool isTouchRegistered() const;
    void registerTouch(int priority);

    template <class T>
    void setOnImeShow(T* target, void (LNoDeduce<T>::type::*fn)(QVTextFieldTTF*)) { showCallback_.set(target, fn); }
    template <class T>
    void setOnImeHide(T* target, void (LNoDeduce<T>::type::*fn)(QVTextFieldTTF*)) { hideCallback_.set(target, fn); }
    template <class T>
    void setOnChanged(T* target, void (LNoDeduce<T>::type::*fn)(QVTextFieldTTF*)) { changeCallback_.set(target, fn); }

    void setOnImeShow(std::nullptr_t, std::nullptr_t) { showCallback_.clear(); }
    void setOnImeHide(std::nullptr_t, std::nullptr_t) { hideCallback_.clear(); }
    void setOnChanged(std::nullptr_t, std::nullptr_t) { changeCallback_.clear(); }

    virtual void onChanged(QVTextFieldTTF* sender);
    // Only looks the section up; the edit box reads the keys.
    virtual void readFromPlist(engine::ValueMap* dict, const char* key);
    static engine::ValueMap* getSectionByKey(engine::ValueMap* dict, const char* key);

    // ---- engine delegates ----------------------------------------------------------------
    bool onTextFieldAttachWithIME(engine::TextField* sender) override;
    bool onTextFieldDetachWithIME(engine::TextField* sender) override;
    bool onTextFieldInsertText(engine::TextField* sender, const char* text, size_t length) override;
    bool onTextFieldDeleteBackward(engine::TextField* sender, const char* deleted, size_t length) override;
    void keyboardWillHide() override;
    bool ccTouchBegan(engine::Touch* touch) override;
    void ccTouchEnded(engine::Touch* touch) override;

protected:
    QVTextFieldTTF();
    static QVTextFieldTTF* makeField(const char* placeholder, const char* fontName, float fontSize);
    void makeCursor(float fontSize);
    // Shows the typed text, or one "*" per byte of it.
    void refreshDisplay();
    void placeCursorAtEnd();
    // The field and its ancestors, and the owner and its ancestors, are visible.
    bool isShownOnScreen() const;
    bool inTouchArea(const engine::Vec2& worldPoint) const;

    engine::Size boxSize_;
    engine::Sprite* cursor_ = nullptr;
    engine::Action* cursorBlink_ = nullptr;
    engine::Vec2 cursorStart_;
    Callback showCallback_;
    Callback hideCallback_;
    Callback changeCallback_;
    bool password_ = false;
    std::string text_;
    int maxLength_ = kDefaultMaxLength;
    LControl* owner_ = nullptr;
    unsigned long long ownerDrawnFrame_ = 0;
    bool ownerEverDrawn_ = false;
};
