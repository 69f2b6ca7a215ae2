#pragma once
// The server-scripted dialog with a non-player character: a name and a rich text whose
// clickable runs are the user's choices (answered by the holder's rich-text action). It is
// not modal; it stays open until the server closes or replaces it, or the user closes it.
#include <string>

#include "LWindow.h"

class LButton;
class LLabelTTF;
class LRichText;

class WMerchantDlg : public LWindow {
public:
    static WMerchantDlg* create();
    ~WMerchantDlg() override;
    // Base initialisation, then the layout of section "wMerchantDlg".
    bool init() override;
    // A change of visibility restarts the show time.
    void setVisible(bool visible) override;
    // Veil, pop-in of the panel, then the window.
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Sets the name and the text and shows the dialog (a dialog already open keeps its pop-in).
    void merchantSay(const std::string& name, const std::string& text);
    // Closes the dialog; no message is sent.
    void hide();
    void onBtnCancel(LControl* sender, const engine::Vec2& point);
    void onWindowTap(LControl* sender, const engine::Vec2& point);

    LLabelTTF* getName() const { return m_pLbNpcName; }
    LRichText* getMsg() const { return m_pMsg; }
    LButton* getCancelButton() const { return m_pBtnCancel; }
    LWindow* getPanel() const { return m_pBack; }
    int getShowTime() const { return m_nShowTime; }

private:
    LWindow* m_pBack = nullptr;
    LWindow* m_pWinNameBack = nullptr;
    LWindow* m_pMiddle = nullptr;
    LLabelTTF* m_pLbNpcName = nullptr;
    LButton* m_pBtnCancel = nullptr;
    LRichText* m_pMsg = nullptr;
    int m_nShowTime = 0;
    LWindow* m_pSeparate = nullptr;
};
