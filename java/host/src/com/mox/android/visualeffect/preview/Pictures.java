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
import javax.imageio.metadata.IIOMetadata;
import javax.imageio.stream.ImageInputStream;
import org.w3c.dom.Node;

/**
 * Host-only: a picture of the user's, read whole or refused. The JDK's readers pass over
 * a truncated JPEG with only a warning, and over a PNG cut after its pixels, with a
 * damaged checksum or with data after its end without a word; here each is refused, so
 * what is played is the picture that was meant. A picture larger than the tool reads is
 * refused by the size in its header, before it is decoded.
 */
final class Pictures {
  private static final int PNG_SIGNATURE = 8;

  /** The longest side of a picture as it is read; a larger one is read subsampled. */
  static final int MAX_SIDE = 2 * Preview.PICTURE_SIDE;

  /**
   * The most pixels a picture may have, by its header, before anything is decoded: read a
   * row at a time, a picture this large takes a few seconds and little of the heap.
   */
  static final long MAX_PIXELS = 100_000_000L;

  /**
   * The most pixels of a progressive JPEG: its reader holds every coefficient of the whole
   * picture, outside the heap, about 3.5 bytes a pixel.
   */
  static final long MAX_PROGRESSIVE_PIXELS = 25_000_000L;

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
      boolean png = format.equals("png");
      List<String> warnings = new ArrayList<>();
      reader.addIIOReadWarningListener((source, warning) -> warnings.add(warning));
      BufferedImage image;
      try {
        reader.setInput(in, true, png); // a JPEG's header tells whether it is progressive
        checkSize(file, reader, png);
        if (png) {
          checkPngChunks(file);
        }
        image = reader.read(0, subsampled(reader));
      } finally {
        reader.dispose();
      }
      if (!warnings.isEmpty()) {
        throw new Refused(file + " is damaged or incomplete: " + warnings.get(0));
      }
      return image;
    } catch (IOException | RuntimeException e) {
      throw new Refused(file + " is damaged or incomplete: " + reason(e));
    }
  }

  /**
   * Refuses a picture whose header gives more pixels than the tool reads, before a pixel of
   * it is decoded: a file of a few bytes may claim any size.
   */
  private static void checkSize(Path file, ImageReader reader, boolean png) throws IOException, Refused {
    long width = reader.getWidth(0);
    long height = reader.getHeight(0);
    boolean progressive = !png && isProgressive(reader);
    long most = progressive ? MAX_PROGRESSIVE_PIXELS : MAX_PIXELS;
    if (width * height > most) {
      throw new Refused(String.format(Locale.ROOT,
          "%s is %d x %d pixels, more than the %d million the tool reads%s; scale it down first", file, width,
          height, most / 1_000_000, progressive ? " of a progressive JPEG" : ""));
    }
  }

  /** Whether the JPEG's frame header is a progressive one, from the header alone. */
  private static boolean isProgressive(ImageReader reader) throws IOException {
    IIOMetadata metadata = reader.getImageMetadata(0);
    if (metadata == null) {
      return false;
    }
    Node tree = metadata.getAsTree("javax_imageio_jpeg_image_1.0");
    for (Node part = tree.getFirstChild(); part != null; part = part.getNextSibling()) {
      if (!part.getNodeName().equals("markerSequence")) {
        continue;
      }
      for (Node marker = part.getFirstChild(); marker != null; marker = marker.getNextSibling()) {
        if (marker.getNodeName().equals("sof")) {
          Node process = marker.getAttributes().getNamedItem("process");
          return process != null && process.getNodeValue().equals("2");
        }
      }
    }
    return false;
  }

  /**
   * Why the reader gave up, in its words: some readers put their reason only in the cause
   * ("Caught exception during read: "), some give none at all.
   */
  static String reason(Throwable e) {
    StringBuilder text = new StringBuilder();
    Throwable deepest = e;
    String deepestMessage = "";
    for (Throwable t = e; t != null; t = t.getCause() == t ? null : t.getCause()) {
      deepest = t;
      deepestMessage = t.getMessage() == null ? "" : t.getMessage().strip();
      if (deepestMessage.endsWith(":")) {
        deepestMessage = deepestMessage.substring(0, deepestMessage.length() - 1).strip();
      }
      if (!deepestMessage.isEmpty() && text.indexOf(deepestMessage) < 0) {
        text.append(text.length() == 0 ? "" : ": ").append(deepestMessage);
      }
    }
    if (deepestMessage.isEmpty()) {
      text.append(text.length() == 0 ? "" : ": ").append("the reader failed inside (")
          .append(deepest.getClass().getSimpleName()).append(')');
    }
    return text.toString();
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
          if (left > 0) {
            throw new Refused(file + " is damaged: " + left + " bytes follow its IEND chunk, the end of a PNG");
          }
          return;
        }
      }
    } catch (EOFException e) {
      throw new Refused(file + " is incomplete: the PNG stops before its end");
    }
  }
}
