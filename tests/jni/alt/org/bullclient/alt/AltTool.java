package org.bullclient.alt;

// A host tool class under a package of the host's choosing, visible only to its own class
// loader (it is not on the JVM's class path): the core finds it only through the configured
// path, looked up while this class's loader is in effect.
public class AltTool {
    // Bound by the test: installs the core's JNI bridge from inside this class.
    static native void install();

    public static void installHere() { install(); }

    public static String getChannelName() { return "alt-channel"; }
}
