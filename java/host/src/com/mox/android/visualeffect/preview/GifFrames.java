package com.mox.android.visualeffect.preview;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Host-only: an animated GIF written frame by frame. Each frame is encoded on its own
 * (its own palette, its own compressed pixels), so frames can be encoded on several
 * threads at once and written in order as they come; the result depends only on the
 * pixels, never on the threads.
 */
final class GifFrames {
  private static final int PALETTE_SIZE = 256;
  private static final int MIN_CODE_SIZE = 8; // 256 colours
  private static final int MAX_CODE = 4095; // 12-bit codes

  private GifFrames() {}

  /** The header, the screen of width x height and the loop-forever extension. */
  static void writeHeader(OutputStream file, int width, int height) throws IOException {
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    out.writeBytes("GIF89a".getBytes(StandardCharsets.US_ASCII));
    writeShort(out, width);
    writeShort(out, height);
    out.write(0x70); // no global colour table, 8 bits of colour resolution
    out.write(0); // background colour index
    out.write(0); // square pixels
    out.writeBytes(new byte[] {0x21, (byte) 0xFF, 0x0B});
    out.writeBytes("NETSCAPE2.0".getBytes(StandardCharsets.US_ASCII));
    out.writeBytes(new byte[] {0x03, 0x01, 0x00, 0x00, 0x00}); // loop count 0: forever
    out.writeTo(file);
  }

  static void writeTrailer(OutputStream out) throws IOException {
    out.write(0x3B);
  }

  /**
   * The delay of frame `index` (from 0) in hundredths of a second, chosen so that the
   * time at which each frame starts is k / fps rounded down to a hundredth: the GIF's
   * clock never drifts from the animation's by 10 ms or more (30 fps: 3, 3, 4, ...).
   */
  static int delayCentiseconds(int index, int framesPerSecond) {
    return (int) (100L * (index + 1) / framesPerSecond - 100L * index / framesPerSecond);
  }

  /**
   * One frame of opaque 0xRRGGBB pixels, shown for delayCentiseconds: its control
   * extension, image descriptor, palette and compressed pixels. `indices` is scratch
   * space of at least rgb.length bytes.
   */
  static byte[] encodeFrame(int[] rgb, int width, int height, int delayCentiseconds, byte[] indices) {
    ByteArrayOutputStream out = new ByteArrayOutputStream(rgb.length / 8 + 1024);
    out.write(0x21);
    out.write(0xF9);
    out.write(4);
    out.write(0x04); // keep this frame in place under the next one
    writeShort(out, delayCentiseconds);
    out.write(0); // no transparent colour
    out.write(0);
    out.write(0x2C);
    writeShort(out, 0);
    writeShort(out, 0);
    writeShort(out, width);
    writeShort(out, height);
    out.write(0x80 | 7); // a local colour table of 2^(7+1) entries
    int[] palette = Palette.quantize(rgb, indices);
    for (int i = 0; i < PALETTE_SIZE; i++) {
      int colour = i < palette.length ? palette[i] : 0;
      out.write(colour >> 16 & 0xff);
      out.write(colour >> 8 & 0xff);
      out.write(colour & 0xff);
    }
    out.write(MIN_CODE_SIZE);
    writeSubBlocks(out, compress(indices, rgb.length));
    out.write(0);
    return out.toByteArray();
  }

  /** LZW of the first `count` indices, codes packed from the least significant bit. */
  static byte[] compress(byte[] indices, int count) {
    final int clear = 1 << MIN_CODE_SIZE;
    BitWriter bits = new BitWriter(count / 2 + 16);
    Dictionary dictionary = new Dictionary();
    int codeSize = MIN_CODE_SIZE + 1;
    int lastCode = clear + 1; // the end code; new strings get the codes after it
    bits.write(clear, codeSize);
    int current = indices[0] & 0xff;
    for (int i = 1; i < count; i++) {
      int next = indices[i] & 0xff;
      int extended = dictionary.find(current, next);
      if (extended >= 0) {
        current = extended;
        continue;
      }
      bits.write(current, codeSize);
      dictionary.add(current, next, ++lastCode);
      if (lastCode >= 1 << codeSize) {
        codeSize++;
      }
      if (lastCode == MAX_CODE) {
        // The table is full: start again, as the decoder will on reading the clear code.
        bits.write(clear, codeSize);
        dictionary.clear();
        codeSize = MIN_CODE_SIZE + 1;
        lastCode = clear + 1;
      }
      current = next;
    }
    bits.write(current, codeSize);
    bits.write(clear + 1, codeSize);
    return bits.toByteArray();
  }

  private static void writeSubBlocks(ByteArrayOutputStream out, byte[] data) {
    for (int at = 0; at < data.length; at += 255) {
      int length = Math.min(255, data.length - at);
      out.write(length);
      out.write(data, at, length);
    }
  }

  private static void writeShort(ByteArrayOutputStream out, int value) {
    out.write(value & 0xff);
    out.write(value >> 8 & 0xff);
  }

  /** The strings of the LZW table as (prefix code, next index) -> code, hashed. */
  private static final class Dictionary {
    private static final int SLOTS = 1 << 13; // at most 3840 strings: never more than half full
    private final int[] keys = new int[SLOTS];
    private final short[] codes = new short[SLOTS];

    Dictionary() {
      clear();
    }

    void clear() {
      Arrays.fill(keys, -1);
    }

    int find(int prefix, int next) {
      int key = prefix << 8 | next;
      for (int slot = slot(key);; slot = (slot + 1) & (SLOTS - 1)) {
        if (keys[slot] == key) {
          return codes[slot];
        }
        if (keys[slot] < 0) {
          return -1;
        }
      }
    }

    void add(int prefix, int next, int code) {
      int key = prefix << 8 | next;
      int slot = slot(key);
      while (keys[slot] >= 0) {
        slot = (slot + 1) & (SLOTS - 1);
      }
      keys[slot] = key;
      codes[slot] = (short) code;
    }

    private static int slot(int key) {
      return (key * 0x9E3779B1) >>> (32 - 13);
    }
  }

  private static final class BitWriter {
    private byte[] bytes;
    private int length;
    private long pending;
    private int pendingBits;

    BitWriter(int capacity) {
      bytes = new byte[Math.max(16, capacity)];
    }

    void write(int code, int size) {
      pending |= (long) code << pendingBits;
      pendingBits += size;
      while (pendingBits >= 8) {
        put((byte) pending);
        pending >>>= 8;
        pendingBits -= 8;
      }
    }

    byte[] toByteArray() {
      if (pendingBits > 0) {
        put((byte) pending);
        pending = 0;
        pendingBits = 0;
      }
      return Arrays.copyOf(bytes, length);
    }

    private void put(byte b) {
      if (length == bytes.length) {
        bytes = Arrays.copyOf(bytes, bytes.length * 2);
      }
      bytes[length++] = b;
    }
  }

  /**
   * A palette of at most 256 colours for one frame, by median cut over a histogram of
   * 15-bit colours: flat areas (the app's background, the card) keep their exact colour,
   * gradients get the rest of the palette.
   */
  static final class Palette {
    private static final int BINS = 1 << 15;

    private Palette() {}

    /** The palette of the pixels; writes each pixel's palette index into indices. */
    static int[] quantize(int[] rgb, byte[] indices) {
      int[] count = new int[BINS];
      long[] sumR = new long[BINS];
      long[] sumG = new long[BINS];
      long[] sumB = new long[BINS];
      for (int pixel : rgb) {
        int bin = bin(pixel);
        count[bin]++;
        sumR[bin] += pixel >> 16 & 0xff;
        sumG[bin] += pixel >> 8 & 0xff;
        sumB[bin] += pixel & 0xff;
      }
      List<Box> boxes = new ArrayList<>();
      Box all = new Box(0, 31, 0, 31, 0, 31).shrink(count);
      if (all != null) {
        boxes.add(all);
      }
      while (boxes.size() < PALETTE_SIZE) {
        Box widest = null;
        for (Box box : boxes) {
          if (box.canSplit() && (widest == null || box.priority() > widest.priority())) {
            widest = box;
          }
        }
        if (widest == null) {
          break;
        }
        boxes.remove(widest);
        for (Box half : widest.split(count)) {
          boxes.add(half);
        }
      }
      int[] palette = new int[boxes.size()];
      short[] binIndex = new short[BINS];
      for (int i = 0; i < boxes.size(); i++) {
        palette[i] = boxes.get(i).fill(count, sumR, sumG, sumB, binIndex, i);
      }
      for (int i = 0; i < rgb.length; i++) {
        indices[i] = (byte) binIndex[bin(rgb[i])];
      }
      return palette;
    }

    private static int bin(int pixel) {
      return (pixel >> 9 & 0x7C00) | (pixel >> 6 & 0x3E0) | (pixel >> 3 & 0x1F);
    }

    private static int bin(int r, int g, int b) {
      return r << 10 | g << 5 | b;
    }

    /** A box of 5-bit red, green and blue values, both ends included. */
    private record Box(int r0, int r1, int g0, int g1, int b0, int b1, long pixels) {
      Box(int r0, int r1, int g0, int g1, int b0, int b1) {
        this(r0, r1, g0, g1, b0, b1, 0);
      }

      boolean canSplit() {
        return r1 > r0 || g1 > g0 || b1 > b0;
      }

      // Many pixels spread widely first.
      long priority() {
        return pixels * (Math.max(r1 - r0, Math.max(g1 - g0, b1 - b0)) + 1);
      }

      /** The smallest box holding the same pixels, or null when it holds none. */
      Box shrink(int[] count) {
        int lr = 32, hr = -1, lg = 32, hg = -1, lb = 32, hb = -1;
        long pixels = 0;
        for (int r = r0; r <= r1; r++) {
          for (int g = g0; g <= g1; g++) {
            for (int b = b0; b <= b1; b++) {
              int n = count[bin(r, g, b)];
              if (n > 0) {
                pixels += n;
                lr = Math.min(lr, r);
                hr = Math.max(hr, r);
                lg = Math.min(lg, g);
                hg = Math.max(hg, g);
                lb = Math.min(lb, b);
                hb = Math.max(hb, b);
              }
            }
          }
        }
        return pixels == 0 ? null : new Box(lr, hr, lg, hg, lb, hb, pixels);
      }

      /** Two boxes along the longest side, cut where half of the pixels lie below. */
      List<Box> split(int[] count) {
        int axis = r1 - r0 >= g1 - g0 && r1 - r0 >= b1 - b0 ? 0 : g1 - g0 >= b1 - b0 ? 1 : 2;
        int low = axis == 0 ? r0 : axis == 1 ? g0 : b0;
        int high = axis == 0 ? r1 : axis == 1 ? g1 : b1;
        long below = 0;
        int cut = low;
        for (int v = low; v < high; v++) {
          below += slice(count, axis, v).pixels();
          cut = v;
          if (below * 2 >= pixels) {
            break;
          }
        }
        List<Box> halves = new ArrayList<>(2);
        for (Box half : new Box[] {part(axis, low, cut), part(axis, cut + 1, high)}) {
          Box tight = half.shrink(count);
          if (tight != null) {
            halves.add(tight);
          }
        }
        return halves;
      }

      private Box slice(int[] count, int axis, int v) {
        Box plane = part(axis, v, v);
        long n = 0;
        for (int r = plane.r0; r <= plane.r1; r++) {
          for (int g = plane.g0; g <= plane.g1; g++) {
            for (int b = plane.b0; b <= plane.b1; b++) {
              n += count[bin(r, g, b)];
            }
          }
        }
        return new Box(plane.r0, plane.r1, plane.g0, plane.g1, plane.b0, plane.b1, n);
      }

      private Box part(int axis, int from, int to) {
        return switch (axis) {
          case 0 -> new Box(from, to, g0, g1, b0, b1);
          case 1 -> new Box(r0, r1, from, to, b0, b1);
          default -> new Box(r0, r1, g0, g1, from, to);
        };
      }

      /** The mean colour of the box's pixels; marks its bins with the palette index. */
      int fill(int[] count, long[] sumR, long[] sumG, long[] sumB, short[] binIndex, int index) {
        long r = 0, g = 0, b = 0;
        for (int ri = r0; ri <= r1; ri++) {
          for (int gi = g0; gi <= g1; gi++) {
            for (int bi = b0; bi <= b1; bi++) {
              int bin = bin(ri, gi, bi);
              r += sumR[bin];
              g += sumG[bin];
              b += sumB[bin];
              binIndex[bin] = (short) index;
            }
          }
        }
        long half = pixels / 2;
        return (int) ((r + half) / pixels) << 16 | (int) ((g + half) / pixels) << 8 | (int) ((b + half) / pixels);
      }
    }
  }
}
