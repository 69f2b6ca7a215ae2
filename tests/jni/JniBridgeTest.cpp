// The JNI bridge in a real JVM made in this process: the core's static calls reach the test's
// Java GameTool with the right arguments and answers (defaults for what is missing), and the
// natives fired from Java threads take effect on the main thread, at once or after their
// delays, while the queries answer at once.
#include <gtest/gtest.h>

#if BULL_HAVE_JVM

#include <dlfcn.h>
#include <jni.h>
#include <sys/time.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "CommonLayout.h"
#include "GameApplication.h"
#include "GameTool.h"
#include "HeadlessDirector.h"
#include "HostBridge.h"
#include "HostNatives.h"
#include "DesktopHost.h"
#include "LSpriteEngine.h"
#include "LogCapture.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "Shop/WShop.h"
#include "TempDir.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Keypad.h"
#include "engine/TouchDispatcher.h"
#include "engine/View.h"

// The JVM catches its own faults with signals (null checks, safepoints): ASan leaves them to it.
// It also never frees what it holds at exit.
extern "C" __attribute__((used)) const char* __asan_default_options() {
    // The two literals join into one string, so the colon that ends the first is what parts
    // detect_leaks from detect_odr_violation.
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:allow_user_segv_handler=1:detect_leaks=0:"
           "detect_odr_violation=0";
}

namespace {

const char* const kTool = "org/bullclient/host/GameTool";
const char* const kRenderer = "org/bullclient/host/GameRenderer";

// A process can hold one JVM, and nothing here destroys it, so it is kept for the whole run and
// shared by the tests.
JavaVM* g_vm = nullptr;
// Set once loadNative has returned without an exception; SetUp refuses to run a test while it is
// false.
bool g_loaded = false;

// A JNIEnv belongs to one thread, so it is looked up at each use instead of being stored. A thread
// the JVM does not know yet is attached first. g_vm must be set before this is called.
JNIEnv* env() {
    JNIEnv* e = nullptr;
    if (g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8) != JNI_OK) {
        g_vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr);
    }
    return e;
}

// Fails the test with the Java exception's text, if one is pending.
void checkJava(const char* what) {
    JNIEnv* e = env();
    if (!e->ExceptionCheck()) return;
    // Describing comes before clearing, because it prints the pending exception. Clearing is
    // needed as few JNI functions may be called while an exception is pending.
    e->ExceptionDescribe();
    e->ExceptionClear();
    ADD_FAILURE() << "Java exception in " << what;
}

// Gives null after recording a failure when the class is not found, so callers that go on must
// check. With no Java frame on the stack, FindClass uses the system class loader, which sees the
// test's class path but not classes loaded apart.
jclass cls(const char* path) {
    jclass c = env()->FindClass(path);
    checkJava(path);
    return c;
}

// Texts cross through String(byte[], "UTF-8") and getBytes("UTF-8"): the JVM's own coding,
// apart from the bridge's.
jstring toJava(const char* utf8) {
    // Null stays null, so a Java method can be given a missing argument as distinct from an empty
    // text.
    if (!utf8) return nullptr;
    JNIEnv* e = env();
    // The length is in bytes, not characters: "你好😀" takes 3 + 3 + 4 = 10.
    jsize n = static_cast<jsize>(std::strlen(utf8));
    jbyteArray bytes = e->NewByteArray(n);
    e->SetByteArrayRegion(bytes, 0, n, reinterpret_cast<const jbyte*>(utf8));
    jclass stringClass = e->FindClass("java/lang/String");
    // NewStringUTF expects modified UTF-8, which differs from plain UTF-8 outside the BMP. It is
    // fine for this ASCII name, but the text itself has to go through the byte array.
    jstring charset = e->NewStringUTF("UTF-8");
    auto s = static_cast<jstring>(e->NewObject(
        stringClass, e->GetMethodID(stringClass, "<init>", "([BLjava/lang/String;)V"), bytes, charset));
    e->DeleteLocalRef(charset);
    e->DeleteLocalRef(bytes);
    e->DeleteLocalRef(stringClass);
    return s;
}

// Takes over the local reference and deletes it, so the caller must not use s afterwards. A null
// string gives "(null)" and an empty one gives "", which lets tests tell them apart.
std::string text(jstring s) {
    if (!s) return "(null)";
    JNIEnv* e = env();
    jclass stringClass = e->FindClass("java/lang/String");
    jstring charset = e->NewStringUTF("UTF-8");
    auto bytes = static_cast<jbyteArray>(
        e->CallObjectMethod(s, e->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B"), charset));
    std::string out(static_cast<size_t>(e->GetArrayLength(bytes)), '\0');
    // The copy is skipped for an empty array, as there is nothing to read. Otherwise the bytes go
    // straight into the string, already sized to fit.
    if (!out.empty()) e->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(&out[0]));
    e->DeleteLocalRef(bytes);
    e->DeleteLocalRef(charset);
    e->DeleteLocalRef(stringClass);
    e->DeleteLocalRef(s);
    return out;
}

// The JVM, made once per process, with the test's classes and the library's folder.
JavaVM* startJvm() {
    // The options hold bare pointers into these strings, so both must live until JNI_CreateJavaVM
    // has returned.
    std::string classPath = std::string("-Djava.class.path=") + BULL_JNI_CLASSES;
    std::string libraryPath = std::string("-Djava.library.path=") + BULL_JNI_LIBDIR;
    JavaVMOption options[4];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>(libraryPath.c_str());
    options[2].optionString = const_cast<char*>("-Xmx128m");
    options[3].optionString = const_cast<char*>("-XX:+UseSerialGC");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    // Must equal the number of options filled in above; a larger count would make the JVM read
    // unset entries.
    args.nOptions = 4;
    args.options = options;
    // An option the JVM does not know makes its creation fail, and the result is then null,
    // instead of being passed over silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* e = nullptr;
    // The calling thread becomes attached as the JVM's main thread, which is why lastThread() can
    // later be compared with "main".
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) return nullptr;
    return vm;
}

// The JVM and the library are set up once for the suite, while the writable folder, log capture,
// clock and director are new for each test. Time moves only through frame(), so delays can be
// measured without waiting. Tests read the Java side's record through takeCalls() and fire natives
// through onJavaThread().
class JniBridgeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!g_vm) g_vm = startJvm();
        ASSERT_NE(g_vm, nullptr) << "no JVM";
        if (!g_loaded) {
            // JNI_OnLoad installs the bridge and binds the natives.
            jclass tool = cls(kTool);
            env()->CallStaticVoidMethod(tool, env()->GetStaticMethodID(tool, "loadNative", "()V"));
            // Read before checkJava, which clears the exception; the other way round a failed load
            // would count as a success.
            g_loaded = !env()->ExceptionCheck();
            checkJava("loadNative");
        }
    }

    void SetUp() override {
        ASSERT_TRUE(g_loaded) << "client_jni was not loaded";
        // The desktop host's bridge must no longer be the current one, or the tests would exercise
        // that instead of the calls into Java.
        ASSERT_NE(HostBridge::current(), static_cast<HostBridge*>(DesktopHost::shared()))
            << "client_jni did not install its bridge";
        dir_.useAsWritablePath();
        now_ = timeval{1700000000, 0};
        // The lambda reads now_ through this, so TearDown has to remove it before the fixture is
        // destroyed. It is installed before Init(), which then starts from the test's time.
        TimeManager::setClock([this] { return now_; });
        TimeManager::singleton()->Init();
        director_ = std::make_unique<support::HeadlessDirector>(960, 540, 0, 0, engine::RenderKind::None);
        // Natives left queued by an earlier test are emptied first and the recorded calls second,
        // so that anything recorded during the drain is thrown away too.
        HostNatives::drain();
        takeCalls();
    }
    void TearDown() override {
        // The sprites are ended while the director still exists; the clock goes last, as both
        // steps before it may still ask for the time.
        LSpriteEngine::singleton()->deadAll(false);
        director_.reset();
        TimeManager::setClock(nullptr);
    }

    // Moves the test's clock and the director's clock by the same amount and then draws one frame.
    // Advancing just one of them would let tick-based and frame-based delays drift apart.
    void frame(int ms) {
        long long us = static_cast<long long>(now_.tv_usec) + ms * 1000LL;
        // Whole seconds carry over: 995000 us plus 10 ms is 1005000, which adds 1 to tv_sec and
        // leaves 5000 in tv_usec.
        now_.tv_sec += static_cast<time_t>(us / 1000000);
        now_.tv_usec = static_cast<suseconds_t>(us % 1000000);
        engine::Director::getInstance()->advanceClock(ms / 1000.0);
        engine::Director::getInstance()->drawFrame();
    }
    int tick() const { return TimeManager::singleton()->RunTick(); }
    // Draws 10 ms frames until the log holds the line, and gives the ticks passed, or -1 when the
    // limit runs out. The result is therefore rounded up to a 10 ms step. The log is not emptied
    // first: a line captured earlier in the test matches after the first frame, so each wait needs
    // a text that has not appeared yet.
    int msUntil(const std::string& line, int limitMs = 5000) {
        int start = tick();
        while (tick() - start <= limitMs) {
            frame(10);
            if (log_.countContaining(line) > 0) return tick() - start;
        }
        return -1;
    }

    // GameTool.onThread(name, a, b): the native on a Java thread of its own.
    std::string onJavaThread(const char* name, const char* a = nullptr, const char* b = nullptr) {
        // An argument left out reaches Java as null. The native has already run when this returns,
        // so a test can look at the queue or the answer straight away; a null answer comes back as
        // "(null)".
        jclass tool = cls(kTool);
        jmethodID m = env()->GetStaticMethodID(
            tool, "onThread", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
        jstring jn = toJava(name), ja = toJava(a), jb = toJava(b);
        auto answer = static_cast<jstring>(env()->CallStaticObjectMethod(tool, m, jn, ja, jb));
        checkJava(name);
        return text(answer);
    }
    // Gives the calls recorded on the Java side, parted by line breaks, and empties the record, so
    // a second call in a row gives "".
    std::string takeCalls() {
        jclass tool = cls(kTool);
        auto s = static_cast<jstring>(
            env()->CallStaticObjectMethod(tool, env()->GetStaticMethodID(tool, "takeCalls", "()Ljava/lang/String;")));
        return text(s);
    }
    std::string lastThread() {
        jclass tool = cls(kTool);
        auto s = static_cast<jstring>(
            env()->CallStaticObjectMethod(tool, env()->GetStaticMethodID(tool, "lastThread", "()Ljava/lang/String;")));
        return text(s);
    }
    // Sets a static String field of the Java GameTool, by which a test chooses what the host will
    // answer. A null value clears the field. The field outlives the test, so the test must put it
    // back itself.
    void setToolString(const char* field, const char* value) {
        jclass tool = cls(kTool);
        jstring v = toJava(value);
        env()->SetStaticObjectField(tool, env()->GetStaticFieldID(tool, field, "Ljava/lang/String;"), v);
        if (v) env()->DeleteLocalRef(v);
    }

    support::TempDir dir_;
    // Captures from the start of each test, so counts of log lines do not include those of earlier
    // tests.
    support::LogCapture log_;
    std::unique_ptr<support::HeadlessDirector> director_;
    // The time the core sees, set in SetUp and moved on by frame().
    timeval now_{};
};

TEST_F(JniBridgeTest, StaticCallsReachJavaWithTheirArgumentsAndAnswers) {
    // Answers of different types are compared as text. A call that returns nothing gives an empty
    // answer, and its row then rests on the recorded call alone.
    struct Row {
        std::function<std::string()> call;
        std::string answer;
        std::string recorded;
    };
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    // Building a std::string from a null pointer is undefined, so null gets a text of its own.
    auto t = [](const char* v) { return std::string(v ? v : "(null)"); };
    // std::to_string writes six decimals, hence "0.570000" for a battery level of 0.57.
    const Row rows[] = {
        {[&] { return t(GameTool::getChannelName()); }, "test-channel", "getChannelName()"},
        {[&] { return t(GameTool::getDeviceId()); }, "device-42", "getDeviceId()"},
        {[&] { return t(GameTool::getIMSI()); }, "460001234567890", "getIMSI()"},
        {[&] { return std::to_string(GameTool::getVersionBuild()); }, "321", "getVersionBuild()"},
        {[&] { return std::to_string(GameApplication::getInstance()->getBatteryLevel()); }, "0.570000",
         "getBatteryLevel()"},
        {[&] { return std::to_string(GameApplication::getInstance()->getNetState()); }, "2", "getNetType()"},
        {[&] { return b(GameApplication::getInstance()->canOpenApp("com.other")); }, "true", "checkApp(com.other)"},
        {[&] { return b(GameApplication::getInstance()->canOpenApp("com.none")); }, "false", "checkApp(com.none)"},
        // Text crosses as UTF-8 / UTF-16, characters outside the BMP included.
        {[&] { return b(GameTool::sendSMS("10086", "你好😀")); }, "true", "sendSMS(10086,你好😀)"},
        // Without a download address the app is started, with no activity (null).
        {[&] { return b(GameApplication::getInstance()->openApp("牌", "com.x", nullptr, "p=1")); }, "true",
         "startOtherApp(com.x,null,p=1)"},
        {[&] { return b(GameApplication::getInstance()->openApp("牌", "com.x", "http://d/x.apk", "p")); }, "false",
         "startDownLoad(应用下载,牌,http://d/x.apk)"},
        {[&] { GameTool::shareToQQ("a", "b", "c", "d", "e"); return std::string(); }, "", "shareToQQ(a,b,c,d,e)"},
        {[&] { GameTool::WebBrowser("http://h/", "帮助", true); return std::string(); }, "",
         "WebBrowser(address=http://h/,title=帮助,true)"},
        {[&] { GameTool::login360(); return std::string(); }, "", "login360()"},
        {[&] { GameTool::smsUnicom("code"); return std::string(); }, "", "smsUnicom(code)"},
        {[&] { GameApplication::getInstance()->UmengPageStart("sHall"); return std::string(); }, "",
         "onPageStart(sHall)"},
        {[&] { GameApplication::getInstance()->openUrl("http://x/"); return std::string(); }, "", "openUrl(http://x/)"},
    };
    // The record is taken after each row's call and compared whole, so a row also fails if its
    // call reaches Java twice or causes some further call.
    for (const Row& row : rows) {
        EXPECT_EQ(row.call(), row.answer) << row.recorded;
        EXPECT_EQ(takeCalls(), row.recorded);
    }
    // The core calls from its own (main) thread.
    EXPECT_EQ(lastThread(), "main");
}

// Registered on the class apart: runs the library's load hook again from a native frame of
// that class, as JNI_OnLoad runs under the host's class loader.
void installFromAltTool(JNIEnv*, jclass) {
    // RTLD_NOLOAD gives a handle just when the library is already in the process. This makes sure
    // the hook runs in the copy the JVM loaded, with its state, and not in a fresh one.
    void* library = dlopen(BULL_JNI_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "client_jni is not loaded";
    auto onLoad = reinterpret_cast<jint (*)(JavaVM*, void*)>(dlsym(library, "JNI_OnLoad"));
    ASSERT_NE(onLoad, nullptr);
    onLoad(g_vm, nullptr);
    // Gives back the reference dlopen added; the JVM's own keeps the library loaded.
    dlclose(library);
}

TEST_F(JniBridgeTest, TheConfiguredToolClassIsBoundAtInstall) {
    const char* const kAlt = "org/bullclient/alt/AltTool";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Kept so the end of the test can put the root back; the setting is shared by the whole
    // process.
    const std::string root = files->getResourceRoot();
    // No configuration where the library first looks: that failed read is not kept for the run.
    support::TempDir empty;
    files->setResourceRoot(empty.path());
    UIConfig::reloadDictionariesForTest();
    EXPECT_EQ(UIConfig::configText("Host", "toolClass"), "");
    // The host sets the resource root later: its config.plist names the tool class.
    support::TempDir resources;
    ASSERT_TRUE(resources.write("config.plist",
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                "<key>Host</key><dict><key>toolClass</key><string>" +
                                    std::string(kAlt) + "</string></dict></dict></plist>\n"));
    files->setResourceRoot(resources.path());
    // No reload is called between the new root and this read. The name can be found only because
    // the earlier read, which met no file, was not remembered.
    EXPECT_EQ(UIConfig::configText("Host", "toolClass"), kAlt);

    // The class is visible only to its own loader; the bridge is installed from inside it.
    jclass tool = cls(kTool);
    jmethodID loadApart =
        env()->GetStaticMethodID(tool, "loadApart", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Class;");
    // Java's class loading takes the name with dots, while FindClass and the configuration use the
    // form with slashes.
    jstring folder = toJava(BULL_JNI_ALT_CLASSES), name = toJava("org.bullclient.alt.AltTool");
    auto alt = static_cast<jclass>(env()->CallStaticObjectMethod(tool, loadApart, folder, name));
    checkJava("loadApart");
    ASSERT_NE(alt, nullptr);
    JNINativeMethod install{const_cast<char*>("install"), const_cast<char*>("()V"),
                            reinterpret_cast<void*>(&installFromAltTool)};
    // Ties the Java method install() of this one class to the function above. It must be done
    // before installHere runs, as a native that is not bound throws when called.
    ASSERT_EQ(env()->RegisterNatives(alt, &install, 1), JNI_OK);
    env()->CallStaticVoidMethod(alt, env()->GetStaticMethodID(alt, "installHere", "()V"));
    checkJava("installHere");
    // A failed FindClass leaves an exception pending, so it is cleared next, before any other JNI
    // call is made.
    EXPECT_EQ(env()->FindClass(kAlt), nullptr) << "the main thread's loader must not see the class";
    env()->ExceptionClear();
    // Bound at install under the configured path: the main thread's calls reach it.
    EXPECT_STREQ(GameTool::getChannelName(), "alt-channel");

    // With the root back and the dictionaries read anew, the calls go to the usual class again
    // without another install, which later tests depend on.
    files->setResourceRoot(root);
    UIConfig::reloadDictionariesForTest();
    EXPECT_STREQ(GameTool::getChannelName(), "test-channel");
    takeCalls();
}

TEST_F(JniBridgeTest, MissingOrFailingMethodsGiveTheirDefaults) {
    EXPECT_STREQ(GameTool::getProviderName(), "未知");
    EXPECT_STREQ(GameTool::getVersionName(), "1.00");
    EXPECT_EQ(GameTool::getPhoneNum(), nullptr);
    EXPECT_EQ(GameTool::openOtherApp("a", "b", "c", "d"), 0);
    // The defaults above came without a recorded call: none of these methods got as far as being
    // recorded in Java.
    EXPECT_EQ(takeCalls(), "");
    // A method that throws: its default, and the exception does not stay pending.
    EXPECT_FALSE(GameTool::callTel("110"));
    // The call is recorded, so it did reach Java, and the false answer is the default after the
    // throw, not a sign of a missing method.
    EXPECT_EQ(takeCalls(), "callTel(110)");
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_STREQ(GameTool::getChannelName(), "test-channel");
}

TEST_F(JniBridgeTest, AKitChannelsSetUpCallReachesItsKitAndAMissingKitIsSkipped) {
    const char* kit = "org/bullclient/kit/TestKit";
    std::string config = dir_.file("config.plist");
    // Builds one channel's plist entry with texts made from its key, so "kit" gives "soft-kit" and
    // "密钥-kit". The class name is the part that decides whether the set-up call can find its kit.
    auto channel = [](const char* key, const char* cls) {
        return std::string("<key>") + key + "</key><dict><key>id</key><string>1</string><key>softcode</key><string>soft-" +
               key + "</string><key>keys</key><string>密钥-" + key + "</string><key>jniClass</key><string>" + cls +
               "</string><key>jniMothed</key><string>pay</string><key>initMothed</key><string>init</string>"
               "<key>0</key><dict><key>id</key><string>5</string><key>price</key><string>100</string></dict></dict>";
    };
    {
        // The inner block closes the stream, and so writes the file out, before the configuration
        // is read from it.
        std::ofstream out(config);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>goods</key><dict>"
            << channel("kit", kit) << channel("nokit", "org/bullclient/kit/Absent") << "</dict></dict></plist>";
    }
    UIConfig::setConfigFile(config);
    // Drops what was read before, so the shop finds the channels just written.
    UIConfig::reloadDictionariesForTest();
    WShop* shop = WShop::create();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->loadChannel("kit"), 1);
    jclass k = cls(kit);
    ASSERT_NE(k, nullptr);
    auto field = [&](const char* name) {
        return text(static_cast<jstring>(env()->GetStaticObjectField(k, env()->GetStaticFieldID(k, name, "Ljava/lang/String;"))));
    };
    EXPECT_EQ(field("softCode"), "soft-kit");
    EXPECT_EQ(field("keys"), "密钥-kit");
    // One set-up call was made by loading the channel. The count is checked again after the
    // missing kit, where it must not have moved.
    EXPECT_EQ(env()->GetStaticIntField(k, env()->GetStaticFieldID(k, "setUps", "I")), 1);
    // The boolean form answers the kit's value.
    EXPECT_TRUE(GameTool::callKit(kit, "pay", "(Ljava/lang/String;)Z", {"ok-1"}, true).value);
    EXPECT_FALSE(GameTool::callKit(kit, "pay", "(Ljava/lang/String;)Z", {"no"}, true).value);
    // A kit that answers false is still found: value carries its answer, while found tells whether
    // there was a method to call.
    EXPECT_TRUE(GameTool::callKit(kit, "pay", "(Ljava/lang/String;)Z", {"no"}, true).found);
    // A missing class or method is skipped, and nothing stays pending.
    EXPECT_EQ(shop->loadChannel("nokit"), 1);
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_FALSE(GameTool::callKit(kit, "absent", "()V", {}, false).found);
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(log_.countContaining("host: kit class org/bullclient/kit/Absent not found"), 1u);
    EXPECT_EQ(env()->GetStaticIntField(k, env()->GetStaticFieldID(k, "setUps", "I")), 1);
    env()->DeleteLocalRef(k);
    shop->release();
    UIConfig::setConfigFile("");
    UIConfig::reloadDictionariesForTest();
}

TEST_F(JniBridgeTest, LaunchArgumentsComeFromTheHostWhenNoneAreKept) {
    GameApplication* app = GameApplication::getInstance();
    setToolString("startParams", "acc|pwd|1");
    // Empty arguments count as none kept, so the next getArgs() asks the host.
    app->setArgs("");
    EXPECT_STREQ(app->getArgs(), "acc|pwd|1");
    EXPECT_EQ(takeCalls(), "getStartParams()");
    // Kept now: the host is not asked again.
    EXPECT_STREQ(app->getArgs(), "acc|pwd|1");
    EXPECT_EQ(takeCalls(), "");
    setToolString("startParams", nullptr);
    app->setArgs("");
    // When the host has nothing either, the result is null and not an empty text, so callers must
    // check for it.
    EXPECT_EQ(app->getArgs(), nullptr);
    app->setArgs("");
}

TEST_F(JniBridgeTest, NativesFromAJavaThreadWaitForTheMainThread) {
    SceneManager::changeScene(SceneLogin::singleton());
    // The scene change takes effect in a frame, so one is drawn before the login window is asked
    // for.
    frame(10);
    // The shared windows read the settings when they are made, as after start-up.
    WShop* shop = CommonLayout::singleton()->getShop();
    // Emptied after the windows are made, so host calls from their creation do not show up in the
    // count at the end of the test.
    takeCalls();
    WLogin* login = SceneLogin::singleton()->getLogin();
    ASSERT_NE(login, nullptr);
    login->m_sChannelToken.clear();

    onJavaThread("loginRequest360", "code-360", "key-360");
    EXPECT_EQ(HostNatives::queuedCount(), 1u);
    // The native has returned but the field is unchanged: the work waits in the queue until the
    // main thread draws a frame.
    EXPECT_EQ(login->m_sChannelToken, "");
    frame(10);
    EXPECT_EQ(login->m_sChannelToken, "code-360");
    EXPECT_EQ(login->m_sChannelApp, "key-360");
    int after = msUntil("host call: WLogin::on360Login");
    // The request was handled in the frame before, so the wait covers the 100 ms delay alone, with
    // one 10 ms step allowed for rounding up.
    EXPECT_GE(after, 100);
    EXPECT_LE(after, 110);

    onJavaThread("payResponse", "12abc");
    frame(10);
    // The number is taken from the leading digits, so "12abc" gives 12.
    EXPECT_EQ(shop->m_nPayResult, 12);
    after = msUntil("WShop::onPayResponse--12");
    EXPECT_GE(after, 100);
    EXPECT_LE(after, 110);

    onJavaThread("smsBindAuthCode", "5566");
    // No frame is drawn in between, so the first step of this wait also takes the native from the
    // queue. That is why the upper bound allows two steps over 300 and not one.
    after = msUntil("host call: SceneHall::setBindAuthCode");
    EXPECT_GE(after, 300);
    EXPECT_LE(after, 320);

    // The push receiver's and the share screen's natives are bound too.
    onJavaThread("setPushUserId", "pu", "pc");
    onJavaThread("onShareToQQComplete", "1");
    frame(10);
    EXPECT_EQ(login->m_sPushUserId, "pu");
    EXPECT_EQ(login->m_sPushChannelId, "pc");
    after = msUntil("host call: WLogin::onGetShareAward");
    EXPECT_GE(after, 1000 - 10);
    EXPECT_LE(after, 1000 + 10);
    // The host was asked for the device id twice: by the 360 exchange and by the share award.
    EXPECT_EQ(takeCalls(), "getDeviceId()\ngetDeviceId()");

    onJavaThread("nativeLogin", "a|b");
    frame(10);
    EXPECT_STREQ(GameApplication::getInstance()->getArgs(), "a|b");
    // The arguments the native brought are already kept, so getArgs() answers without asking the
    // host for its start parameters.
    EXPECT_EQ(takeCalls(), "");
    GameApplication::getInstance()->setArgs("");
}

TEST_F(JniBridgeTest, QueriesAnswerAtOnce) {
    // The main thread publishes the values in the frames of the running scene.
    SceneManager::changeScene(SceneLogin::singleton());
    // Asked before this test draws its first frame: unlike the account, this answer needs nothing
    // published by the scene.
    EXPECT_EQ(onJavaThread("gameID"), "53");
    frame(10);
    EXPECT_EQ(onJavaThread("gameAccount"), "");
    EXPECT_EQ(onJavaThread("gameChrId"), "0");

    Packets::CLIENTUSER user{};
    // snprintf cuts the text to the array and ends it with a zero, whatever its length.
    std::snprintf(user.account, sizeof user.account, "%s", "玩家01");
    Player* me = PlayerManager::Singleton()->newPlayer(&user);
    me->setChrId(4711);
    WLogin* login = SceneLogin::singleton()->getLogin();
    ASSERT_NE(login, nullptr);
    login->m_s360UserId = "qihoo-9";
    login->m_s360AccessToken = "token-9";
    // The new player and the login's texts become visible to the queries with this frame; without
    // it they would still give the old values.
    frame(10);
    EXPECT_EQ(onJavaThread("gameAccount"), "玩家01");
    EXPECT_EQ(onJavaThread("gameChrId"), "4711");
    EXPECT_EQ(onJavaThread("getAccessToken360"), "token-9");
    EXPECT_EQ(onJavaThread("getQihooUserId"), "qihoo-9");
    // Answered without the main thread: nothing was queued.
    EXPECT_EQ(HostNatives::queuedCount(), 0u);
    PlayerManager::Singleton()->delPlayer(me);
    login->m_s360UserId.clear();
    login->m_s360AccessToken.clear();
    // One more frame publishes the cleared values, so the account and tokens of this test do not
    // stay behind for the next.
    frame(10);
}

struct TouchRecorder : engine::TouchDelegate {
    bool ccTouchBegan(engine::Touch* touch) override {
        began = touch->getLocation();
        // Returning true claims the touch, which is what makes the dispatcher send its end to this
        // delegate as well.
        return true;
    }
    void ccTouchEnded(engine::Touch* touch) override { ended = touch->getLocation(); }
    engine::Vec2 began, ended;
};

struct KeyRecorder : engine::KeypadDelegate {
    void keyBackClicked() override { ++back; }
    void keyMenuClicked() override { ++menu; }
    int back = 0, menu = 0;
};

TEST_F(JniBridgeTest, RendererNativesDriveTheCore) {
    jclass renderer = cls(kRenderer);
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    TouchRecorder recorder;
    touches->addDelegate(&recorder, -100, true);
    // Frame pixels, origin top left -> design points, origin bottom left.
    env()->CallStaticVoidMethod(renderer, env()->GetStaticMethodID(renderer, "nativeTouchesBegin", "(IFF)V"), 0,
                                100.0f, 40.0f);
    env()->CallStaticVoidMethod(renderer, env()->GetStaticMethodID(renderer, "nativeTouchesEnd", "(IFF)V"), 0,
                                110.0f, 40.0f);
    checkJava("touches");
    // The recorder lives on the stack, so it must be taken out of the dispatcher before the test
    // returns.
    touches->removeDelegate(&recorder);
    EXPECT_FLOAT_EQ(recorder.began.x, 100);
    // The y axis is turned over in the 540 high frame from SetUp: 540 - 40 = 500. The x value
    // stays 100.
    EXPECT_FLOAT_EQ(recorder.began.y, 500);
    EXPECT_FLOAT_EQ(recorder.ended.x, 110);

    engine::KeypadDispatcher* keys = engine::Director::getInstance()->getKeypadDispatcher();
    KeyRecorder keyRecorder;
    keys->addDelegate(&keyRecorder);
    jmethodID keyDown = env()->GetStaticMethodID(renderer, "nativeKeyDown", "(I)Z");
    EXPECT_TRUE(env()->CallStaticBooleanMethod(renderer, keyDown, 4));
    EXPECT_TRUE(env()->CallStaticBooleanMethod(renderer, keyDown, 82));
    // A key the core does not handle answers false and moves neither counter, so the host can tell
    // that it was not used.
    EXPECT_FALSE(env()->CallStaticBooleanMethod(renderer, keyDown, 24));
    keys->removeDelegate(&keyRecorder);
    EXPECT_EQ(keyRecorder.back, 1);
    EXPECT_EQ(keyRecorder.menu, 1);
}

TEST_F(JniBridgeTest, RendererInitialisationLaunchesOnce) {
    jclass renderer = cls(kRenderer);
    jmethodID init = env()->GetStaticMethodID(renderer, "nativeInit", "(II)V");
    env()->CallStaticVoidMethod(renderer, init, 1024, 768);
    checkJava("nativeInit");
    engine::View* view = engine::Director::getInstance()->getView();
    EXPECT_EQ(view->getFrameSize().width, 1024);
    // The design height follows the frame's shape: at a width of 960, 960 * 768 / 1024 = 720.
    EXPECT_EQ(view->getDesignResolutionSize().height, 720);
    // A second initialisation, with the view set up, changes nothing.
    env()->CallStaticVoidMethod(renderer, init, 800, 480);
    // Had the second size been taken, the width would now be 800.
    EXPECT_EQ(view->getFrameSize().width, 1024);
    EXPECT_EQ(view->getDesignResolutionSize().height, 720);

    // Frames, then the background stops them and the foreground starts them again.
    jmethodID render = env()->GetStaticMethodID(renderer, "nativeRender", "()V");
    // Frames are compared with this starting count, since the director may have drawn some before.
    unsigned long long before = engine::Director::getInstance()->getFrameCount();
    env()->CallStaticVoidMethod(renderer, render);
    EXPECT_EQ(engine::Director::getInstance()->getFrameCount(), before + 1);
    env()->CallStaticVoidMethod(renderer, env()->GetStaticMethodID(renderer, "nativeOnPause", "()V"));
    env()->CallStaticVoidMethod(renderer, render);
    // The render call made while paused draws nothing, so the count stays where the first frame
    // left it.
    EXPECT_EQ(engine::Director::getInstance()->getFrameCount(), before + 1);
    env()->CallStaticVoidMethod(renderer, env()->GetStaticMethodID(renderer, "nativeOnResume", "()V"));
    env()->CallStaticVoidMethod(renderer, render);
    EXPECT_EQ(engine::Director::getInstance()->getFrameCount(), before + 2);
    checkJava("render");
}

} // namespace

#else

// Keeps a test in the program when there is no JDK, so the gap is reported as skipped instead of
// going unseen.
TEST(JniBridge, NeedsAJdk) { GTEST_SKIP() << "built without a JDK"; }

#endif
