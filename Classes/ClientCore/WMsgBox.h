#pragma once
// The one modal message box: a rich text with OK, Cancel and Close, a callback on the asker
// when the user answers, an optional auto-close, a 200 ms pop-in of its panel.
// Results: 1 OK (or an auto-close acting as OK); 2 Cancel, Close, the back key, an auto-close
// acting as Cancel, and the value right after showMsg; 0 a tap outside the buttons.
#include <cstddef>
#include <string>

#include "LCallback.h"
#include "LWindow.h"

class LButton;
class LRichText;
class LUIManager;

class WMsgBox : public LWindow {
public:
    static WMsgBox* create();
    ~WMsgBox() override;
    // Base initialisation, then the layout of section "MsgBox".
    bool init() override;
    // A change of visibility restarts the show time; hiding clears the running scene's
    // in-window back-key handler.
    void setVisible(bool visible) override;
    // Auto-close, pop-in, then the window.
    void visit() override;
    // Ignored while the box is the modal window.
    void setColor(const engine::Color3B& color) override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Shows the text as the modal window; a second call replaces everything (the earlier
    // callback is never called). autoCloseMs 0: stays open.
    template <class T>
    void showMsg(const std::string& text, bool ok, bool cancel, T* target,
                 void (LNoDeduce<T>::type::*callback)(LControl*), int autoCloseMs = 0) {
        LCallback<LControl*> cb;
        cb.set(target, callback);
        show(text, ok, cancel, cb, autoCloseMs);
    }
    void showMsg(const std::string& text, bool ok, bool cancel, std::nullptr_t = nullptr, std::nullptr_t = nullptr,
                 int autoCloseMs = 0) {
        show(text, ok, cancel, LCallback<LControl*>(), autoCloseMs);
    }
    int getModalResult() const { return m_nModalResult; }

    // Button presses (OK, Cancel, Close) and the outside tap.
    void onButton(LControl* sender, const engine::Vec2& point);
    void onOutsideTap(LControl* sender, const engine::Vec2& point);
    // Ignored within 500 ms of the show time, else a Cancel press.
    void onKeypadBackClicked(LUIManager* manager);

    LButton* getOKButton() const { return m_pBtnOK; }
    LButton* getCancelButton() const { return m_pBtnCancel; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    LRichText* getMsg() const { return m_pMsg; }
    LWindow* getPanel() const { return m_pBack; }
    bool hasCallback() const { return !m_callback.empty(); }

private:
    void show(const std::string& text, bool ok, bool cancel, const LCallback<LControl*>& callback, int autoCloseMs);
    // result, hide, then the callback.
    void answer(int result);

    LWindow* m_pWindowName = nullptr;
    LWindow* m_pWinNameBack = nullptr;
    LWindow* m_pMiddle = nullptr;
    LButton* m_pBtnOK = nullptr;
    LButton* m_pBtnCancel = nullptr;
    LButton* m_pBtnClose = nullptr;
    LRichText* m_pMsg = nullptr;
    int m_nModalResult = 2;
    LCallback<LControl*> m_callback;
    int m_nShowTime = 0;
    int m_nAutoClose = 0;
    LWindow* m_pBack = nullptr;
    LWindow* m_pSeparate = nullptr;
};
