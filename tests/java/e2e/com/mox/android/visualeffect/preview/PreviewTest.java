package com.mox.android.visualeffect.preview;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeFalse;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.mox.android.visualeffect.delete.CrumpleDrag;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import com.mox.android.visualeffect.host.FrameDriver;
import java.awt.Color;
import java.awt.GradientPaint;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.io.BufferedOutputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.EOFException;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.HexFormat;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.function.UnaryOperator;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import java.util.zip.CRC32;
import java.util.zip.Deflater;
import java.util.zip.DeflaterOutputStream;
import javax.imageio.IIOException;
import javax.imageio.IIOImage;
import javax.imageio.ImageIO;
import javax.imageio.ImageReader;
import javax.imageio.ImageWriteParam;
import javax.imageio.ImageWriter;
import javax.imageio.metadata.IIOMetadata;
import javax.imageio.stream.ImageInputStream;
import javax.imageio.stream.ImageOutputStream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/** The preview tool, run in this JVM as the script runs it, small and short. */
class PreviewTest {
  @TempDir Path folder;

  private record Run(int status, String out, String err) {}

  private Run run(String... args) {
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    ByteArrayOutputStream err = new ByteArrayOutputStream();
    int status = Preview.run(args, new PrintStream(out, true, StandardCharsets.UTF_8),
        new PrintStream(err, true, StandardCharsets.UTF_8));
    return new Run(status, out.toString(StandardCharsets.UTF_8), err.toString(StandardCharsets.UTF_8));
  }

  /** The GIF's frame delays in hundredths of a second. */
  private static List<Integer> gifDelays(Path gif) throws IOException {
    try (ImageInputStream in = ImageIO.createImageInputStream(gif.toFile())) {
      ImageReader reader = ImageIO.getImageReadersByFormatName("gif").next();
      reader.setInput(in);
      List<Integer> delays = new ArrayList<>();
      for (int i = 0; i < reader.getNumImages(true); i++) {
        IIOMetadata metadata = reader.getImageMetadata(i);
        Node root = metadata.getAsTree(metadata.getNativeMetadataFormatName());
        for (Node child = root.getFirstChild(); child != null; child = child.getNextSibling()) {
          if (child.getNodeName().equals("GraphicControlExtension")) {
            delays.add(Integer.parseInt(((Element) child).getAttribute("delayTime")));
          }
        }
      }
      return delays;
    }
  }

  /** The events of each scenario from the summary: scenario -> [code, frame, code, frame, ...]. */
  private static Map<String, List<Integer>> summaryEvents(String summary) {
    Map<String, List<Integer>> events = new TreeMap<>();
    for (String line : summary.lines().toList()) {
      String[] words = line.trim().split("\\s+");
      if (words.length > 2 && Scenario.names().contains(words[0])) {
        List<Integer> codes = new ArrayList<>();
        Matcher m = Pattern.compile("(\\d)@(\\d+)").matcher(line);
        while (m.find()) {
          codes.add(Integer.parseInt(m.group(1)));
          codes.add(Integer.parseInt(m.group(2)));
        }
        events.put(words[0], codes);
      }
    }
    return events;
  }

  private static Map<String, String> digests(Path out) throws IOException, NoSuchAlgorithmException {
    Map<String, String> digests = new TreeMap<>();
    try (Stream<Path> files = Files.list(out)) {
      for (Path file : files.toList()) {
        byte[] digest = MessageDigest.getInstance("SHA-256").digest(Files.readAllBytes(file));
        digests.put(file.getFileName().toString(), HexFormat.of().formatHex(digest));
      }
    }
    return digests;
  }

  /**
   * The tool in a JVM of its own, as the script starts it: the library's random throws
   * start from the same unseeded state only in a fresh process.
   */
  private static Run runTool(String... args) throws Exception {
    return runToolWithHeap(SCRIPT_HEAP, args);
  }

  /** The heap that scripts/preview.sh gives the tool. */
  private static final String SCRIPT_HEAP = "-Xmx384m";

  private static Run runToolWithHeap(String heap, String... args) throws Exception {
    List<String> classPath = new ArrayList<>();
    for (Class<?> type : List.of(android.graphics.Bitmap.class, com.mox.android.visualeffect.jni.VEJNILib.class,
        Preview.class)) {
      classPath.add(Path.of(type.getProtectionDomain().getCodeSource().getLocation().toURI()).toString());
    }
    List<String> command = new ArrayList<>(List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
        heap, "-Djava.awt.headless=true", "-Djava.library.path=" + System.getProperty("java.library.path"), "-cp",
        String.join(java.io.File.pathSeparator, classPath), Preview.class.getName()));
    command.addAll(List.of(args));
    Process process = new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.PIPE).start();
    byte[] err = process.getErrorStream().readAllBytes();
    String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
    return new Run(process.waitFor(), out, new String(err, StandardCharsets.UTF_8));
  }

  @Test
  void twoRunsOfTheDefaultPreviewWriteTheSameBytes() throws Exception {
    Path first = folder.resolve("first");
    Path second = folder.resolve("second");
    Run a = runTool("--out", first.toString(), "--quiet");
    Run b = runTool("--out", second.toString(), "--quiet");
    assertEquals(0, a.status(), a.err());
    assertEquals(0, b.status(), b.err());
    Map<String, String> digests = digests(first);
    assertEquals(2 * Scenario.names().size(), digests.size(), "a GIF and a sheet per scenario: " + digests.keySet());
    assertEquals(digests, digests(second));
    assertEquals(a.out().replace(first.toString(), "OUT"), b.out().replace(second.toString(), "OUT"),
        "the same frames and events in the summary");
  }

  /**
   * The frame in which a time of the animation is reached: frame n of a scenario is at
   * (n - 1) / fps seconds, and `start` is the frame at which the animation's clock starts.
   */
  private static int firstFrameAtOrAfter(int start, double seconds, int fps) {
    int frame = start;
    while ((frame - start) / (double) fps < seconds) {
      frame++;
    }
    return frame;
  }

  @ParameterizedTest
  @ValueSource(ints = {15, 30, 60})
  void eachEventArrivesInTheFrameThatTheAnimationTimesGive(int fps) {
    // 0.33 s lies on no frame's time at these rates; a crumple of 0.33 s reaches 0.6 at
    // 0.198 s and 0.7 at 0.231 s (and takes as long to go back from 0.7 to 0).
    float duration = 0.33f;
    Run run = run("--scenario", "mode1,partial,backward", "--fps", Integer.toString(fps), "--duration",
        Float.toString(duration), "--size", "32x48", "--quiet", "--out", folder.toString());
    assertEquals(0, run.status(), run.err());
    Map<String, List<Integer>> events = summaryEvents(run.out());

    // The renderer sets each item up and starts its animation in the scenario's first frame.
    int start = 1;
    Preview.Options options = options(fps, duration);
    float partHold = Scenario.BACKWARD.phases(options, new Item(0f, 0f, 1f, 1f)).get(0).hold();
    int backwardStop = firstFrameAtOrAfter(start, 0.7 * duration, fps);
    int backAgain = backwardStop + Math.round(fps * partHold) + 1;
    assertEquals(Map.of(
        "mode1", inArrivalOrder(2, firstFrameAtOrAfter(start, duration, fps)),
        "partial", inArrivalOrder(3, firstFrameAtOrAfter(start, 0.6 * duration, fps)),
        "backward", inArrivalOrder(3, backwardStop, 4, firstFrameAtOrAfter(backAgain, 0.7 * duration, fps))),
        events, run.out());
  }

  /**
   * Event 1 in the fifth frame among the given events (code, frame, ...), as the summary
   * lists them: by frame, and within a frame event 1 last, since a frame is counted after
   * its animation step.
   */
  private static List<Integer> inArrivalOrder(int... codesAndFrames) {
    List<int[]> events = new ArrayList<>();
    for (int i = 0; i < codesAndFrames.length; i += 2) {
      events.add(new int[] {codesAndFrames[i], codesAndFrames[i + 1]});
    }
    events.add(new int[] {1, 5});
    events.sort(Comparator.<int[]>comparingInt(e -> e[1]).thenComparing(e -> e[0] == 1));
    return events.stream().flatMap(e -> Stream.of(e[0], e[1])).toList();
  }

  private static Preview.Options options(int fps, float duration) {
    try {
      return Preview.parse(new String[] {"--fps", Integer.toString(fps), "--duration", Float.toString(duration)});
    } catch (Preview.UsageException e) {
      throw new AssertionError(e);
    }
  }

  /** The opaque pixels of a frame read back top row first: {count, mean x, mean y}. */
  private static double[] opaque(byte[] rgba, int width) {
    double count = 0;
    double x = 0;
    double y = 0;
    for (int i = 0; i < rgba.length / 4; i++) {
      if ((rgba[4 * i + 3] & 0xff) >= 200) {
        count++;
        x += i % width;
        y += i / width;
      }
    }
    return new double[] {count, count > 0 ? x / count : 0, count > 0 ? y / count : 0};
  }

  /**
   * The finger's scenarios, played as the tool plays them at the preview's size and rate, and
   * checked from the rendered frames: while the finger moves no frame is the one before it;
   * from the lift to the let-go every frame shows the shadow, and the sheet's centre is where
   * the finger's offset takes the row's; a restore fades the shadow over several frames and
   * lays the sheet flat in the row's place; a fling throws the ball out along it, its first
   * frame no jump from the last held one. Events: 1 once, and one ending, 4, after the let-go.
   */
  @ParameterizedTest
  @ValueSource(strings = {"drag", "letgo"})
  void aRecordedFingerMovesTheSheetEveryFrameWithItsShadow(String id) throws Exception {
    Scenario scenario = Scenario.parseList(id).get(0);
    boolean flung = scenario == Scenario.DRAG;
    RecordedDrag path = flung ? RecordedDrag.FLING : RecordedDrag.LET_GO;
    int width = 360;
    int height = 640;
    int fps = 30;
    Preview.Options options = Preview.parse(new String[] {"--size", width + "x" + height, "--fps", "" + fps});
    float[] r = ListLayout.of(options, null).item();
    List<byte[]> frames = new ArrayList<>();
    List<FrameDriver.Event> events;
    try (FrameDriver driver = FrameDriver.ofRenderer(width, height)) {
      driver.renderer().setPaper(SamplePictures.toBitmap(SamplePictures.noteCard(330, 70, 0), 330), null);
      driver.renderer().setShadow(SamplePictures.toBitmap(SamplePictures.shadow(128), 128));
      driver.resetFrames();
      for (Scenario.Phase phase : scenario.phases(options, new Item(r[0], r[1], r[2], r[3]))) {
        phase.play(driver, fps, () -> new byte[width * height * 4], frame -> frames.add(frame.rgba()));
      }
      events = driver.events();
    }
    List<Integer> codes = events.stream().map(FrameDriver.Event::code).toList();
    assertEquals(List.of(1, 4), codes, "the fifth frame, then the ending alone: " + events);
    int letGoFrame = (int) Math.ceil(path.letGoMillis() * fps / 1000.0) + 1; // the first frame after it
    assertTrue(events.get(1).frame() > letGoFrame, "ends after the let-go: " + events);

    double itemX = (r[0] + r[2] / 2) * width;
    double itemY = (r[1] + r[3] / 2) * height;
    RecordedDrag.Touch lifted = path.touches().get(0);
    float scale = width / RecordedDrag.RECORDED_WIDTH;
    // Where each frame's crumple lies when the sheet is held in the row's place: a crumpled
    // sheet's centre is not the row's (the ball forms off-centre), and it is from there that
    // the finger's offset has to move it.
    // Last, the sheet held where the finger lets go: what the throw's first frame continues.
    List<float[]> fractions = new ArrayList<>();
    for (int n = 1; n <= letGoFrame; n++) {
      float[] finger = path.at(Math.min(path.letGoMillis(), (n - 1) * 1000.0 / fps));
      float offsetX = (finger[0] - lifted.x()) * scale;
      float offsetY = (finger[1] - lifted.y()) * scale;
      float distance = (float) Math.hypot(offsetX, offsetY);
      float fraction = Math.max(CrumpleDrag.LIFT_FRACTION,
          Math.min(RecordedDrag.MAXIMUM_DRAG_FRACTION, distance / (RecordedDrag.FULL_CRUMPLE * scale)));
      fractions.add(n < letGoFrame ? new float[] {fraction, 0f, 0f} : new float[] {fraction, offsetX, offsetY});
    }
    List<byte[]> heldAtLetGo = new ArrayList<>();
    List<double[]> unmoved = new ArrayList<>();
    try (FrameDriver driver = FrameDriver.ofRenderer(width, height)) {
      driver.renderer().setPaper(SamplePictures.toBitmap(SamplePictures.noteCard(330, 70, 0), 330), null);
      driver.renderer().setShadow(SamplePictures.toBitmap(SamplePictures.shadow(128), 128));
      driver.resetFrames();
      Gesture gesture = new Gesture(options.duration(), 1f, options.dropTime(), 0f);
      PaperDeleteRenderer.Delete held = driver.renderer().startLift(new Item(r[0], r[1], r[2], r[3]),
          fractions.get(0)[0], gesture);
      driver.play(fps, fractions.size(), frame -> {
        if (frame.number() < fractions.size()) {
          float[] f = fractions.get(frame.number());
          held.follow(f[0], f[1], f[2]);
        }
        return false;
      }, frame -> {
        unmoved.add(opaque(frame.rgba(), width));
        heldAtLetGo.add(0, frame.rgba());
      });
    }
    double worstCentre = 0;
    for (int n = 1; n < letGoFrame; n++) {
      byte[] frame = frames.get(n - 1);
      assertTrue(shadowPixels(frame) > 200, "frame " + n + " shows the shadow: " + shadowPixels(frame));
      float[] finger = path.at((n - 1) * 1000.0 / fps);
      if (n > 1 && !Arrays.equals(finger, path.at((n - 2) * 1000.0 / fps))) {
        assertFalse(Arrays.equals(frame, frames.get(n - 2)), "frame " + n + " moves on with the finger");
      }
      double[] sheet = opaque(frame, width);
      double dx = sheet[1] - (unmoved.get(n - 1)[1] + (finger[0] - lifted.x()) * scale);
      double dy = sheet[2] - (unmoved.get(n - 1)[2] + (finger[1] - lifted.y()) * scale);
      worstCentre = Math.max(worstCentre, Math.hypot(dx, dy));
    }
    assertTrue(worstCentre < 4.0, "the sheet's centre follows the finger's offset: " + worstCentre + " px off");
    double[] end = opaque(frames.get(frames.size() - 1), width);
    if (flung) {
      assertEquals(0, end[0], "the ball has left the view");
      double[] lastSeen = frames.stream().map(f -> opaque(f, width)).filter(f -> f[0] > 0).reduce((a, b) -> b)
          .orElseThrow();
      assertTrue(lastSeen[2] < r[1] * height && lastSeen[1] > itemX,
          "the ball leaves along the fling, up and to the right: at " + lastSeen[1] + "," + lastSeen[2]);
      int[] held = box(heldAtLetGo.get(0), width);
      int[] thrown = box(frames.get(letGoFrame - 1), width);
      for (int k = 0; k < 4; k++) {
        assertTrue(Math.abs(held[k] - thrown[k]) <= 2, "the throw's first frame continues the sheet held where"
            + " the finger let go: " + Arrays.toString(held) + " to " + Arrays.toString(thrown));
      }
    } else {
      double area = r[2] * width * r[3] * height;
      assertEquals(area, end[0], 0.1 * area, "the flat sheet covers the row");
      assertEquals(itemX, end[1], 1.0);
      assertEquals(itemY, end[2], 1.0);
      assertEquals(0, shadowPixels(frames.get(frames.size() - 1)), "no shadow under the flat sheet");
      int fading = 0;
      for (int n = letGoFrame; n < frames.size(); n++) {
        int before = shadowStrength(frames.get(n - 1));
        int after = shadowStrength(frames.get(n));
        assertTrue(after <= before, "the shadow only fades: frame " + (n + 1));
        if (after < before && after > 0) fading++;
      }
      assertTrue(fading >= 3, "the shadow fades over several frames: " + fading);
    }
  }

  /** Pixels of the shadow: translucent black, neither the paper nor the empty view. */
  private static int shadowPixels(byte[] rgba) {
    int count = 0;
    for (int i = 0; i < rgba.length; i += 4) {
      int a = rgba[i + 3] & 0xff;
      if (a >= 8 && a < 200 && (rgba[i] & 0xff) < 8 && (rgba[i + 1] & 0xff) < 8 && (rgba[i + 2] & 0xff) < 8) count++;
    }
    return count;
  }

  /** The shadow's summed alpha. */
  private static int shadowStrength(byte[] rgba) {
    int sum = 0;
    for (int i = 0; i < rgba.length; i += 4) {
      int a = rgba[i + 3] & 0xff;
      if (a < 200 && (rgba[i] & 0xff) < 8 && (rgba[i + 1] & 0xff) < 8 && (rgba[i + 2] & 0xff) < 8) sum += a;
    }
    return sum;
  }

  /** The opaque pixels' box: {left, top, right, bottom}. */
  private static int[] box(byte[] rgba, int width) {
    int[] b = {Integer.MAX_VALUE, Integer.MAX_VALUE, -1, -1};
    for (int i = 0; i < rgba.length / 4; i++) {
      if ((rgba[4 * i + 3] & 0xff) >= 200) {
        b[0] = Math.min(b[0], i % width);
        b[1] = Math.min(b[1], i / width);
        b[2] = Math.max(b[2], i % width);
        b[3] = Math.max(b[3], i / width);
      }
    }
    return b;
  }

  @ParameterizedTest
  @ValueSource(ints = {30, 60})
  void gifFramesKeepTheAnimationsTime(int fps) throws IOException {
    Run run = run("--scenario", "mode2", "--fps", Integer.toString(fps), "--size", "32x48", "--duration", "0.4",
        "--quiet", "--out", folder.toString());
    assertEquals(0, run.status(), run.err());
    List<Integer> delays = gifDelays(folder.resolve("mode2.gif"));
    if (fps == 30) {
      assertEquals(List.of(3, 3, 4, 3, 3, 4), delays.subList(0, 6));
    }
    int shown = 0;
    for (int k = 0; k < delays.size(); k++) {
      shown += delays.get(k);
      double error = shown * 10.0 - (k + 1) * 1000.0 / fps; // ms
      assertTrue(error > -10 && error <= 0, "frame " + k + " ends " + error + " ms off");
    }
  }

  @Test
  void everyScenarioWritesAGifAndAContactSheet() throws IOException {
    Path out = folder.resolve("preview-out");
    Run run = run("--size", "48x80", "--fps", "12", "--duration", "0.3", "--drop-time", "0.3", "--stats", "--out",
        out.toString());
    assertEquals(0, run.status(), run.err());
    for (String scenario : Scenario.names()) {
      Path gif = out.resolve(scenario + ".gif");
      Path sheet = out.resolve(scenario + ".png");
      assertTrue(gifDelays(gif).size() > 3, scenario + ": too few GIF frames");
      BufferedImage contact = ImageIO.read(sheet.toFile());
      // At least one cell, as wide as its label, and its label under it.
      assertTrue(contact.getWidth() >= ContactSheet.CELL_MIN_WIDTH + 12 && contact.getHeight() > 16 + 12,
          scenario + ": contact sheet of " + contact.getWidth() + "x" + contact.getHeight());
      assertTrue(run.out().contains(gif.toString()), "summary names " + gif);
      assertTrue(run.out().lines().anyMatch(l -> l.matches("stats: " + scenario + " 48x80, \\d+ frames: wall .* s, "
          + "rendering and read-back alone .* s .*, peak RSS \\d+ MB, \\d+ cores")), run.out());
    }
    try (Stream<Path> files = Files.list(out)) {
      assertEquals(2 * Scenario.names().size(), files.count(), "only the GIFs and the sheets, no temporary files");
    }
  }

  /** A small picture: a gradient (many colours), with the given top-left pixel. */
  private Path picture(String name, String format, int width, int height, int topLeftArgb) throws IOException {
    BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
    Graphics2D g = image.createGraphics();
    g.setPaint(new GradientPaint(0, 0, Color.RED, width, height, Color.BLUE));
    g.fillRect(0, 0, width, height);
    g.dispose();
    image.setRGB(0, 0, topLeftArgb);
    Path file = folder.resolve(name);
    if (format.equals("jpg")) {
      BufferedImage rgb = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
      rgb.createGraphics().drawImage(image, 0, 0, null);
      image = rgb;
    }
    assertTrue(ImageIO.write(image, format, file.toFile()));
    return file;
  }

  private Run playPicture(Path picture, Path out) {
    return run("--scenario", "mode2", "--picture", picture.toString(), "--size", "40x60", "--fps", "10",
        "--duration", "0.2", "--out", out.toString(), "--quiet");
  }

  @Test
  void aPictureOfYoursIsPlayed() throws IOException {
    Path out = folder.resolve("mine");
    Run run = playPicture(picture("item.png", "png", 30, 10, 0xff102030), out);
    assertEquals(0, run.status(), run.err());
    assertTrue(Files.exists(out.resolve("mode2.gif")));
    assertEquals("", run.err());
  }

  @Test
  void aTransparentTopLeftPixelGetsANoteOnTheBackOfThePaper() throws IOException {
    Run run = playPicture(picture("clear-corner.png", "png", 30, 10, 0x00ffffff), folder.resolve("out"));
    assertEquals(0, run.status(), run.err());
    assertTrue(run.err().startsWith("preview: note: the top-left pixel of "), run.err());
    assertTrue(run.err().contains("is transparent; the back of the paper takes that pixel's colour, #000000"),
        run.err());
  }

  @Test
  void aPictureIsTheDeletedRowAtTheRowsWidthAndTheRowsKeepTheirSize() throws Exception {
    Preview.Options options = Preview.parse(new String[] {"--size", "360x640"});
    BufferedImage wide = new BufferedImage(300, 100, BufferedImage.TYPE_INT_RGB);
    ListLayout layout = ListLayout.of(options, wide);
    assertEquals(Arrays.toString(options.rect()), Arrays.toString(layout.row()), "the rows keep their size");
    float[] item = layout.item();
    assertEquals(options.rect()[0], item[0]);
    assertEquals(options.rect()[1], item[1]);
    assertEquals(options.rect()[2], item[2], "as wide as a row");
    assertEquals(100.0 / 300.0, item[3] * 640 / (item[2] * 360), 1e-6, "the picture's own shape");
    assertEquals(layout.itemHeight(), Math.round(0.92f * 360 / 3f));

    // Too tall to fit: narrower, centred on the row, at most MAX_HEIGHT of the view.
    ListLayout tall = ListLayout.of(options, new BufferedImage(100, 1000, BufferedImage.TYPE_INT_RGB));
    assertEquals(ListLayout.MAX_HEIGHT, tall.item()[3]);
    assertEquals(0.5f, tall.item()[0] + tall.item()[2] / 2, 1e-6);
    assertEquals(100.0 / 1000.0, tall.item()[2] * 360 / (tall.item()[3] * 640), 1e-6);
  }

  /** Ways to spoil a picture file, each the whole file's bytes to what is written. */
  private static final Map<String, UnaryOperator<byte[]>> DAMAGE = Map.of(
      "truncated-half", bytes -> Arrays.copyOf(bytes, bytes.length / 2),
      "truncated-end", bytes -> Arrays.copyOf(bytes, bytes.length - 3),
      "corrupt", bytes -> {
        byte[] spoilt = bytes.clone();
        Arrays.fill(spoilt, spoilt.length / 2, spoilt.length / 2 + 32, (byte) 0xFF);
        return spoilt;
      });

  @ParameterizedTest
  @ValueSource(strings = {"png", "jpg"})
  void aDamagedPictureIsRefusedAndNothingIsWritten(String format) throws IOException {
    Path good = picture("good." + format, format, 64, 32, 0xff808080);
    byte[] bytes = Files.readAllBytes(good);
    for (Map.Entry<String, UnaryOperator<byte[]>> damage : DAMAGE.entrySet()) {
      Path spoilt = folder.resolve(damage.getKey() + "." + format);
      Files.write(spoilt, damage.getValue().apply(bytes));
      Path out = folder.resolve("never");
      Run run = playPicture(spoilt, out);
      assertEquals(1, run.status(), damage.getKey() + ": " + run.err());
      assertTrue(run.err().startsWith("preview: " + spoilt + " is "), run.err());
      assertTrue(run.err().contains("damaged") || run.err().contains("incomplete"), run.err());
      assertFalse(Files.exists(out), damage.getKey());
    }
  }

  @Test
  void aPngWithAWrongChecksumIsRefused() throws IOException {
    Path good = picture("good.png", "png", 16, 16, 0xff808080);
    byte[] bytes = Files.readAllBytes(good);
    bytes[8 + 8 + 13] ^= 1; // the first byte of the header chunk's checksum
    Path spoilt = folder.resolve("checksum.png");
    Files.write(spoilt, bytes);
    Run run = playPicture(spoilt, folder.resolve("never"));
    assertEquals(1, run.status());
    assertEquals("preview: " + spoilt + " is damaged: the checksum of its IHDR chunk is wrong", run.err().trim());
  }

  @Test
  void anUnreadablePictureFailsCleanlyAndWritesNothing() throws IOException {
    Path notAPicture = folder.resolve("notes.txt");
    Files.writeString(notAPicture, "not a picture");
    Path gif = folder.resolve("moving.gif");
    ImageIO.write(new BufferedImage(4, 4, BufferedImage.TYPE_INT_RGB), "gif", gif.toFile());
    Path out = folder.resolve("never");
    for (Path picture : List.of(notAPicture, gif, folder.resolve("missing.png"), folder)) {
      Run run = run("--picture", picture.toString(), "--out", out.toString());
      assertEquals(1, run.status());
      assertTrue(run.err().startsWith("preview: ") && run.err().contains(picture.toString()), run.err());
      assertFalse(Files.exists(out));
    }
  }

  @Test
  void aMissingOutputFolderIsCreated() {
    Path out = folder.resolve("a").resolve("b").resolve("c");
    Run run = run("--scenario", "partial", "--size", "32x48", "--fps", "10", "--duration", "0.2", "--out",
        out.toString(), "--quiet");
    assertEquals(0, run.status(), run.err());
    assertTrue(Files.isRegularFile(out.resolve("partial.gif")) && Files.isRegularFile(out.resolve("partial.png")));
  }

  /** The output folder is refused with these words, before a frame is rendered. */
  private void assertRefusedOutput(Path out, String message) {
    Run run = run("--scenario", "mode1", "--size", "32x48", "--fps", "10", "--duration", "0.2", "--out",
        out.toString());
    assertEquals(1, run.status(), run.err());
    assertEquals("preview: " + message, run.err().trim());
    assertEquals("", run.out());
  }

  @Test
  void anOutputFolderThatCannotBeWrittenIsRefusedBeforeRendering() throws IOException {
    Path file = Files.writeString(folder.resolve("a-file"), "in the way");
    assertRefusedOutput(file, "the output folder " + file + " is a file, not a folder");
    assertRefusedOutput(file.resolve("sub"),
        "cannot create the output folder " + file.resolve("sub") + ": part of the path is a file, not a folder");
    // Not even root may make a file in a process's folder of /proc.
    assertRefusedOutput(Path.of("/proc/self"),
        "cannot write into the output folder /proc/self: it lies on a proc file system, where no file can be made");
    Path loop = Files.createSymbolicLink(folder.resolve("loop"), Path.of("loop"));
    assertRefusedOutput(loop, "cannot create the output folder " + loop + ": it is a loop of symbolic links");
    assertRefusedOutput(loop.resolve("sub"),
        "cannot create the output folder " + loop.resolve("sub") + ": part of the path is a loop of symbolic links");
    Path dangling = Files.createSymbolicLink(folder.resolve("dangling"), folder.resolve("gone"));
    assertRefusedOutput(dangling,
        "cannot create the output folder " + dangling + ": it is a symbolic link to something that does not exist");
  }

  @Test
  void aPictureThatCannotBeReachedIsRefusedWithItsReason() throws IOException {
    Path loop = Files.createSymbolicLink(folder.resolve("loop.png"), Path.of("loop.png"));
    Path dangling = Files.createSymbolicLink(folder.resolve("dangling.png"), folder.resolve("gone.png"));
    Map<Path, String> reasons = Map.of(
        folder.resolve("missing.png"), "there is no such file",
        loop, "it is a loop of symbolic links",
        loop.resolve("in.png"), "part of the path is a loop of symbolic links",
        dangling, "it is a symbolic link to something that does not exist",
        folder, "it is not a file");
    for (Map.Entry<Path, String> reason : reasons.entrySet()) {
      Run run = run("--picture", reason.getKey().toString(), "--out", folder.resolve("never").toString());
      assertEquals(1, run.status(), run.err());
      assertEquals("preview: cannot read " + reason.getKey() + ": " + reason.getValue(), run.err().trim());
    }
  }

  @Test
  void aReadOnlyOutputFolderIsRefusedBeforeRendering() throws IOException {
    Path readOnly = Files.createDirectory(folder.resolve("read-only"));
    Files.setPosixFilePermissions(readOnly, PosixFilePermissions.fromString("r-xr-xr-x"));
    assumeFalse(Files.isWritable(readOnly), "root writes into any folder");
    assertRefusedOutput(readOnly, "cannot write into the output folder " + readOnly + ": permission denied");
  }

  @ParameterizedTest
  @ValueSource(strings = {"--fps=abc", "--fps=0", "--fps=101", "--size=10x10", "--size=100", "--size=2049x100",
      "--rect=0,0,0,1", "--rect=0,0,nan,1", "--scenario=explode", "--duration=-1", "--duration=31", "--drop-time=0",
      "--flick=1", "--flick=3e38,3e38", "--flick=0,-101", "--rect=1e30,0.3,0.9,0.1", "--rect=0,-4.5,1,0.1",
      "--rect=0,0,8,8", "--rect=0,0,1,4.01", "--bogus"})
  void badOptionsFailCleanlyAndWriteNothing(String option) {
    Path out = folder.resolve("never");
    Run run = run(option, "--out=" + out);
    assertEquals(2, run.status());
    assertTrue(run.err().startsWith("preview: "), run.err());
    assertFalse(Files.exists(out));
  }

  @Test
  void theLargestViewAndItemFitTheScriptsHeap() throws Exception {
    Run run = runTool("--size", "2048x2048", "--rect", "-4,-4,4,4", "--scenario", "mode2", "--fps", "2",
        "--duration", "0.5", "--quiet", "--out", folder.toString());
    assertEquals(0, run.status(), run.err());
    assertEquals("", run.err());
  }

  @Test
  void runningOutOfMemoryIsAPlainMessage() throws Exception {
    Run run = runToolWithHeap("-Xmx32m", "--size", "2048x2048", "--scenario", "mode2", "--quiet", "--out", folder.toString());
    assertEquals(1, run.status(), run.err());
    assertTrue(run.err().startsWith("preview: out of memory"), run.err());
    assertFalse(run.err().contains("\tat "), "no stack trace: " + run.err());
  }

  /**
   * A sound PNG of width x height opaque pixels, each row one colour, written row by row
   * without ever holding its pixels: far larger than the tool's heap once decoded whole.
   */
  private Path largePng(int width, int height) throws IOException {
    Path file = folder.resolve("large.png");
    try (DataOutputStream out = new DataOutputStream(
        new BufferedOutputStream(Files.newOutputStream(file)))) {
      out.write(new byte[] {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
      ByteBuffer header = ByteBuffer.allocate(13).putInt(width).putInt(height);
      header.put((byte) 8).put((byte) 6).put((byte) 0).put((byte) 0).put((byte) 0); // 8-bit RGBA
      writeChunk(out, "IHDR", header.array());
      ByteArrayOutputStream compressed = new ByteArrayOutputStream();
      Deflater deflater = new Deflater(Deflater.BEST_SPEED);
      try (DeflaterOutputStream z = new DeflaterOutputStream(compressed, deflater, 1 << 16)) {
        byte[] row = new byte[1 + 4 * width];
        for (int y = 0; y < height; y++) {
          for (int x = 0; x < width; x++) {
            row[1 + 4 * x] = (byte) (y * 255 / height);
            row[2 + 4 * x] = (byte) 0x80;
            row[3 + 4 * x] = (byte) 0x40;
            row[4 + 4 * x] = (byte) 0xFF;
          }
          z.write(row);
        }
      }
      writeChunk(out, "IDAT", compressed.toByteArray());
      writeChunk(out, "IEND", new byte[0]);
    }
    return file;
  }

  private static void writeChunk(DataOutputStream out, String type, byte[] data) throws IOException {
    byte[] typeBytes = type.getBytes(StandardCharsets.US_ASCII);
    CRC32 crc = new CRC32();
    crc.update(typeBytes);
    crc.update(data);
    out.writeInt(data.length);
    out.write(typeBytes);
    out.write(data);
    out.writeInt((int) crc.getValue());
  }

  @Test
  void aSoundPictureLargerThanTheHeapIsPlayed() throws Exception {
    Path large = largePng(10000, 10000);
    Run run = runTool("--picture", large.toString(), "--scenario", "mode2", "--size", "40x60", "--fps", "10",
        "--duration", "0.2", "--quiet", "--out", folder.resolve("out").toString());
    assertEquals(0, run.status(), run.err());
    assertEquals("", run.err());
  }

  /**
   * A small JPEG, progressive or not, whose frame header then claims width x height: the
   * file stays a few hundred bytes, its decoder would need the claimed size.
   */
  private Path jpegClaiming(String name, boolean progressive, int width, int height) throws IOException {
    BufferedImage image = new BufferedImage(16, 16, BufferedImage.TYPE_INT_RGB);
    ByteArrayOutputStream bytes = new ByteArrayOutputStream();
    ImageWriter writer = ImageIO.getImageWritersByFormatName("jpeg").next();
    try (ImageOutputStream out = ImageIO.createImageOutputStream(bytes)) {
      writer.setOutput(out);
      ImageWriteParam param = writer.getDefaultWriteParam();
      if (progressive) {
        param.setProgressiveMode(ImageWriteParam.MODE_DEFAULT);
      }
      writer.write(null, new IIOImage(image, null, null), param);
    } finally {
      writer.dispose();
    }
    byte[] jpeg = bytes.toByteArray();
    int sof = progressive ? 0xC2 : 0xC0;
    for (int i = 2; i + 9 < jpeg.length; i++) {
      if ((jpeg[i] & 0xFF) == 0xFF && (jpeg[i + 1] & 0xFF) == sof) {
        ByteBuffer.wrap(jpeg, i + 5, 4).putShort((short) height).putShort((short) width);
        return Files.write(folder.resolve(name), jpeg);
      }
    }
    throw new AssertionError("no frame header");
  }

  /** A sound PNG header claiming width x height, with one row of pixels and its end. */
  private Path pngClaiming(String name, int width, int height) throws IOException {
    Path file = folder.resolve(name);
    try (DataOutputStream out = new DataOutputStream(Files.newOutputStream(file))) {
      out.write(new byte[] {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
      ByteBuffer header = ByteBuffer.allocate(13).putInt(width).putInt(height);
      header.put((byte) 8).put((byte) 0).put((byte) 0).put((byte) 0).put((byte) 0); // 8-bit grey
      writeChunk(out, "IHDR", header.array());
      ByteArrayOutputStream compressed = new ByteArrayOutputStream();
      try (DeflaterOutputStream z = new DeflaterOutputStream(compressed)) {
        z.write(new byte[1 + width]);
      }
      writeChunk(out, "IDAT", compressed.toByteArray());
      writeChunk(out, "IEND", new byte[0]);
    }
    return file;
  }

  @Test
  void aPictureLargerThanTheToolReadsIsRefusedByItsHeaderBeforeDecoding() throws Exception {
    // Each would be decoded for many seconds, the progressive one in 5 GB outside the heap.
    Map<Path, String> refused = new TreeMap<>(Map.of(
        jpegClaiming("progressive.jpg", true, 30000, 57874),
        "is 30000 x 57874 pixels, more than the 25 million the tool reads of a progressive JPEG",
        jpegClaiming("progressive-just-over.jpg", true, 5000, 5001),
        "is 5000 x 5001 pixels, more than the 25 million the tool reads of a progressive JPEG",
        jpegClaiming("baseline.jpg", false, 30000, 57874),
        "is 30000 x 57874 pixels, more than the 100 million the tool reads",
        pngClaiming("wide.png", 1_000_000, 2000),
        "is 1000000 x 2000 pixels, more than the 100 million the tool reads"));
    for (Map.Entry<Path, String> picture : refused.entrySet()) {
      Run run = runTool("--picture", picture.getKey().toString(), "--out", folder.resolve("never").toString());
      assertEquals(1, run.status(), run.err());
      assertEquals("preview: " + picture.getKey() + " " + picture.getValue() + "; scale it down first",
          run.err().trim());
      assertFalse(Files.exists(folder.resolve("never")));
    }
    // At the bound itself the picture is read (its claim is false, so it is refused only then).
    Run atBound = run("--picture", jpegClaiming("progressive-at-bound.jpg", true, 5000, 5000).toString(), "--out",
        folder.resolve("never").toString());
    assertEquals(1, atBound.status(), atBound.err());
    assertTrue(atBound.err().contains("is damaged or incomplete: "), atBound.err());
  }

  @Test
  void dataAfterAPngsEndIsRefused() throws IOException {
    Path good = picture("good.png", "png", 16, 16, 0xff808080);
    Path trailing = folder.resolve("trailing.png");
    Files.write(trailing, Arrays.copyOf(Files.readAllBytes(good), (int) Files.size(good) + 5));
    Run run = playPicture(trailing, folder.resolve("never"));
    assertEquals(1, run.status(), run.err());
    assertEquals("preview: " + trailing + " is damaged: 5 bytes follow its IEND chunk, the end of a PNG",
        run.err().trim());
  }

  @Test
  void aReaderThatGivesUpAlwaysGivesAReason() {
    // The JDK's PNG reader wraps what went wrong inside it, with nothing after the colon.
    Map<String, Throwable> failures = Map.of(
        "Caught exception during read: the reader failed inside (ArrayIndexOutOfBoundsException)",
        new IIOException("Caught exception during read: ", new ArrayIndexOutOfBoundsException()),
        "Caught exception during read: Array index out of range: 7",
        new IIOException("Caught exception during read: ", new ArrayIndexOutOfBoundsException(7)),
        "Error reading PNG image data: Unexpected end of ZLIB input stream",
        new IIOException("Error reading PNG image data", new EOFException("Unexpected end of ZLIB input stream")),
        "the reader failed inside (NegativeArraySizeException)", new NegativeArraySizeException(),
        "Bogus marker length", new IIOException("Bogus marker length"));
    for (Map.Entry<String, Throwable> failure : failures.entrySet()) {
      assertEquals(failure.getKey(), Pictures.reason(failure.getValue()));
    }
  }

  @Test
  void aFullDiskIsSaidInTheToolsOwnWords() throws IOException {
    assumeTrue(Files.isWritable(Path.of("/dev/full")), "no /dev/full here");
    IOException full = null;
    try (ImageOutputStream out = ImageIO.createImageOutputStream(new FileOutputStream("/dev/full"))) {
      ImageIO.write(new BufferedImage(64, 64, BufferedImage.TYPE_INT_RGB), "png", out);
      out.flush();
    } catch (IOException e) {
      full = e;
    }
    assertTrue(full != null, "/dev/full took the picture");
    assertEquals("the disk is full", FileReasons.plain(full), String.valueOf(full));
    assertEquals("I/O error", FileReasons.plain(new IOException("I/O error")));
  }

  @Test
  void anEmptyOutputFolderOrOneInTheSourceTreeIsRefused() throws Exception {
    Path tree = Files.createDirectories(folder.resolve("tree").resolve("java"));
    Path link = Files.createSymbolicLink(folder.resolve("link"), tree);
    System.setProperty("dv.preview.tree", tree.getParent().toString());
    try {
      Map<String, String> refused = new TreeMap<>(Map.of(
          "", "--out: needs a folder (\".\" for the current one)",
          " ", "--out: needs a folder (\".\" for the current one)",
          tree.toString(), "--out: " + tree + " is inside the source tree " + tree.getParent().toRealPath(),
          tree.resolve("new").toString(), "--out: " + tree.resolve("new") + " is inside the source tree",
          link.resolve("out").toString(), "--out: " + link.resolve("out") + " is inside the source tree",
          tree.getParent().toString(), "is inside the source tree",
          tree.getParent().resolve("preview-out/../java").toString(), "is inside the source tree"));
      for (Map.Entry<String, String> out : refused.entrySet()) {
        Run run = run("--scenario", "mode1", "--out", out.getKey());
        assertEquals(2, run.status(), out.getKey() + ": " + run.err());
        assertTrue(run.err().startsWith("preview: --out: ") && run.err().contains(out.getValue()), run.err());
      }
      for (Path accepted : List.of(tree.getParent().resolve("preview-out"), folder.resolve("elsewhere"))) {
        assertEquals(accepted, Preview.parse(new String[] {"--out", accepted.toString()}).out());
      }
    } finally {
      System.clearProperty("dv.preview.tree");
    }
  }

  @Test
  void anOptionWithoutItsValueFails() {
    Run run = run("--fps");
    assertEquals(2, run.status());
    assertTrue(run.err().startsWith("preview: --fps needs a value"), run.err());
  }

  @Test
  void helpListsEveryOptionWithItsLimits() {
    Run run = run("--help");
    assertEquals(0, run.status());
    for (String option : List.of("--scenario", "--picture", "--size", "--rect", "--fps", "--duration", "--drop-time",
        "--flick", "--out", "--stats", "--quiet", "--help")) {
      assertTrue(run.out().contains("  " + option + " "), option);
    }
    for (String limit : List.of("16 to 2048", "1 to 100", "above 0 and at most 30", "W and H above 0 and at most 4",
        "L and T from -4 to 4", "each from -100 to 100")) {
      assertTrue(run.out().contains(limit), limit);
    }
  }

  @Test
  void theShadowIsARoundBlobWithTransparentEdges() {
    int size = 64;
    BufferedImage shadow = SamplePictures.shadow(size);
    for (int i = 0; i < size; i++) {
      for (int[] at : new int[][] {{i, 0}, {i, size - 1}, {0, i}, {size - 1, i}}) {
        assertTrue(shadow.getRGB(at[0], at[1]) >>> 24 <= 2, "edge pixel " + at[0] + "," + at[1] + " shows");
      }
    }
    int middle = shadow.getRGB(size / 2, size / 2) >>> 24;
    assertTrue(middle > 100, "middle alpha " + middle);
    // Round: the same darkness at the same distance along a side and along a diagonal.
    int along = shadow.getRGB(size / 2 + 16, size / 2) >>> 24;
    int diagonal = shadow.getRGB(size / 2 + 11, size / 2 + 11) >>> 24;
    assertEquals(along, diagonal, 8);
  }
}
