package com.mox.android.visualeffect.e2e;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import android.graphics.Bitmap;
import android.opengl.GLES20;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Delete;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import com.mox.android.visualeffect.host.HostLog;
import java.util.Arrays;
import java.util.List;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Two screens whose deletes take turns, the one effect instance moving between their
 * renderers at each: every context keeps one set of the instance's GL objects however often it
 * moves (a program, its two shaders, four buffers, a texture for each picture), also when a
 * context goes and comes back meanwhile, and each screen still draws its own picture as a
 * fresh set-up draws it. Objects are counted by their names in each view's own context.
 */
class ScreensTakingTurnsTest {
  private static final int TURNS = 200;
  private static final int FRAME_COMPARED = 3; // of each delete, well before its end
  private static final int HIGHEST_NAME = 2048; // far above what 200 turns would leak

  @BeforeAll
  static void quietLog() {
    HostLog.capture(false);
  }

  @AfterAll
  static void restore() {
    HostLog.stop();
    AppScreen.useRealClock();
  }

  /** What happens to screen a before some turns, besides the turns themselves. */
  static Stream<Arguments> meanwhile() {
    Consumer<AppScreen> nothing = screen -> {};
    Consumer<AppScreen> lose = screen -> screen.view.hostLoseContext();
    Consumer<AppScreen> pause = screen -> {
      screen.view.setPreserveEGLContextOnPause(false);
      screen.view.onPause();
      screen.view.onResume();
    };
    return Stream.of(Arguments.of("only the turns", TURNS, nothing),
        Arguments.of("a's context lost at times", TURNS / 4, lose),
        Arguments.of("a paused without its context at times", TURNS / 4, pause));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("meanwhile")
  void eachContextKeepsOneSetOfObjects(String name, int turns, Consumer<AppScreen> meanwhile) {
    // What each screen's delete looks like from a fresh instance in a context of its own.
    byte[][] alone = new byte[2][];
    for (int which = 0; which < 2; which++) {
      try (AppScreen lone = new AppScreen(Runnable::run)) {
        setPictures(lone, which);
        alone[which] = playDelete(lone);
      }
    }
    try (AppScreen a = new AppScreen(Runnable::run); AppScreen b = new AppScreen(Runnable::run)) {
      setPictures(a, 0);
      setPictures(b, 1);
      for (int turn = 0; turn < turns; turn++) {
        AppScreen screen = turn % 2 == 0 ? a : b;
        if (screen == a && turn % 20 == 10) {
          meanwhile.accept(a);
        }
        assertTrue(Arrays.equals(alone[turn % 2], playDelete(screen)),
            name + ": turn " + turn + " draws otherwise than the screen's delete alone");
      }
      for (AppScreen screen : List.of(a, b)) {
        screen.view.hostDrawFrame(); // a turn of its GL thread: what was queued for it runs
        int[] counts = screen.view.hostOnGlThread(ScreensTakingTurnsTest::countObjects);
        assertArrayEquals(new int[] {1, 2, 4, 2}, Arrays.copyOf(counts, 4),
            name + ": programs, shaders, buffers, textures in " + (screen == a ? "a" : "b") + "'s context: "
                + Arrays.toString(counts));
        assertEquals(1, counts[4], name + ": the texture left bound there is 0 or a live one");
      }
    }
  }

  /** Each screen's own paper and shadow, of other sizes and colours. */
  private static void setPictures(AppScreen screen, int which) {
    screen.renderer.setPaper(which == 0 ? Fixtures.solid(48, 24, Bitmap.Config.ARGB_8888, 0xFFD02020)
        : Fixtures.solid(40, 20, Bitmap.Config.RGB_565, 0xFF2040E0), null);
    screen.renderer.setShadow(Fixtures.solid(8, 8, Bitmap.Config.ARGB_8888, which == 0 ? 0x80000000 : 0x60102030));
  }

  /** One normal delete on the screen, played to its end; its frame FRAME_COMPARED. */
  private static byte[] playDelete(AppScreen screen) {
    Delete delete = screen.renderer.startNormalDelete(new Item(0.1f, 0.3f, 0.8f, 0.25f), 2, 0.12f);
    byte[] compared = null;
    for (int frame = 0; frame < 100 && !delete.isEnded(); frame++) {
      screen.frame();
      if (frame == FRAME_COMPARED) {
        compared = screen.pixels();
      }
    }
    assertTrue(delete.isEnded(), "the delete ended");
    screen.frame(); // the last frame requested, which clears
    return compared;
  }

  /** Live programs, shaders, buffers and textures by name, and 1 if the bound texture is 0 or live. */
  private static int[] countObjects() {
    int[] counts = new int[5];
    for (int name = 1; name <= HIGHEST_NAME; name++) {
      counts[0] += GLES20.glIsProgram(name) ? 1 : 0;
      counts[1] += GLES20.glIsShader(name) ? 1 : 0;
      counts[2] += GLES20.glIsBuffer(name) ? 1 : 0;
      counts[3] += GLES20.glIsTexture(name) ? 1 : 0;
    }
    int[] bound = new int[1];
    GLES20.glGetIntegerv(GLES20.GL_TEXTURE_BINDING_2D, bound, 0);
    counts[4] = bound[0] == 0 || GLES20.glIsTexture(bound[0]) ? 1 : 0;
    return counts;
  }
}
