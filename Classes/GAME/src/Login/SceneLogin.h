#pragma once
// The login scene. Placeholder until the login feature is built: it holds the login window,
// runs the sprite timers, and receives the version reply that the splash scene requests.
#include <string>

#include "GameScene.h"

namespace engine {
class HttpClient;
class HttpResponse;
}
class LControl;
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

    // The address the update offer downloads.
    std::string m_sDownloadUrl;

private:
    template <class T>
    friend T* createHeld();
    SceneLogin();
    WLogin* m_pLogin = nullptr;
};
