#pragma once
// The login window: the login scene's home screen (start button, account and password boxes,
// register and notice buttons, version label, decorations), the unattached login panel, and the
// network half of the login: connect, the server's greeting and moves, the login message, the
// result, redirects, and the connection callbacks of the whole run.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LWindow.h"
#include "LayoutReads.h"
#include "NetManager.h"
#include "engine/Types.h"

namespace Packets {
struct CLIENTUSER;
}
namespace engine {
class HttpClient;
class HttpResponse;
}
class Firefly;
class LAnimation;
class LBaseSprite;
class LButton;
class LCheckBox;
class LComboBox;
class LEditBox;
class LImage;
class LLabelTTF;
class QVTextFieldTTF;
class WRegister;

class WLogin : public LWindow {
public:
    static WLogin* create();
    ~WLogin() override;
    bool init() override;
    // The window, then the login time-out, then the light sweep.
    void visit() override;
    // Reads the section "Login" of the layout again into the controls made so far whose entry
    // changed: changed(section, key) is asked for each read (section null: "Login"/key; else
    // "Login"/section/key, section "Home", "login" or "wExtMan"). Nothing is made or dropped.
    void rereadLayout(const LayoutReads::Changed& changed);
    // The reads rereadLayout asks about, in its order.
    const LayoutReads& layoutReads() const { return m_vLayoutReads; }

    // ---- home screen ---------------------------------------------------------------------------
    // The account box text (UTF-8) and the password box text.
    std::string getUserID() const;
    std::string getPassword() const;
    // The digest (or channel token) of the last login message.
    const std::string& getPasswordDigest() const { return m_sPasswordDigest; }

    // The start button: the channel's login kit, else the own login.
    void onBtnStartClicked(LControl* sender, const engine::Vec2& point);
    // Both boxes filled: log in; else the registration window with a generated account.
    void onOwnLogin();
    void onBtnMyAccountClicked(LControl* sender, const engine::Vec2& point);
    void onMyAccountBtnReturnClicked(LControl* sender, const engine::Vec2& point);
    void onRegisterClick(LControl* sender, const engine::Vec2& point);
    void onWRegisterVisible(LControl* sender, bool visible);
    void onChkAutoLoginClicked(LControl* sender, const engine::Vec2& point);
    void onChkOpenPanel(LControl* sender, const engine::Vec2& point);
    void onCmBoxClick(LControl* sender);
    void onAccountChanged(QVTextFieldTTF* sender);
    void onPasswordChanged(QVTextFieldTTF* sender);
    void onImeShow(QVTextFieldTTF* sender);
    void onImeHide(QVTextFieldTTF* sender);
    void onPassWordIME(LBaseSprite* sender);
    void onVersionClick(LControl* sender, const engine::Vec2& point);
    void onBtnExtmanClick(LControl* sender, const engine::Vec2& point);
    void onTouchEnded(LControl* sender, const engine::Vec2& point);
    // Counts a touch only in the top 15 % of the node, strictly inside.
    void checkUsefulRange(LControl* node, const engine::Vec2& point, bool* inside);
    // ---- password recovery ------------------------------------------------------------------
    // Both find-password buttons: the recovery panel (built on the first press).
    void onBtnGetpswdClick(LControl* sender, const engine::Vec2& point);
    // By device, by phone, and the phone step's OK.
    void onBtnFindPwdClick(LControl* sender, const engine::Vec2& point);
    // Way 0 the device request, 1 the phone request.
    void HttpRequest(int way);
    void httpResponse(engine::HttpClient* client, engine::HttpResponse* response);
    // which 0 the recovery hint, else the phone hint; centred in its back window.
    void showOpHint(const std::string& text, int which);
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    void onWinEdVisible(LControl* sender, bool visible);
    // Null until the first press of a find-password button.
    LWindow* getFindPwdPanel() const { return m_pWFindPwd; }
    LWindow* getInputPhoneWindow() const { return m_pWInputPhone; }
    LEditBox* getFindAccountBox() const { return m_pEdFindAccount; }
    LEditBox* getFindPhoneBox() const { return m_pEdFindPhone; }
    LLabelTTF* getOpHint(int which) const { return which == 0 ? m_pLbOpHint : m_pLbPhoneHint; }
    LButton* getByDeviceButton() const { return m_pBtnByDevice; }
    LButton* getByPhoneButton() const { return m_pBtnByPhone; }
    LButton* getInputOkButton() const { return m_pBtnInputOk; }
    LButton* getFindCloseButton() const { return m_pBtnFindClose; }
    LButton* getInputCloseButton() const { return m_pBtnInputClose; }
    LButton* getPanelFindPwdButton() const { return m_pBtnGetPswd; }

    // Decorations.
    void btnAccAction(engine::Node* node);
    void toHigherVist();
    void setNewLeaf(engine::Node* leaf);

    // ---- login protocol --------------------------------------------------------------------------
    void onLoginClick(LControl* sender, const engine::Vec2& point);
    void sendLogin();
    void SCConnect(const char* host, uint16_t port, uint32_t value);
    void redirect(const char* host, uint16_t port, uint16_t a, int16_t b, uint8_t c);
    void sendMobileData();
    void onConnect(engine::Ref* sender);
    void onDisconnect(engine::Ref* sender);
    void onSocketError(engine::Ref* sender, SOCKETEVENT code);
    void onMsgBoxNetDisconnect(LControl* sender);
    void onMsgboxInputError(LControl* sender);
    // False when it has just timed the login out.
    bool testConnectState();
    void setConnected(bool connected);
    bool isConnected() const { return m_bConnected; }
    void setReconnecting(bool reconnecting) { m_bReconnecting = reconnecting; }
    bool isReconnecting() const { return m_bReconnecting; }
    void setRedirect(int16_t pending) { m_nRedirect = pending; }
    int16_t getRedirect() const { return m_nRedirect; }
    bool isLogined() const { return m_bLogined; }
    void processLoginResult(int code, Packets::CLIENTUSER* user);
    // The text a failed login result shows (code 4's too).
    static std::string loginResultText(int code, const char* reason);
    void onSmsPayEnd(LControl* sender);

    // ---- channel logins, push binding, share award, remembered account ---------------------
    void on360Login(LControl* sender);
    void onBaiduLogin(LControl* sender);
    void onQifanLogin(LControl* sender);
    void onAndGameLogin(LControl* sender);
    // The channel exchange's reply (status 200) and any failed exchange.
    void onChannelExchangeReply(const std::string& tag, const std::string& body);
    void onChannelExchangeFailed();
    void onGetShareAward(LControl* sender);
    void onHttpGetShareAwardCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void sendPushBind();
    void readAccRecord();
    void saveAccRecord(const std::string& account, const std::string& password, int idType);

    // ---- controls ---------------------------------------------------------------------------------
    LButton* getStartButton() const { return m_pBtnStart; }
    LButton* getLoginButton() const { return m_pBtnLogin; }
    LButton* getMyAccountButton() const { return m_pBtnMyAccount; }
    LButton* getNoticeButton() const { return m_pBtnNotice; }
    LButton* getRegisterButton() const { return m_pBtnRegister; }
    // Null until the registration window is first made.
    WRegister* getRegister() const { return m_pRegister; }
    // The login panel (never attached: only its visibility flag changes).
    LWindow* getLoginPanel() const { return m_pLoginPanel; }
    LWindow* getInfoPanel() const { return m_pInfoPanel; }
    LEditBox* getAccountBox() const { return m_pEditAccount; }
    LEditBox* getPasswordBox() const { return m_pEditPassword; }
    LComboBox* getIdTypes() const { return m_pCmbIdTypes; }
    LCheckBox* getAutoLoginBox() const { return m_pChkAutoLogin; }
    LCheckBox* getOpenPanelBox() const { return m_pChkOpenPanel; }
    LWindow* getDropPanel() const { return m_pDropPanel; }
    LLabelTTF* getHintLabel() const { return m_pLbHint; }
    LLabelTTF* getVersionLabel() const { return m_pLbVersion; }
    LWindow* getPromoterPanel() const { return m_pExtManPanel; }
    LEditBox* getPromoterBox() const { return m_pEditExtMan; }
    LImage* getMoveLight() const { return m_pImgMoveLight; }
    LImage* getBackLight() const { return m_pImgBackLight; }
    LImage* getLeaf(int i) const { return i >= 0 && i < 3 ? m_pLeaves[i] : nullptr; }
    LWindow* getPanelBack() const { return m_pPanelBack; }
    const engine::Vec2& getPanelBackPos() const { return m_panelBackPos; }
    unsigned getLightClock() const { return m_nLightClock; }
    void setLightClock(unsigned tick) { m_nLightClock = tick; }
    unsigned getLoginClock() const { return m_nLoginClock; }

    // Filled by the host natives: the channel's two values, the 360 login's user id and access
    // token, push ids, the SMS payment message and start tick.
    std::string m_sChannelToken;
    std::string m_sChannelApp;
    std::string m_s360UserId;
    std::string m_s360AccessToken;
    std::string m_sPushUserId;
    std::string m_sPushChannelId;
    std::string m_sSmsPayMessage;
    unsigned m_nSmsPayStart = 0;
    // The token of a channel login (the channel's web-login reply), sent in place of the digest.
    std::string m_sLoginToken;

    // The configured game server (config.plist "Server").
    std::string m_sServerAddr;
    uint16_t m_nServerPort = 0;
    // Addresses read from the layout: push bind, share award, password recovery.
    std::string m_sPushBindUrl;
    std::string m_sShareAwardUrl;
    std::string m_sGetPswdUrl;

    // Milliseconds a login may wait for its result after connecting.
    static constexpr unsigned kLoginTimeout = 20000;
    // Longest channel token the login fields hold.
    static constexpr size_t kMaxToken = 32;

private:
    template <class T>
    friend T* createHeld();
    WLogin() = default;

    // control->readFromPlist(dict, key), dict being "Login"/section, kept in m_vLayoutReads.
    template <class C>
    void read(C* control, engine::ValueMap* dict, const char* section, const char* key);
    LayoutReads m_vLayoutReads;

    bool isChannelLogin() const;
    void sendChannelExchange(const char* tag, const std::string& pathAndQuery);
    // The encoded device id, then the build number's key and value.
    std::string channelDevice() const;
    // ConnectToServer, remembering the host text asked for.
    void connectTo(const std::string& host, uint16_t port);
    // The greeting names the server this connection went to.
    bool greetingMatches(const char* host, uint16_t port) const;
    // Fills the five login fields from the boxes; false (box shown) for an unusable token.
    template <class Fields>
    bool fillLoginFields(Fields& fields);
    // Shows the text in the message box with OK only and the input-error answer.
    void showInputError(const std::string& text);
    // Back to the login scene after a loss; relogin also starts a new login.
    void backToLogin(bool relogin);
    void makeRegister();
    void buildFindPwd();
    void makeLeaves(const std::string& format);
    void layoutArmatures(engine::ValueMap* home);

    // Home screen.
    LImage* m_pImgAutoLogin = nullptr;
    LLabelTTF* m_pLbAutoLogin = nullptr;
    LLabelTTF* m_pLbVersion = nullptr;
    LWindow* m_pVersionBack = nullptr;
    LButton* m_pBtnNotice = nullptr;
    LImage* m_pImgGirl = nullptr;
    LWindow* m_pInfoPanel = nullptr;
    LButton* m_pBtnMyAccount = nullptr;
    LButton* m_pBtnStart = nullptr;
    LWindow* m_pLogoWindow = nullptr;
    LAnimation* m_pLogoAnimation = nullptr;
    LImage* m_pImgLogo = nullptr;
    // Login panel.
    LWindow* m_pLoginPanel = nullptr;
    LComboBox* m_pCmbIdTypes = nullptr;
    LEditBox* m_pEditAccount = nullptr;
    LEditBox* m_pEditPassword = nullptr;
    LButton* m_pBtnLogin = nullptr;
    LLabelTTF* m_pLbHint = nullptr;
    LCheckBox* m_pChkAutoLogin = nullptr;
    LButton* m_pBtnGetPswd = nullptr;
    WRegister* m_pRegister = nullptr;
    LWindow* m_pPanelBack = nullptr;
    LWindow* m_pPanelTop = nullptr;
    LWindow* m_pPanelMiddle = nullptr;
    LWindow* m_pPanelBottom = nullptr;
    engine::Vec2 m_panelBackPos;
    // Promoter entry.
    LWindow* m_pExtManPanel = nullptr;
    LEditBox* m_pEditExtMan = nullptr;
    LButton* m_pBtnExtManOk = nullptr;
    int m_nVersionTaps = 0;
    // Drop panel and the register / find-password buttons.
    LCheckBox* m_pChkOpenPanel = nullptr;
    LWindow* m_pDropPanel = nullptr;
    LButton* m_pBtnRegister = nullptr;
    LButton* m_pBtnFindPwd = nullptr;
    // Decorations.
    LImage* m_pImgMoveLight = nullptr;
    LImage* m_pImgBackLight = nullptr;
    unsigned m_nLightClock = 0;
    LImage* m_pImgSunlight = nullptr;
    Firefly* m_pFirefly = nullptr;
    LImage* m_pLeaves[3] = {};
    float m_fLeafDelay = 0;
    uint8_t m_nIdTypeCount = 0;

    // Password recovery.
    bool m_bFindPwdBuilt = false;
    LWindow* m_pWFindPwd = nullptr;
    LWindow* m_pFindBack = nullptr;
    LEditBox* m_pEdFindAccount = nullptr;
    LLabelTTF* m_pLbOpHint = nullptr;
    LButton* m_pBtnByDevice = nullptr;
    LButton* m_pBtnByPhone = nullptr;
    LButton* m_pBtnFindClose = nullptr;
    LWindow* m_pWInputPhone = nullptr;
    LWindow* m_pPhoneBack = nullptr;
    LEditBox* m_pEdFindPhone = nullptr;
    LLabelTTF* m_pLbPhoneHint = nullptr;
    LButton* m_pBtnInputOk = nullptr;
    LButton* m_pBtnInputClose = nullptr;
    std::string m_sUrlDevice;
    std::string m_sUrlPhone;

    // Login state.
    unsigned m_nLoginClock = 0;
    bool m_bConnected = false;
    bool m_bLogined = false;
    bool m_bReconnecting = false;
    int16_t m_nRedirect = 0;
    uint16_t m_nRedirectWord = 0;
    int16_t m_nRedirectSmallInt = 0;
    uint8_t m_nRedirectByte = 0;
    int m_nAccountType = 0;
    std::string m_sPasswordDigest;
    // The host text of the last ConnectToServer (before any resolving).
    std::string m_sConnectHost;
};
