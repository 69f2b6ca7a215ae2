/*
 * Forwards the client's host calls to static Java methods and turns the results back into C++
 * values. install() records the VM, looks up the tool and activity classes and registers the
 * object as the HostBridge. Most methods build a signature and go through invoke(), which finds
 * the class and method, converts the arguments, makes the call and clears any Java exception; if
 * the call did not complete, the caller gets the base class's answer. callKit() does the same work
 * for a class named by the caller. Strings cross as UTF-16, and the class references and reported
 * names are kept between calls.
 */
#include "JniHost.h"

#include <cstdint>
#include <string>

#include "UIConfig.h"
#include "engine/Log.h"

namespace {

JniHost* g_jniHost = nullptr;

const char* const S = "Ljava/lang/String;";

// The lead byte tells the length and each following byte carries six bits: U+20AC becomes E2 82
// AC. Surrogates are not checked here; fromJava() replaces unpaired ones before calling.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 character at s[i]; an invalid sequence gives U+FFFD and consumes one byte.
uint32_t decodeUtf8(const unsigned char* s, size_t n, size_t& i) {
    unsigned char c = s[i];
    size_t extra;
    uint32_t cp, min;
    if (c < 0x80) { ++i; return c; }
    // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF, so the
    // ranges leave them out. min is the smallest value that needs the given length.
    if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; min = 0x80; }
    else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; min = 0x800; }
    else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; min = 0x10000; }
    else { ++i; return 0xFFFD; }
    // Checked before the following bytes are read, so a sequence cut off at the end never reads
    // past n.
    if (i + extra >= n) { ++i; return 0xFFFD; }
    for (size_t k = 1; k <= extra; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // E0 80 80 decodes to 0, below the minimum of 0x800, and ED A0 80 decodes to the surrogate
    // D800; both are refused. As only one byte is consumed, each of these gives three U+FFFD in a
    // row.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return 0xFFFD; }
    i += extra + 1;
    return cp;
}

} // namespace

JniHost* JniHost::install(JavaVM* vm) {
    if (!vm) return nullptr;
    // A repeated install keeps the same object and its class references, and only replaces the VM
    // pointer.
    if (!g_jniHost) g_jniHost = new JniHost();
    g_jniHost->vm_ = vm;
    // Look the classes up now, under the paths in force (set, configured or default), while the
    // loading thread's class loader is in effect.
    if (JNIEnv* env = g_jniHost->getEnv()) {
        for (bool activity : {false, true}) {
            std::string path = activity ? g_jniHost->activityClassPath() : g_jniHost->toolClassPath();
            if (!g_jniHost->bindClass(env, path, activity)) engine::log("host: class %s not found", path.c_str());
        }
    }
    // Done even when a class was not found: calls to it then return their fallbacks, and
    // classFor() tries the lookup again.
    HostBridge::install(g_jniHost);
    return g_jniHost;
}

JniHost* JniHost::instance() { return g_jniHost; }

// A null or empty argument leaves that path as it was. A new path takes effect at the next call,
// when classFor() sees that it differs from the one the class was found under.
void JniHost::setClassPaths(const char* toolClass, const char* activityClass) {
    if (toolClass && *toolClass) toolClass_ = toolClass;
    if (activityClass && *activityClass) activityClass_ = activityClass;
}

std::string JniHost::toolClassPath() const {
    // A path set in code wins over the configured one, which wins over the built-in default.
    if (!toolClass_.empty()) return toolClass_;
    std::string configured = UIConfig::configText("Host", "toolClass");
    return configured.empty() ? kDefaultToolClass : configured;
}

std::string JniHost::activityClassPath() const {
    if (!activityClass_.empty()) return activityClass_;
    std::string configured = UIConfig::configText("Host", "activityClass");
    return configured.empty() ? kDefaultActivityClass : configured;
}

// An environment belongs to one thread, so it is fetched at each use and not stored. A thread the
// VM does not know yet is attached first.
JNIEnv* JniHost::getEnv() {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (rc == JNI_EDETACHED) {
#ifdef __ANDROID__
        // Android's jni.h declares this parameter as JNIEnv**, the desktop one as void**.
        rc = vm_->AttachCurrentThread(&env, nullptr);
#else
        rc = vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    }
    if (rc != JNI_OK || !env) {
        engine::log("host: no JNI environment for this thread (%d)", static_cast<int>(rc));
        return nullptr;
    }
    return env;
}

// Builds UTF-16 itself because NewStringUTF expects modified UTF-8, which encodes characters above
// U+FFFF differently. A null pointer gives a null Java string, not an empty one.
jstring JniHost::toJava(JNIEnv* env, const char* utf8) {
    if (!utf8) return nullptr;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    size_t n = std::char_traits<char>::length(utf8);
    std::vector<jchar> units;
    units.reserve(n);
    for (size_t i = 0; i < n;) {
        uint32_t cp = decodeUtf8(s, n, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves F600 after the subtraction; its upper bits give D83D and its lower
            // ten bits DE00.
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

// Null gives no value while an empty Java string gives "", so callers can tell them apart.
// GetStringRegion copies the characters, so nothing has to be released.
HostBridge::Text JniHost::fromJava(JNIEnv* env, jstring text) {
    if (!text) return std::nullopt;
    jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(length > 0 ? length : 0));
    if (length > 0) env->GetStringRegion(text, 0, length, units.data());
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // The reverse of toJava(): D83D DE00 joins to U+1F600, and the extra increment skips
            // the second half.
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // Half a pair on its own has no valid UTF-8 form, so it becomes the replacement
            // character.
            u = 0xFFFD;
        }
        appendUtf8(out, u);
    }
    return out;
}

// When the lookup fails, the slot and its recorded path stay as they were; the old reference is
// dropped only once a new class is in hand.
jclass JniHost::bindClass(JNIEnv* env, const std::string& path, bool activity) {
    jclass local = env->FindClass(path.c_str());
    if (!local) {
        env->ExceptionClear();
        return nullptr;
    }
    jclass& slot = activity ? activity_ : tool_;
    if (slot) env->DeleteGlobalRef(slot);
    // A local reference is valid only in this thread and until the native call returns, so the
    // kept one has to be global.
    slot = static_cast<jclass>(env->NewGlobalRef(local));
    (activity ? activityFoundAs_ : toolFoundAs_) = path;
    env->DeleteLocalRef(local);
    return slot;
}

jclass JniHost::classFor(JNIEnv* env, bool activity) {
    std::string path = activity ? activityClassPath() : toolClassPath();
    jclass slot = activity ? activity_ : tool_;
    // The stored class is used only if it was found under the path now in force. This also spares
    // threads attached from native code a FindClass, which there would use the system class loader
    // and miss the application's classes.
    if (slot && (activity ? activityFoundAs_ : toolFoundAs_) == path) return slot;
    slot = bindClass(env, path, activity);
    // A failed lookup is retried at each call, but insert() reports a path as new only once, so
    // the log is not flooded.
    if (!slot && reportedMissing_.insert(path).second) engine::log("host: class %s not found", path.c_str());
    return slot;
}

// Every early return gives an answer with called unset, which tells the caller to use its
// fallback. The signature, the result kind and the arguments have to agree, as JNI does not check
// them against each other.
JniHost::Answer JniHost::invoke(bool activity, const char* name, const char* signature, Result result,
                                const std::vector<Arg>& args) {
    Answer answer;
    JNIEnv* env = getEnv();
    if (!env || !name) return answer;
    // The frame has room for one reference per argument plus eight others. Once it is pushed, each
    // return has to pop it; that frees the argument strings and the result together.
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 8) < 0) {
        env->ExceptionClear();
        return answer;
    }
    jclass cls = classFor(env, activity);
    jmethodID method = cls ? env->GetStaticMethodID(cls, name, signature) : nullptr;
    if (!method) {
        env->ExceptionClear();
        if (cls && reportedMissing_.insert(std::string(name) + signature).second) {
            engine::log("host: %s.%s%s is missing", activity ? "activity" : "GameTool", name, signature);
        }
        env->PopLocalFrame(nullptr);
        return answer;
    }
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // jvalue is a union, so the member that is set has to match the type at that place in the
        // signature.
        if (args[i].isBool) values[i].z = args[i].flag ? JNI_TRUE : JNI_FALSE;
        else values[i].l = toJava(env, args[i].text);
    }
    const jvalue* argv = values.empty() ? nullptr : values.data();
    jobject object = nullptr;
    switch (result) {
    case Result::Void: env->CallStaticVoidMethodA(cls, method, argv); break;
    case Result::Boolean: answer.z = env->CallStaticBooleanMethodA(cls, method, argv); break;
    case Result::Int: answer.i = env->CallStaticIntMethodA(cls, method, argv); break;
    case Result::String: object = env->CallStaticObjectMethodA(cls, method, argv); break;
    }
    // Checked right after the call, since a pending exception makes the result meaningless. A
    // fresh Answer drops whatever was stored.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::log("host: %s threw; using its default", name);
        env->PopLocalFrame(nullptr);
        return Answer{};
    }
    // The text is copied before the frame is popped, as the pop ends the Java string's reference.
    if (result == Result::String) answer.text = fromJava(env, static_cast<jstring>(object));
    // Set even if Java returned a null string, so null counts as the host's answer and does not
    // bring in the fallback.
    answer.called = true;
    env->PopLocalFrame(nullptr);
    return answer;
}

namespace {
// sig(2, "Z") gives "(Ljava/lang/String;Ljava/lang/String;)Z".
std::string sig(int strings, const char* result) {
    std::string s = "(";
    for (int i = 0; i < strings; ++i) s += S;
    return s + ")" + result;
}
} // namespace

HostBridge::Text JniHost::toolText(const char* name, Text fallback) {
    Answer a = callTool(name, "()Ljava/lang/String;", Result::String);
    return a.called ? a.text : fallback;
}

int JniHost::toolInt(const char* name, const char* signature, const std::vector<Arg>& args, int fallback) {
    Answer a = callTool(name, signature, Result::Int, args);
    return a.called ? a.i : fallback;
}

bool JniHost::toolFlag(const char* name, const char* signature, const std::vector<Arg>& args, bool fallback) {
    Answer a = callTool(name, signature, Result::Boolean, args);
    return a.called ? a.z == JNI_TRUE : fallback;
}

// The fallback is an ordinary argument, so the base method runs before the Java one and on every
// call, not just when Java gives no answer. The same holds for the other methods here that pass a
// base class result.
HostBridge::Text JniHost::getChannelName() { return toolText("getChannelName", HostBridge::getChannelName()); }

HostBridge::Text JniHost::getStartParams() { return toolText("getStartParams", HostBridge::getStartParams()); }

bool JniHost::startGameCenter(const char* params) {
    return toolFlag("startGameCenter", sig(1, "Z").c_str(), {params}, HostBridge::startGameCenter(params));
}

bool JniHost::sendSMS(const char* number, const char* text) {
    return toolFlag("sendSMS", sig(2, "Z").c_str(), {number, text}, HostBridge::sendSMS(number, text));
}

bool JniHost::callTel(const char* number) {
    return toolFlag("callTel", sig(1, "Z").c_str(), {number}, HostBridge::callTel(number));
}

HostBridge::Text JniHost::getIMSI() { return toolText("getIMSI", HostBridge::getIMSI()); }

HostBridge::Text JniHost::getDeviceId() { return toolText("getDeviceId", HostBridge::getDeviceId()); }

HostBridge::Text JniHost::getProviderName() { return toolText("getProviderName", HostBridge::getProviderName()); }

HostBridge::Text JniHost::getVersionName() { return toolText("getVersionName", HostBridge::getVersionName()); }

int JniHost::getVersionBuild() { return toolInt("getVersionBuild", "()I", {}, HostBridge::getVersionBuild()); }

int JniHost::getBatteryLevel() { return toolInt("getBatteryLevel", "()I", {}, HostBridge::getBatteryLevel()); }

int JniHost::getNetType() { return toolInt("getNetType", "()I", {}, HostBridge::getNetType()); }

int JniHost::checkApp(const char* package) {
    return toolInt("checkApp", sig(1, "I").c_str(), {package}, HostBridge::checkApp(package));
}

bool JniHost::startOtherApp(const char* package, const char* activity, const char* params) {
    return toolFlag("startOtherApp", sig(3, "Z").c_str(), {package, activity, params},
                    HostBridge::startOtherApp(package, activity, params));
}

bool JniHost::startDownLoad(const char* title, const char* text, const char* address) {
    return toolFlag("startDownLoad", sig(3, "Z").c_str(), {title, text, address},
                    HostBridge::startDownLoad(title, text, address));
}

int JniHost::openOtherApp(const char* a1, const char* a2, const char* a3, const char* a4) {
    return toolInt("openOtherApp", sig(4, "I").c_str(), {a1, a2, a3, a4},
                   HostBridge::openOtherApp(a1, a2, a3, a4));
}

void JniHost::onPageStart(const char* page) { callTool("onPageStart", sig(1, "V").c_str(), Result::Void, {page}); }

void JniHost::onPageEnd(const char* page) { callTool("onPageEnd", sig(1, "V").c_str(), Result::Void, {page}); }

void JniHost::installShortcut() { callTool("installShortcut", "()V", Result::Void); }

void JniHost::shareToQQ(const char* a, const char* b, const char* c, const char* d, const char* e) {
    callTool("shareToQQ", sig(5, "V").c_str(), Result::Void, {a, b, c, d, e});
}

// The signature is written out because sig() covers string parameters only and this method ends
// with a boolean.
void JniHost::WebBrowser(const char* address, const char* title, bool flag) {
    callTool("WebBrowser", "(Ljava/lang/String;Ljava/lang/String;Z)V", Result::Void, {address, title, flag});
}

HostBridge::Text JniHost::getPhoneNum() { return toolText("getPhoneNum", HostBridge::getPhoneNum()); }

void JniHost::callVoid(const char* method, const std::vector<const char*>& args) {
    // Each pointer becomes a string argument, and the signature gets the same number of strings,
    // so the two cannot disagree.
    std::vector<Arg> jargs(args.begin(), args.end());
    callTool(method, sig(static_cast<int>(args.size()), "V").c_str(), Result::Void, jargs);
}

// found tells whether the method was reached and value what it returned. Unlike the tool class,
// the kit class is looked up at each call and its reference goes with the frame.
HostBridge::KitAnswer JniHost::callKit(const char* className, const char* method, const char* signature,
                                       const std::vector<const char*>& args, bool flag) {
    KitAnswer answer;
    JNIEnv* env = getEnv();
    if (!env || !className || !method || !signature) return answer;
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 8) < 0) {
        env->ExceptionClear();
        return answer;
    }
    std::string path = className;
    // Accepts dotted names: "a.b.Kit" becomes "a/b/Kit", the form FindClass takes.
    for (char& c : path)
        if (c == '.') c = '/';
    jclass cls = env->FindClass(path.c_str());
    if (!cls) {
        env->ExceptionClear();
        if (reportedMissing_.insert(path).second) engine::log("host: kit class %s not found", path.c_str());
        env->PopLocalFrame(nullptr);
        return answer;
    }
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (!id) {
        env->ExceptionClear();
        if (reportedMissing_.insert(path + "." + method + signature).second)
            engine::log("host: kit method %s.%s%s is missing", path.c_str(), method, signature);
        env->PopLocalFrame(nullptr);
        return answer;
    }
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) values[i].l = toJava(env, args[i]);
    const jvalue* argv = values.empty() ? nullptr : values.data();
    jboolean z = JNI_FALSE;
    // flag says that the signature returns a boolean; without it the method is called as void and
    // value stays false.
    if (flag) z = env->CallStaticBooleanMethodA(cls, id, argv);
    else env->CallStaticVoidMethodA(cls, id, argv);
    // Set before the exception check, so a method that throws still counts as found, with the
    // value false.
    answer.found = true;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::log("host: kit method %s.%s threw", path.c_str(), method);
        z = JNI_FALSE;
    }
    answer.value = z == JNI_TRUE;
    env->PopLocalFrame(nullptr);
    return answer;
}

void JniHost::openUrl(const char* address) {
    // true selects the activity class instead of the tool class.
    invoke(true, "openUrl", sig(1, "V").c_str(), Result::Void, {address});
}
