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
import java.util.function.IntFunction;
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
        ContactSheet.Plan plan;
        driver.resetFrames();
        try (FrameStream stream = new FrameStream(workers, gif, background, 30, 8)) {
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
          plan = stream.finish(folder.resolve(scenario.id() + ".png"));
        }
        assertTheSheetShowsTheEffect(scenario.id(), plan, driver.events(), readBacks, rendered,
            ImageIO.read(folder.resolve(scenario.id() + ".png").toFile()), width, height);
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
      try (FrameStream stopped = new FrameStream(workers, folder.resolve("stopped.gif"), background, 30, 8)) {
        stopped.add(new FrameDriver.Frame(1, stopped.buffer(), List.of()));
      }
      try (Stream<Path> files = Files.list(folder)) {
        assertEquals(List.of(), files.toList(), "no GIF and no temporary file");
      }
      try (FrameStream done = new FrameStream(workers, folder.resolve("done.gif"), background, 30, 8)) {
        for (int i = 0; i < 3; i++) {
          done.add(new FrameDriver.Frame(i + 1, done.buffer(), List.of()));
        }
        done.finish(folder.resolve("done.png"));
      }
    }
    assertEquals(3, parts(Files.readAllBytes(folder.resolve("done.gif"))).size());
    assertTrue(Files.isRegularFile(folder.resolve("done.png")));
  }

  /**
   * What the sheet of a rendered scenario shows: its first frame is the one before event 1,
   * the sheet is seen in every frame it shows, nothing moves after its last one, its crop
   * holds every drawn pixel from the first to the last, and its first and last cells are
   * those frames' crops as rendered.
   */
  private static void assertTheSheetShowsTheEffect(String id, ContactSheet.Plan plan, List<FrameDriver.Event> events,
      List<byte[]> readBacks, List<int[]> rendered, BufferedImage sheet, int width, int height) {
    int eventOne = events.stream().filter(e -> e.code() == 1).mapToInt(FrameDriver.Event::frame).min().orElseThrow();
    List<Integer> frames = plan.frames();
    int first = frames.get(0);
    int last = frames.get(frames.size() - 1);
    assertEquals(eventOne - 2, first, id + ": the frame before event 1 (frame " + eventOne + ") first: " + frames);
    assertEquals(Math.min(8, last - first + 1), frames.size(), id + ": " + frames);
    int[] crop = plan.crop();
    for (int index : frames) {
      assertTrue(FrameImages.drawn(readBacks.get(index), null, ContactSheet.DRAWN_ALPHA, width, height)[2] > 0,
          id + ": the sheet is seen in frame " + (index + 1));
    }
    for (int j = last + 1; j < readBacks.size(); j++) {
      boolean drawn = FrameImages.drawn(readBacks.get(j), null, ContactSheet.DRAWN_ALPHA, width, height)[2] > 0;
      assertTrue(!drawn || Arrays.equals(readBacks.get(j), readBacks.get(j - 1)),
          id + ": the sheet still moves in frame " + (j + 1) + ", after the sheet's last " + (last + 1));
    }
    for (int j = first; j <= last; j++) {
      int[] box = FrameImages.drawn(readBacks.get(j), null, ContactSheet.DRAWN_ALPHA, width, height);
      if (box[2] > 0) {
        assertTrue(box[0] >= crop[0] && box[1] >= crop[1] && box[0] + box[2] <= crop[0] + crop[2]
            && box[1] + box[3] <= crop[1] + crop[3], id + ": frame " + (j + 1) + " drawn outside the crop "
            + Arrays.toString(crop) + ": " + Arrays.toString(box));
      }
    }
    assertTrue(crop[2] < width || crop[3] < height, id + ": cropped: " + Arrays.toString(crop));
    // At this view size the cells are the view's own pixels, centred in cells of at least
    // the label's width, in rows of four.
    int cellWidth = Math.max(crop[2], ContactSheet.CELL_MIN_WIDTH);
    int inset = (cellWidth - crop[2]) / 2;
    for (int k : new int[] {0, frames.size() - 1}) {
      int x0 = 6 + (k % 4) * (cellWidth + 6) + inset;
      int y0 = 6 + (k / 4) * (crop[3] + 16 + 6);
      int[] frame = rendered.get(frames.get(k));
      for (int y = 0; y < crop[3]; y++) {
        for (int x = 0; x < crop[2]; x++) {
          assertEquals(frame[(crop[1] + y) * width + crop[0] + x], sheet.getRGB(x0 + x, y0 + y) & 0xFFFFFF,
              id + ": cell " + k + " at " + x + "," + y);
        }
      }
    }
  }

  /** A copy of one colour, the frame's number, so that the sheet's cells say which frame they show. */
  private static BufferedImage tagged(int index, int width, int height) {
    BufferedImage small = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        small.setRGB(x, y, index);
      }
    }
    return small;
  }

  /** One frame offered to a sheet: its drawn box in view pixels (width 0: none), whether it moved, its events. */
  private record Offered(int[] box, boolean moved, List<Integer> events) {}

  private static final int[] WHOLE = {0, 0, 40, 30};
  private static final int[] NONE = {0, 0, 0, 0};

  /** A sheet of a 40 x 30 view offered `frames` frames; the frame numbers its cells show, read back from their tags. */
  private static List<Integer> shownFrames(int offered, int shown, IntFunction<Offered> frame) {
    ContactSheet sheet = new ContactSheet(shown, 30, 40, 30);
    for (int i = 0; i < offered; i++) {
      Offered f = frame.apply(i);
      sheet.offer(i, tagged(i, 40, 30), f.box(), f.moved(), f.events());
    }
    BufferedImage image = sheet.sheet();
    List<Integer> frames = new ArrayList<>();
    int cells = sheet.plan().frames().size();
    for (int k = 0; k < cells; k++) {
      int cellWidth = ContactSheet.CELL_MIN_WIDTH;
      frames.add(image.getRGB(6 + (k % 4) * (cellWidth + 6) + cellWidth / 2, 6 + (k / 4) * (30 + 16 + 6) + 15)
          & 0xFFFFFF);
    }
    assertEquals(sheet.plan().frames(), frames, "the cells show the planned frames");
    return frames;
  }

  @Test
  void theSheetShowsEvenlySpacedFramesFromJustBeforeTheSheetCoversTheItemToItsLastMove() {
    // Without event 1, from the first frame to the last in which the sheet moves.
    assertEquals(List.of(0, 6, 12, 18, 24, 30, 36, 42), shownFrames(43, 8, i -> new Offered(WHOLE, true, List.of())));
    assertEquals(List.of(0, 1, 2), shownFrames(3, 8, i -> new Offered(WHOLE, true, List.of())));
    // Event 1 in frame index 10; the sheet moves until index 30, rests until 35, then is gone.
    assertEquals(List.of(9, 12, 15, 18, 21, 24, 27, 30), shownFrames(40, 8, i -> new Offered(i < 36 ? WHOLE : NONE,
        i <= 30 || i == 36, i == 10 ? List.of(3, 1) : List.of())));
    // Event 1 only after many frames, when the kept frames are far apart: from the frame
    // before it exactly, then every frame.
    assertEquals(List.of(299, 302, 305, 308, 311, 314, 317, 320), shownFrames(330, 8, i -> new Offered(WHOLE,
        i <= 320, i == 300 ? List.of(1) : List.of())));
    // Many more frames than it keeps: still the first and the last, the others within the
    // kept spacing of where they belong.
    List<Integer> many = shownFrames(5000, 8, i -> new Offered(WHOLE, true, List.of()));
    assertEquals(0, many.get(0));
    assertEquals(4999, many.get(7));
    for (int k = 1; k < 7; k++) {
      assertTrue(Math.abs(many.get(k) - Math.round(k * 4999 / 7.0)) <= 5000 / ContactSheet.KEPT, many.toString());
    }
    assertEquals("frame 31  1.00 s", ContactSheet.label(30, 30));
  }

  @Test
  void theSheetIsCroppedToWhereTheSheetIsDrawnFromItsFirstFrameToItsLast() {
    // A 200 x 100 view: the sheet lies at the left, moves up and to the right, and rests;
    // what is drawn before the frame before event 1 and after the last move stays out.
    ContactSheet sheet = new ContactSheet(8, 30, 200, 100);
    int[][] boxes = {{0, 0, 200, 100}, {20, 40, 30, 10}, {20, 40, 30, 10}, {60, 30, 30, 20}, {150, 5, 20, 20},
        {150, 5, 20, 20}, {0, 0, 0, 0}};
    boolean[] moved = {true, true, false, true, true, false, true};
    for (int i = 0; i < boxes.length; i++) {
      sheet.offer(i, tagged(i, 200, 100), boxes[i], moved[i], i == 2 ? List.of(1) : List.of());
    }
    ContactSheet.Plan plan = sheet.plan();
    assertEquals(List.of(1, 2, 3, 4), plan.frames());
    // The view's shorter side is 100: a margin of 1 + 3 pixels around x 20 to 170, y 5 to 50.
    assertEquals(List.of(16, 1, 158, 53), Arrays.stream(plan.crop()).boxed().toList());
    BufferedImage image = sheet.sheet();
    // Cells of the crop's own size, four in a row, the first showing frame 1 at (16, 1).
    assertEquals(List.of(6 + 4 * (158 + 6), 6 + 53 + 16 + 6), List.of(image.getWidth(), image.getHeight()));
    assertEquals(1, image.getRGB(6, 6) & 0xFFFFFF);
    assertEquals(4, image.getRGB(6 + 3 * (158 + 6) + 157, 6 + 52) & 0xFFFFFF);
    // A large view is kept at a quarter of its pixels or fewer, and cropped at that scale.
    assertEquals(List.of(360, 640), Arrays.stream(ContactSheet.copySize(720, 1280)).boxed().toList());
    assertEquals(List.of(40, 30), Arrays.stream(ContactSheet.copySize(40, 30)).boxed().toList());
  }
}
