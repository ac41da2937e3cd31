package org.zorvanta.test;

/** A host whose class cannot be initialised, so no method of it can be looked up. */
public final class BrokenHost {
    static {
        if (Boolean.parseBoolean("true")) throw new IllegalStateException("host not ready");
    }

    private BrokenHost() {}

    public static void showAd() {
        CallLog.record("showAd");
    }
}
