#pragma once
// The text-input control windows place and lay out. It owns one QVTextFieldTTF that lives under
// a top node above all windows (z 9999) and follows the control's world position; a release
// inside the control opens the keyboard.
#include <string>

#include "LControl.h"
#include "QVTextFieldTTF.h"

class LEditBox : public LControl {
public:
    static constexpr int kFieldZOrder = 9999;

    // New box whose field is added to topNode (may be null); the caller holds one reference.
    static LEditBox* create(engine::Node* topNode);
    explicit LEditBox(engine::Node* topNode);
    ~LEditBox() override;

    using LControl::setScale;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    // The control's size and the field's touch area.
    void setContentSize(const engine::Size& size) override;
    void setVisible(bool visible) override;
    // Hides the field behind a modal window, then places it at the world position + (8, 8).
    void draw() override;
    // Opens the keyboard; the window manager then ignores the next touch.
    void doTouchEnd(const engine::Vec2& local) override;
    void doUpdate(float seconds) override;
    // Base keys, then "fontname", "fontsize", "fontcolor", "placeHolder".
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Moves the field under another node (keeping its actions).
    void setTopNode(engine::Node* node);
    void setOwner(engine::Node* node);

    template <class T>
    void setOnImeShow(T* target, void (LNoDeduce<T>::type::*fn)(QVTextFieldTTF*)) { field_->setOnImeShow(target, fn); }
    template <class T>
    void setOnImeHide(T* target, void (LNoDeduce<T>::type::*fn)(QVTextFieldTTF*)) { field_->setOnImeHide(target, fn); }
    template <class T>
    void setOnChanged(T* target, void (LNoDeduce<T>::type::*fn)(QVTextFieldTTF*)) { field_->setOnChanged(target, fn); }

    void setMaxLength(int length) { field_->setMaxLength(length); }
    int getMaxLength() const { return field_->getMaxLength(); }
    void setPlaceHolder(const char* text) { field_->setPlaceHolder(text ? text : ""); }
    void setPassword(bool password) { field_->setPassword(password); }
    bool isPassword() const { return field_->isPassword(); }
    // The typed text (UTF-8), never the stars.
    const std::string& getInputText() const { return field_->getInputText(); }
    void setInputText(const std::string& text) { field_->setInputText(text); }
    void openIME() { field_->openIME(); }
    // Only when this box's field has the keyboard.
    void closeIME();
    void setKeyboardType(engine::LKeyboardType type) { field_->setKeyboardType(type); }
    QVTextFieldTTF* getTextField() const { return field_; }

private:
    QVTextFieldTTF* field_ = nullptr;
};
