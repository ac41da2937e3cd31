package org.zorvanta.test;

import java.util.ArrayList;
import java.util.List;

/** What the test hosts received, in arrival order, for the native test to read back. */
public final class CallLog {
    private static final List<String[]> calls = new ArrayList<>();
    private static Thread lastCaller;

    private CallLog() {}

    /** Records one call: the method name, then the arguments as received. */
    public static synchronized void record(String... call) {
        calls.add(call.clone());
        lastCaller = Thread.currentThread();
    }

    /** Every call recorded since the last take, oldest first; forgets them. */
    public static synchronized String[][] take() {
        String[][] taken = calls.toArray(new String[0][]);
        calls.clear();
        return taken;
    }

    /** True while the thread of the latest call is still alive (attached, for a native thread). */
    public static synchronized boolean lastCallerAlive() {
        return lastCaller != null && lastCaller.isAlive();
    }
}
