#pragma once
// The relief dialog: the message box with its own buttons (buy, take, cancel, and for a broke
// player rally and give up) and two decorations (a picture back and a bowl). It also keeps the
// day's relief figures from the last state answer, which the gift centre's badge reads.
// Buttons answer through the target's callback with the box as sender (getResult: 1 buy or
// rally, 2 take, 0 cancel or give up).
#include <string>

#include "LCallback.h"
#include "WMsgBox.h"

class LButton;

class WReliefMsgBox : public WMsgBox {
public:
    static WReliefMsgBox* create();
    // The message box's own layout, the relief pieces in its panel, then "CommonBox"/"wReliefMsgBox".
    bool init() override;
    // Lays out the relief buttons and decorations from the section named key; false when missing.
    bool readFromPlistNew(engine::ValueMap* dict, const char* key);

    // Shows the text with the chosen buttons; the rally and bowl flags are used up here.
    // quickPay: buy pays the goods the quick payment chose instead of opening the mall.
    template <class T>
    void showMsg(const std::string& text, bool buy, bool take, bool cancel, T* target,
                 void (LNoDeduce<T>::type::*callback)(LControl*), int autoCloseMs, bool quickPay) {
        LCallback<LControl*> cb;
        cb.set(target, callback);
        showRelief(text, buy, take, cancel, cb, autoCloseMs, quickPay);
    }

    // Any of the box's buttons.
    void onReliefBtnClicked(LControl* sender, const engine::Vec2& point);
    // The answer the relief handler and the gift centre hand to showMsg.
    void onReliefMsgClick(LControl* sender);
    // Takes the relief (CSRelief 1).
    void pickRelief();
    // Asks for the relief state (CSRelief 0).
    static void askReliefState();

    int getResult() const { return m_nResult; }
    void setCancelFlag(int flag) { m_btCancelFlag = static_cast<uint8_t>(flag); }
    int getCancelFlag() const { return m_btCancelFlag; }
    // 0 none, 1 a take was sent, 2 the state was asked for the gift centre or the hall.
    void setPickedFlag(int flag) { m_btPicked = static_cast<uint8_t>(flag); }
    int getPickedFlag() const { return m_btPicked; }
    void setRallyMode(bool on) { m_bRally = on; }
    void setBowlFlag(bool on) { m_bBowl = on; }
    bool getQuickPayFlag() const { return m_bQuickPay; }

    LButton* getBuyButton() const { return m_pBtnBuy; }
    LButton* getPickButton() const { return m_pBtnPick; }
    LButton* getNewCancelButton() const { return m_pBtnNewCancel; }
    LButton* getRallyButton() const { return m_pBtnRally; }
    LButton* getGiveUpButton() const { return m_pBtnGiveUp; }
    LWindow* getPicBack() const { return m_pPicBack; }
    LWindow* getBowl() const { return m_pBowl; }

    // The last state answer: gold below which relief is given, gold per relief, uses per day,
    // uses left today.
    int m_nThreshold = 0;
    int m_nReliefGold = 0;
    uint8_t m_btDailyCount = 0;
    uint8_t m_btLeftToday = 0;

private:
    void showRelief(const std::string& text, bool buy, bool take, bool cancel, const LCallback<LControl*>& callback,
                    int autoCloseMs, bool quickPay);

    LButton* m_pBtnBuy = nullptr;
    LButton* m_pBtnPick = nullptr;
    LButton* m_pBtnNewCancel = nullptr;
    int m_nResult = 0;
    LWindow* m_pPicBack = nullptr;
    LButton* m_pBtnRally = nullptr;
    LButton* m_pBtnGiveUp = nullptr;
    LWindow* m_pBowl = nullptr;
    LCallback<LControl*> m_reliefCallback;
    uint8_t m_btCancelFlag = 0;
    uint8_t m_btPicked = 0;
    bool m_bRally = false;
    bool m_bBowl = false;
    bool m_bQuickPay = false;
};
