#pragma once
// What the host calls into the core (the native methods of its GameTool, push-receiver and
// share classes), independent of JNI. A host thread touches nothing of the client: each call
// queues its arguments and its work under a mutex; the main thread takes the queue over at the
// start of its next frame (drain, run by the base scene's visit), makes the stores, runs the
// immediate effect and, where the call has a delay, starts a one-shot sprite timer whose end
// runs the follow-up operation. The timers age only in scenes that run the sprite engine.
//
// The query calls answer at once from values the main thread publishes under the same mutex.
// Texts are UTF-8; null counts as empty.
#include <cstddef>
#include <string>

class LBaseSprite;

class HostNatives {
public:
    // ---- calls from the host (any thread) --------------------------------------------------
    // GameTool.nativeLogin: the launch arguments.
    static void nativeLogin(const char* gameInfo);
    static void loginRequest360(const char* code, const char* appKey);
    static void loginRequestBaidu(const char* appId, const char* code);
    static void loginRequestQifan(const char* userId, const char* appId);
    static void loginRequestAndGame(const char* first, const char* second);
    static void smsPayStart();
    static void smsPayEnd(const char* result);
    // MyPushMessageReceiver.setPushUserId.
    static void setPushUserId(const char* userId, const char* channelId);
    // TencentActivity.onShareToQQComplete.
    static void onShareToQQComplete(const char* result);
    static void smsCMCCAuthCode(const char* code);
    static void smsRegistAuthCode(const char* code);
    static void smsBindAuthCode(const char* code);
    static void payResponse(const char* result);
    static void onGameResume();
    static void getSharkingNum(const char* text);
    static void setGameVolume(int volume);
    static void onOwnLogin();

    // ---- queries (any thread, answered at once) ----------------------------------------------
    static std::string getAccessToken360();
    static std::string getQihooUserId();
    static int gameID();
    // The local player's account, "" when nobody is signed in.
    static std::string gameAccount();
    // The local player's character id, 0 when nobody is signed in.
    static int gameChrId();

    // ---- main thread -------------------------------------------------------------------------
    // Takes the queued calls over (in order) and refreshes the published values: the local
    // player's account and character id, the login window's 360 user id and access token.
    static void drain();
    // Calls waiting for the main thread, and follow-ups waiting for their timers.
    static size_t queuedCount();
    static size_t timerCount();

    // A payment result text as a decimal int: digits after an optional sign, 0 when none
    // (clamped to the int range).
    static int parsePayResult(const char* text);
};
