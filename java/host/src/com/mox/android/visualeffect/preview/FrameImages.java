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

  /**
   * The frame (RGBA, premultiplied alpha over transparent black, top row first) laid over
   * the app's background (0xRRGGBB pixels), as the screen shows the effect above the app,
   * into out.
   */
  static void over(byte[] rgba, int[] under, int[] out) {
    for (int i = 0; i < out.length; i++) {
      int r = rgba[4 * i] & 0xff;
      int g = rgba[4 * i + 1] & 0xff;
      int b = rgba[4 * i + 2] & 0xff;
      int keep = 255 - (rgba[4 * i + 3] & 0xff);
      int u = under[i];
      r = Math.min(255, r + ((u >> 16) & 0xff) * keep / 255);
      g = Math.min(255, g + ((u >> 8) & 0xff) * keep / 255);
      b = Math.min(255, b + (u & 0xff) * keep / 255);
      out[i] = (r << 16) | (g << 8) | b;
    }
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
    g.setColor(new Color(0x3A, 0x3F, 0x47));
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
