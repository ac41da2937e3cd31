package org.zorvanta.game;

import java.util.logging.Logger;
import org.libsdl.app.SDLActivity;

/**
 * The launcher activity, and the host whose static methods the game library calls through JNI;
 * the names and signatures of those methods are the whole contract and must not change.
 *
 * <p>SDL's activity (from SDL2's source, taken at build time) brings the window, input, audio and
 * lifecycle: it loads libSDL2.so and libmain.so, the game library, whose JNI_OnLoad hands the Java
 * VM to the native side, and runs the library's SDL_main on SDL's thread. The host build compiles
 * this file against a stand-in of SDL's activity, so the build checks the contract without the
 * Android SDK. The bodies below are where the ad SDK, the store intents and the invitation dialog
 * are wired in. The calls arrive on the game's thread, so anything touching the user interface is
 * posted to the UI thread there. Until a service is wired in, a method only logs.
 */
public class AppActivity extends SDLActivity {
    private static final Logger LOG = Logger.getLogger(AppActivity.class.getName());

    /** Receives the two ad-unit identifiers, in their fixed order, once at start-up. */
    public static void initAds(String firstAdUnit, String secondAdUnit) {
        LOG.info("initAds " + firstAdUnit + " " + secondAdUnit);
    }

    /** Shows the banner ad. */
    public static void showAd() {
        LOG.info("showAd");
    }

    /** Hides the banner ad. */
    public static void hideAd() {
        LOG.info("hideAd");
    }

    /** Shows a full-screen ad. */
    public static void showInterstitialAd() {
        LOG.info("showInterstitialAd");
    }

    /** Opens this game's store page so the player can rate it. */
    public static void rateApp() {
        LOG.info("rateApp");
    }

    /** Opens the friend invitation. */
    public static void inviteFB() {
        LOG.info("inviteFB");
    }

    /** Opens a promoted app's store page; the link may be empty. */
    public static void getOtherApp(String link) {
        LOG.info("getOtherApp " + link);
    }
}
