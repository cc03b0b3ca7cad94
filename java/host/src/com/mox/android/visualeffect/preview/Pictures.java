package com.mox.android.visualeffect.preview;

import java.awt.image.BufferedImage;
import java.io.BufferedInputStream;
import java.io.DataInputStream;
import java.io.EOFException;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Iterator;
import java.util.List;
import java.util.Locale;
import java.util.Optional;
import java.util.zip.CRC32;
import javax.imageio.ImageIO;
import javax.imageio.ImageReader;
import javax.imageio.stream.ImageInputStream;

/**
 * Host-only: a picture of the user's, read whole or refused. The JDK's readers pass over
 * a truncated JPEG with only a warning, and over a PNG cut after its pixels or with a
 * damaged checksum without a word; here each is refused, so what is played is the
 * picture that was meant.
 */
final class Pictures {
  private static final int PNG_SIGNATURE = 8;

  /** The picture cannot be used; the message says why, naming the file. */
  static final class Refused extends Exception {
    Refused(String message) {
      super(message);
    }
  }

  private Pictures() {}

  static BufferedImage read(Path file) throws Refused {
    if (!Files.exists(file)) {
      throw new Refused("cannot read " + file + ": there is no such file");
    }
    if (!Files.isRegularFile(file)) {
      throw new Refused("cannot read " + file + ": it is not a file");
    }
    try (ImageInputStream in = ImageIO.createImageInputStream(file.toFile())) {
      Iterator<ImageReader> readers = in == null ? null : ImageIO.getImageReaders(in);
      if (readers == null || !readers.hasNext()) {
        throw new Refused(file + " is not a PNG or JPEG picture");
      }
      ImageReader reader = readers.next();
      String format = reader.getFormatName().toLowerCase(Locale.ROOT);
      if (!List.of("png", "jpeg", "jpg").contains(format)) {
        throw new Refused(file + " is a " + format.toUpperCase(Locale.ROOT) + " picture, not a PNG or JPEG");
      }
      List<String> warnings = new ArrayList<>();
      reader.addIIOReadWarningListener((source, warning) -> warnings.add(warning));
      BufferedImage image;
      try {
        reader.setInput(in, true, true);
        image = reader.read(0);
      } finally {
        reader.dispose();
      }
      if (!warnings.isEmpty()) {
        throw new Refused(file + " is damaged or incomplete: " + warnings.get(0));
      }
      if (format.equals("png")) {
        checkPngChunks(file);
      }
      return image;
    } catch (IOException | IllegalArgumentException e) {
      throw new Refused(file + " is damaged or incomplete: " + e.getMessage());
    }
  }

  /**
   * A note for a picture whose top-left pixel is not opaque: the effect colours the back
   * of the paper from that pixel (premultiplied, as Android keeps it), which may not be
   * what the user expects.
   */
  static Optional<String> noteOnFirstPixel(Path file, BufferedImage picture) {
    int argb = picture.getRGB(0, 0);
    int alpha = argb >>> 24;
    if (alpha == 255) {
      return Optional.empty();
    }
    BufferedImage premultiplied = new BufferedImage(1, 1, BufferedImage.TYPE_INT_ARGB_PRE);
    premultiplied.setRGB(0, 0, argb);
    int[] stored = (int[]) premultiplied.getRaster().getDataElements(0, 0, null);
    String colour = String.format(Locale.ROOT, "#%06X", stored[0] & 0xFFFFFF);
    return Optional.of("the top-left pixel of " + file + " is " + (alpha == 0 ? "" : "partly ")
        + "transparent; the back of the paper takes that pixel's colour, " + colour
        + (alpha == 0 ? " (black)" : "") + ", made opaque");
  }

  /** Every chunk whole and with its checksum right, the last one the end chunk. */
  private static void checkPngChunks(Path file) throws IOException, Refused {
    long left = Files.size(file) - PNG_SIGNATURE;
    try (DataInputStream in = new DataInputStream(new BufferedInputStream(Files.newInputStream(file)))) {
      in.skipNBytes(PNG_SIGNATURE);
      for (;;) {
        long length = in.readInt() & 0xFFFFFFFFL;
        left -= 12 + length; // length, type, data, checksum
        if (left < 0) {
          throw new EOFException();
        }
        byte[] typeAndData = new byte[(int) (4 + length)];
        in.readFully(typeAndData);
        CRC32 crc = new CRC32();
        crc.update(typeAndData);
        if ((int) crc.getValue() != in.readInt()) {
          throw new Refused(file + " is damaged: the checksum of its "
              + new String(typeAndData, 0, 4, StandardCharsets.US_ASCII) + " chunk is wrong");
        }
        if (new String(typeAndData, 0, 4, StandardCharsets.US_ASCII).equals("IEND")) {
          return;
        }
      }
    } catch (EOFException e) {
      throw new Refused(file + " is incomplete: the PNG stops before its end");
    }
  }
}
