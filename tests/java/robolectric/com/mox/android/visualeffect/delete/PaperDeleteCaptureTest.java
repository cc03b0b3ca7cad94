package com.mox.android.visualeffect.delete;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertTrue;

import android.graphics.Bitmap;
import android.graphics.Canvas;
import android.graphics.Color;
import android.view.PixelCopy;
import android.view.View;
import org.junit.Test;
import org.junit.runner.RunWith;
import org.robolectric.RobolectricTestRunner;
import org.robolectric.annotation.Config;
import org.robolectric.annotation.GraphicsMode;

/**
 * A real View tree, laid out, scrolled and translated, drawn by Robolectric's native graphics:
 * the row is captured as it is drawn and the sheet is placed where the window shows it.
 */
@RunWith(RobolectricTestRunner.class)
@Config(sdk = 34)
@GraphicsMode(GraphicsMode.Mode.NATIVE)
public final class PaperDeleteCaptureTest {
  /** One situation of the row: the list's scroll, the row's swipe, its background. */
  private static final Object[][] CASES = {
      // name, row, list scroll, translation x, translation y, transparent row, drawn in software
      {"resting row", 2, 0, 0f, 0f, false, false},
      {"row swiped by a fraction of a pixel, list scrolled", 4, 45, 23.5f, 0f, false, false},
      {"row moved up and right", 3, 0, 17.25f, -9.75f, false, false},
      // On screen the window's background shows through, and so it does on the paper.
      {"transparent row", 2, 10, 12f, 0f, true, false},
      // Partly scrolled out of the list: the window does not show all of it, so it is drawn,
      // over the paper colour where it is transparent.
      {"row half scrolled out", 0, 30, 5f, 0f, false, true},
      {"transparent row half scrolled out", 0, 30, 5f, 0f, true, true},
  };

  @Test
  public void aRowHalfScrolledOutThatShowsAHardwareBitmapIsCapturedWithItsPixels() {
    // The common image loaders' default from API 26: the bitmap lives on the GPU, and a
    // software canvas refuses to draw it.
    Rows rows = new Rows(0);
    android.widget.ImageView image = (android.widget.ImageView) ((android.view.ViewGroup) rows.row(0)).getChildAt(0);
    image.setImageDrawable(new HardwareBitmapDrawable(Rows.quadrants(Rows.ROW_HEIGHT)));
    rows.scroll.scrollTo(0, 30);
    Rows.idle();
    PaperDelete paperDelete = new PaperDelete(rows.glView, new SheetEffect());
    Bitmap[] captured = new Bitmap[1];
    paperDelete.capture(rows.row(0), picture -> captured[0] = picture);
    Rows.idle();
    assertNotNull("captured", captured[0]);
    int q = Rows.ROW_HEIGHT / 4;
    assertColour("top left, scrolled out", Rows.QUADRANTS[0], captured[0].getPixel(q, q));
    assertColour("bottom right, on screen", Rows.QUADRANTS[3], captured[0].getPixel(3 * q, 3 * q));
    assertColour("the row's background", Rows.ROW_GREY, captured[0].getPixel(200, 30));
  }

  @Test
  public void capturesTheRowAsDrawnAndPlacesTheSheetOverIt() {
    for (Object[] c : CASES) {
      String name = (String) c[0];
      Rows rows = new Rows((Integer) c[1]);
      View row = rows.row((Integer) c[1]);
      rows.scroll.scrollTo(0, (Integer) c[2]);
      row.setTranslationX((Float) c[3]);
      row.setTranslationY((Float) c[4]);
      if ((Boolean) c[5]) row.setBackground(null);
      Rows.idle();
      SheetEffect effect = new SheetEffect();
      PaperDelete paperDelete = new PaperDelete(rows.glView, effect);
      paperDelete.setPaperColor(Color.WHITE);

      Bitmap[] captured = new Bitmap[1];
      paperDelete.capture(row, picture -> captured[0] = picture);
      Rows.idle();
      assertNotNull(name + ": captured", captured[0]);
      Bitmap picture = captured[0];
      assertEquals(name, Rows.ROW_WIDTH, picture.getWidth());
      assertEquals(name, Rows.ROW_HEIGHT, picture.getHeight());
      int q = Rows.ROW_HEIGHT / 4;
      assertColour(name + ": picture, top left", Rows.QUADRANTS[0], picture.getPixel(q, q));
      assertColour(name + ": picture, top right", Rows.QUADRANTS[1], picture.getPixel(3 * q, q));
      assertColour(name + ": picture, bottom left", Rows.QUADRANTS[2], picture.getPixel(q, 3 * q));
      assertColour(name + ": picture, bottom right", Rows.QUADRANTS[3], picture.getPixel(3 * q, 3 * q));

      // Where the window shows the row: the top-left corner of its picture's bottom-left
      // (blue) quadrant, which is on screen in every case, found in a copy of the whole
      // window, against the sheet's rectangle in the GL view.
      PaperDeleteRenderer.Item item = paperDelete.itemOf(row);
      float sheetLeft = item.left * rows.glView.getWidth();
      float sheetTop = item.top * rows.glView.getHeight();
      assertEquals(name + ": width", Rows.ROW_WIDTH, item.width * rows.glView.getWidth(), 1e-3f);
      assertEquals(name + ": height", Rows.ROW_HEIGHT, item.height * rows.glView.getHeight(), 1e-3f);
      int[] gl = new int[2];
      rows.glView.getLocationInWindow(gl);
      Bitmap window = window(rows);
      int[] drawn = firstPixel(window, Rows.QUADRANTS[2], name);
      assertEquals(name + ": sheet left", drawn[0] - gl[0], sheetLeft, 1f);
      assertEquals(name + ": sheet top", drawn[1] - gl[1] - Rows.ROW_HEIGHT / 2, sheetTop, 1f);

      int background = (Boolean) c[6] ? ((Boolean) c[5] ? Color.WHITE : Rows.ROW_GREY)
                                      : window.getPixel(drawn[0] + 200, drawn[1] - Rows.ROW_HEIGHT / 2 + 30);
      assertColour(name + ": the row's background, opaque", background, picture.getPixel(200, 30));
    }
  }

  @Test
  public void deleteHandsOverThePictureAndStartsOverTheRow() {
    Rows rows = new Rows(1);
    View row = rows.row(1);
    row.setTranslationX(40f);
    Rows.idle();
    SheetEffect effect = new SheetEffect();
    PaperDelete paperDelete = new PaperDelete(rows.glView, effect);
    paperDelete.delete(row, PaperDelete.Kind.slide(0.8f), null);
    Rows.idle();
    assertEquals(1, effect.sheets.size());
    SheetEffect.Sheet sheet = effect.last();
    assertEquals("normal", sheet.kind);
    assertEquals(2, sheet.mode);
    assertEquals(0.8f, sheet.seconds, 0f);
    assertEquals(40f, sheet.item.left * rows.glView.getWidth(), 1f);
    assertColour("the handed-over picture", Rows.QUADRANTS[0], effect.papers.get(0).getPixel(5, 5));
  }

  @Test
  public void withTheRendererOnADeviceWithoutTheLibraryTheRowIsDeletedAtOnce() {
    // Robolectric's JVM has no libDeleteView: the renderer ends each start at once, as on a
    // device that lacks it, and the app's completion still runs once.
    Rows rows = new Rows(1);
    View row = rows.row(1);
    PaperDeleteRenderer renderer = new PaperDeleteRenderer(rows.glView, rows.list::post);
    rows.glView.setRenderer(renderer);
    PaperDelete paperDelete = new PaperDelete(rows.glView, renderer);
    int[] completions = {0};
    paperDelete.delete(row, PaperDelete.Kind.throwAlong(3000f, -500f), () -> completions[0]++);
    Rows.idle();
    assertEquals("deleted once", 1, completions[0]);
    assertEquals(View.VISIBLE, row.getVisibility());
    renderer.release();
    Rows.idle();
    assertEquals(1, completions[0]);
  }

  /**
   * A bitmap drawn as a hardware bitmap is drawn: Robolectric's bitmaps are all in memory (its
   * HARDWARE copy is an ARGB_8888 bitmap), so this drawable keeps the platform's rule itself. A
   * software canvas over a bitmap (a plain {@link Canvas}) refuses it with the platform's error;
   * the window's hardware canvas draws it, and a {@link android.graphics.Picture}'s recording
   * canvas records it for the hardware renderer.
   */
  private static final class HardwareBitmapDrawable extends android.graphics.drawable.Drawable {
    private final Bitmap bitmap;

    HardwareBitmapDrawable(Bitmap bitmap) {
      this.bitmap = bitmap;
    }

    @Override
    public void draw(Canvas canvas) {
      if (!canvas.isHardwareAccelerated() && canvas.getClass() == Canvas.class) {
        throw new IllegalArgumentException("Software rendering doesn't support hardware bitmaps");
      }
      canvas.drawBitmap(bitmap, null, getBounds(), null);
    }

    @Override
    public void setAlpha(int alpha) {}

    @Override
    public void setColorFilter(android.graphics.ColorFilter filter) {}

    @Override
    @SuppressWarnings("deprecation") // getOpacity: deprecated at API 29, still abstract
    public int getOpacity() {
      return android.graphics.PixelFormat.OPAQUE;
    }
  }

  private static Bitmap window(Rows rows) {
    View decor = rows.activity.getWindow().getDecorView();
    Bitmap shot = Bitmap.createBitmap(decor.getWidth(), decor.getHeight(), Bitmap.Config.ARGB_8888);
    int[] result = {-1};
    PixelCopy.request(rows.activity.getWindow(), shot, r -> result[0] = r, rows.list.getHandler());
    Rows.idle();
    assertEquals("window copy", PixelCopy.SUCCESS, result[0]);
    return shot;
  }

  /** The first pixel of the colour, in rows from the top: the top-left corner of its area. */
  private static int[] firstPixel(Bitmap shot, int colour, String name) {
    for (int y = 0; y < shot.getHeight(); y++) {
      for (int x = 0; x < shot.getWidth(); x++) {
        if (near(colour, shot.getPixel(x, y))) return new int[] {x, y};
      }
    }
    throw new AssertionError(name + ": colour " + Integer.toHexString(colour) + " is nowhere in the window");
  }

  private static boolean near(int expected, int actual) {
    return Math.abs(Color.red(expected) - Color.red(actual)) <= 2
        && Math.abs(Color.green(expected) - Color.green(actual)) <= 2
        && Math.abs(Color.blue(expected) - Color.blue(actual)) <= 2 && Color.alpha(actual) == 255;
  }

  private static void assertColour(String what, int expected, int actual) {
    assertTrue(what + ": expected " + Integer.toHexString(expected) + ", got " + Integer.toHexString(actual),
        near(expected, actual));
  }
}
