package android.os;

/**
 * Host-only stand-in for Android's {@code SystemClock}: {@link #uptimeMillis()} is
 * "milliseconds since boot, not counting time spent in deep sleep", here the JVM's monotonic
 * clock, unless the host drives time virtually ({@link #hostSetVirtualMillis}), as the
 * preview does, so that the app classes see the same time as the library.
 */
public final class SystemClock {
  private static volatile long virtualMillis = -1L;

  private SystemClock() {}

  public static long uptimeMillis() {
    long virtual = virtualMillis;
    return virtual >= 0L ? virtual : System.nanoTime() / 1_000_000L;
  }

  /** Host-only: every reading is this time from now on (0 or more); a negative value goes back to the real clock. */
  public static void hostSetVirtualMillis(long millis) {
    virtualMillis = millis;
  }
}
