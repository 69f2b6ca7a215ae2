// The library's JNI side: JNI_OnLoad and the native methods of the host's classes, bound by
// RegisterNatives (the classes' package is the host's business: the tool class path comes from
// the JNI bridge, the other classes sit beside it unless "Host" in config.plist names them).
// Each method is bound on its own, so a host class that lacks some natives still gets the rest.
#include <jni.h>

#include <string>

#include "HostNatives.h"
#include "JniHost.h"
#include "NativeEntry.h"
#include "UIConfig.h"
#include "engine/Log.h"

namespace {

// A null Java string has no value in fromJava and becomes an empty string here, so the natives
// below get a valid C string but cannot tell null from empty.
std::string str(JNIEnv* env, jstring s) {
    HostBridge::Text t = JniHost::fromJava(env, s);
    return t ? *t : std::string();
}

// The text passes as a C string, so it ends at the first zero byte.
jstring jstr(JNIEnv* env, const std::string& s) { return JniHost::toJava(env, s.c_str()); }

// ---- GameTool ---------------------------------------------------------------------------------
void nativeLogin(JNIEnv* env, jobject, jstring info) { HostNatives::nativeLogin(str(env, info).c_str()); }
// The temporary strings live until the end of the call expression. The pointers are valid during
// the call only, so a callee that needs the text later has to copy it.
void loginRequest360(JNIEnv* env, jobject, jstring code, jstring key) {
    HostNatives::loginRequest360(str(env, code).c_str(), str(env, key).c_str());
}
void loginRequestBaidu(JNIEnv* env, jobject, jstring appId, jstring code) {
    HostNatives::loginRequestBaidu(str(env, appId).c_str(), str(env, code).c_str());
}
void loginRequestQifan(JNIEnv* env, jobject, jstring userId, jstring appId) {
    HostNatives::loginRequestQifan(str(env, userId).c_str(), str(env, appId).c_str());
}
void loginRequestAndGame(JNIEnv* env, jobject, jstring first, jstring second) {
    HostNatives::loginRequestAndGame(str(env, first).c_str(), str(env, second).c_str());
}
jstring getAccessToken360(JNIEnv* env, jobject) { return jstr(env, HostNatives::getAccessToken360()); }
jstring getQihooUserId(JNIEnv* env, jobject) { return jstr(env, HostNatives::getQihooUserId()); }
jint gameID(JNIEnv*, jobject) { return HostNatives::gameID(); }
jstring gameAccount(JNIEnv* env, jobject) { return jstr(env, HostNatives::gameAccount()); }
jint gameChrId(JNIEnv*, jobject) { return HostNatives::gameChrId(); }
void smsPayStart(JNIEnv*, jobject) { HostNatives::smsPayStart(); }
void smsPayEnd(JNIEnv* env, jobject, jstring result) { HostNatives::smsPayEnd(str(env, result).c_str()); }
void smsCMCCAuthCode(JNIEnv* env, jobject, jstring code) { HostNatives::smsCMCCAuthCode(str(env, code).c_str()); }
void smsRegistAuthCode(JNIEnv* env, jobject, jstring code) { HostNatives::smsRegistAuthCode(str(env, code).c_str()); }
void smsBindAuthCode(JNIEnv* env, jobject, jstring code) { HostNatives::smsBindAuthCode(str(env, code).c_str()); }
void payResponse(JNIEnv* env, jobject, jstring result) { HostNatives::payResponse(str(env, result).c_str()); }
void onGameResume(JNIEnv*, jobject) { HostNatives::onGameResume(); }
void getSharkingNum(JNIEnv* env, jobject, jstring text) { HostNatives::getSharkingNum(str(env, text).c_str()); }
void setGameVolume(JNIEnv*, jobject, jint volume) { HostNatives::setGameVolume(volume); }
void onOwnLogin(JNIEnv*, jobject) { HostNatives::onOwnLogin(); }

// ---- push receiver, share screen ----------------------------------------------------------------
void setPushUserId(JNIEnv* env, jobject, jstring userId, jstring channelId) {
    HostNatives::setPushUserId(str(env, userId).c_str(), str(env, channelId).c_str());
}
void onShareToQQComplete(JNIEnv* env, jobject, jstring result) {
    HostNatives::onShareToQQComplete(str(env, result).c_str());
}

// ---- renderer (the host's rendering thread is the main thread) ------------------------------------
void nativeInit(JNIEnv*, jobject, jint width, jint height) { NativeEntry::initRenderer(width, height); }
void nativeRender(JNIEnv*, jobject) { NativeEntry::renderFrame(); }
// The touch natives pass the pointer id and the coordinates on unchanged; no scaling happens at
// this level.
void nativeTouchesBegin(JNIEnv*, jobject, jint id, jfloat x, jfloat y) { NativeEntry::touchBegan(id, x, y); }
void nativeTouchesMove(JNIEnv*, jobject, jint id, jfloat x, jfloat y) { NativeEntry::touchMoved(id, x, y); }
void nativeTouchesEnd(JNIEnv*, jobject, jint id, jfloat x, jfloat y) { NativeEntry::touchEnded(id, x, y); }
void nativeTouchesCancel(JNIEnv*, jobject, jint id, jfloat x, jfloat y) { NativeEntry::touchCancelled(id, x, y); }
jboolean nativeKeyDown(JNIEnv*, jobject, jint key) { return NativeEntry::keyDown(key) ? JNI_TRUE : JNI_FALSE; }
void nativeOnPause(JNIEnv*, jobject) { NativeEntry::onPause(); }
void nativeOnResume(JNIEnv*, jobject) { NativeEntry::onResume(); }

// Adjacent literals join, so "(" S S ")V" becomes "(Ljava/lang/String;Ljava/lang/String;)V", a
// method taking two strings and returning nothing.
#define S "Ljava/lang/String;"
// The C++ function's own name is turned into the Java method name, so renaming a function above
// breaks its binding unless the host class changes too. The casts to char* are there because some
// versions of jni.h declare these fields without const.
#define NATIVE(name, signature) {const_cast<char*>(#name), const_cast<char*>(signature), reinterpret_cast<void*>(&name)}

// Each signature has to match the function's parameters after the environment and the object, and
// its return type. The cast to void* hides the function's type, so the compiler does not notice a
// mismatch.
const JNINativeMethod kToolNatives[] = {
    NATIVE(nativeLogin, "(" S ")V"),
    NATIVE(loginRequest360, "(" S S ")V"),
    NATIVE(loginRequestBaidu, "(" S S ")V"),
    NATIVE(loginRequestQifan, "(" S S ")V"),
    NATIVE(loginRequestAndGame, "(" S S ")V"),
    NATIVE(getAccessToken360, "()" S),
    NATIVE(getQihooUserId, "()" S),
    NATIVE(gameID, "()I"),
    NATIVE(gameAccount, "()" S),
    NATIVE(gameChrId, "()I"),
    NATIVE(smsPayStart, "()V"),
    NATIVE(smsPayEnd, "(" S ")V"),
    NATIVE(smsCMCCAuthCode, "(" S ")V"),
    NATIVE(smsRegistAuthCode, "(" S ")V"),
    NATIVE(smsBindAuthCode, "(" S ")V"),
    NATIVE(payResponse, "(" S ")V"),
    NATIVE(onGameResume, "()V"),
    NATIVE(getSharkingNum, "(" S ")V"),
    NATIVE(setGameVolume, "(I)V"),
    NATIVE(onOwnLogin, "()V"),
};
const JNINativeMethod kPushNatives[] = {
    NATIVE(setPushUserId, "(" S S ")V"),
};
const JNINativeMethod kShareNatives[] = {
    NATIVE(onShareToQQComplete, "(" S ")V"),
};
const JNINativeMethod kRendererNatives[] = {
    NATIVE(nativeInit, "(II)V"),
    NATIVE(nativeRender, "()V"),
    NATIVE(nativeTouchesBegin, "(IFF)V"),
    NATIVE(nativeTouchesMove, "(IFF)V"),
    NATIVE(nativeTouchesEnd, "(IFF)V"),
    NATIVE(nativeTouchesCancel, "(IFF)V"),
    NATIVE(nativeKeyDown, "(I)Z"),
    NATIVE(nativeOnPause, "()V"),
    NATIVE(nativeOnResume, "()V"),
};
#undef NATIVE
#undef S

// The configured class, else the named class in the tool class's package.
std::string classPath(const std::string& toolClass, const char* key, const char* name) {
    // A configured path is returned as it stands, so it has to be in the slash form FindClass
    // expects. Otherwise a tool class "a/b/Tool" and the name "GameRenderer" give
    // "a/b/GameRenderer"; a tool class without a slash gives the bare name.
    std::string configured = UIConfig::configText("Host", key);
    if (!configured.empty()) return configured;
    size_t slash = toolClass.rfind('/');
    return (slash == std::string::npos ? std::string() : toolClass.substr(0, slash + 1)) + name;
}

// N is deduced from the table, so a row can be added without changing a count.
template <size_t N>
void bindNatives(JNIEnv* env, const std::string& path, const JNINativeMethod (&methods)[N]) {
    jclass cls = env->FindClass(path.c_str());
    if (!cls) {
        // A failed FindClass leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared. The other classes can then still be bound.
        env->ExceptionClear();
        engine::log("host: class %s not found; its natives are not bound", path.c_str());
        return;
    }
    size_t bound = 0;
    for (const JNINativeMethod& m : methods) {
        // The count of 1 makes each row succeed or fail alone. A method the class does not declare
        // raises NoSuchMethodError, which has to be cleared before the next row is tried.
        if (env->RegisterNatives(cls, &m, 1) == JNI_OK) {
            ++bound;
        } else {
            env->ExceptionClear();
            engine::log("host: %s declares no native %s%s", path.c_str(), m.name, m.signature);
        }
    }
    // A tool class that lacks two of its 20 natives, for example, logs 18 of 20.
    engine::log("host: %zu of %zu natives of %s bound", bound, N, path.c_str());
    // The registration belongs to the class itself, so it outlasts this local reference.
    env->DeleteLocalRef(cls);
}

} // namespace

// The VM calls this while the library loads. The host is installed first because it supplies both
// the environment and the tool class path from which the other three default paths are built.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JniHost* host = JniHost::install(vm);
    JNIEnv* env = host ? host->getEnv() : nullptr;
    if (env) {
        std::string tool = host->toolClassPath();
        bindNatives(env, tool, kToolNatives);
        bindNatives(env, classPath(tool, "pushClass", "MyPushMessageReceiver"), kPushNatives);
        bindNatives(env, classPath(tool, "shareClass", "TencentActivity"), kShareNatives);
        bindNatives(env, classPath(tool, "rendererClass", "GameRenderer"), kRendererNatives);
    }
    // The version is returned even when nothing was bound, so a missing host class does not make
    // the library fail to load. It is the same version getEnv() asks for.
    return JNI_VERSION_1_4;
}
