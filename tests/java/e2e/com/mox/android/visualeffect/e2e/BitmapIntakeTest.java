package com.mox.android.visualeffect.e2e;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import android.graphics.Bitmap;
import com.mox.android.visualeffect.host.FrameDriver;
import com.mox.android.visualeffect.host.HostLog;
import com.mox.android.visualeffect.jni.VEJNILib;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CyclicBarrier;
import java.util.function.Supplier;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Bitmaps handed over from the UI thread, seen in the log and on the sheet, which covers
 * the whole view. Without an accepted picture the sheet shows texture 0: opaque black.
 */
class BitmapIntakeTest {
  private static final String NOT_SUPPORTED = "Bitmap format not supported";
  private static final int RED = 0xffff0000;
  private static final int BLUE = 0xff0000ff;
  private static final int GREEN = 0xff00ff00;

  private FrameDriver driver;

  @BeforeEach
  void start() {
    driver = Fixtures.readyDriver();
    driver.onGl(() -> VEJNILib.deleteInitModel(0f, 0f, 1f, 1f, 0f, 0f, 0f, 1f, 1f, false, 0, 1));
    HostLog.capture(false);
  }

  @AfterEach
  void stop() {
    HostLog.stop();
    driver.close();
  }

  /** The log lines of a hand-over on the UI thread. */
  private List<String> handOver(Runnable calls) {
    HostLog.drain();
    driver.onUi(calls);
    return Fixtures.errors(HostLog.drain());
  }

  /** The colour of the sheet in the middle of the view after one frame step. */
  private int[] sheetColour() {
    byte[] frame = driver.step(true).rgba();
    return Fixtures.rgba(frame, Fixtures.VIEW_W / 2, Fixtures.VIEW_H / 2);
  }

  private static void assertColour(int expectedArgb, int[] rgba) {
    int[] expected = {(expectedArgb >> 16) & 0xff, (expectedArgb >> 8) & 0xff, expectedArgb & 0xff};
    for (int c = 0; c < 3; c++) {
      assertTrue(Math.abs(expected[c] - rgba[c]) <= 40,
          String.format("colour %d,%d,%d instead of %06x", rgba[0], rgba[1], rgba[2], expectedArgb & 0xffffff));
    }
    assertEquals(255, rgba[3]);
  }

  static Bitmap good() {
    return Fixtures.solid(4, 4, Bitmap.Config.ARGB_8888, RED);
  }

  static Bitmap of(Bitmap.Config config) {
    return Bitmap.createBitmap(4, 4, config);
  }

  static Bitmap recycled() {
    Bitmap bitmap = good();
    bitmap.recycle();
    return bitmap;
  }

  static Stream<Arguments> refusedPaper() {
    // what, front, back, error lines
    return Stream.of(
        Arguments.of("A_8 front", (Supplier<Bitmap>) () -> of(Bitmap.Config.ALPHA_8), null, List.of(NOT_SUPPORTED)),
        Arguments.of("RGBA_4444 front", (Supplier<Bitmap>) () -> of(Bitmap.Config.ARGB_4444), null,
            List.of(NOT_SUPPORTED)),
        Arguments.of("valid front, A_8 back", (Supplier<Bitmap>) BitmapIntakeTest::good,
            (Supplier<Bitmap>) () -> of(Bitmap.Config.ALPHA_8), List.of(NOT_SUPPORTED)),
        Arguments.of("null front with a back", null, (Supplier<Bitmap>) BitmapIntakeTest::good,
            List.of("Front paper bitmap NULL")),
        Arguments.of("recycled front", (Supplier<Bitmap>) BitmapIntakeTest::recycled, null, List.of(NOT_SUPPORTED)),
        Arguments.of("valid front, recycled back", (Supplier<Bitmap>) BitmapIntakeTest::good,
            (Supplier<Bitmap>) BitmapIntakeTest::recycled, List.of(NOT_SUPPORTED)),
        Arguments.of("empty front", (Supplier<Bitmap>) () -> Bitmap.hostCreatePaddedBitmap(0, 4, 0,
            Bitmap.Config.ARGB_8888), null, List.of(NOT_SUPPORTED)),
        Arguments.of("front without rows", (Supplier<Bitmap>) () -> Bitmap.hostCreatePaddedBitmap(4, 0, 16,
            Bitmap.Config.RGB_565), null, List.of(NOT_SUPPORTED)));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("refusedPaper")
  void refusedPaperStagesNothing(String what, Supplier<Bitmap> front, Supplier<Bitmap> back, List<String> errors) {
    Bitmap frontBitmap = front == null ? null : front.get();
    Bitmap backBitmap = back == null ? null : back.get();
    assertEquals(errors, handOver(() -> VEJNILib.deleteSetPaperTexture(frontBitmap, backBitmap)));
    assertColour(0xff000000, sheetColour());
    for (Bitmap bitmap : new Bitmap[] {frontBitmap, backBitmap}) {
      if (bitmap != null) {
        assertEquals(0, Fixtures.lockCount(bitmap), "locks left on a bitmap");
      }
    }
  }

  @Test
  void refusedPaperLeavesTheEarlierPictureInPlace() {
    assertEquals(List.of(), handOver(() -> VEJNILib.deleteSetPaperTexture(good(), null)));
    assertColour(RED, sheetColour());
    // The failed read of a recycled bitmap lets nothing of the earlier one through.
    assertEquals(List.of(NOT_SUPPORTED), handOver(() -> VEJNILib.deleteSetPaperTexture(recycled(), null)));
    assertEquals(List.of(NOT_SUPPORTED), handOver(() -> VEJNILib.deleteSetPaperTexture(of(Bitmap.Config.ALPHA_8),
        null)));
    assertColour(RED, sheetColour());
  }

  @Test
  void refusedShadows() {
    assertEquals(List.of("Shadow Bitmap NULL"), handOver(() -> VEJNILib.deleteSetShadowTexture(null)));
    assertEquals(List.of(NOT_SUPPORTED), handOver(() -> VEJNILib.deleteSetShadowTexture(of(Bitmap.Config.ALPHA_8))));
    assertEquals(List.of(NOT_SUPPORTED), handOver(() -> VEJNILib.deleteSetShadowTexture(recycled())));
    assertEquals(List.of(), handOver(() -> VEJNILib.deleteSetShadowTexture(good())));
  }

  @Test
  void rgba8888FrontWithRgb565BackIsAccepted() {
    Bitmap front = Fixtures.solid(4, 4, Bitmap.Config.ARGB_8888, BLUE);
    Bitmap back = Fixtures.solid(3, 5, Bitmap.Config.RGB_565, GREEN);
    assertEquals(List.of(), handOver(() -> VEJNILib.deleteSetPaperTexture(front, back)));
    assertColour(BLUE, sheetColour());
    assertEquals(0, Fixtures.lockCount(front));
    assertEquals(0, Fixtures.lockCount(back));
  }

  @Test
  void rgb565FrontAloneIsAccepted() {
    assertEquals(List.of(), handOver(() -> VEJNILib.deleteSetPaperTexture(Fixtures.solid(3, 3,
        Bitmap.Config.RGB_565, GREEN), null)));
    assertColour(GREEN, sheetColour());
  }

  static Stream<Arguments> paddedRows() {
    return Stream.of(Arguments.of(Bitmap.Config.ARGB_8888, 4 * 4 + 12), Arguments.of(Bitmap.Config.RGB_565, 4 * 2 + 6));
  }

  /**
   * A 4 x 4 picture, left half red and right half blue, whose rows are padded with green.
   * Read as packed rows it would come out sheared, with green in it.
   */
  @ParameterizedTest(name = "{0}, {1} bytes per row")
  @MethodSource("paddedRows")
  void paddedRowsShowTheirOwnPicture(Bitmap.Config config, int rowBytes) {
    Bitmap padded = Bitmap.hostCreatePaddedBitmap(4, 4, rowBytes, config);
    int pixelBytes = config == Bitmap.Config.ARGB_8888 ? 4 : 2;
    ByteBuffer bytes = ByteBuffer.allocate(rowBytes * 4).order(ByteOrder.nativeOrder());
    for (int y = 0; y < 4; y++) {
      for (int x = 0; x < rowBytes / pixelBytes; x++) {
        int colour = x < 2 ? RED : x < 4 ? BLUE : GREEN;
        if (config == Bitmap.Config.ARGB_8888) {
          bytes.put((byte) (colour >> 16)).put((byte) (colour >> 8)).put((byte) colour).put((byte) 0xff);
        } else {
          bytes.putShort((short) ((((colour >> 19) & 0x1f) << 11) | (((colour >> 10) & 0x3f) << 5)
              | ((colour >> 3) & 0x1f)));
        }
      }
    }
    bytes.flip();
    padded.copyPixelsFromBuffer(bytes);
    assertEquals(List.of(), handOver(() -> VEJNILib.deleteSetPaperTexture(padded, null)));

    byte[] frame = driver.step(true).rgba();
    // Texel centres: columns 0 and 3, each of the four rows.
    for (int row = 0; row < 4; row++) {
      int y = (2 * row + 1) * Fixtures.VIEW_H / 8;
      assertColour(RED, Fixtures.rgba(frame, Fixtures.VIEW_W / 8, y));
      assertColour(BLUE, Fixtures.rgba(frame, 7 * Fixtures.VIEW_W / 8, y));
    }
  }

  /**
   * Two threads hand over paper and shadow pictures at the same moment while the GL
   * thread steps frames: every call completes, every lock is balanced and the sheet
   * shows one of the pictures whole.
   */
  @Test
  void twoThreadsHandingOverAtOnce() throws Exception {
    List<Bitmap> papers = List.of(Fixtures.solid(16, 16, Bitmap.Config.ARGB_8888, RED),
        Fixtures.solid(16, 16, Bitmap.Config.RGB_565, BLUE));
    List<Bitmap> shadows = List.of(Fixtures.solid(16, 16, Bitmap.Config.ARGB_8888, 0x80000000),
        Fixtures.solid(8, 8, Bitmap.Config.RGB_565, GREEN));
    CyclicBarrier together = new CyclicBarrier(2);
    List<Throwable> failures = new ArrayList<>();
    Runnable paperThread = () -> {
      await(together);
      for (int i = 0; i < 200; i++) {
        VEJNILib.deleteSetPaperTexture(papers.get(i % 2), i % 3 == 0 ? shadows.get(1) : null);
      }
    };
    Runnable shadowThread = () -> {
      await(together);
      for (int i = 0; i < 200; i++) {
        VEJNILib.deleteSetShadowTexture(shadows.get(i % 2));
        VEJNILib.deleteSetPaperTexture(papers.get((i + 1) % 2), null);
      }
    };
    List<Thread> threads = List.of(new Thread(paperThread, "UI-1"), new Thread(shadowThread, "UI-2"));
    for (Thread thread : threads) {
      thread.setUncaughtExceptionHandler((t, e) -> {
        synchronized (failures) {
          failures.add(e);
        }
      });
      thread.start();
    }
    while (threads.stream().anyMatch(Thread::isAlive)) {
      driver.step(false);
    }
    for (Thread thread : threads) {
      thread.join();
    }
    assertEquals(List.of(), failures);
    assertEquals(List.of(), Fixtures.errors(HostLog.drain()));
    for (Bitmap bitmap : List.of(papers.get(0), papers.get(1), shadows.get(0), shadows.get(1))) {
      assertEquals(0, Fixtures.lockCount(bitmap));
    }
    int[] colour = sheetColour();
    assertTrue(colour[0] > 200 && colour[2] < 40 || colour[2] > 200 && colour[0] < 40,
        "a mixed picture: " + colour[0] + "," + colour[1] + "," + colour[2]);
  }

  private static void await(CyclicBarrier barrier) {
    try {
      barrier.await();
    } catch (Exception e) {
      throw new IllegalStateException(e);
    }
  }
}
