#pragma once
// The host bridge over JNI: static methods of the host's GameTool class (and the host
// activity's openUrl) looked up by name and signature at each call; a missing method or
// class, or a Java exception, gives the default of a host that lacks the method.
// Texts cross as proper UTF-8 / UTF-16 (never the JVM's modified UTF-8).
// Class paths: setClassPaths, else "toolClass" / "activityClass" of the section "Host" of
// "config.plist", else the defaults below.
#include <jni.h>

#include <set>
#include <string>
#include <vector>

#include "HostBridge.h"

class JniHost : public HostBridge {
public:
    static constexpr const char* kDefaultToolClass = "org/bullclient/host/GameTool";
    static constexpr const char* kDefaultActivityClass = "org/bullclient/host/GameActivity";

    // Makes the JNI bridge over vm the current host bridge and returns it. Call it on a thread
    // whose class loader sees the host classes (JNI_OnLoad's does): they are looked up then.
    static JniHost* install(JavaVM* vm);
    // The installed JNI bridge, or null.
    static JniHost* instance();

    // Overrides the class paths ("a/b/GameTool"); null or empty keeps the configured one.
    void setClassPaths(const char* toolClass, const char* activityClass);
    std::string toolClassPath() const;
    std::string activityClassPath() const;

    JavaVM* getJavaVM() const { return vm_; }
    // The calling thread's environment, attaching the thread when needed; null on failure.
    JNIEnv* getEnv();

    // UTF-8 <-> Java strings; invalid sequences become U+FFFD. Null maps to null.
    static jstring toJava(JNIEnv* env, const char* utf8);
    static Text fromJava(JNIEnv* env, jstring text);

    Text getChannelName() override;
    Text getStartParams() override;
    bool startGameCenter(const char* params) override;
    bool sendSMS(const char* number, const char* text) override;
    bool callTel(const char* number) override;
    Text getIMSI() override;
    Text getDeviceId() override;
    Text getProviderName() override;
    Text getVersionName() override;
    int getVersionBuild() override;
    int getBatteryLevel() override;
    int getNetType() override;
    int checkApp(const char* package) override;
    bool startOtherApp(const char* package, const char* activity, const char* params) override;
    bool startDownLoad(const char* title, const char* text, const char* address) override;
    int openOtherApp(const char* a, const char* b, const char* c, const char* d) override;
    void onPageStart(const char* page) override;
    void onPageEnd(const char* page) override;
    void installShortcut() override;
    void shareToQQ(const char* a, const char* b, const char* c, const char* d, const char* e) override;
    void WebBrowser(const char* address, const char* title, bool flag) override;
    Text getPhoneNum() override;
    void callVoid(const char* method, const std::vector<const char*>& args) override;
    // The kit class is looked up by its path ("a/b/Kit" or "a.b.Kit") at each call.
    KitAnswer callKit(const char* className, const char* method, const char* signature,
                      const std::vector<const char*>& args, bool flag) override;
    void openUrl(const char* address) override;

private:
    enum class Result { Void, Boolean, Int, String };
    struct Arg {
        Arg(const char* s) : text(s) {}
        Arg(bool b) : isBool(true), flag(b) {}
        const char* text = nullptr;
        bool isBool = false;
        bool flag = false;
    };
    struct Answer {
        bool called = false;
        jboolean z = JNI_FALSE;
        jint i = 0;
        Text text;
    };

    JniHost() = default;
    jclass classFor(JNIEnv* env, bool activity);
    // Looks the class up under path and keeps a global reference to it; null when not found.
    jclass bindClass(JNIEnv* env, const std::string& path, bool activity);
    Answer invoke(bool activity, const char* name, const char* signature, Result result,
                  const std::vector<Arg>& args);
    Answer callTool(const char* name, const char* signature, Result result, const std::vector<Arg>& args = {}) {
        return invoke(false, name, signature, result, args);
    }
    // A GameTool method's answer, or the fallback (the bridge's default) when it could not be called.
    Text toolText(const char* name, Text fallback);
    int toolInt(const char* name, const char* signature, const std::vector<Arg>& args, int fallback);
    bool toolFlag(const char* name, const char* signature, const std::vector<Arg>& args, bool fallback);

    JavaVM* vm_ = nullptr;
    std::string toolClass_;
    std::string activityClass_;
    // Global references with the paths they were found under.
    jclass tool_ = nullptr;
    std::string toolFoundAs_;
    jclass activity_ = nullptr;
    std::string activityFoundAs_;
    // Missing methods are logged once each.
    std::set<std::string> reportedMissing_;
};
