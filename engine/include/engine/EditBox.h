#pragma once
// A native-style edit box: a nine-slice background with a text (or its placeholder) inside.
// A tap inside it (through its own touch priority) starts editing: the box attaches to the
// input method and typed text goes into it, up to the maximum length in characters. Return
// (a typed line feed) or a tap outside ends editing. The delegate hears each step.
#include <string>
#include "engine/IME.h"
#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

namespace engine {

class EditBox;
class Label;
class Scale9Sprite;

enum class EditBoxReturnType { DEFAULT = 0, DONE = 1, SEND = 2, SEARCH = 3, GO = 4 };

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) { (void)box; }
    virtual void editBoxEditingDidEnd(EditBox* box) { (void)box; }
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) { (void)box; (void)text; }
    virtual void editBoxReturn(EditBox* box) { (void)box; }
};

class EditBox : public Node, public TouchDelegate, public IMEDelegate {
public:
    static constexpr int DEFAULT_TOUCH_PRIORITY = -128;

    // The background is stretched to the size; null draws no background.
    static EditBox* create(const Size& size, Scale9Sprite* background);
    // Background from an image file, cut into thirds each way.
    static EditBox* create(const Size& size, const std::string& backgroundFile);
    ~EditBox() override;

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setFont(const std::string& fontName, float fontSize);
    void setFontName(const std::string& fontName);
    void setFontSize(float fontSize);
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return fontColor_; }
    void setPlaceholderFontColor(const Color3B& color);
    // Characters (UTF-8); 0 or less means no limit.
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setReturnType(EditBoxReturnType type) { returnType_ = type; }
    EditBoxReturnType getReturnType() const { return returnType_; }
    void setInputMode(LKeyboardType type) { inputMode_ = type; }
    LKeyboardType getInputMode() const { return inputMode_; }
    // Shows one "*" per character instead of the text.
    void setPasswordMode(bool on);
    bool isPasswordMode() const { return password_; }
    // Touch priority while the box is running (lower is asked first).
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // Starts or ends editing as a tap would.
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return editing_; }

    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;

    // TouchDelegate.
    bool ccTouchBegan(Touch* touch) override;
    void ccTouchEnded(Touch* touch) override;
    // IMEDelegate.
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    std::string getContentText() override { return text_; }
    LKeyboardType getIMEKeyboardType() const override { return inputMode_; }
    void keyboardWillHide() override;

protected:
    EditBox();
    bool initWithSize(const Size& size, Scale9Sprite* background);
    bool hitTest(const Vec2& worldPoint) const;
    void showText();

    Scale9Sprite* background_ = nullptr;   // child
    Label* label_ = nullptr;               // child
    EditBoxDelegate* delegate_ = nullptr;
    std::string text_;
    std::string placeholder_;
    std::string fontName_ = "sans";
    float fontSize_ = 24;
    Color3B fontColor_{255, 255, 255};
    Color3B placeholderColor_{127, 127, 127};
    int maxLength_ = 0;
    EditBoxReturnType returnType_ = EditBoxReturnType::DEFAULT;
    LKeyboardType inputMode_ = KEYBOARD_TEXT;
    bool password_ = false;
    int touchPriority_ = DEFAULT_TOUCH_PRIORITY;
    bool registered_ = false;
    bool editing_ = false;
};

} // namespace engine
