#pragma once
// Input-method text field: a system-font label that attaches to the keyboard. While its text
// is empty it shows the placeholder in the placeholder colour. A delegate may veto or take over
// attaching, detaching, inserting and deleting.
#include <string>
#include "engine/IME.h"
#include "engine/Label.h"

namespace engine {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // Return true to refuse attaching.
    virtual bool onTextFieldAttachWithIME(TextField* sender) { (void)sender; return false; }
    // Return true to refuse detaching.
    virtual bool onTextFieldDetachWithIME(TextField* sender) { (void)sender; return false; }
    // Called before the field changes its text; return true when the delegate handled the
    // insertion (the field inserts nothing itself).
    virtual bool onTextFieldInsertText(TextField* sender, const char* text, size_t length) {
        (void)sender; (void)text; (void)length; return false;
    }
    // Called with the last character of the text (length in bytes) before it goes; return true
    // to keep the field's text as the delegate left it.
    virtual bool onTextFieldDeleteBackward(TextField* sender, const char* deleted, size_t length) {
        (void)sender; (void)deleted; (void)length; return false;
    }
};

class TextField : public Label, public IMEDelegate {
public:
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    static TextField* create(const std::string& placeholder, const Size& dimensions, TextHAlign align,
                             const std::string& fontName, float fontSize);
    ~TextField() override;

    // Opens the keyboard for this field; false when refused.
    virtual bool attachWithIME();
    // Closes it; false when this field was not attached or the delegate refused.
    virtual bool detachWithIME();
    bool isAttachedWithIME() const;

    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    TextFieldDelegate* getDelegate() const { return delegate_; }

    // The field's text (not the placeholder).
    void setString(const std::string& text) override;
    const std::string& getString() const override { return inputText_; }
    // What the field shows: the text, or the placeholder while the text is empty.
    const std::string& getDisplayedString() const { return text_; }
    // Characters (UTF-8) in the text.
    size_t getCharCount() const;
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color3B& color);
    const Color3B& getPlaceHolderColor() const { return placeholderColor_; }
    void setKeyboardType(LKeyboardType type) { keyboardType_ = type; }
    LKeyboardType getKeyboardType() const { return keyboardType_; }

    // IMEDelegate.
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    std::string getContentText() override { return inputText_; }
    LKeyboardType getIMEKeyboardType() const override { return keyboardType_; }

protected:
    TextField();
    bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions, TextHAlign align,
                             const std::string& fontName, float fontSize);
    void showText();

    TextFieldDelegate* delegate_ = nullptr;
    std::string inputText_;
    std::string placeholder_;
    Color3B placeholderColor_{127, 127, 127};
    LKeyboardType keyboardType_ = KEYBOARD_TEXT;
};

} // namespace engine
