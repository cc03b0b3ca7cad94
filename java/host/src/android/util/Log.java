package android.util;

import java.io.PrintWriter;
import java.io.StringWriter;

/**
 * Host stand-in for Android's {@code android.util.Log}: the calls that the app sources make,
 * with Android's names, signatures and priority values. As on a device, each line goes to
 * liblog ({@code __android_log_write}), here Debian's build of it, so that the host log
 * capture ({@code HostLog}) sees the app's lines beside the library's.
 */
public final class Log {
  public static final int VERBOSE = 2;
  public static final int DEBUG = 3;
  public static final int INFO = 4;
  public static final int WARN = 5;
  public static final int ERROR = 6;
  public static final int ASSERT = 7;

  static {
    System.loadLibrary("dv_hostjni");
  }

  private Log() {}

  public static int w(String tag, String msg) {
    return println(WARN, tag, msg);
  }

  public static int w(String tag, String msg, Throwable tr) {
    return println(WARN, tag, msg + '\n' + getStackTraceString(tr));
  }

  public static int e(String tag, String msg) {
    return println(ERROR, tag, msg);
  }

  public static int e(String tag, String msg, Throwable tr) {
    return println(ERROR, tag, msg + '\n' + getStackTraceString(tr));
  }

  /** The stack trace of tr as {@link Throwable#printStackTrace()} prints it; "" for null. */
  public static String getStackTraceString(Throwable tr) {
    if (tr == null) {
      return "";
    }
    StringWriter text = new StringWriter();
    PrintWriter writer = new PrintWriter(text);
    tr.printStackTrace(writer);
    writer.flush();
    return text.toString();
  }

  /** Writes one line at the given priority; the number of bytes written. */
  public static int println(int priority, String tag, String msg) {
    return println_native(priority, tag, msg);
  }

  private static native int println_native(int priority, String tag, String msg);
}
