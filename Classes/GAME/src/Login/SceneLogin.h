#pragma once
// The login scene. It holds the login window in its window manager with the shared merchant
// dialog, message box and feature hint, keeps the login in progress for the login protocol, runs
// the sprite timers, and receives the version reply that the splash scene requests.
#include <string>

#include "GameScene.h"

namespace engine {
class HttpClient;
class HttpResponse;
}
class LControl;
class LUIManager;
class WLogin;

class SceneLogin : public GameScene {
public:
    static SceneLogin* create();
    // The login scene, made on first use; initialize() runs whenever it is not initialised.
    static SceneLogin* singleton();
    // The login scene if it has been made, else null (makes nothing).
    static SceneLogin* existing();
    ~SceneLogin() override;

    void initialize() override;
    void visit() override;
    // Base, then background music and effects paused.
    void pauseSound() override;
    // Nothing at all.
    void resumeSound() override;

    // Replies of the login scene's web requests, told apart by tag.
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    WLogin* getLogin() const { return m_pLogin; }
    // The update offer's answer: on OK the pending download starts.
    void onUpdateMsgbox(LControl* sender);

    // The back key of the login screen.
    void onKeypadBackClicked(LUIManager* manager);

    // The address the update offer downloads.
    std::string m_sDownloadUrl;

    // The login in progress, as typed: written by the login message, read by its result.
    std::string pendingAccount;
    std::string pendingPassword;
    // The first four characters of the login's device code.
    std::string machineCodePrefix = "0000";
    // "curcode" of the version answer; 0 until an answer arrived.
    int currentBuild = 0;

private:
    template <class T>
    friend T* createHeld();
    SceneLogin();
    WLogin* m_pLogin = nullptr;
};
