#pragma once
// The notice board: a notice tab with the login notices and a button for the latest notice's
// operation, and a gift tab with quick pay, the sign-in gift, quick start and the latest
// highlighted activity. It can open itself at announced times, and closing it in the hall
// offers the first charge once a day.
#include <ctime>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"

class LButton;
class LCheckBox;
class LLabelTTF;
class LRichText;

class WNotice : public LWindow {
public:
    static WNotice* create() { return createHeld<WNotice>(); }
    WNotice() = default;
    ~WNotice() override;
    bool init() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void visit() override { LWindow::visit(); }
    void setVisible(bool visible) override { LWindow::setVisible(visible); }

    void showNotice();
    void showFreeGift();
    // The sign-in row keeps its layout state.
    void refreshLoginGift() {}
    void refreshActivity();

    void onCbTabClick(LControl* sender, const engine::Vec2& point);
    void onBtnClicked(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);

    // "y.m.d.h.min" items joined by "-": one time opens the board around it, two times
    // between them.
    void setShowTime(const std::string& text);
    void updateTimer(float dt);
    bool isTimerScheduled() const;
    // Local date and time parts to seconds since the epoch; -1 when they do not convert.
    static long long localSeconds(int year, int month, int day, int hour, int minute);
    // The show times of a server text, items of fewer than five parts skipped; true when the
    // last item gave a time.
    static bool readShowTimes(const std::string& text, std::vector<long long>& times);

    LButton* getPickButton(int i) const { return i >= 0 && i < 3 ? m_pBtnPick[i] : nullptr; }
    LButton* getActivityButton() const { return m_pBtnActivity; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    LButton* getOpButton() const { return m_pBtnOpNotice; }
    LCheckBox* getGiftTab() const { return m_pCbGift; }
    LCheckBox* getNoticeTab() const { return m_pCbNotice; }
    LRichText* getNoticeText() const { return m_pRtNotice; }
    LWindow* getNoticeBack() const { return m_pNoticeBack; }
    LWindow* getGiftPanel() const { return m_pGiftPanel; }
    LLabelTTF* getActivityTitle() const { return m_pLbActName; }
    LRichText* getActivityDetail() const { return m_pLbActDetail; }
    LRichText* getLoginGiftText() const { return m_pLbLoginGift; }
    // The markup the notice tab shows.
    const std::string& noticeMarkup() const { return m_sNoticeMarkup; }

    // 0 none, 1 mall, 2 bag, 3 web address.
    int m_nOperate = 0;
    // The login scene writes each notice's type, the notice tab each notice's view; the hall's
    // back key opens the gift tab on 3.
    int m_nShowType = 0;
    std::string m_sUrl;
    // 0: the notice text is built again at the next notice tab.
    int m_nNoticeBuilt = 0;
    std::vector<long long> m_vShowTimes;
    int m_nShownByTimer = 0;

private:
    // The running scene is the login scene.
    static bool inLogin();
    void stopTimer();

    LButton* m_pBtnCancel = nullptr;
    LRichText* m_pMsg = nullptr;
    LWindow* m_pBack = nullptr;
    LWindow* m_pMsgBack = nullptr;
    LWindow* m_pNoticeBack = nullptr;
    LRichText* m_pRtNotice = nullptr;
    LButton* m_pBtnClose = nullptr;
    LButton* m_pBtnOpNotice = nullptr;
    LCheckBox* m_pCbNotice = nullptr;
    LCheckBox* m_pCbGift = nullptr;
    LWindow* m_pGiftPanel = nullptr;
    LButton* m_pBtnPick[3] = {};
    LWindow* m_pActivityRow = nullptr;
    LButton* m_pBtnActivity = nullptr;
    LWindow* m_pActTitle = nullptr;
    LLabelTTF* m_pLbActName = nullptr;
    LRichText* m_pLbActDetail = nullptr;
    LRichText* m_pLbLoginGift = nullptr;
    std::string m_sNoticeMarkup;
    bool m_bLaidOut = false;
    bool m_bTimer = false;
};
