package com.mox.android.visualeffect.test;

import com.mox.android.visualeffect.delete.DeleteView;
import java.util.ArrayList;
import java.util.List;

/** Test listener: records every event code and can throw from the handler on one code. */
public final class EventRecorder implements DeleteView.Listener {
  private static final List<Integer> received = new ArrayList<>();
  private final int throwOnCode;

  private EventRecorder(int throwOnCode) {
    this.throwOnCode = throwOnCode;
  }

  /** Installs a fresh recorder; 0 never throws. */
  public static void install(int throwOnCode) {
    synchronized (received) {
      received.clear();
    }
    DeleteView.setListener(new EventRecorder(throwOnCode));
  }

  /** The codes received since install, in order. */
  public static int[] codes() {
    synchronized (received) {
      int[] out = new int[received.size()];
      for (int i = 0; i < out.length; ++i) out[i] = received.get(i);
      return out;
    }
  }

  @Override
  public void onDeleteEvent(int code) {
    int call;
    synchronized (received) {
      received.add(code);
      call = received.size();
    }
    if (code == throwOnCode) {
      throw new IllegalStateException("handler failed on event " + code + ", call " + call);
    }
  }
}
