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
import javax.imageio.ImageReadParam;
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

  /** The longest side of a picture as it is read; a larger one is read subsampled. */
  static final int MAX_SIDE = 2 * Preview.PICTURE_SIDE;

  /** The picture cannot be used; the message says why, naming the file. */
  static final class Refused extends Exception {
    Refused(String message) {
      super(message);
    }
  }

  private Pictures() {}

  static BufferedImage read(Path file) throws Refused {
    if (!Files.exists(file)) {
      throw new Refused("cannot read " + file + ": " + FileReasons.unreachable(file));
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
      if (format.equals("png")) {
        checkPngChunks(file);
      }
      List<String> warnings = new ArrayList<>();
      reader.addIIOReadWarningListener((source, warning) -> warnings.add(warning));
      BufferedImage image;
      try {
        reader.setInput(in, true, true);
        image = reader.read(0, subsampled(reader));
      } finally {
        reader.dispose();
      }
      if (!warnings.isEmpty()) {
        throw new Refused(file + " is damaged or incomplete: " + warnings.get(0));
      }
      return image;
    } catch (IOException | IllegalArgumentException e) {
      throw new Refused(file + " is damaged or incomplete: " + e.getMessage());
    }
  }

  /**
   * Reads every n-th pixel of every n-th row of a picture whose longer side is above
   * MAX_SIDE, so that any picture fits the tool's heap: its bitmap is scaled down to at
   * most half of that anyway.
   */
  private static ImageReadParam subsampled(ImageReader reader) throws IOException {
    ImageReadParam param = reader.getDefaultReadParam();
    int longer = Math.max(reader.getWidth(0), reader.getHeight(0));
    int step = (longer + MAX_SIDE - 1) / MAX_SIDE;
    if (step > 1) {
      param.setSourceSubsampling(step, step, 0, 0);
    }
    return param;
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
    byte[] piece = new byte[1 << 16];
    try (DataInputStream in = new DataInputStream(new BufferedInputStream(Files.newInputStream(file)))) {
      in.skipNBytes(PNG_SIGNATURE);
      for (;;) {
        long length = in.readInt() & 0xFFFFFFFFL;
        left -= 12 + length; // length, type, data, checksum
        if (left < 0) {
          throw new EOFException();
        }
        in.readFully(piece, 0, 4);
        String type = new String(piece, 0, 4, StandardCharsets.US_ASCII);
        CRC32 crc = new CRC32();
        crc.update(piece, 0, 4);
        // A chunk may be as large as the file: its checksum is taken piece by piece.
        for (long unread = length; unread > 0;) {
          int n = (int) Math.min(piece.length, unread);
          in.readFully(piece, 0, n);
          crc.update(piece, 0, n);
          unread -= n;
        }
        if ((int) crc.getValue() != in.readInt()) {
          throw new Refused(file + " is damaged: the checksum of its " + type + " chunk is wrong");
        }
        if (type.equals("IEND")) {
          return;
        }
      }
    } catch (EOFException e) {
      throw new Refused(file + " is incomplete: the PNG stops before its end");
    }
  }
}
