package com.mox.android.visualeffect.host;

import java.util.ArrayList;
import java.util.List;

/**
 * Host-only: the lines that the library writes to the Android log, collected for tests and
 * tools through liblog's logger hook. One capture for the process.
 */
public final class HostLog {
  static {
    System.loadLibrary("dv_hostjni");
  }

  public static final int INFO = 4;
  public static final int ERROR = 6;

  /** One log line: priority (4 info, 6 error), tag and text. */
  public record Line(int priority, String tag, String text) {
    @Override
    public String toString() {
      return (priority == ERROR ? "E" : priority == INFO ? "I" : Integer.toString(priority)) + "/" + tag + ": "
          + text;
    }
  }

  /** Starts collecting (forgetting earlier lines); echo keeps the lines on stderr too. */
  public static void capture(boolean echo) {
    nativeCapture(true, echo);
  }

  /** Stops collecting; lines go to liblog's stderr logger again. */
  public static void stop() {
    nativeCapture(false, true);
  }

  /** The lines collected since the last drain. */
  public static List<Line> drain() {
    String[] fields = nativeDrain();
    List<Line> lines = new ArrayList<>(fields.length / 3);
    for (int i = 0; i + 2 < fields.length; i += 3) {
      lines.add(new Line(Integer.parseInt(fields[i]), fields[i + 1], fields[i + 2]));
    }
    return lines;
  }

  private static native void nativeCapture(boolean on, boolean echo);

  private static native String[] nativeDrain();

  private HostLog() {}
}
