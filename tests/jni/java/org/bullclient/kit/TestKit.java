package org.bullclient.kit;

// A payment kit for the bridge test: it keeps what its set-up call was given.
public class TestKit {
    public static String softCode;
    public static String keys;
    public static int setUps;

    public static void init(String soft, String k) {
        softCode = soft;
        keys = k;
        setUps++;
    }

    public static boolean pay(String text) {
        return text != null && text.startsWith("ok");
    }
}
