#pragma once
// The registration window of the login scene: a choice page, the normal panel (account,
// password, confirmation, with a generated account the player may keep), the mobile panel
// (phone number, password and an SMS code with its 180 s countdown), and the head and sex
// chooser. Both ways go to the account web service as signed GETs; on success the login window
// gets the new account and logs in with it at once.
#include <cstdint>
#include <string>

#include "LWindow.h"
#include "LayoutReads.h"
#include "engine/Types.h"

namespace engine {
class HttpClient;
class HttpResponse;
}
class LButton;
class LCheckBox;
class LEditBox;
class LImage;
class LLabelTTF;
class LListView;
class LRichText;
class QVTextFieldTTF;

class WRegister : public LWindow {
public:
    // Retained for the run (the login window keeps it), never autoreleased.
    static WRegister* create();
    ~WRegister() override;
    bool init() override;
    void setVisible(bool visible) override;
    // The window, then the get-code countdown.
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads again, from dict's section key, only the controls and values whose entries changed
    // names (section: the panel under the window's section, null for the window's own entries),
    // and the window's own entries unless own is false.
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed, bool own = true);
    // The controls' reads rereadLayout asks about first, in its order (its values come after).
    const LayoutReads& layoutReads() const { return m_vLayoutReads; }

    // Fills the normal panel with a generated account and password, a random head and sex.
    void autoRegister();
    // The generated account for a clock in seconds ("L" and its last seven digits) and the
    // generated password for a random value (three letters, four digits).
    static std::string autoAccount(long seconds);
    static std::string autoPassword(long random);
    // A filled address format that starts with "/" is a path on the configured web address
    // (the channel's "homepage" of config.plist); any other is used as it is.
    static std::string onWebAddress(const std::string& url);

    void onBtnCloseClicked(LControl* sender, const engine::Vec2& point);
    void onNormalRegister(LControl* sender, const engine::Vec2& point);
    void onMobileRegister(LControl* sender, const engine::Vec2& point);
    void onBtnNormalOK(LControl* sender, const engine::Vec2& point);
    void onBtnNormalReturn(LControl* sender, const engine::Vec2& point);
    void onBtnChooseAvatar(LControl* sender, const engine::Vec2& point);
    void onBtnCloseChooseAvatar(LControl* sender, const engine::Vec2& point);
    void onChkSexClicked(LControl* sender, const engine::Vec2& point);
    void onSelHeadItemClicked(LControl* sender, const engine::Vec2& point);
    void showChooseAvatar() {}
    void onImeShow(QVTextFieldTTF* sender);
    void onImeHide(QVTextFieldTTF* sender);
    void onAccountChanged(QVTextFieldTTF*) {}
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onRegOk(engine::Node* node);
    void onBtnReturnClicked(LControl* sender, const engine::Vec2& point);

    // The mobile panel.
    void onGetAuthCode(LControl* sender, const engine::Vec2& point);
    void onHttpRequestGetAuthCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onBtnMobileOK(LControl* sender, const engine::Vec2& point);
    void onBtnMobileReturn(LControl* sender, const engine::Vec2& point);
    void showAuthCodeHint(const std::string& text);
    // Puts the stored SMS code into the code box.
    void setRegAuthCode(LControl* sender);

    // ---- controls and state for the login window and the tests ---------------------------
    LWindow* getChoicePage() const { return m_pWBack; }
    LWindow* getNormalPanel() const { return m_pWNormal; }
    LWindow* getMobilePanel() const { return m_pWMobile; }
    LWindow* getChooser() const { return m_pWChooseAvatar; }
    LEditBox* getNormalAccountBox() const { return m_pEdNormalAccount; }
    LEditBox* getNormalPasswordBox() const { return m_pEdNormalPwd; }
    LEditBox* getNormalConfirmBox() const { return m_pEdNormalConfirm; }
    LEditBox* getMobileAccountBox() const { return m_pEdMobileAccount; }
    LEditBox* getMobilePasswordBox() const { return m_pEdMobilePwd; }
    LEditBox* getMobileAuthBox() const { return m_pEdMobileAuth; }
    LButton* getGetAuthButton() const { return m_pBtnMobileGetAuth; }
    LLabelTTF* getGetAuthCaption() const { return m_pLbMobileGetAuth; }
    LCheckBox* getBoyBox() const { return m_pChkBoy; }
    LCheckBox* getGirlBox() const { return m_pChkGirl; }
    LListView* getHeadList() const { return m_pLvHeadList; }
    LRichText* getHint() const { return m_pRtHint; }
    LImage* getNormalHead() const { return m_pImgNormalAvatar; }
    int getHeadCount() const { return m_nHeadCount; }
    int getHeadIndex() const { return m_nHeadIndex; }
    bool isGirl() const { return m_bGirl; }
    bool isCountingDown() const { return m_bCountdown; }
    // The chosen head's picture: the face path, "boy%d.png" or "girl%d.png", VIP count + index.
    std::string headFile() const;

    // SMS registration code, filled by the host natives.
    std::string m_sRegAuthCode;
    // Set by a successful registration: the hall's one automatic quick game, the tutorial check.
    static bool s_bAutoQuickStart;

private:
    // The controls' layout reads, made in init: readFromPlist and rereadLayout go through them.
    void keepLayoutReads();
    // The texts and the head list of the section (all of them without changed).
    void readValues(engine::ValueMap* reg, const LayoutReads::Changed* changed);
    LayoutReads m_vLayoutReads;
    template <class T>
    friend T* createHeld();
    WRegister() = default;

    // The controls both register panels make alike, under a new hidden panel; false without it.
    bool makePanel(LWindow*& panel, LWindow*& title, LImage*& titleImage, LWindow*& middle, LWindow*& avatarBack,
                   LImage*& avatar, LButton*& choose, LImage*& editBack);
    // A panel's three boxes told of typing (the account) and of the keyboard (the other two).
    bool hookBoxes(LEditBox* account, LEditBox* second, LEditBox* third);
    void sendUsageRecord();
    void showBoxes(int panel, bool visible);
    void buildHeadList(bool boy);
    // Sends the GET; false when the HTTP client refused it.
    bool sendGet(const std::string& url, const char* tag, bool authCode);
    void showRefused();
    std::string promoterText() const;

    unsigned m_nShownTick = 0;
    bool m_bShown = false;
    int m_nHeadCount = 0;
    int m_nHeadIndex = 0;
    bool m_bGirl = false;
    std::string m_sPromoter;
    // Choice page.
    LWindow* m_pWBack = nullptr;
    LButton* m_pBtnClose = nullptr;
    LImage* m_pImgTitle = nullptr;
    LButton* m_pBtnNormal = nullptr;
    LButton* m_pBtnMobile = nullptr;
    // Normal panel.
    LWindow* m_pWNormal = nullptr;
    LWindow* m_pNormalTitle = nullptr;
    LImage* m_pImgNormalTitle = nullptr;
    LWindow* m_pNormalMiddle = nullptr;
    LWindow* m_pNormalAvatarBack = nullptr;
    LImage* m_pImgNormalAvatar = nullptr;
    LButton* m_pBtnNormalChoose = nullptr;
    LImage* m_pImgNormalEditBack = nullptr;
    LEditBox* m_pEdNormalAccount = nullptr;
    LEditBox* m_pEdNormalPwd = nullptr;
    LEditBox* m_pEdNormalConfirm = nullptr;
    LButton* m_pBtnNormalOK = nullptr;
    LButton* m_pBtnNormalReturn = nullptr;
    std::string m_sNormalRegUrl;
    std::string m_sNormalRegKey;
    // Mobile panel.
    LWindow* m_pWMobile = nullptr;
    LWindow* m_pMobileTitle = nullptr;
    LImage* m_pImgMobileTitle = nullptr;
    LWindow* m_pMobileMiddle = nullptr;
    LWindow* m_pMobileAvatarBack = nullptr;
    LImage* m_pImgMobileAvatar = nullptr;
    LButton* m_pBtnMobileChoose = nullptr;
    LImage* m_pImgMobileEditBack = nullptr;
    LEditBox* m_pEdMobileAccount = nullptr;
    LEditBox* m_pEdMobilePwd = nullptr;
    LEditBox* m_pEdMobileAuth = nullptr;
    LButton* m_pBtnMobileGetAuth = nullptr;
    LLabelTTF* m_pLbMobileGetAuth = nullptr;
    LButton* m_pBtnMobileOK = nullptr;
    LButton* m_pBtnMobileReturn = nullptr;
    std::string m_sMobileRegUrl;
    std::string m_sMobileGetAuthUrl;
    std::string m_sCodePhone;
    bool m_bCountdown = false;
    unsigned m_nCodeTick = 0;
    // Chooser.
    LWindow* m_pWChooseAvatar = nullptr;
    LWindow* m_pWChooseAvatarBack = nullptr;
    LButton* m_pBtnChooserClose = nullptr;
    LCheckBox* m_pChkBoy = nullptr;
    LCheckBox* m_pChkGirl = nullptr;
    LListView* m_pLvHeadList = nullptr;
    engine::ValueMap* m_pChooserSection = nullptr;
    LRichText* m_pRtHint = nullptr;
};
