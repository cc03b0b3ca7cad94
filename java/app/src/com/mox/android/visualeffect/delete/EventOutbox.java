package com.mox.android.visualeffect.delete;

import android.util.Log;
import java.util.ArrayDeque;
import java.util.concurrent.Executor;

/**
 * A renderer's events on their way to the listeners: posted under {@link SharedEffect#LOCK}
 * where they happen, run on the listener executor after the lock is let go, in the order
 * they were posted, one thread at a time.
 */
final class EventOutbox {
  private final PaperDeleteRenderer renderer;
  private final Executor listenerExecutor;
  // Guarded by LOCK.
  private final ArrayDeque<Delivery> queue = new ArrayDeque<>();
  private boolean delivering;

  EventOutbox(PaperDeleteRenderer renderer, Executor listenerExecutor) {
    this.renderer = renderer;
    this.listenerExecutor = listenerExecutor;
  }

  /** Under the lock: the delete's event, heard after a release only if that release ended it. */
  void postLocked(PaperDeleteRenderer.Delete delete, int code, boolean byRelease) {
    queue.add(new Delivery(delete, code, byRelease));
  }

  /**
   * Runs the posted events on the listener executor, outside the lock. A listener's exception
   * that comes back here (a direct executor) is logged and goes no further.
   */
  void deliver() {
    synchronized (SharedEffect.LOCK) {
      if (delivering) {
        return; // the thread that delivers takes these too, in order
      }
      delivering = true;
    }
    boolean done = false;
    try {
      while (true) {
        Delivery next;
        synchronized (SharedEffect.LOCK) {
          next = queue.poll();
          if (next == null) {
            delivering = false;
            done = true;
            return;
          }
        }
        try {
          listenerExecutor.execute(next);
        } catch (RuntimeException e) {
          Log.e(SharedEffect.TAG, "the listener failed on event " + next.code, e);
        }
      }
    } finally {
      if (!done) {
        synchronized (SharedEffect.LOCK) {
          delivering = false;
        }
      }
    }
  }

  /**
   * One event on its way to the listener. After {@link PaperDeleteRenderer#release()} only the
   * ending of the delete that the release ended is heard: the check is made here, as the event
   * is run.
   */
  private final class Delivery implements Runnable {
    final PaperDeleteRenderer.Delete delete;
    final int code;
    final boolean byRelease;

    Delivery(PaperDeleteRenderer.Delete delete, int code, boolean byRelease) {
      this.delete = delete;
      this.code = code;
      this.byRelease = byRelease;
    }

    @Override
    public void run() {
      if (renderer.isReleased() && !byRelease) {
        return;
      }
      PaperDeleteListener l = delete.listener();
      if (l == null) {
        return;
      }
      try {
        switch (code) {
          case DeleteView.EVENT_FIFTH_FRAME:
            l.onSheetShown();
            break;
          case DeleteView.EVENT_DELETED:
            l.onDeleted();
            break;
          case DeleteView.EVENT_CRUMPLE_STOPPED:
            l.onCrumpleStopped();
            break;
          default:
            l.onRestoredOrThrown();
            break;
        }
      } finally {
        renderer.reassertRenderMode();
      }
    }
  }
}
