package com.mox.android.visualeffect.delete;

/** An app's DeleteView that lacks callbackFromNative(int): the library must go on. */
public class DeleteView {
  public static void callbackFromNative(long code) {}
}
