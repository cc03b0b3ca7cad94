package com.mox.android.visualeffect.preview;

import android.graphics.Bitmap;
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Font;
import java.awt.GradientPaint;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.Ellipse2D;
import java.awt.geom.RoundRectangle2D;
import java.awt.image.BufferedImage;
import java.nio.ByteBuffer;

/**
 * Host-only: the pictures of the preview, drawn with java.awt. The deleted item is a
 * note card of a to-do list; the app behind it is the rest of that list.
 */
final class SamplePictures {
  static final Color APP_BACKGROUND = new Color(0xF1, 0xF3, 0xF6);
  private static final Color CARD = Color.WHITE;
  private static final Color TITLE = new Color(0x20, 0x24, 0x2B);
  private static final Color SUBTITLE = new Color(0x6B, 0x72, 0x80);
  private static final Color[] ACCENTS = {
    new Color(0xF5, 0x9E, 0x0B), new Color(0x3B, 0x82, 0xF6), new Color(0x10, 0xB9, 0x81),
    new Color(0xEF, 0x44, 0x44), new Color(0x8B, 0x5C, 0xF6)
  };
  private static final String[][] NOTES = {
    {"Buy milk and eggs", "Today, 18:00  \u00b7  Groceries"},
    {"Call the plumber", "Tomorrow  \u00b7  Home"},
    {"Draft the quarterly report", "Fri 12 Dec  \u00b7  Work"},
    {"Book train tickets", "Next week  \u00b7  Travel"},
    {"Water the plants", "Every 3 days  \u00b7  Home"},
    {"Renew the library card", "Sat 13 Dec  \u00b7  Errands"},
  };
  /** The row of NOTES that is deleted. */
  static final int DELETED_NOTE = 2;

  private SamplePictures() {}

  /**
   * One note card, width x height pixels, opaque: the app's background shows in its rounded
   * corners, as in a snapshot of the row. (The effect colours the back of the paper from
   * the first pixel, so that pixel must not be transparent black.)
   */
  static BufferedImage noteCard(int width, int height, int note) {
    BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB_PRE);
    Graphics2D g = smooth(image.createGraphics());
    g.setColor(APP_BACKGROUND);
    g.fillRect(0, 0, width, height);
    double radius = Math.min(width, height) * 0.18;
    g.setColor(CARD);
    g.fill(new RoundRectangle2D.Double(0, 0, width, height, radius, radius));
    g.setColor(new Color(0xE3, 0xE6, 0xEB));
    g.setStroke(new BasicStroke(Math.max(1f, height / 60f)));
    g.draw(new RoundRectangle2D.Double(0.5, 0.5, width - 1, height - 1, radius, radius));

    Color accent = ACCENTS[note % ACCENTS.length];
    double dot = height * 0.56;
    double dotX = height * 0.22;
    double dotY = (height - dot) / 2;
    g.setPaint(new GradientPaint(0, (float) dotY, accent.brighter(), 0, (float) (dotY + dot), accent));
    g.fill(new Ellipse2D.Double(dotX, dotY, dot, dot));
    String[] text = NOTES[note % NOTES.length];
    g.setColor(Color.WHITE);
    g.setFont(new Font(Font.SANS_SERIF, Font.BOLD, (int) Math.max(6, dot * 0.5)));
    String initial = text[0].substring(0, 1);
    int initialWidth = g.getFontMetrics().stringWidth(initial);
    g.drawString(initial, (float) (dotX + (dot - initialWidth) / 2),
        (float) (dotY + dot / 2 + g.getFontMetrics().getAscent() * 0.36));

    float textX = (float) (dotX * 2 + dot);
    g.setColor(TITLE);
    g.setFont(new Font(Font.SANS_SERIF, Font.BOLD, (int) Math.max(6, height * 0.22)));
    g.drawString(text[0], textX, height * 0.46f);
    g.setColor(SUBTITLE);
    g.setFont(new Font(Font.SANS_SERIF, Font.PLAIN, (int) Math.max(5, height * 0.16)));
    g.drawString(text[1], textX, height * 0.74f);

    // A check box at the right end, as a to-do row has.
    double box = height * 0.28;
    g.setColor(accent);
    g.setStroke(new BasicStroke((float) Math.max(1, height / 36.0)));
    g.draw(new RoundRectangle2D.Double(width - box - height * 0.25, (height - box) / 2, box, box, box / 3, box / 3));
    g.dispose();
    return image;
  }

  /**
   * The shadow: a soft round blob of black on transparent, darkest in the middle and
   * fading to nothing at the edge of the circle, with fully transparent corners. The
   * effect stretches it over the shadow plane, which has the sheet's shape while the
   * sheet is flat (a soft oval fringe under its lower edge) and turns square under the
   * ball (a round shadow, not a box).
   */
  static BufferedImage shadow(int size) {
    BufferedImage image = new BufferedImage(size, size, BufferedImage.TYPE_INT_ARGB_PRE);
    double centre = size / 2.0;
    for (int y = 0; y < size; y++) {
      for (int x = 0; x < size; x++) {
        double r = Math.hypot(x + 0.5 - centre, y + 0.5 - centre) / centre;
        int alpha = (int) Math.round(SHADOW_ALPHA * (1 - smoothStep(r)));
        image.setRGB(x, y, alpha << 24); // black, so premultiplied or not is the same
      }
    }
    return image;
  }

  /** The darkness of the shadow's middle, out of 255. */
  private static final int SHADOW_ALPHA = 150;

  /**
   * The app behind the effect: its background and the list's other rows, each of the
   * row's size, above the deleted item's empty slot and below it; only whole rows, so no
   * text is cut at the view's edges.
   */
  static BufferedImage appBackground(int viewWidth, int viewHeight, ListLayout layout) {
    BufferedImage image = new BufferedImage(viewWidth, viewHeight, BufferedImage.TYPE_INT_RGB);
    Graphics2D g = smooth(image.createGraphics());
    g.setColor(APP_BACKGROUND);
    g.fillRect(0, 0, viewWidth, viewHeight);
    int rowX = layout.rowX();
    int rowW = layout.rowWidth();
    int rowH = layout.rowHeight();
    int pitch = rowH + Math.max(2, rowH / 8);
    if (rowH < viewHeight / 3) {
      int above = layout.itemTop();
      for (int k = 1; above - k * pitch >= 0; k++) {
        g.drawImage(noteCard(rowW, rowH, Math.floorMod(DELETED_NOTE - k, NOTES.length)), rowX, above - k * pitch, null);
      }
      int below = layout.itemTop() + layout.itemHeight() + (pitch - rowH);
      for (int k = 0; below + k * pitch + rowH <= viewHeight; k++) {
        g.drawImage(noteCard(rowW, rowH, (DELETED_NOTE + 1 + k) % NOTES.length), rowX, below + k * pitch, null);
      }
    }
    g.dispose();
    return image;
  }

  /**
   * An ARGB_8888 bitmap of the image, premultiplied as Android keeps its bitmaps, sized
   * down so that its longer side is at most maxSide.
   */
  static Bitmap toBitmap(BufferedImage source, int maxSide) {
    BufferedImage image = scaledDown(source, maxSide);
    int width = image.getWidth();
    int height = image.getHeight();
    BufferedImage premultiplied = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB_PRE);
    Graphics2D g = premultiplied.createGraphics();
    g.drawImage(image, 0, 0, null);
    g.dispose();
    ByteBuffer bytes = ByteBuffer.allocate(width * height * 4);
    int[] row = new int[width];
    for (int y = 0; y < height; y++) {
      premultiplied.getRaster().getDataElements(0, y, width, 1, row);
      for (int argb : row) {
        bytes.put((byte) (argb >> 16)).put((byte) (argb >> 8)).put((byte) argb).put((byte) (argb >>> 24));
      }
    }
    bytes.flip();
    Bitmap bitmap = Bitmap.createBitmap(width, height, Bitmap.Config.ARGB_8888);
    bitmap.copyPixelsFromBuffer(bytes);
    return bitmap;
  }

  private static BufferedImage scaledDown(BufferedImage image, int maxSide) {
    int longer = Math.max(image.getWidth(), image.getHeight());
    if (longer <= maxSide) {
      return image;
    }
    double scale = (double) maxSide / longer;
    int width = Math.max(1, (int) Math.round(image.getWidth() * scale));
    int height = Math.max(1, (int) Math.round(image.getHeight() * scale));
    return FrameImages.scaled(image, width, height, BufferedImage.TYPE_INT_ARGB,
        RenderingHints.VALUE_INTERPOLATION_BICUBIC);
  }

  private static double smoothStep(double t) {
    double c = Math.max(0, Math.min(1, t));
    return c * c * (3 - 2 * c);
  }

  private static Graphics2D smooth(Graphics2D g) {
    g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
    g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
    g.setRenderingHint(RenderingHints.KEY_RENDERING, RenderingHints.VALUE_RENDER_QUALITY);
    return g;
  }
}
