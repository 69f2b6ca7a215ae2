package org.bullclient.host;

public class MyPushMessageReceiver {
    public static native void setPushUserId(String userId, String channelId);
}
