package com.mox.android.visualeffect.e2e;

import android.opengl.GLSurfaceView;
import com.mox.android.visualeffect.delete.PaperDeleteListener;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import com.mox.android.visualeffect.host.HostClock;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Executor;

/**
 * One screen of an app: a host GLSurfaceView laid over a list, with its renderer, as an app
 * sets it up. Its listener executor is the test's UI thread: events wait in {@link Ui} until
 * the test runs them, as a main looper would. Frames step a virtual clock shared by every
 * screen, so that the deletes end in the frames their times give.
 */
final class AppScreen implements AutoCloseable {
  static final long FRAME_MS = 16;
  private static long now = 1_000_000;

  final GLSurfaceView view = new GLSurfaceView(Fixtures.VIEW_W, Fixtures.VIEW_H);
  final PaperDeleteRenderer renderer;

  AppScreen(Executor listenerExecutor) {
    view.setPreserveEGLContextOnPause(true);
    renderer = new PaperDeleteRenderer(view, listenerExecutor);
    view.setRenderer(renderer);
  }

  /** One turn of the view's GL thread at the next frame's time; whether it drew. */
  boolean frame() {
    now += FRAME_MS;
    HostClock.setVirtualMilliseconds(now);
    return view.hostDrawFrame();
  }

  byte[] pixels() {
    return view.hostReadPixels();
  }

  /** Releases the renderer (if the test did not) and closes the view. */
  @Override
  public void close() {
    try {
      renderer.release();
    } finally {
      view.hostClose();
    }
  }

  /** Moves the shared clock on, beyond the frames' own steps. */
  static void advance(long milliseconds) {
    now += milliseconds;
  }

  static void useRealClock() {
    HostClock.useReal();
  }

  /** The UI thread's queue: tasks run when the test says, on the test's thread. */
  static final class Ui implements Executor {
    private final ArrayDeque<Runnable> tasks = new ArrayDeque<>();

    @Override
    public synchronized void execute(Runnable task) {
      tasks.add(task);
    }

    /** Runs what has been posted, in order, including what those tasks post. */
    void runAll() {
      while (true) {
        Runnable task;
        synchronized (this) {
          task = tasks.poll();
        }
        if (task == null) {
          return;
        }
        task.run();
      }
    }
  }

  /** Records "name:event" for each event a delete's listener hears, into one shared log. */
  static class Heard implements PaperDeleteListener {
    private final String name;
    private final List<String> log;

    Heard(String name, List<String> log) {
      this.name = name;
      this.log = log;
    }

    static List<String> log() {
      return new ArrayList<>();
    }

    private void hear(String event) {
      synchronized (log) {
        log.add(name + ":" + event);
      }
    }

    @Override
    public void onSheetShown() {
      hear("shown");
    }

    @Override
    public void onDeleted() {
      hear("deleted");
    }

    @Override
    public void onCrumpleStopped() {
      hear("stopped");
    }

    @Override
    public void onRestoredOrThrown() {
      hear("restored or thrown");
    }
  }
}
