package org.zorvanta.test;

/** A host whose "rateApp" fails after it was reached; "showAd" works. */
public final class ThrowingHost {
    private ThrowingHost() {}

    public static void rateApp() {
        CallLog.record("rateApp");
        throw new IllegalStateException("store closed");
    }

    public static void showAd() {
        CallLog.record("showAd");
    }
}
