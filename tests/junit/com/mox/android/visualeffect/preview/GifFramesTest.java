package com.mox.android.visualeffect.preview;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.mox.android.visualeffect.host.FrameDriver;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.stream.Stream;
import javax.imageio.ImageIO;
import javax.imageio.ImageReader;
import javax.imageio.stream.ImageInputStream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The GIF encoder and the contact sheet's choice of frames, against the JDK's GIF reader. */
class GifFramesTest {
  private static List<BufferedImage> decode(byte[] gif) throws IOException {
    try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(gif))) {
      ImageReader reader = ImageIO.getImageReadersByFormatName("gif").next();
      reader.setInput(in);
      List<BufferedImage> frames = new ArrayList<>();
      for (int i = 0; i < reader.getNumImages(true); i++) {
        frames.add(reader.read(i));
      }
      return frames;
    }
  }

  private static byte[] gif(int width, int height, int[]... frames) throws IOException {
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    GifFrames.writeHeader(out, width, height);
    for (int[] frame : frames) {
      out.write(GifFrames.encodeFrame(frame, width, height, 3, new byte[frame.length]));
    }
    GifFrames.writeTrailer(out);
    return out.toByteArray();
  }

  private static int channelError(int a, int b) {
    int error = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      error = Math.max(error, Math.abs((a >> shift & 0xff) - (b >> shift & 0xff)));
    }
    return error;
  }

  @Test
  void framesDecodeToTheirPixelsFlatAreasExactly() throws IOException {
    int width = 200;
    int height = 100;
    // A flat background over a smooth gradient of thousands of colours.
    int[] picture = new int[width * height];
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        picture[y * width + x] = y < 50 ? 0xF1F3F6 : (x * 255 / width) << 16 | ((y - 50) * 5) << 8 | 0x40;
      }
    }
    // Noise, whose every pixel is a new string: the code table fills and starts again
    // many times over.
    int[] noise = new int[width * height];
    Random random = new Random(7);
    for (int i = 0; i < noise.length; i++) {
      noise[i] = random.nextInt(4) * 0x404040;
    }
    List<BufferedImage> frames = decode(gif(width, height, picture, noise));
    assertEquals(2, frames.size());
    int worst = 0;
    long total = 0;
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        int expected = picture[y * width + x];
        int got = frames.get(0).getRGB(x, y) & 0xFFFFFF;
        if (y < 50) {
          assertEquals(expected, got, "flat background at " + x + "," + y);
        }
        worst = Math.max(worst, channelError(expected, got));
        total += channelError(expected, got);
        assertEquals(noise[y * width + x], frames.get(1).getRGB(x, y) & 0xFFFFFF, "noise at " + x + "," + y);
      }
    }
    // 256 colours for about 10 000: close everywhere, closer on the whole.
    assertTrue(worst <= 16, "gradient off by up to " + worst);
    assertTrue(total <= 8L * width * height / 2, "gradient off by " + total / (width * height / 2.0) + " on average");
  }

  @Test
  void delaysKeepEveryFrameWithinTenMillisecondsOfItsTime() {
    for (int fps = 1; fps <= 100; fps++) {
      long shown = 0; // hundredths
      for (int k = 0; k < 10 * fps; k++) {
        int delay = GifFrames.delayCentiseconds(k, fps);
        assertTrue(delay >= 1, fps + " fps, frame " + k + ": delay " + delay);
        shown += delay;
        double late = (k + 1) * 1000.0 / fps - shown * 10.0; // ms
        assertTrue(late >= 0 && late < 10, fps + " fps, frame " + k + ": " + late + " ms");
      }
    }
    assertEquals(List.of(3, 3, 4, 3, 3, 4), List.of(0, 1, 2, 3, 4, 5).stream()
        .map(k -> GifFrames.delayCentiseconds(k, 30)).toList());
  }

  @Test
  void aStreamStoppedBeforeItsEndLeavesNoFileAndAFinishedOneBoth(@TempDir Path folder) throws IOException {
    int[] background = new int[8 * 6];
    try (FrameStream.Workers workers = new FrameStream.Workers(8, 6, 2)) {
      try (FrameStream stopped = new FrameStream(workers, folder.resolve("stopped.gif"), background, 30, 8, 4, 3)) {
        stopped.add(new FrameDriver.Frame(1, stopped.buffer(), List.of()));
      }
      try (Stream<Path> files = Files.list(folder)) {
        assertEquals(List.of(), files.toList(), "no GIF and no temporary file");
      }
      try (FrameStream done = new FrameStream(workers, folder.resolve("done.gif"), background, 30, 8, 4, 3)) {
        for (int i = 0; i < 3; i++) {
          done.add(new FrameDriver.Frame(i + 1, done.buffer(), List.of()));
        }
        done.finish(folder.resolve("done.png"));
      }
    }
    assertEquals(3, decode(Files.readAllBytes(folder.resolve("done.gif"))).size());
    assertTrue(Files.isRegularFile(folder.resolve("done.png")));
  }

  private static BufferedImage tagged(int index) {
    BufferedImage small = new BufferedImage(4, 4, BufferedImage.TYPE_INT_RGB);
    small.setRGB(0, 0, index);
    return small;
  }

  /** The frame numbers a sheet shows, read back from the tags of its small copies. */
  private static List<Integer> shownFrames(int offered, int shown) {
    ContactSheet sheet = new ContactSheet(shown, 30);
    for (int i = 0; i < offered; i++) {
      sheet.offer(i, tagged(i));
    }
    BufferedImage image = sheet.sheet(shown);
    List<Integer> frames = new ArrayList<>();
    for (int k = 0; k < Math.min(shown, offered); k++) {
      frames.add(image.getRGB(6 + k * (4 + 6), 6) & 0xFFFFFF);
    }
    return frames;
  }

  @Test
  void theSheetShowsEvenlySpacedFramesFromFirstToLast() {
    assertEquals(List.of(0, 6, 12, 18, 24, 30, 36, 42), shownFrames(43, 8));
    assertEquals(List.of(0, 1, 2), shownFrames(3, 8));
    // Many more frames than it keeps: still the first and the last, the others within
    // the kept spacing of where they belong.
    List<Integer> many = shownFrames(5000, 8);
    assertEquals(0, many.get(0));
    assertEquals(4999, many.get(7));
    for (int k = 1; k < 7; k++) {
      assertTrue(Math.abs(many.get(k) - Math.round(k * 4999 / 7.0)) <= 5000 / ContactSheet.KEPT, many.toString());
    }
    assertEquals("frame 31  1.00 s", ContactSheet.label(30, 30));
  }
}
