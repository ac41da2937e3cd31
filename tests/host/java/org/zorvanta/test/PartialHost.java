package org.zorvanta.test;

/**
 * A host that offers only some of the methods the game calls correctly: "hideAd" is missing,
 * "initAds" takes one text, "showInterstitialAd" returns a value and "inviteFB" is not static.
 * "showAd" also has an overload taking a number, which the game never calls.
 */
public final class PartialHost {
    private PartialHost() {}

    public static void initAds(String adUnit) {
        CallLog.record("initAds", adUnit);
    }

    public static void showAd() {
        CallLog.record("showAd");
    }

    public static void showAd(int placement) {
        CallLog.record("showAd", Integer.toString(placement));
    }

    public static boolean showInterstitialAd() {
        CallLog.record("showInterstitialAd");
        return true;
    }

    public static void rateApp() {
        CallLog.record("rateApp");
    }

    public void inviteFB() {
        CallLog.record("inviteFB");
    }

    public static void getOtherApp(String link) {
        CallLog.record("getOtherApp", link);
    }
}
