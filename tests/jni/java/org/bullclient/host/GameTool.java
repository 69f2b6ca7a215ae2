package org.bullclient.host;

import java.util.ArrayList;
import java.util.List;

// The host's tool class as the JNI test plays it: static methods the core calls (each records
// the call and the thread it came on), some deliberately missing, and the natives the core
// binds, which the test fires from Java threads of their own.
public class GameTool {
    private static final List<String> calls = new ArrayList<>();
    private static String lastThread = "";

    static synchronized void record(String call) {
        calls.add(call);
        lastThread = Thread.currentThread().getName();
    }

    // The calls so far, one a line; the list starts again empty.
    public static synchronized String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static synchronized String lastThread() { return lastThread; }

    // A class from a folder that is not on the class path, through a loader of its own.
    public static Class<?> loadApart(String folder, String name) throws Exception {
        java.net.URL[] urls = { new java.io.File(folder).toURI().toURL() };
        return Class.forName(name, true, new java.net.URLClassLoader(urls, GameTool.class.getClassLoader()));
    }

    public static String channel = "test-channel";
    public static String startParams = null;

    public static String getChannelName() { record("getChannelName()"); return channel; }
    public static String getStartParams() { record("getStartParams()"); return startParams; }
    public static boolean startGameCenter(String params) { record("startGameCenter(" + params + ")"); return true; }
    public static boolean sendSMS(String number, String text) { record("sendSMS(" + number + "," + text + ")"); return true; }
    // Throws: the core takes the default.
    public static boolean callTel(String number) { record("callTel(" + number + ")"); throw new IllegalStateException("no phone"); }
    public static String getIMSI() { record("getIMSI()"); return "460001234567890"; }
    public static String getDeviceId() { record("getDeviceId()"); return "device-42"; }
    // getProviderName, getVersionName, getPhoneNum and openOtherApp are missing on purpose.
    public static int getVersionBuild() { record("getVersionBuild()"); return 321; }
    public static int getBatteryLevel() { record("getBatteryLevel()"); return 57; }
    public static int getNetType() { record("getNetType()"); return 2; }
    public static int checkApp(String pkg) { record("checkApp(" + pkg + ")"); return "com.other".equals(pkg) ? 1 : 0; }
    public static boolean startOtherApp(String pkg, String activity, String params) {
        record("startOtherApp(" + pkg + "," + activity + "," + params + ")");
        return true;
    }
    public static boolean startDownLoad(String title, String text, String address) {
        record("startDownLoad(" + title + "," + text + "," + address + ")");
        return false;
    }
    public static void onPageStart(String page) { record("onPageStart(" + page + ")"); }
    public static void onPageEnd(String page) { record("onPageEnd(" + page + ")"); }
    public static void installShortcut() { record("installShortcut()"); }
    public static void shareToQQ(String a, String b, String c, String d, String e) {
        record("shareToQQ(" + a + "," + b + "," + c + "," + d + "," + e + ")");
    }
    public static void WebBrowser(String address, String title, boolean flag) {
        record("WebBrowser(address=" + address + ",title=" + title + "," + flag + ")");
    }
    public static void login360() { record("login360()"); }
    public static void smsUnicom(String text) { record("smsUnicom(" + text + ")"); }

    // ---- natives of the core ----
    public static native void nativeLogin(String gameInfo);
    public static native void loginRequest360(String code, String appKey);
    public static native void loginRequestBaidu(String appId, String code);
    public static native void loginRequestQifan(String userId, String appId);
    public static native void loginRequestAndGame(String first, String second);
    public static native String getAccessToken360();
    public static native String getQihooUserId();
    public static native int gameID();
    public static native String gameAccount();
    public static native int gameChrId();
    public static native void smsPayStart();
    public static native void smsPayEnd(String result);
    public static native void smsCMCCAuthCode(String code);
    public static native void smsRegistAuthCode(String code);
    public static native void smsBindAuthCode(String code);
    public static native void payResponse(String result);
    public static native void onGameResume();
    public static native void getSharkingNum(String text);
    public static native void setGameVolume(int volume);
    public static native void onOwnLogin();

    public static void loadNative() { System.loadLibrary("client_jni"); }

    private static String call(String name, String a, String b) {
        switch (name) {
            case "nativeLogin": nativeLogin(a); return null;
            case "loginRequest360": loginRequest360(a, b); return null;
            case "loginRequestBaidu": loginRequestBaidu(a, b); return null;
            case "loginRequestQifan": loginRequestQifan(a, b); return null;
            case "loginRequestAndGame": loginRequestAndGame(a, b); return null;
            case "getAccessToken360": return getAccessToken360();
            case "getQihooUserId": return getQihooUserId();
            case "gameID": return Integer.toString(gameID());
            case "gameAccount": return gameAccount();
            case "gameChrId": return Integer.toString(gameChrId());
            case "smsPayStart": smsPayStart(); return null;
            case "smsPayEnd": smsPayEnd(a); return null;
            case "smsCMCCAuthCode": smsCMCCAuthCode(a); return null;
            case "smsRegistAuthCode": smsRegistAuthCode(a); return null;
            case "smsBindAuthCode": smsBindAuthCode(a); return null;
            case "payResponse": payResponse(a); return null;
            case "onGameResume": onGameResume(); return null;
            case "getSharkingNum": getSharkingNum(a); return null;
            case "setGameVolume": setGameVolume(Integer.parseInt(a)); return null;
            case "onOwnLogin": onOwnLogin(); return null;
            case "setPushUserId": MyPushMessageReceiver.setPushUserId(a, b); return null;
            case "onShareToQQComplete": TencentActivity.onShareToQQComplete(a); return null;
            default: throw new IllegalArgumentException(name);
        }
    }

    // Calls the named native on a new Java thread, waits for it and returns its answer.
    public static String onThread(final String name, final String a, final String b) throws Exception {
        final String[] answer = new String[1];
        final Throwable[] failure = new Throwable[1];
        Thread t = new Thread(() -> {
            try {
                answer[0] = call(name, a, b);
            } catch (Throwable e) {
                failure[0] = e;
            }
        }, "host-thread");
        t.start();
        t.join();
        if (failure[0] != null) throw new RuntimeException(failure[0]);
        return answer[0];
    }
}
