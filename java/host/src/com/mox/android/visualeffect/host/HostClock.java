package com.mox.android.visualeffect.host;

import android.os.SystemClock;

/**
 * Host-only: the monotonic clock that the library reads on this machine. It is the real
 * clock until a tool or a test sets a virtual time; then every reading is that time
 * until the next call, so frames can be rendered at exact animation times. A device
 * has no such switch: there the library reads its clock directly.
 */
public final class HostClock {
  static {
    System.loadLibrary("dv_hostjni");
  }

  /** Every reading is this many milliseconds (modulo 2^32) until the next call. */
  public static void setVirtualMilliseconds(long milliseconds) {
    nativeSetVirtual(milliseconds);
    SystemClock.hostSetVirtualMillis(milliseconds & 0xffffffffL); // the app classes' clock too
  }

  /** Back to the real monotonic clock. */
  public static void useReal() {
    nativeUseReal();
    SystemClock.hostSetVirtualMillis(-1L);
  }

  private static native void nativeSetVirtual(long milliseconds);

  private static native void nativeUseReal();

  private HostClock() {}
}
