#pragma once
// The input method (on-screen keyboard): one delegate at a time is attached and receives the
// typed text and backspaces. On the desktop the runner feeds SDL text input; tests call the
// dispatch functions directly.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Kind of keyboard a field asks for: 0 ordinary text, 1 telephone numbers, 2 passwords.
enum LKeyboardType { KEYBOARD_TEXT = 0, KEYBOARD_PHONE = 1, KEYBOARD_PASSWORD = 2 };

class IMEDelegate {
public:
    // Registers with the dispatcher; the destructor detaches and unregisters.
    IMEDelegate();
    virtual ~IMEDelegate();
    IMEDelegate(const IMEDelegate&) = delete;
    IMEDelegate& operator=(const IMEDelegate&) = delete;

    virtual bool canAttachWithIME() { return true; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return true; }
    virtual void didDetachWithIME() {}
    virtual void insertText(const char* text, size_t length) { (void)text; (void)length; }
    virtual void deleteBackward() {}
    virtual std::string getContentText() { return std::string(); }
    // The keyboard type the delegate wants while attached.
    virtual LKeyboardType getIMEKeyboardType() const { return KEYBOARD_TEXT; }
    // Keyboard notifications, sent to every registered delegate.
    virtual void keyboardWillShow() {}
    virtual void keyboardDidShow() {}
    virtual void keyboardWillHide() {}
    virtual void keyboardDidHide() {}
};

class IMEDispatcher {
public:
    static IMEDispatcher* getInstance();

    // Attaches the delegate (detaching the one attached before); false when either refuses.
    bool attach(IMEDelegate* delegate);
    // Detaches the delegate if it is the attached one; false otherwise or when it refuses.
    bool detach(IMEDelegate* delegate);
    IMEDelegate* getAttached() const { return attached_; }
    bool isAttached(const IMEDelegate* delegate) const { return delegate && attached_ == delegate; }

    // Typed text (UTF-8) and backspace for the attached delegate; nothing when none is.
    void dispatchInsertText(const char* text, size_t length);
    void dispatchInsertText(const std::string& text) { dispatchInsertText(text.data(), text.size()); }
    void dispatchDeleteBackward();
    // The keyboard is going away / has gone / is coming up.
    void dispatchKeyboardWillShow();
    void dispatchKeyboardDidShow();
    void dispatchKeyboardWillHide();
    void dispatchKeyboardDidHide();
    std::string getContentText() const;

    // The platform side: called with true and the type when a delegate attaches, with false
    // when the last one detaches (the desktop runner starts and stops SDL text input).
    using KeyboardHandler = std::function<void(bool open, LKeyboardType type)>;
    void setKeyboardHandler(KeyboardHandler handler) { keyboardHandler_ = std::move(handler); }
    bool isKeyboardOpen() const { return attached_ != nullptr; }

    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);

private:
    std::vector<IMEDelegate*> delegates_;
    IMEDelegate* attached_ = nullptr;
    KeyboardHandler keyboardHandler_;
};

} // namespace engine
