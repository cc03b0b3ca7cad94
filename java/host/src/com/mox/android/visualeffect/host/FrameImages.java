package com.mox.android.visualeffect.host;

import java.awt.Color;
import java.awt.Font;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import javax.imageio.IIOImage;
import javax.imageio.ImageIO;
import javax.imageio.ImageTypeSpecifier;
import javax.imageio.ImageWriter;
import javax.imageio.metadata.IIOMetadata;
import javax.imageio.metadata.IIOMetadataNode;
import javax.imageio.stream.ImageOutputStream;

/** Host-only: turns read-back frames into pictures and writes them whole or not at all. */
final class FrameImages {
  private FrameImages() {}

  /**
   * The frame (RGBA, premultiplied alpha over transparent black, top row first) laid over
   * the app's background, as the screen shows the effect above the app.
   */
  static BufferedImage over(byte[] rgba, BufferedImage background) {
    int width = background.getWidth();
    int height = background.getHeight();
    BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
    int[] under = background.getRGB(0, 0, width, height, null, 0, width);
    int[] out = new int[width * height];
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
    image.setRGB(0, 0, width, height, out, 0, width);
    return image;
  }

  /** Up to `count` frames evenly spaced from the first to the last, each labelled. */
  static BufferedImage contactSheet(List<BufferedImage> frames, List<String> labels, int count, int columns,
      double scale) {
    int shown = Math.min(count, frames.size());
    int cellW = (int) Math.round(frames.get(0).getWidth() * scale);
    int cellH = (int) Math.round(frames.get(0).getHeight() * scale);
    int gap = 6;
    int labelH = 16;
    int cols = Math.min(columns, shown);
    int rows = (shown + cols - 1) / cols;
    BufferedImage sheet = new BufferedImage(gap + cols * (cellW + gap), gap + rows * (cellH + labelH + gap),
        BufferedImage.TYPE_INT_RGB);
    Graphics2D g = sheet.createGraphics();
    g.setRenderingHint(RenderingHints.KEY_INTERPOLATION, RenderingHints.VALUE_INTERPOLATION_BILINEAR);
    g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
    g.setColor(new Color(0x3A, 0x3F, 0x47));
    g.fillRect(0, 0, sheet.getWidth(), sheet.getHeight());
    g.setFont(new Font(Font.SANS_SERIF, Font.PLAIN, 11));
    for (int k = 0; k < shown; k++) {
      int index = shown == 1 ? 0 : (int) Math.round(k * (frames.size() - 1) / (double) (shown - 1));
      int x = gap + (k % cols) * (cellW + gap);
      int y = gap + (k / cols) * (cellH + labelH + gap);
      g.drawImage(frames.get(index), x, y, cellW, cellH, null);
      g.setColor(Color.WHITE);
      g.drawString(labels.get(index), x + 2, y + cellH + 12);
    }
    g.dispose();
    return sheet;
  }

  /** An animated GIF that loops forever, each frame shown for delayCentiseconds. */
  static void writeGif(Path file, List<BufferedImage> frames, int delayCentiseconds) throws IOException {
    writeAtomically(file, out -> {
      ImageWriter writer = ImageIO.getImageWritersByFormatName("gif").next();
      try (ImageOutputStream stream = ImageIO.createImageOutputStream(out)) {
        writer.setOutput(stream);
        writer.prepareWriteSequence(null);
        for (int i = 0; i < frames.size(); i++) {
          BufferedImage frame = frames.get(i);
          IIOMetadata metadata = writer.getDefaultImageMetadata(
              ImageTypeSpecifier.createFromRenderedImage(frame), writer.getDefaultWriteParam());
          addGifFrameControl(metadata, delayCentiseconds, i == 0);
          writer.writeToSequence(new IIOImage(frame, null, metadata), null);
        }
        writer.endWriteSequence();
      } finally {
        writer.dispose();
      }
    });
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

  private static void addGifFrameControl(IIOMetadata metadata, int delayCentiseconds, boolean first)
      throws IOException {
    String format = metadata.getNativeMetadataFormatName();
    IIOMetadataNode root = (IIOMetadataNode) metadata.getAsTree(format);
    IIOMetadataNode control = child(root, "GraphicControlExtension");
    control.setAttribute("disposalMethod", "none");
    control.setAttribute("userInputFlag", "FALSE");
    control.setAttribute("transparentColorFlag", "FALSE");
    control.setAttribute("delayTime", Integer.toString(delayCentiseconds));
    control.setAttribute("transparentColorIndex", "0");
    if (first) {
      IIOMetadataNode extensions = child(root, "ApplicationExtensions");
      IIOMetadataNode loop = new IIOMetadataNode("ApplicationExtension");
      loop.setAttribute("applicationID", "NETSCAPE");
      loop.setAttribute("authenticationCode", "2.0");
      loop.setUserObject(new byte[] {1, 0, 0}); // sub-block 1, loop count 0: forever
      extensions.appendChild(loop);
    }
    metadata.setFromTree(format, root);
  }

  private static IIOMetadataNode child(IIOMetadataNode parent, String name) {
    for (int i = 0; i < parent.getLength(); i++) {
      if (parent.item(i).getNodeName().equalsIgnoreCase(name)) {
        return (IIOMetadataNode) parent.item(i);
      }
    }
    IIOMetadataNode node = new IIOMetadataNode(name);
    parent.appendChild(node);
    return node;
  }
}
