package com.mox.android.visualeffect.host;

import android.graphics.Bitmap;
import com.mox.android.visualeffect.jni.VEJNILib;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import javax.imageio.ImageIO;

/**
 * Plays every kind of delete through the real JNI path on a built-in list item (or a
 * picture of yours) and writes an animated GIF and a contact sheet of each.
 *
 * <p>Frames are stepped in real time at the frame rate, since the library times its
 * animations by the monotonic clock; so the events' frame numbers may differ by one
 * between runs.
 */
public final class Preview {
  static final String USAGE = """
      Usage: preview [options]
      Plays the delete effect of libDeleteView and writes, for each scenario, an animated
      GIF and a contact-sheet PNG into the output folder.

        --scenario NAMES   comma-separated, or "all" (default): %s
        --picture FILE     the deleted item's picture (PNG or JPEG); default: a built-in note card
        --size WxH         view size in pixels (default 360x640)
        --rect L,T,W,H     the item's rectangle in fractions of the view
                           (default 0.04,0.35,0.92,0.11, or fitted to --picture)
        --fps N            frames per second, 1 to 100 (default 30)
        --duration S       seconds of the delete or of the crumple (default 0.8)
        --drop-time S      time scale of the drop's fall in seconds (default 0.8)
        --flick X,Y        flick of the flick scenario, y up (default 1.0,0.6)
        --out DIR          output folder (default preview-out)
        --quiet            no progress lines
        --help             this text
      """;

  /** What one run of the tool renders. */
  record Options(List<Scenario> scenarios, Path picture, int width, int height, float[] rect, int fps,
      float duration, float dropTime, float flickX, float flickY, Path out, boolean quiet) {}

  /** Thrown for a bad command line; the message says what is wrong. */
  static final class UsageException extends Exception {
    UsageException(String message) {
      super(message);
    }
  }

  public static void main(String[] args) {
    System.exit(run(args, System.out, System.err));
  }

  /** The whole tool; returns the exit status (0 done, 1 failed, 2 bad command line). */
  static int run(String[] args, PrintStream out, PrintStream err) {
    System.setProperty("java.awt.headless", "true");
    Options options;
    try {
      options = parse(args);
    } catch (UsageException e) {
      err.println("preview: " + e.getMessage());
      err.println("Run with --help for the options.");
      return 2;
    }
    if (options == null) {
      out.print(String.format(Locale.ROOT, USAGE, String.join(", ", Scenario.names())));
      return 0;
    }
    BufferedImage picture = null;
    if (options.picture() != null) {
      try {
        picture = ImageIO.read(options.picture().toFile());
      } catch (IOException e) {
        err.println("preview: cannot read " + options.picture() + ": " + e.getMessage());
        return 1;
      }
      if (picture == null) {
        err.println("preview: " + options.picture() + " is not a PNG or JPEG picture");
        return 1;
      }
      if (!isRectGiven(args)) {
        options = withRect(options, fittedRect(picture, options.width(), options.height()));
      }
    }
    try {
      Files.createDirectories(options.out());
      List<Result> results = render(options, picture, options.quiet() ? null : err);
      printSummary(results, out);
      return 0;
    } catch (IOException | RuntimeException | LinkageError e) {
      err.println("preview: failed: " + e);
      return 1;
    }
  }

  /** The events and files of one scenario. */
  record Result(Scenario scenario, int frames, List<FrameDriver.Event> events, Path gif, Path sheet) {}

  static List<Result> render(Options options, BufferedImage picture, PrintStream progress) throws IOException {
    HostLog.capture(false); // the library's lines would drown the progress
    float[] r = options.rect();
    int itemW = Math.max(1, Math.round(r[2] * options.width()));
    int itemH = Math.max(1, Math.round(r[3] * options.height()));
    BufferedImage item = picture != null ? picture
        : SamplePictures.noteCard(itemW, itemH, SamplePictures.DELETED_NOTE);
    BufferedImage background = SamplePictures.appBackground(options.width(), options.height(), r[0], r[1], r[2],
        r[3]);
    Bitmap front = SamplePictures.toBitmap(item, 1024);
    Bitmap shadow = SamplePictures.toBitmap(SamplePictures.shadow(96, 96), 96);

    List<Result> results = new ArrayList<>();
    try (FrameDriver driver = new FrameDriver(options.width(), options.height())) {
      driver.surfaceCreated();
      driver.surfaceChanged();
      driver.handOverBitmaps(front, null, shadow);
      for (Scenario scenario : options.scenarios()) {
        results.add(play(driver, scenario, options, background, progress));
      }
    } finally {
      List<HostLog.Line> errors = HostLog.drain().stream().filter(l -> l.priority() == HostLog.ERROR).toList();
      HostLog.stop();
      if (!errors.isEmpty() && progress != null) {
        errors.forEach(line -> progress.println("library: " + line));
      }
    }
    return results;
  }

  private static Result play(FrameDriver driver, Scenario scenario, Options options, BufferedImage background,
      PrintStream progress) throws IOException {
    float[] r = options.rect();
    driver.resetFrames();
    driver.onGl(() -> VEJNILib.deleteInitModel(r[0], r[1], r[2], r[3], 0f, 0f, 0f, 1f, 1f,
        scenario.gestureMode(), 0, scenario.mode()));
    List<byte[]> raw = new ArrayList<>();
    int fps = options.fps();
    String name = scenario.id();
    Progress shown = new Progress(progress, name);
    // The item lies in its list for a moment before it goes.
    driver.play(fps, Math.max(1, fps / 4), f -> false, f -> shown.add(raw, f));
    for (Scenario.Phase phase : scenario.phases(options)) {
      driver.onGl(() -> VEJNILib.deleteStartAnimation(phase.duration(), 1f, phase.dropTime(), phase.flickX(),
          phase.flickY(), 0f, phase.from(), phase.to()));
      driver.play(fps, fps * 10, f -> f.events().contains(phase.endEvent()), f -> shown.add(raw, f));
      driver.play(fps, Math.max(1, Math.round(fps * phase.hold())), f -> false, f -> shown.add(raw, f));
    }
    shown.done();

    List<BufferedImage> frames = new ArrayList<>(raw.size());
    List<String> labels = new ArrayList<>(raw.size());
    for (int i = 0; i < raw.size(); i++) {
      frames.add(FrameImages.over(raw.get(i), background));
      labels.add(String.format(Locale.ROOT, "frame %d  %.2f s", i + 1, i / (double) fps));
    }
    raw.clear();
    Path gif = options.out().resolve(name + ".gif");
    Path sheet = options.out().resolve(name + ".png");
    FrameImages.writeGif(gif, frames, Math.max(1, Math.round(100f / fps)));
    double scale = Math.min(1.0, 200.0 / options.width());
    FrameImages.writePng(sheet, FrameImages.contactSheet(frames, labels, 8, 4, scale));
    return new Result(scenario, frames.size(), driver.events(), gif, sheet);
  }

  /**
   * Counts the frames of a scenario: on a terminal on one line that is rewritten, in a log
   * a line for every 30 frames.
   */
  private static final class Progress {
    private final PrintStream stream;
    private final String name;
    private final boolean terminal = System.console() != null;
    private int frames;

    Progress(PrintStream stream, String name) {
      this.stream = stream;
      this.name = name;
    }

    void add(List<byte[]> raw, FrameDriver.Frame frame) {
      raw.add(frame.rgba());
      frames++;
      if (stream == null) {
        return;
      }
      if (terminal) {
        stream.print("\rrendering " + name + ": frame " + frames);
        stream.flush();
      } else if (frames % 30 == 0) {
        stream.println("rendering " + name + ": frame " + frames);
      }
    }

    void done() {
      if (stream != null) {
        stream.println((terminal ? "\r" : "") + "rendering " + name + ": " + frames
            + " frames, writing the GIF and the contact sheet");
      }
    }
  }

  static void printSummary(List<Result> results, PrintStream out) {
    out.println();
    out.printf(Locale.ROOT, "%-9s %6s  %-28s %s%n", "scenario", "frames", "events (code@frame)", "files");
    for (Result result : results) {
      StringBuilder events = new StringBuilder();
      for (FrameDriver.Event event : result.events()) {
        events.append(events.length() == 0 ? "" : " ").append(event.code()).append('@').append(event.frame());
      }
      out.printf(Locale.ROOT, "%-9s %6d  %-28s %s, %s%n", result.scenario().id(), result.frames(), events,
          result.gif(), result.sheet());
    }
    out.println();
    out.println("Events: 1 fifth frame drawn, 2 deleted (delete ended or flat sheet thrown out),");
    out.println("        3 crumple stopped part-way, 4 back to flat, or crumpled sheet thrown out.");
  }

  static Options parse(String[] args) throws UsageException {
    Map<String, String> given = new LinkedHashMap<>();
    boolean quiet = false;
    for (int i = 0; i < args.length; i++) {
      String arg = args[i];
      if (arg.equals("--help") || arg.equals("-h")) {
        return null;
      }
      if (arg.equals("--quiet")) {
        quiet = true;
        continue;
      }
      String key = arg;
      String value;
      int equals = arg.indexOf('=');
      if (arg.startsWith("--") && equals > 0) {
        key = arg.substring(0, equals);
        value = arg.substring(equals + 1);
      } else if (i + 1 < args.length) {
        value = args[++i];
      } else {
        value = null;
      }
      if (!List.of("--scenario", "--picture", "--size", "--rect", "--fps", "--duration", "--drop-time", "--flick",
          "--out").contains(key)) {
        throw new UsageException("unknown option " + arg);
      }
      if (value == null) {
        throw new UsageException(key + " needs a value");
      }
      given.put(key, value);
    }
    List<Scenario> scenarios = Scenario.parseList(given.getOrDefault("--scenario", "all"));
    int[] size = ints(given.getOrDefault("--size", "360x640"), "x", 2, "--size", "WxH");
    if (size[0] < 16 || size[1] < 16 || size[0] > 2048 || size[1] > 2048) {
      throw new UsageException("--size: each side must be 16 to 2048 pixels");
    }
    float[] rect = floats(given.getOrDefault("--rect", "0.04,0.35,0.92,0.11"), 4, "--rect", "L,T,W,H");
    if (!(rect[2] > 0 && rect[3] > 0)) {
      throw new UsageException("--rect: width and height must be positive");
    }
    int fps = ints(given.getOrDefault("--fps", "30"), ",", 1, "--fps", "a whole number")[0];
    if (fps < 1 || fps > 100) {
      throw new UsageException("--fps: must be 1 to 100");
    }
    float duration = seconds(given.getOrDefault("--duration", "0.8"), "--duration");
    float dropTime = seconds(given.getOrDefault("--drop-time", "0.8"), "--drop-time");
    float[] flick = floats(given.getOrDefault("--flick", "1.0,0.6"), 2, "--flick", "X,Y");
    Path picture = given.containsKey("--picture") ? Path.of(given.get("--picture")) : null;
    Path out = Path.of(given.getOrDefault("--out", "preview-out"));
    if (Files.exists(out) && !Files.isDirectory(out)) {
      throw new UsageException("--out: " + out + " is not a folder");
    }
    return new Options(scenarios, picture, size[0], size[1], rect, fps, duration, dropTime, flick[0], flick[1],
        out, quiet);
  }

  private static boolean isRectGiven(String[] args) {
    for (String arg : args) {
      if (arg.equals("--rect") || arg.startsWith("--rect=")) {
        return true;
      }
    }
    return false;
  }

  /** The picture's own shape, 92 % of the view wide, a little above the middle. */
  static float[] fittedRect(BufferedImage picture, int viewWidth, int viewHeight) {
    float width = 0.92f;
    float height = width * viewWidth * picture.getHeight() / (picture.getWidth() * (float) viewHeight);
    if (height > 0.8f) {
      width *= 0.8f / height;
      height = 0.8f;
    }
    float top = Math.min(0.35f, (1f - height) / 2f);
    return new float[] {(1f - width) / 2f, top, width, height};
  }

  private static Options withRect(Options o, float[] rect) {
    return new Options(o.scenarios(), o.picture(), o.width(), o.height(), rect, o.fps(), o.duration(),
        o.dropTime(), o.flickX(), o.flickY(), o.out(), o.quiet());
  }

  private static float seconds(String text, String option) throws UsageException {
    float value = floats(text, 1, option, "seconds")[0];
    if (!(value > 0 && value <= 30)) {
      throw new UsageException(option + ": must be more than 0 and at most 30 seconds");
    }
    return value;
  }

  private static float[] floats(String text, int count, String option, String shape) throws UsageException {
    String[] parts = text.split(",", -1);
    if (parts.length != count) {
      throw new UsageException(option + ": expected " + shape + ", got \"" + text + "\"");
    }
    float[] values = new float[count];
    for (int i = 0; i < count; i++) {
      try {
        values[i] = Float.parseFloat(parts[i].trim());
      } catch (NumberFormatException e) {
        throw new UsageException(option + ": \"" + parts[i] + "\" is not a number");
      }
      if (!Float.isFinite(values[i])) {
        throw new UsageException(option + ": \"" + parts[i] + "\" is not a finite number");
      }
    }
    return values;
  }

  private static int[] ints(String text, String separator, int count, String option, String shape)
      throws UsageException {
    String[] parts = text.split(separator, -1);
    if (parts.length != count) {
      throw new UsageException(option + ": expected " + shape + ", got \"" + text + "\"");
    }
    int[] values = new int[count];
    for (int i = 0; i < count; i++) {
      try {
        values[i] = Integer.parseInt(parts[i].trim());
      } catch (NumberFormatException e) {
        throw new UsageException(option + ": \"" + parts[i] + "\" is not a whole number");
      }
    }
    return values;
  }

  private Preview() {}
}
