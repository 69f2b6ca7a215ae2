#pragma once
// The login window. Stand-in until the login feature is built: the fields the host natives
// fill and the operations start-up and the natives call; the operations do nothing yet.
#include <string>

#include "LWindow.h"
#include "engine/Types.h"

class LButton;
class WRegister;

class WLogin : public LWindow {
public:
    static WLogin* create();
    ~WLogin() override;
    bool init() override;

    // Sets the connected flag (and restarts the login time-out clock).
    void setConnected(bool connected);
    bool isConnected() const { return m_bConnected; }
    // The start button: own login or a channel's login kit.
    void onBtnStartClicked(LControl* sender, const engine::Vec2& point);
    void onOwnLogin();
    void on360Login(LControl* sender);
    void onBaiduLogin(LControl* sender);
    void onQifanLogin(LControl* sender);
    void onAndGameLogin(LControl* sender);
    void onSmsPayEnd(LControl* sender);
    void onGetShareAward(LControl* sender);
    void sendPushBind();

    LButton* getStartButton() const { return m_pBtnStart; }
    WRegister* getRegister() const { return m_pRegister; }
    // The "login" panel (account and password), root of the login panel's hints; made on first use.
    LWindow* getLoginPanel();

    // Filled by the host natives: channel login credential and application value, the 360
    // login's user id and access token, push ids, the SMS payment message.
    std::string m_sChannelToken;
    std::string m_sChannelApp;
    std::string m_s360UserId;
    std::string m_s360AccessToken;
    std::string m_sPushUserId;
    std::string m_sPushChannelId;
    std::string m_sSmsPayMessage;

private:
    LButton* m_pBtnStart = nullptr;
    WRegister* m_pRegister = nullptr;
    bool m_bConnected = false;
    LWindow* m_pLoginPanel = nullptr;
};
