#pragma once
// The input box: a rich-text prompt, one edit field (16 GBK bytes), OK and Cancel. It is not
// modal; the caller reads the text and the OK flag in its callback.
#include <string>

#include "LCallback.h"
#include "LWindow.h"

class LButton;
class LEditBox;
class LImage;
class LRichText;

class WMsgBoxInput : public LWindow {
public:
    static constexpr int kMaxInputBytes = 16;

    static WMsgBoxInput* create();
    ~WMsgBoxInput() override;
    // Base initialisation, then the layout of section "inputMsgBox".
    bool init() override;
    // Showing moves the edit field under the running scene and shows it; hiding hides it.
    void setVisible(bool visible) override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    template <class T>
    void showMsg(const std::string& prompt, T* target, void (LNoDeduce<T>::type::*callback)(LControl*)) {
        LCallback<LControl*> cb;
        cb.set(target, callback);
        show(prompt, cb);
    }
    void showMsg(const std::string& prompt) { show(prompt, LCallback<LControl*>()); }

    void onButton(LControl* sender, const engine::Vec2& point);
    void onOutsideTap(LControl* sender, const engine::Vec2& point);

    // True when the box was last closed with OK.
    bool isOK() const { return m_bOK; }
    // The typed text (UTF-8).
    const std::string& getInputText() const;
    LEditBox* getEdit() const { return m_pEdit; }
    LButton* getOKButton() const { return m_pBtnOK; }
    LButton* getCancelButton() const { return m_pBtnCancel; }
    LRichText* getMsg() const { return m_pMsg; }
    LWindow* getPanel() const { return m_pBack; }

private:
    void show(const std::string& prompt, const LCallback<LControl*>& callback);

    LWindow* m_pBack = nullptr;
    LButton* m_pBtnOK = nullptr;
    LButton* m_pBtnCancel = nullptr;
    LRichText* m_pMsg = nullptr;
    LImage* m_pInputBg = nullptr;
    LCallback<LControl*> m_callback;
    LEditBox* m_pEdit = nullptr;
    bool m_bOK = false;
};
