package org.bullclient.host;

public class TencentActivity {
    public static native void onShareToQQComplete(String result);
}
