#pragma once
// The quick-gift offer: a modal box with a gift pack's pictures, its amount, the offer text and
// OK / Cancel, opened by quick payment for the pay points the layout gives pictures for.
// Results: 1 OK; 2 any other button, the back key, a time-out, and the value while an offer is
// open; 0 a tap on the box outside its buttons.
#include <cstddef>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LCallback.h"
#include "LWindow.h"

class LButton;
class LLabelBMFont;
class LLabelTTF;
class LRichText;
class LUIManager;

class WQuickGift : public LWindow {
public:
    static WQuickGift* create() { return createHeld<WQuickGift>(); }
    WQuickGift();
    ~WQuickGift() override;
    // Base initialisation, then "CommonBox"/"wQuickGift".
    bool init() override;
    // A change restarts the show tick; hiding clears the scene's in-window back-key handler.
    void setVisible(bool visible) override;
    // Time-out, pop-in, then the window.
    void visit() override;
    // Ignored while the box is the modal window.
    void setColor(const engine::Color3B& color) override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Opens an offer; the callback stays until the next offer. autoCloseMs 0: never.
    template <class T>
    void showMsg(const std::string& text, bool ok, bool cancel, T* target,
                 void (LNoDeduce<T>::type::*callback)(LControl*), int autoCloseMs, int amount, int giftIndex) {
        LCallback<LControl*> cb;
        cb.set(target, callback);
        show(text, ok, cancel, cb, autoCloseMs, amount, giftIndex);
    }
    void showMsg(const std::string& text, bool ok, bool cancel, std::nullptr_t, std::nullptr_t, int autoCloseMs,
                 int amount, int giftIndex) {
        show(text, ok, cancel, LCallback<LControl*>(), autoCloseMs, amount, giftIndex);
    }
    int getModalResult() const { return static_cast<int>(m_nModalResult); }
    // Index of the pay point in the gift list, -1 when it has no gift pictures.
    int getIndexOfGift(int payPoint) const;
    // The retain offer: quick payment of pay point 0, no need, no mall.
    void doRetainGift();

    void onBtnClicked(LControl* sender, const engine::Vec2& point);
    void onBackClicked(LControl* sender, const engine::Vec2& point);
    void onKeypadBackClicked(LUIManager* manager);

    const std::vector<int>& getGiftPoints() const { return m_vGiftPoints; }
    LButton* getOKButton() const { return m_pBtnOK; }
    LButton* getCancelButton() const { return m_pBtnCancel; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    LWindow* getPanel() const { return m_pBack; }
    LWindow* getGiftPicture() const { return m_pMiddle; }
    LWindow* getTitlePicture() const { return m_pWindowName; }
    LLabelBMFont* getAmountLabel() const { return m_pNum; }
    LLabelTTF* getMsgLabel() const { return m_pLbMsg; }
    bool hasCallback() const { return !m_callback.empty(); }

    // 1: the retain offer is armed (the login scene's opening arms it).
    int m_nRetainGift = 0;
    // The need of the quick payment in progress.
    int m_nNeed = 0;

private:
    void show(const std::string& text, bool ok, bool cancel, const LCallback<LControl*>& callback, int autoCloseMs,
              int amount, int giftIndex);
    // Result, hide, then the callback.
    void answer(unsigned result);

    LWindow* m_pWindowName = nullptr;
    LWindow* m_pWinNameBack = nullptr;
    LWindow* m_pMiddle = nullptr;
    LWindow* m_pSeparate = nullptr;
    LButton* m_pBtnOK = nullptr;
    LButton* m_pBtnCancel = nullptr;
    LButton* m_pBtnClose = nullptr;
    LRichText* m_pMsg = nullptr;
    unsigned m_nModalResult = 0;
    LCallback<LControl*> m_callback;
    int m_nShowTime = 0;
    int m_nAutoClose = 0;
    LLabelBMFont* m_pNum = nullptr;
    LWindow* m_pBalloon[2] = {nullptr, nullptr};
    LLabelTTF* m_pLbMsg = nullptr;
    std::string m_sGiftPath;
    std::string m_sTitlePath;
    std::vector<int> m_vGiftPoints;
    LWindow* m_pBack = nullptr;
};
