#pragma once
// The login scene. It holds the login window in its window manager with the shared merchant
// dialog, message box and feature hint, keeps the login in progress for the login protocol, runs
// the sprite timers, and receives the version reply that the splash scene requests.
#include <map>
#include <string>

#include "GameScene.h"
#include "LoginReplies.h"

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
    void openScene() override;
    void closeScene() override;
    void visit() override;
    // Base, then background music and effects paused.
    void pauseSound() override;
    // Nothing at all.
    void resumeSound() override;

    // Replies of the login scene's web requests, told apart by tag.
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // The notice list's reply.
    void onHttpGetNoticeCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // Writes a document holding only the XML declaration; true when saved.
    static bool CreateXmlFile(const std::string& path);
    // Presses the start button on the first opening after the splash when "AutoLogin" is on
    // and the boxes are filled (or the channel logs in by itself); 1 when it pressed.
    int doAutoLogin();
    // The first-run marker's name in the writable directory.
    static std::string markerFile();
    // Writes the marker and sends the first-run record unless the marker loads; true when sent.
    static bool checkFirstRun();

    WLogin* getLogin() const { return m_pLogin; }
    // Refreshes the scene's info after a registration: the scene shows nothing of its own yet.
    void showInfo() {}
    // The update offer's answer: on OK the pending download starts.
    void onUpdateMsgbox(LControl* sender);

    // The back key of the login screen.
    void onKeypadBackClicked(LUIManager* manager);

    // The version answer as applied (the last one received).
    int lowestBuild = -1;
    int itemDescVersion = 2;
    std::string newVersionName;
    std::string newVersionUrl;
    std::string newVersionNotes;
    std::string newVersionSize;
    // Something was announced; the hall clears it when it opens.
    bool noticesPending = false;
    bool noticeRequested = false;
    bool autoStartPending = false;
    bool firstOpenAfterSplash = false;
    // Notices by id, filled once per run.
    std::map<int, NOTICEITEM> notices;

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
    void sendNoticeRequest();
    void applyVersionAnswer(const VersionAnswer& answer);
    void onItemDescReply(engine::HttpResponse* response);
    void applyLaunchArguments();
    WLogin* m_pLogin = nullptr;
};
