package com.mox.android.visualeffect.preview;

import java.awt.Color;
import java.awt.Font;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.awt.image.DirectColorModel;
import java.awt.image.Raster;
import java.awt.image.WritableRaster;
import java.io.IOException;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.VarHandle;
import java.nio.ByteOrder;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import javax.imageio.ImageIO;

/** Host-only: turns read-back frames into pictures and writes them whole or not at all. */
final class FrameImages {
  private FrameImages() {}

  private static final VarHandle RGBA = MethodHandles.byteArrayViewVarHandle(int[].class, ByteOrder.LITTLE_ENDIAN);

  /**
   * The frame laid over the app's background, as the screen shows the effect above the
   * app: `rgba` is the read-back (bytes R, G, B, A, premultiplied alpha over transparent
   * black, bottom row first, as GL reads it), `under` and `out` 0xRRGGBB pixels, top row
   * first. Given the read-backs of the frame before (`before`) and of the one before that
   * (`earlier`; either may be null), marks in `changed` (1, else 0) every pixel that
   * differs from the frame before or that differed there from the one before it, and
   * returns their bounding box: left, top, width, height (0 by 0 when there is none);
   * without `before`, the whole frame.
   */
  static int[] over(byte[] rgba, byte[] before, byte[] earlier, int[] under, int[] out, byte[] changed, int width,
      int height) {
    int left = width;
    int right = -1;
    int top = height;
    int bottom = -1;
    for (int y = 0; y < height; y++) {
      int from = (height - 1 - y) * width;
      int row = y * width;
      int first = -1;
      int last = -1;
      for (int x = 0; x < width; x++) {
        int pixel = (int) RGBA.get(rgba, 4 * (from + x));
        int i = row + x;
        if (before != null) {
          int previous = (int) RGBA.get(before, 4 * (from + x));
          boolean differs = pixel != previous || earlier != null && previous != (int) RGBA.get(earlier, 4 * (from + x));
          changed[i] = (byte) (differs ? 1 : 0);
          if (differs) {
            last = x;
            if (first < 0) {
              first = x;
            }
          }
        }
        int keep = 255 - (pixel >>> 24);
        int u = under[i];
        int r = Math.min(255, (pixel & 0xff) + ((u >> 16) & 0xff) * keep / 255);
        int g = Math.min(255, (pixel >> 8 & 0xff) + ((u >> 8) & 0xff) * keep / 255);
        int b = Math.min(255, (pixel >> 16 & 0xff) + (u & 0xff) * keep / 255);
        out[i] = (r << 16) | (g << 8) | b;
      }
      if (first >= 0) {
        left = Math.min(left, first);
        right = Math.max(right, last);
        top = Math.min(top, y);
        bottom = y;
      }
    }
    if (before == null) {
      return new int[] {0, 0, width, height};
    }
    return right < 0 ? new int[] {0, 0, 0, 0} : new int[] {left, top, right - left + 1, bottom - top + 1};
  }

  /**
   * What a read-back (bottom row first) shows: the bounding box of its pixels of at least
   * `minAlpha`, top row first (left, top, width, height; 0 by 0 when there is none), and
   * as a fifth value 1 when any pixel differs from the read-back `before` (always without one).
   */
  static int[] drawn(byte[] rgba, byte[] before, int minAlpha, int width, int height) {
    int left = width;
    int right = -1;
    int top = height;
    int bottom = -1;
    boolean moved = before == null;
    for (int y = 0; y < height; y++) {
      int from = (height - 1 - y) * width;
      for (int x = 0; x < width; x++) {
        int pixel = (int) RGBA.get(rgba, 4 * (from + x));
        if (!moved && pixel != (int) RGBA.get(before, 4 * (from + x))) {
          moved = true;
        }
        if (pixel >>> 24 >= minAlpha) {
          left = Math.min(left, x);
          right = Math.max(right, x);
          top = Math.min(top, y);
          bottom = y;
        }
      }
    }
    int changed = moved ? 1 : 0;
    return right < 0 ? new int[] {0, 0, 0, 0, changed}
        : new int[] {left, top, right - left + 1, bottom - top + 1, changed};
  }

  static int[] pixels(BufferedImage image) {
    return image.getRGB(0, 0, image.getWidth(), image.getHeight(), null, 0, image.getWidth());
  }

  /** A small copy, width x height, of a picture of 0xRRGGBB pixels. */
  static BufferedImage small(int[] rgb, int sourceWidth, int sourceHeight, int width, int height) {
    DirectColorModel model = new DirectColorModel(24, 0xff0000, 0xff00, 0xff);
    WritableRaster raster = Raster.createPackedRaster(new DataBufferInt(rgb, sourceWidth * sourceHeight), sourceWidth,
        sourceHeight, sourceWidth, model.getMasks(), null);
    BufferedImage source = new BufferedImage(model, raster, false, null);
    return scaled(source, width, height, BufferedImage.TYPE_INT_RGB, RenderingHints.VALUE_INTERPOLATION_BILINEAR);
  }

  /** A copy of a picture drawn at width x height, in the given image type and interpolation. */
  static BufferedImage scaled(BufferedImage source, int width, int height, int type, Object interpolation) {
    BufferedImage copy = new BufferedImage(width, height, type);
    Graphics2D g = copy.createGraphics();
    g.setRenderingHint(RenderingHints.KEY_INTERPOLATION, interpolation);
    g.drawImage(source, 0, 0, width, height, null);
    g.dispose();
    return copy;
  }

  /** The ground of a contact sheet, between and around its frames. */
  static final Color SHEET_COLOUR = new Color(0x3A, 0x3F, 0x47);

  /** The frames (all of one size) in rows of `columns`, each with its label under it. */
  static BufferedImage contactSheet(List<BufferedImage> frames, List<String> labels, int columns) {
    int shown = frames.size();
    int cellW = frames.get(0).getWidth();
    int cellH = frames.get(0).getHeight();
    int gap = 6;
    int labelH = 16;
    int cols = Math.min(columns, shown);
    int rows = (shown + cols - 1) / cols;
    BufferedImage sheet = new BufferedImage(gap + cols * (cellW + gap), gap + rows * (cellH + labelH + gap),
        BufferedImage.TYPE_INT_RGB);
    Graphics2D g = sheet.createGraphics();
    g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
    g.setColor(SHEET_COLOUR);
    g.fillRect(0, 0, sheet.getWidth(), sheet.getHeight());
    g.setFont(new Font(Font.SANS_SERIF, Font.PLAIN, 11));
    for (int k = 0; k < shown; k++) {
      int x = gap + (k % cols) * (cellW + gap);
      int y = gap + (k / cols) * (cellH + labelH + gap);
      g.drawImage(frames.get(k), x, y, null);
      g.setColor(Color.WHITE);
      g.drawString(labels.get(k), x + 2, y + cellH + 12);
    }
    g.dispose();
    return sheet;
  }

  static void writePng(Path file, BufferedImage image) throws IOException {
    writeAtomically(file, out -> {
      if (!ImageIO.write(image, "png", out)) {
        throw new IOException("no PNG writer");
      }
    });
  }

  interface Content {
    void writeTo(OutputStream out) throws IOException;
  }

  /** Writes next to the file and renames over it, so a failure leaves nothing half-written. */
  static void writeAtomically(Path file, Content content) throws IOException {
    Path temporary = Files.createTempFile(file.toAbsolutePath().getParent(), "." + file.getFileName(), ".part");
    try {
      try (OutputStream out = Files.newOutputStream(temporary)) {
        content.writeTo(out);
      }
      try {
        // A temporary file is private to its owner; the picture is not.
        Files.setPosixFilePermissions(temporary, PosixFilePermissions.fromString("rw-r--r--"));
      } catch (UnsupportedOperationException e) {
        // not a POSIX file system: keep what it gives
      }
      Files.move(temporary, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
    } finally {
      Files.deleteIfExists(temporary);
    }
  }
}
