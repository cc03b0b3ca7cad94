package com.mox.android.visualeffect.preview;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import com.mox.android.visualeffect.host.FrameDriver;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.function.Consumer;
import java.util.stream.Stream;
import javax.imageio.ImageIO;
import javax.imageio.ImageReader;
import javax.imageio.metadata.IIOMetadata;
import javax.imageio.stream.ImageInputStream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/** The GIF encoder and the contact sheet's choice of frames, against the JDK's GIF reader. */
class GifFramesTest {
  /** A GIF frame as written: its rectangle, how it is disposed of, and its pixels. */
  private record Part(int left, int top, int width, int height, String disposal, boolean transparent,
      BufferedImage image) {}

  private static List<Part> parts(byte[] gif) throws IOException {
    try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(gif))) {
      ImageReader reader = ImageIO.getImageReadersByFormatName("gif").next();
      reader.setInput(in);
      List<Part> parts = new ArrayList<>();
      for (int i = 0; i < reader.getNumImages(true); i++) {
        IIOMetadata metadata = reader.getImageMetadata(i);
        Node root = metadata.getAsTree(metadata.getNativeMetadataFormatName());
        Element descriptor = child(root, "ImageDescriptor");
        Element control = child(root, "GraphicControlExtension");
        parts.add(new Part(attribute(descriptor, "imageLeftPosition"), attribute(descriptor, "imageTopPosition"),
            attribute(descriptor, "imageWidth"), attribute(descriptor, "imageHeight"),
            control.getAttribute("disposalMethod"), control.getAttribute("transparentColorFlag").equals("TRUE"),
            reader.read(i)));
      }
      return parts;
    }
  }

  private static Element child(Node node, String name) {
    for (Node child = node.getFirstChild(); child != null; child = child.getNextSibling()) {
      if (child.getNodeName().equals(name)) {
        return (Element) child;
      }
    }
    throw new AssertionError("no " + name);
  }

  private static int attribute(Element element, String name) {
    return Integer.parseInt(element.getAttribute(name));
  }

  /** What a viewer shows after each frame: each drawn over the one before, transparent pixels left alone. */
  private static List<int[]> shown(List<Part> parts, int width, int height) {
    int[] screen = new int[width * height];
    List<int[]> shown = new ArrayList<>();
    for (Part part : parts) {
      for (int y = 0; y < part.height(); y++) {
        for (int x = 0; x < part.width(); x++) {
          int argb = part.image().getRGB(x, y);
          if (argb >>> 24 != 0) {
            screen[(part.top() + y) * width + part.left() + x] = argb & 0xFFFFFF;
          }
        }
      }
      shown.add(screen.clone());
    }
    return shown;
  }

  /** Opaque 0xRRGGBB pixels as a read-back of the GL: bytes R, G, B, A, bottom row first. */
  private static byte[] readBack(int[] rgb, int width, int height) {
    byte[] rgba = new byte[rgb.length * 4];
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        int pixel = rgb[y * width + x];
        int at = 4 * ((height - 1 - y) * width + x);
        rgba[at] = (byte) (pixel >> 16);
        rgba[at + 1] = (byte) (pixel >> 8);
        rgba[at + 2] = (byte) pixel;
        rgba[at + 3] = (byte) 0xFF;
      }
    }
    return rgba;
  }

  /** The frames through the encoders' own steps: laid over the app, then each encoded against the ones before. */
  private static byte[] gif(int width, int height, int[]... frames) throws IOException {
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    GifFrames.writeHeader(out, width, height);
    int[] rgb = new int[width * height];
    byte[] changed = new byte[width * height];
    byte[] before = null;
    byte[] earlier = null;
    for (int[] frame : frames) {
      byte[] now = readBack(frame, width, height);
      int[] box = FrameImages.over(now, before, earlier, new int[width * height], rgb, changed, width, height);
      out.write(GifFrames.encodeFrame(rgb, width, box, before == null ? null : changed, 3, changed));
      earlier = before;
      before = now;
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
    List<int[]> frames = shown(parts(gif(width, height, picture, noise)), width, height);
    assertEquals(2, frames.size());
    int worst = 0;
    long total = 0;
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        int expected = picture[y * width + x];
        int got = frames.get(0)[y * width + x];
        if (y < 50) {
          assertEquals(expected, got, "flat background at " + x + "," + y);
        }
        worst = Math.max(worst, channelError(expected, got));
        total += channelError(expected, got);
        assertEquals(noise[y * width + x], frames.get(1)[y * width + x], "noise at " + x + "," + y);
      }
    }
    // 256 colours for about 10 000: close everywhere, closer on the whole.
    assertTrue(worst <= 16, "gradient off by up to " + worst);
    assertTrue(total <= 8L * width * height / 2, "gradient off by " + total / (width * height / 2.0) + " on average");
  }

  /**
   * The bounding box (left, top, width, height) of the pixels of read-back k (bottom row
   * first) that differ from read-back k - 1 or in which k - 1 differs from k - 2.
   */
  private static List<Integer> changedBox(List<byte[]> readBacks, int k, int width, int height) {
    int left = Integer.MAX_VALUE, top = Integer.MAX_VALUE, right = -1, bottom = -1;
    for (int i = 0; i < width * height; i++) {
      boolean differs = false;
      for (int back = Math.max(1, k - 1); back <= k; back++) {
        differs |= !Arrays.equals(readBacks.get(back), 4 * i, 4 * i + 4, readBacks.get(back - 1), 4 * i, 4 * i + 4);
      }
      if (differs) {
        int x = i % width;
        int y = height - 1 - i / width;
        left = Math.min(left, x);
        right = Math.max(right, x);
        top = Math.min(top, y);
        bottom = Math.max(bottom, y);
      }
    }
    return right < 0 ? List.of() : List.of(left, top, right - left + 1, bottom - top + 1);
  }

  @Test
  void everyRenderedFrameDecodesBackWithinThePalettesErrorFromOnlyWhatChanged(@TempDir Path folder)
      throws Exception {
    int width = 72;
    int height = 128;
    Preview.Options options = Preview.parse(new String[] {"--size", width + "x" + height});
    ListLayout layout = ListLayout.of(options, null);
    int[] background = FrameImages.pixels(SamplePictures.appBackground(width, height, layout));
    float[] r = layout.item();
    Item item = new Item(r[0], r[1], r[2], r[3]);
    try (FrameDriver driver = FrameDriver.ofRenderer(width, height);
        FrameStream.Workers workers = new FrameStream.Workers(width, height, 3)) {
      driver.setBottomRowFirst(true);
      driver.renderer().setPaper(SamplePictures.toBitmap(
          SamplePictures.noteCard(layout.itemWidth(), layout.itemHeight(), SamplePictures.DELETED_NOTE), 1024), null);
      driver.renderer().setShadow(SamplePictures.toBitmap(SamplePictures.shadow(64), 64));
      for (Scenario scenario : Scenario.values()) {
        Path gif = folder.resolve(scenario.id() + ".gif");
        List<int[]> rendered = new ArrayList<>();
        List<byte[]> readBacks = new ArrayList<>();
        driver.resetFrames();
        try (FrameStream stream = new FrameStream(workers, gif, background, 30, 8, 9, 16)) {
          Consumer<FrameDriver.Frame> sink = frame -> {
            int[] rgb = new int[width * height];
            FrameImages.over(frame.rgba(), null, null, background, rgb, null, width, height);
            rendered.add(rgb);
            readBacks.add(frame.rgba().clone());
            stream.add(frame);
          };
          for (Scenario.Phase phase : scenario.phases(options, item)) {
            phase.play(driver, 30, stream::buffer, sink);
          }
          stream.finish(folder.resolve(scenario.id() + ".png"));
        }
        List<Part> parts = parts(Files.readAllBytes(gif));
        List<int[]> shown = shown(parts, width, height);
        assertEquals(rendered.size(), shown.size(), scenario.id() + ": a GIF frame per rendered frame");
        long total = 0;
        int worst = 0;
        for (int k = 0; k < rendered.size(); k++) {
          Part part = parts.get(k);
          String where = scenario.id() + " frame " + (k + 1);
          assertEquals("doNotDispose", part.disposal(), where);
          if (k == 0) {
            assertEquals(List.of(0, 0, width, height), List.of(part.left(), part.top(), part.width(), part.height()));
          } else {
            List<Integer> box = changedBox(readBacks, k, width, height);
            assertEquals(box.isEmpty() ? List.of(0, 0, 1, 1) : box,
                List.of(part.left(), part.top(), part.width(), part.height()), where + ": only what changed");
            assertTrue(part.transparent(), where);
          }
          for (int i = 0; i < width * height; i++) {
            int error = channelError(rendered.get(k)[i], shown.get(k)[i]);
            worst = Math.max(worst, error);
            total += error;
          }
        }
        double mean = total / (double) (rendered.size() * width * height);
        assertTrue(worst <= 16 && mean < 0.5, scenario.id() + ": off by up to " + worst + ", " + mean + " on average");
      }
    }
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
    assertEquals(3, parts(Files.readAllBytes(folder.resolve("done.gif"))).size());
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
