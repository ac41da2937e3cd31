package org.zorvanta.game;

import org.zorvanta.test.CallLog;

/** Stands in for the app's host activity under the same class path and records every call. */
public final class AppActivity {
    private AppActivity() {}

    public static void initAds(String firstAdUnit, String secondAdUnit) {
        CallLog.record("initAds", firstAdUnit, secondAdUnit);
    }

    public static void showAd() {
        CallLog.record("showAd");
    }

    public static void hideAd() {
        CallLog.record("hideAd");
    }

    public static void showInterstitialAd() {
        CallLog.record("showInterstitialAd");
    }

    public static void rateApp() {
        CallLog.record("rateApp");
    }

    public static void inviteFB() {
        CallLog.record("inviteFB");
    }

    public static void getOtherApp(String link) {
        CallLog.record("getOtherApp", link);
    }
}
