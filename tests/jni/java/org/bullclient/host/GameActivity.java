package org.bullclient.host;

// The host activity as the JNI test plays it.
public class GameActivity {
    public static void openUrl(String address) { GameTool.record("openUrl(" + address + ")"); }
}
