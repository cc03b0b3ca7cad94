package com.mox.android.visualeffect.e2e;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import android.app.ActivityManager;
import android.content.Context;
import android.content.pm.ConfigurationInfo;
import android.graphics.Bitmap;
import android.opengl.GLES20;
import android.opengl.GLSurfaceView;
import com.mox.android.visualeffect.delete.PaperDeleteListener;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Delete;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import com.mox.android.visualeffect.e2e.AppScreen.Heard;
import com.mox.android.visualeffect.host.HostLog;
import java.util.ArrayList;
import java.util.List;
import java.util.function.BiFunction;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * What apps do with the renderer, end to end: host GLSurfaceViews with their GL threads, the
 * real library, a UI thread's queue for the listeners, events and drawn pixels checked.
 */
class AppSituationsTest {
  private static final int RED = 0xffd02020;
  private static final int BLUE = 0xff2020d0;
  // The item in the middle of the 64 x 96 view: x 16..48, y 36..60, 768 pixels.
  private static final Item ITEM = new Item(0.25f, 0.375f, 0.5f, 0.25f);
  private static final int ITEM_PIXELS = 32 * 24;
  private static final Gesture QUICK = new Gesture(0.2f, 1f, 0.2f, 0f);
  private static final Gesture SLOW = new Gesture(5f, 1f, 5f, 0f);

  private final AppScreen.Ui ui = new AppScreen.Ui();
  private final List<String> log = Heard.log();
  private final List<AppScreen> screens = new ArrayList<>();

  @BeforeAll
  static void captureLog() {
    HostLog.capture(false);
  }

  @AfterAll
  static void restore() {
    HostLog.stop();
    AppScreen.useRealClock();
  }

  @BeforeEach
  void forgetLog() {
    HostLog.drain();
  }

  @AfterEach
  void closeScreens() {
    for (AppScreen screen : screens) {
      screen.close();
    }
  }

  /** One situation of the table: what the app does, and what it must see. */
  interface Situation {
    void run(AppSituationsTest t) throws Exception;
  }

  static Stream<Arguments> situations() {
    return Stream.of(
        Arguments.of("two screens each hear their own deletes, the instance passing between them",
            (Situation) AppSituationsTest::twoScreensHearTheirOwnDeletes),
        Arguments.of("a screen released while another lives leaves the effect to it",
            (Situation) AppSituationsTest::aReleasedScreenLeavesTheEffectToTheOther),
        Arguments.of("release ends the running delete, keeps nothing and ignores later calls",
            (Situation) AppSituationsTest::releaseEndsTheDeleteKeepsNothingAndIgnoresLaterCalls),
        Arguments.of("endings and dismiss draw one last frame in when-dirty mode",
            (Situation) AppSituationsTest::endingsDrawOneLastFrame),
        Arguments.of("the picture is taken at the call", (Situation) AppSituationsTest::picturesAreTakenAtTheCall),
        Arguments.of("a second delete ends the running one with its own event",
            (Situation) AppSituationsTest::aSecondDeleteEndsTheFirst),
        Arguments.of("a listener's exception stays with its executor",
            (Situation) AppSituationsTest::listenerExceptionsStayWithTheirExecutor),
        Arguments.of("a device without OpenGL ES 2.0 is not supported",
            (Situation) AppSituationsTest::withoutGles2ItIsNotSupported),
        Arguments.of("a lost context between two screens' deletes",
            (Situation) AppSituationsTest::aLostContextBetweenTwoScreens),
        Arguments.of("a paused view with a preserved context keeps its resting sheet",
            (Situation) AppSituationsTest::aPausedViewKeepsItsContextAndSheet),
        Arguments.of("a screen that takes the effect ends the other's running delete",
            (Situation) AppSituationsTest::aTakeOverEndsTheRunningDelete),
        Arguments.of("a screen that takes the effect ends the other's lifted sheet, once",
            (Situation) AppSituationsTest::aTakeOverEndsTheLiftedSheet),
        Arguments.of("an event still on its way when release returns is not heard",
            (Situation) AppSituationsTest::nothingIsHeardAfterRelease));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("situations")
  void appSituation(String name, Situation situation) throws Exception {
    situation.run(this);
  }

  // ---- the situations

  void twoScreensHearTheirOwnDeletes() {
    AppScreen a = screen();
    AppScreen b = screen();
    a.renderer.setPaper(solid(RED), null);
    b.renderer.setPaper(solid(BLUE), null);

    a.renderer.startNormalDelete(ITEM, 2, 0.3f, heard("A1"));
    play(6, a, b);
    assertEquals(List.of("A1:shown"), log);
    assertTrue(count(a.pixels(), RED) > 400, "A draws its sheet");
    playUntil("A1:deleted", a, b);

    b.renderer.startNormalDelete(ITEM, 2, 0.3f, heard("B1"));
    play(6, a, b);
    assertTrue(count(b.pixels(), BLUE) > 400, "B draws its own picture");
    playUntil("B1:deleted", a, b);

    a.renderer.startNormalDelete(ITEM, 2, 0.3f, heard("A2"));
    play(6, a, b);
    assertTrue(count(a.pixels(), RED) > 400, "A draws again, the instance back from B");
    b.renderer.release(); // while A's delete runs
    playUntil("A2:deleted", a);
    assertEquals(List.of("A1:shown", "A1:deleted", "B1:shown", "B1:deleted", "A2:shown", "A2:deleted"), log);
  }

  void aReleasedScreenLeavesTheEffectToTheOther() {
    AppScreen a = screen();
    AppScreen b = screen();
    a.renderer.setPaper(solid(RED), null);
    a.renderer.startNormalDelete(ITEM, 2, 0.3f, heard("A"));
    playUntil("A:deleted", a, b);
    a.renderer.release();

    b.renderer.setPaper(solid(BLUE), null);
    b.renderer.startNormalDelete(ITEM, 2, 0.3f, heard("B"));
    play(6, a, b);
    assertTrue(count(b.pixels(), BLUE) > 400, "B draws its sheet");
    playUntil("B:deleted", a, b);
    assertEquals(List.of("A:shown", "A:deleted", "B:shown", "B:deleted"), log);
    assertFalse(HostLog.drain().stream().anyMatch(l -> l.text().equals("CrumplingLib not created")));
  }

  void releaseEndsTheDeleteKeepsNothingAndIgnoresLaterCalls() {
    AppScreen a = screen();
    PaperDeleteListener wide = heard("wide");
    PaperDeleteListener own = heard("A");
    a.renderer.setListener(wide);
    a.renderer.setShadow(solid(BLUE));
    a.renderer.setPaper(solid(RED), null);
    Delete running = a.renderer.startNormalDelete(ITEM, 2, 5f, own);
    play(6, a);
    a.renderer.release();
    ui.runAll();
    assertEquals(List.of("A:shown", "A:deleted"), log, "the running delete ends with its event: the row goes");
    assertTrue(running.isEnded());
    assertTrue(a.frame(), "release asks for one last frame");
    assertTrue(Fixtures.isClear(a.pixels()), "and it clears the sheet away");
    assertTrue(HostLog.drain().stream().anyMatch(l -> l.text().equals("PaperEffect Finalize")),
        "the last renderer's release destroys the instance");

    // A late UI call, after release, with a picture the app has recycled meanwhile.
    Bitmap recycled = solid(RED);
    recycled.recycle();
    a.renderer.setPaper(recycled, null);
    a.renderer.setShadow(null);
    Delete late = a.renderer.startNormalDelete(null, 7, -1f, own);
    a.renderer.startThrow(ITEM, Float.NaN, 0f, null);
    a.renderer.startCrumple(ITEM, 0.5f, QUICK);
    a.renderer.continueCrumple(0f, 0f, 0f, QUICK);
    running.continueCrumple(2f, 0f, 0f, null);
    running.dismiss();
    a.renderer.dismiss();
    a.renderer.release();
    assertTrue(late.isEnded());
    play(3, a);
    assertTrue(Fixtures.isClear(a.pixels()));
    assertEquals(List.of("A:shown", "A:deleted"), log, "nothing more is heard");
    assertEquals(List.of(), Fixtures.texts(HostLog.drain()), "the library is not called after release");
    StaticReferences.assertUnreachable(a.renderer, a.view, wide, own);
  }

  void endingsDrawOneLastFrame() {
    AppScreen a = screen();
    a.renderer.setPaper(solid(RED), null);
    a.renderer.startNormalDelete(ITEM, 2, 0.3f, heard("N"));
    assertEquals(GLSurfaceView.RENDERMODE_CONTINUOUSLY, a.view.getRenderMode());
    playUntil("N:deleted", a);
    assertEquals(GLSurfaceView.RENDERMODE_WHEN_DIRTY, a.view.getRenderMode());
    assertTrue(a.frame(), "one frame after the end");
    assertTrue(Fixtures.isClear(a.pixels()));
    assertFalse(a.frame(), "then none until something changes");

    Delete crumple = a.renderer.startCrumple(ITEM, 0.6f, QUICK, heard("C"));
    playUntil("C:stopped", a);
    assertTrue(a.frame(), "one frame after the crumple stopped");
    assertFalse(a.frame());
    assertTrue(count(a.pixels(), RED) > 200, "the crumpled sheet rests on screen");
    crumple.continueCrumple(0f, 0f, 0f, QUICK);
    playUntil("C:restored or thrown", a);
    assertTrue(a.frame());
    assertFalse(a.frame());
    assertTrue(count(a.pixels(), RED) > ITEM_PIXELS * 9 / 10, "flat again over the item");
    crumple.dismiss();
    assertTrue(a.frame(), "dismiss asks for a frame");
    assertTrue(Fixtures.isClear(a.pixels()), "which takes the flat sheet away");
    assertFalse(a.frame());
    assertEquals(List.of("N:shown", "N:deleted", "C:shown", "C:stopped", "C:restored or thrown"), log);
  }

  void picturesAreTakenAtTheCall() {
    AppScreen a = screen();
    a.frame();
    int max = a.view.hostOnGlThread(() -> {
      int[] value = new int[1];
      GLES20.glGetIntegerv(GLES20.GL_MAX_TEXTURE_SIZE, value, 0);
      return value[0];
    });
    // What the app does with its bitmap right after the call.
    record Case(String what, Bitmap picture, Consumer<Bitmap> after) {}
    List<Case> cases = List.of(new Case("recycled", solid(RED), Bitmap::recycle),
        new Case("drawn into again", solid(RED), picture -> picture.eraseColor(BLUE)),
        new Case("recycled while the GL thread scales it down",
            Fixtures.solid(max + 1, 2, Bitmap.Config.ARGB_8888, RED), Bitmap::recycle));
    for (int i = 0; i < cases.size(); i++) {
      Case c = cases.get(i);
      // The previous item's picture, blue, is what a skipped picture would leave on the sheet.
      a.renderer.setPaper(solid(BLUE), null);
      a.renderer.startNormalDelete(ITEM, 2, 0.1f, heard("before" + i));
      playUntil("before" + i + ":deleted", a);

      a.renderer.setPaper(c.picture(), null);
      c.after().accept(c.picture());
      a.renderer.startNormalDelete(ITEM, 2, 5f, heard("item" + i));
      play(6, a);
      byte[] frame = a.pixels();
      assertTrue(count(frame, RED) > 400, c.what() + ": its content at the call is drawn");
      assertEquals(0, count(frame, BLUE), c.what() + ": no other picture");
    }
    Bitmap recycled = solid(RED);
    recycled.recycle();
    assertThrows(IllegalArgumentException.class, () -> a.renderer.setPaper(recycled, null));
    assertThrows(IllegalArgumentException.class,
        () -> a.renderer.setShadow(Bitmap.createBitmap(2, 2, Bitmap.Config.ARGB_4444)));
  }

  void aSecondDeleteEndsTheFirst() {
    // The first delete, how far it gets before the second starts, and the event it ends with.
    record First(String what, BiFunction<PaperDeleteRenderer, PaperDeleteListener, Delete> start, String until,
        String ending) {}
    List<First> firsts = List.of(
        new First("a normal delete", (r, l) -> r.startNormalDelete(ITEM, 1, 5f, l), "shown", "deleted"),
        new First("a throw", (r, l) -> r.startThrow(ITEM, 0f, -300f, SLOW, l), "shown", "deleted"),
        new First("a crumple on its way", (r, l) -> r.startCrumple(ITEM, 0.6f, SLOW, l), "shown",
            "restored or thrown"),
        new First("a crumple at rest", (r, l) -> r.startCrumple(ITEM, 0.6f, QUICK, l), "stopped",
            "restored or thrown"),
        new First("a throw from the rest", (r, l) -> {
          Delete d = r.startCrumple(ITEM, 0.6f, QUICK, l);
          playUntil("first:stopped", screens.get(0));
          d.continueCrumple(1f, 0f, -300f, SLOW);
          return d;
        }, "stopped", "restored or thrown"));
    AppScreen a = screen();
    a.renderer.setPaper(solid(RED), null);
    for (First first : firsts) {
      log.clear();
      Delete d = first.start().apply(a.renderer, heard("first"));
      playUntil("first:" + first.until(), a);
      play(2, a);
      a.renderer.startNormalDelete(ITEM, 2, 0.3f, heard("second"));
      ui.runAll();
      assertTrue(d.isEnded(), first.what());
      assertEquals("first:" + first.ending(), log.get(log.size() - 1), first.what() + ": its end, at once");
      int before = log.size();
      playUntil("second:deleted", a);
      assertEquals(List.of("second:shown", "second:deleted"), log.subList(before, log.size()), first.what());
    }
  }

  void listenerExceptionsStayWithTheirExecutor() {
    // On the GL thread, at once: logged, and the GL thread goes on.
    AppScreen direct = new AppScreen(Runnable::run);
    screens.add(direct);
    direct.renderer.setPaper(solid(RED), null);
    List<String> thrown = new ArrayList<>();
    Delete d = direct.renderer.startNormalDelete(ITEM, 2, 0.3f, new Heard("D", thrown) {
      @Override
      public void onSheetShown() {
        super.onSheetShown();
        throw new IllegalStateException("the app's bug");
      }

      @Override
      public void onDeleted() {
        super.onDeleted();
        throw new IllegalStateException("the app's bug");
      }
    });
    for (int i = 0; i < 60 && !d.isEnded(); i++) {
      direct.frame(); // never throws
    }
    assertEquals(List.of("D:shown", "D:deleted"), thrown);
    List<HostLog.Line> lines = HostLog.drain().stream().filter(l -> l.tag().equals("PaperDeleteRenderer")).toList();
    assertEquals(2, lines.size(), lines.toString());
    assertEquals(HostLog.ERROR, lines.get(0).priority());
    assertTrue(lines.get(0).text().startsWith("the listener failed on event 1\njava.lang.IllegalStateException: the app's bug"),
        lines.get(0).text());

    // On the UI thread: the exception is the UI thread's, never the frame's.
    AppScreen a = screen();
    a.renderer.setPaper(solid(RED), null);
    RuntimeException bug = new IllegalStateException("the app's bug");
    a.renderer.startNormalDelete(ITEM, 2, 0.3f, new Heard("U", log) {
      @Override
      public void onSheetShown() {
        throw bug;
      }
    });
    for (int i = 0; i < 6; i++) {
      a.frame();
    }
    assertSame(bug, assertThrows(IllegalStateException.class, ui::runAll));
    playUntil("U:deleted", a);
  }

  void withoutGles2ItIsNotSupported() {
    assertFalse(PaperDeleteRenderer.isSupported(device(0x10001)));
    assertFalse(PaperDeleteRenderer.isSupported(offering(null)));
    assertTrue(PaperDeleteRenderer.isSupported(device(0x20000)));
    assertTrue(PaperDeleteRenderer.isSupported(device(0x30002)));
  }

  void aLostContextBetweenTwoScreens() {
    AppScreen a = screen();
    AppScreen b = screen();
    a.renderer.setPaper(solid(RED), null);
    b.renderer.setPaper(solid(BLUE), null);
    for (int round = 0; round < 2; round++) {
      a.renderer.startNormalDelete(ITEM, 2, 0.3f, heard("A" + round));
      play(6, a, b);
      assertTrue(count(a.pixels(), RED) > 400, "round " + round + ": A's sheet");
      a.view.hostLoseContext(); // mid-delete: it starts again in the new context and still ends
      playUntil("A" + round + ":deleted", a, b);
      b.renderer.startNormalDelete(ITEM, 2, 0.3f, heard("B" + round));
      play(6, a, b);
      assertTrue(count(b.pixels(), BLUE) > 400, "round " + round + ": B's sheet");
      playUntil("B" + round + ":deleted", a, b);
      b.view.onPause(); // B's context goes
      b.view.onResume();
    }
    assertEquals(List.of("A0:shown", "A0:deleted", "B0:shown", "B0:deleted", "A1:shown", "A1:deleted", "B1:shown",
        "B1:deleted"), log);
  }

  void aPausedViewKeepsItsContextAndSheet() {
    AppScreen a = screen();
    a.renderer.setPaper(solid(RED), null);
    Delete d = a.renderer.startCrumple(ITEM, 0.6f, QUICK, heard("C"));
    playUntil("C:stopped", a);
    play(2, a);
    HostLog.drain();
    a.view.onPause();
    assertFalse(a.frame(), "no frame while paused");
    a.view.onResume();
    assertTrue(a.frame(), "a frame on resume");
    assertTrue(count(a.pixels(), RED) > 200, "the resting sheet");
    assertFalse(Fixtures.texts(HostLog.drain()).contains("PaperEffect version : 2013.12.09"),
        "the preserved context is not initialised again");
    d.continueCrumple(0f, 0f, 0f, QUICK);
    playUntil("C:restored or thrown", a);
  }

  void aTakeOverEndsTheRunningDelete() {
    AppScreen a = screen();
    AppScreen b = screen();
    a.renderer.setPaper(solid(RED), null);
    b.renderer.setPaper(solid(BLUE), null);
    a.renderer.startNormalDelete(ITEM, 2, 5f, heard("A"));
    play(6, a, b);
    b.renderer.startNormalDelete(ITEM, 2, 0.3f, heard("B"));
    play(1, b, a);
    assertEquals(List.of("A:shown", "A:deleted"), log, "A's row is removed at once");
    assertTrue(Fixtures.isClear(a.pixels()), "and A's surface cleared");
    playUntil("B:deleted", a, b);
  }

  void aTakeOverEndsTheLiftedSheet() {
    AppScreen a = screen();
    AppScreen b = screen();
    a.renderer.setPaper(solid(RED), null);
    b.renderer.setPaper(solid(BLUE), null);
    Delete lifted = a.renderer.startLift(ITEM, 0.1f, new Gesture(0.3f, 1f, 0.5f, 0f), heard("A"));
    play(6, a, b);
    lifted.follow(0.3f, 4f, 2f);
    play(1, a, b);
    b.renderer.startNormalDelete(ITEM, 2, 0.3f, heard("B"));
    play(1, b, a);
    assertEquals(List.of("A:shown", "A:restored or thrown"), log, "A's sheet ends at once, restored: the row shows");
    assertTrue(Fixtures.isClear(a.pixels()), "and A's surface cleared");
    playUntil("B:deleted", a, b);
    assertEquals(List.of("A:shown", "A:restored or thrown", "B:shown", "B:deleted"), log,
        "B's delete runs to its end: A no longer takes the effect back");
  }

  void nothingIsHeardAfterRelease() {
    AppScreen a = screen();
    a.renderer.setPaper(solid(RED), null);
    Delete first = a.renderer.startNormalDelete(ITEM, 2, 0.2f, heard("first"));
    for (int i = 0; i < 60 && !first.isEnded(); i++) {
      a.frame(); // the events wait on the UI thread
    }
    a.renderer.startNormalDelete(ITEM, 2, 5f, heard("second"));
    a.renderer.release();
    ui.runAll();
    assertEquals(List.of("second:deleted"), log, "only the end of the delete that release ended");
  }

  // ---- helpers

  private AppScreen screen() {
    AppScreen screen = new AppScreen(ui);
    screens.add(screen);
    return screen;
  }

  private Heard heard(String name) {
    return new Heard(name, log);
  }

  private static Bitmap solid(int argb) {
    return Fixtures.solid(8, 4, Bitmap.Config.ARGB_8888, argb);
  }

  private void play(int frames, AppScreen... on) {
    for (int i = 0; i < frames; i++) {
      for (AppScreen screen : on) {
        screen.frame();
      }
      ui.runAll();
    }
  }

  private void playUntil(String entry, AppScreen... on) {
    for (int i = 0; i < 600 && !log.contains(entry); i++) {
      play(1, on);
    }
    assertTrue(log.contains(entry), "no " + entry + ": " + log);
  }

  private static Context device(int glEsVersion) {
    ConfigurationInfo info = new ConfigurationInfo();
    info.reqGlEsVersion = glEsVersion;
    return offering(new ActivityManager(info));
  }

  private static Context offering(ActivityManager manager) {
    return new Context() {
      @Override
      public Object getSystemService(String name) {
        return Context.ACTIVITY_SERVICE.equals(name) ? manager : null;
      }
    };
  }

  /** Pixels within a little of the colour (opaque, so premultiplied is the same). */
  private static int count(byte[] frame, int argb) {
    int n = 0;
    for (int p = 0; p < frame.length / 4; p++) {
      boolean near = Math.abs((frame[p * 4] & 0xff) - ((argb >> 16) & 0xff)) < 40
          && Math.abs((frame[p * 4 + 1] & 0xff) - ((argb >> 8) & 0xff)) < 40
          && Math.abs((frame[p * 4 + 2] & 0xff) - (argb & 0xff)) < 40;
      n += near ? 1 : 0;
    }
    return n;
  }
}
