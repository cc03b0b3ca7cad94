package com.mox.android.visualeffect.e2e;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import android.graphics.Bitmap;
import android.opengl.GLES20;
import android.opengl.GLSurfaceView;
import com.mox.android.visualeffect.delete.PaperDeleteListener;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.locks.LockSupport;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The app-facing renderer driven as a GLSurfaceView drives it: the host view runs its
 * callbacks on a GL thread, the app calls it from a UI thread, and the listener hears the
 * events on that UI thread.
 */
class PaperDeleteRendererTest {
  private static final int RED = 0xffd02020;
  private static final int BLUE = 0xff2020d0;
  // The item in the middle of the 64 x 96 view: x 16..48, y 36..60.
  private static final Item ITEM = new Item(0.25f, 0.375f, 0.5f, 0.25f);
  private static final Gesture QUICK = new Gesture(0.3f, 1f, 0.5f, 0f);

  /** An event as the listener heard it, with the thread it ran on. */
  private record Heard(String event, String thread) {}

  private GLSurfaceView view;
  private ExecutorService uiThread;
  private PaperDeleteRenderer renderer;
  private final List<Heard> heard = new ArrayList<>(); // UI thread only

  @BeforeEach
  void start() {
    view = new GLSurfaceView(Fixtures.VIEW_W, Fixtures.VIEW_H);
    uiThread = Executors.newSingleThreadExecutor(task -> new Thread(task, "UI"));
    renderer = new PaperDeleteRenderer(view, uiThread);
    view.setRenderer(renderer);
    renderer.setListener(new PaperDeleteListener() {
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
    });
  }

  @AfterEach
  void stop() {
    renderer.release();
    view.hostDrawFrame(); // runs the release: no instance is left for the next test
    view.hostClose();
    uiThread.shutdown();
  }

  private void hear(String event) {
    heard.add(new Heard(event, Thread.currentThread().getName()));
  }

  /** Runs on the UI thread, as the app's calls do, and waits for it. */
  private void onUi(Runnable call) {
    try {
      uiThread.submit(call).get();
    } catch (InterruptedException | ExecutionException e) {
      throw new AssertionError(e);
    }
  }

  /** The events heard so far, once the UI thread has run everything posted to it. */
  private List<String> events() {
    List<String> events = new ArrayList<>();
    onUi(() -> {
      for (Heard h : heard) {
        assertEquals("UI", h.thread(), h.event() + " was heard on another thread");
        events.add(h.event());
      }
    });
    return events;
  }

  private byte[] drawFrames(int count) {
    for (int i = 0; i < count; i++) {
      view.hostDrawFrame();
    }
    return view.hostReadPixels();
  }

  /** Draws frames at about 60 per second (the library runs on the real clock) until the event is heard. */
  private List<byte[]> playUntil(String event) {
    List<byte[]> frames = new ArrayList<>();
    for (int i = 0; i < 900 && !events().contains(event); i++) {
      LockSupport.parkNanos(16_000_000L);
      frames.add(drawFrames(1));
    }
    assertTrue(events().contains(event), "no \"" + event + "\" event: " + events());
    return frames;
  }

  private static boolean isRed(byte[] frame, int pixel) {
    int r = frame[pixel * 4] & 0xff;
    int g = frame[pixel * 4 + 1] & 0xff;
    int b = frame[pixel * 4 + 2] & 0xff;
    return r > 120 && g < 80 && b < 80;
  }

  private static int redPixels(byte[] frame) {
    int count = 0;
    for (int p = 0; p < frame.length / 4; p++) {
      count += isRed(frame, p) ? 1 : 0;
    }
    return count;
  }

  /** The mean x and y (from the top) of the red pixels, or null when there are none. */
  private static float[] redCentre(byte[] frame) {
    float sx = 0;
    float sy = 0;
    int n = 0;
    for (int p = 0; p < frame.length / 4; p++) {
      if (isRed(frame, p)) {
        sx += p % Fixtures.VIEW_W;
        sy += p / Fixtures.VIEW_W;
        n++;
      }
    }
    return n == 0 ? null : new float[] {sx / n, sy / n};
  }

  private void handOverPictures(Bitmap front) {
    onUi(() -> {
      renderer.setPaper(front, null);
      renderer.setShadow(Fixtures.solid(8, 8, Bitmap.Config.ARGB_8888, BLUE));
    });
  }

  @Test
  void aContextLostMidDeleteStartsTheDeleteAgainWithItsPictures() {
    handOverPictures(Fixtures.solid(8, 4, Bitmap.Config.ARGB_8888, RED));
    assertTrue(Fixtures.isClear(drawFrames(1)), "nothing set up: the renderer clears the surface");

    onUi(() -> renderer.startNormalDelete(ITEM, 2, 2f));
    byte[] before = drawFrames(6);
    assertEquals(List.of("shown"), events());
    assertTrue(redPixels(before) > 400, "the picture is on screen: " + redPixels(before));

    view.onPause(); // the GL context is lost, as on a device by default
    view.onResume();
    byte[] after = drawFrames(1); // a new context: created, changed, first frame
    assertTrue(redPixels(after) > 400, "the picture is on screen again: " + redPixels(after));

    List<byte[]> frames = playUntil("deleted");
    assertEquals(List.of("shown", "deleted"), events(), "the restarted delete ends once, with no second event 1");
    assertTrue(Fixtures.isClear(frames.get(frames.size() - 1)));
    assertTrue(Fixtures.isClear(drawFrames(2)), "after the delete the renderer keeps clearing");
  }

  @Test
  void aCrumpleStopsPartWayRestsThroughALostContextSmoothsBackFlatAndIsDismissed() {
    handOverPictures(Fixtures.solid(8, 4, Bitmap.Config.ARGB_8888, RED));
    onUi(() -> renderer.startCrumple(ITEM, 0.6f, QUICK));
    playUntil("stopped");

    view.onPause();
    view.onResume();
    assertTrue(redPixels(drawFrames(1)) > 200, "the crumpled sheet is drawn again");

    onUi(() -> renderer.continueCrumple(0f, 0f, 0f, QUICK));
    playUntil("restored or thrown");
    assertEquals(List.of("shown", "stopped", "restored or thrown"), events());
    int itemPixels = 32 * 24;
    assertTrue(redPixels(drawFrames(1)) > itemPixels * 9 / 10, "flat again, over the whole item");
    onUi(renderer::dismiss);
    assertTrue(Fixtures.isClear(drawFrames(1)), "dismissed: the surface is clear");
  }

  static Stream<Arguments> flicks() {
    // Velocities in view pixels per second, y downward; the direction the ball leaves by.
    return Stream.of(Arguments.of("right", 200f, 0f, 1f, 0f), Arguments.of("down", 0f, 300f, 0f, 1f),
        Arguments.of("up", 0f, -300f, 0f, -1f), Arguments.of("drop", 2f, -3f, 0f, 1f));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("flicks")
  void aThrownBallLeavesTheViewAlongTheFlickOnScreen(String name, float vx, float vy, float dirX, float dirY) {
    handOverPictures(Fixtures.solid(8, 4, Bitmap.Config.ARGB_8888, RED));
    onUi(() -> renderer.startThrow(ITEM, vx, vy, QUICK));
    List<byte[]> frames = playUntil("deleted");

    float[] first = redCentre(frames.get(0));
    assertTrue(first != null, name + ": the sheet is drawn on the first frame");
    float[] last = null;
    for (byte[] frame : frames) {
      float[] centre = redCentre(frame);
      last = centre != null ? centre : last;
    }
    float along = (last[0] - first[0]) * dirX + (last[1] - first[1]) * dirY;
    assertTrue(along > 16, name + ": the ball's last place on screen lies along the flick: moved " + along);
    assertEquals(List.of("shown", "deleted"), events());
  }

  @Test
  void theSheetsFirstFrameLiesOverTheItemUnmovedAndItMovesBeforeTheSheetShownEvent() {
    // PaperDelete hides the row in the turn that hands the sheet over: the renderer's first
    // frame must then draw the sheet where the row was (no gap, no jump), and the library's
    // event 1 comes too late to hide the row by (the sheet has moved on: a ghost).
    handOverPictures(Fixtures.solid(8, 4, Bitmap.Config.ARGB_8888, RED));
    onUi(() -> renderer.startNormalDelete(ITEM, 1, 0.5f));
    float[] first = redCentre(drawFrames(1));
    assertTrue(first != null, "the sheet is drawn on the first frame after the start");
    float itemX = 32f; // the centre of ITEM: x 16..48, y 36..60
    float itemY = 48f;
    assertEquals(itemX, first[0], 0.5f, "first frame: over the item");
    assertEquals(itemY, first[1], 0.5f, "first frame: over the item");
    List<byte[]> frames = playUntil("shown");
    float[] shown = redCentre(frames.get(frames.size() - 1));
    float moved = (float) Math.hypot(shown[0] - first[0], shown[1] - first[1]);
    assertTrue(moved > 1f, "by event 1 the sheet has moved on: " + moved + " px");
  }

  static Stream<Arguments> appRenderModes() {
    // The event in whose callback the app sets a mode of its own, and the mode it sets.
    return Stream.of(Arguments.of("shown", GLSurfaceView.RENDERMODE_WHEN_DIRTY),
        Arguments.of("deleted", GLSurfaceView.RENDERMODE_CONTINUOUSLY));
  }

  @ParameterizedTest(name = "{1} set on {0}")
  @MethodSource("appRenderModes")
  void aRenderModeTheAppSetsInItsListenerNeitherFreezesNorOutlivesADelete(String event, int appMode) {
    handOverPictures(Fixtures.solid(8, 4, Bitmap.Config.ARGB_8888, RED));
    PaperDeleteListener app = new PaperDeleteListener() {
      private void heard(String what) {
        hear(what);
        if (what.equals(event)) view.setRenderMode(appMode);
      }

      @Override
      public void onSheetShown() {
        heard("shown");
      }

      @Override
      public void onDeleted() {
        heard("deleted");
      }

      @Override
      public void onCrumpleStopped() {
        heard("stopped");
      }

      @Override
      public void onRestoredOrThrown() {
        heard("restored or thrown");
      }
    };
    onUi(() -> renderer.startNormalDelete(ITEM, 1, 0.3f, app));
    playUntil("deleted");
    assertEquals(List.of("shown", "deleted"), events());
    assertEquals(GLSurfaceView.RENDERMODE_WHEN_DIRTY, view.getRenderMode(), "when dirty once the delete is over");
  }

  static Stream<Arguments> oversized() {
    return Stream.of(Arguments.of("wide", 1, 0), Arguments.of("tall", 0, 1));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("oversized")
  void aPictureAboveTheTextureSizeLimitIsScaledDownAndDrawn(String name, int wider, int taller) {
    drawFrames(1);
    int max = view.hostOnGlThread(() -> {
      int[] value = new int[1];
      GLES20.glGetIntegerv(GLES20.GL_MAX_TEXTURE_SIZE, value, 0);
      return value[0];
    });
    // One pixel above the limit, two across: a few hundred kilobytes.
    Bitmap picture = Fixtures.solid(wider * (max + 1) + taller * 2, taller * (max + 1) + wider * 2,
        Bitmap.Config.ARGB_8888, RED);
    handOverPictures(picture);
    onUi(() -> renderer.startNormalDelete(ITEM, 2, 60f));
    byte[] frame = drawFrames(6);
    assertTrue(redPixels(frame) > 400, name + ": the picture is drawn, not a black sheet: " + redPixels(frame));
    assertTrue(!picture.isRecycled(), "the app's own picture is left alone");
  }

  @Test
  void argumentsOutsideTheirRangesAreRefusedOnTheCallingThread() {
    Bitmap alpha = Bitmap.createBitmap(2, 2, Bitmap.Config.ALPHA_8);
    List<Executable> calls = List.of(
        () -> new Item(0f, 0f, 0f, 0.5f),
        () -> new Item(0f, 0f, 0.5f, 0.5f, 0f, 0f, 1f, 1f, 45),
        () -> new Gesture(1f, 1f, 1f, 6f),
        () -> renderer.startNormalDelete(ITEM, 3, 1f),
        () -> renderer.startThrow(ITEM, Float.NaN, 0f, QUICK),
        () -> renderer.startCrumple(ITEM, 0f, QUICK),
        () -> renderer.continueCrumple(1.5f, 0f, 0f, QUICK),
        () -> renderer.setPaper(alpha, null),
        () -> renderer.setShadow(null));
    for (Executable call : calls) {
      assertThrows(IllegalArgumentException.class, call);
    }
  }
}
