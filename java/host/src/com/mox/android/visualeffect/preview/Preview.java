package com.mox.android.visualeffect.preview;

import android.graphics.Bitmap;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import com.mox.android.visualeffect.host.FrameDriver;
import com.mox.android.visualeffect.host.HostLog;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.PrintStream;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.function.Consumer;

/**
 * Plays every kind of delete on a built-in list item (or a picture of yours) and writes
 * an animated GIF and a contact sheet of each. It runs the effect as an app does: through
 * the app's renderer, {@code PaperDeleteRenderer}, in the host {@code GLSurfaceView}, over
 * the real JNI path.
 *
 * <p>Frames are rendered on a virtual clock (frame n at (n - 1) / fps seconds), so the
 * same options give the same frames, events and files on every run; they stream into
 * the files while the next ones render.
 */
public final class Preview {
  static final String USAGE = """
      Usage: preview [options]
      Plays the delete effect of libDeleteView and writes, for each scenario, an animated
      GIF and a contact-sheet PNG into the output folder. Frame n is rendered at exactly
      (n - 1) / fps seconds of animation time, so the same options give the same files.

        --scenario NAMES   comma-separated names, or "all" (default): %s
        --picture FILE     the deleted item's picture, a PNG or JPEG; it takes the row's
                           width and keeps its own shape (default: a built-in note card)
        --size WxH         view size in pixels, each side 16 to 2048 (default 360x640)
        --rect L,T,W,H     the deleted row in fractions of the view: left, top, width and
                           height, L and T from -4 to 4, W and H above 0 and at most 4
                           (default 0.04,0.35,0.92,0.11)
        --fps N            frames per second, a whole number from 1 to 100 (default 30)
        --duration S       seconds of the delete or of the crumple, above 0 and at most 30
                           (default 0.8)
        --drop-time S      time scale of the fall in seconds, above 0 and at most 30
                           (default 0.8)
        --flick X,Y        the flick of the flick scenario in view sizes per second, y up,
                           each from -100 to 100 (default 1.0,0.6)
        --out DIR          output folder, created when missing, not in the source tree but
                           its preview-out (default preview-out)
        --stats            after each scenario: its wall time, the time of rendering and
                           reading back its frames alone, and the tool's peak memory
        --quiet            no progress lines
        --help             this text
      """;

  static final String DEFAULT_RECT = "0.04,0.35,0.92,0.11";

  /** The item's rectangle lies within this many view sizes of the view's origin. */
  static final float MAX_RECT = 4f;

  /** The flick's components at most, in view sizes per second: far beyond any finger. */
  static final float MAX_FLICK = 100f;

  /** The longer side of the item's bitmap at most, as the renderer is handed it. */
  static final int PICTURE_SIDE = 1024;

  /** Frames in each contact sheet. */
  static final int SHEET_FRAMES = 8;

  /** What one run of the tool renders. */
  record Options(List<Scenario> scenarios, Path picture, int width, int height, float[] rect, int fps,
      float duration, float dropTime, float flickX, float flickY, Path out, boolean quiet, boolean stats) {}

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
    try {
      return runTool(args, out, err);
    } catch (OutOfMemoryError e) {
      err.println("preview: out of memory: the tool's heap of " + Runtime.getRuntime().maxMemory() / (1 << 20)
          + " MB does not hold this run; try a smaller --size");
      return 1;
    }
  }

  private static int runTool(String[] args, PrintStream out, PrintStream err) {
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
        picture = Pictures.read(options.picture());
      } catch (Pictures.Refused e) {
        err.println("preview: " + e.getMessage());
        return 1;
      }
      Pictures.noteOnFirstPixel(options.picture(), picture).ifPresent(note -> err.println("preview: note: " + note));
    }
    try {
      OutputFolder.prepare(options.out());
    } catch (OutputFolder.Refused e) {
      err.println("preview: " + e.getMessage());
      return 1;
    }
    try {
      List<Result> results = render(options, picture, options.quiet() ? null : err, options.stats() ? out : null);
      printSummary(results, out);
      return 0;
    } catch (IOException | UncheckedIOException e) {
      IOException cause = e instanceof UncheckedIOException unchecked ? unchecked.getCause() : (IOException) e;
      err.println("preview: could not write into " + options.out() + ": " + FileReasons.plain(cause));
      return 1;
    } catch (RuntimeException | LinkageError e) {
      err.println("preview: failed: " + e);
      return 1;
    }
  }

  /** The events and files of one scenario. */
  record Result(Scenario scenario, int frames, List<FrameDriver.Event> events, Path gif, Path sheet) {}

  static List<Result> render(Options options, BufferedImage picture, PrintStream progress, PrintStream stats)
      throws IOException {
    HostLog.capture(false); // the library's lines would drown the progress
    ListLayout layout = ListLayout.of(options, picture);
    float[] r = layout.item();
    // The card is drawn no larger than its bitmap, however large the item.
    double fit = Math.min(1.0, PICTURE_SIDE / (double) Math.max(layout.itemWidth(), layout.itemHeight()));
    BufferedImage item = picture != null ? picture
        : SamplePictures.noteCard(Math.max(1, (int) Math.round(layout.itemWidth() * fit)),
            Math.max(1, (int) Math.round(layout.itemHeight() * fit)), SamplePictures.DELETED_NOTE);
    BufferedImage background = SamplePictures.appBackground(options.width(), options.height(), layout);
    Bitmap front = SamplePictures.toBitmap(item, PICTURE_SIDE);
    Bitmap shadow = SamplePictures.toBitmap(SamplePictures.shadow(128), 128);

    int[] under = FrameImages.pixels(background);
    Item deleted = new Item(r[0], r[1], r[2], r[3]);
    List<Result> results = new ArrayList<>();
    try (FrameDriver driver = FrameDriver.ofRenderer(options.width(), options.height());
        FrameStream.Workers workers = new FrameStream.Workers(options.width(), options.height(), encoderThreads())) {
      driver.setBottomRowFirst(true); // the encoders lay the rows over the app in their order
      driver.renderer().setPaper(front, null);
      driver.renderer().setShadow(shadow);
      for (Scenario scenario : options.scenarios()) {
        long start = System.nanoTime();
        results.add(play(driver, workers, scenario, options, deleted, under, progress));
        if (stats != null) {
          printStats(stats, results.get(results.size() - 1), options, System.nanoTime() - start,
              driver.renderNanos());
        }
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

  /** One scenario from its first frame, the frame in which the renderer sets the item up and starts it. */
  private static Result play(FrameDriver driver, FrameStream.Workers workers, Scenario scenario, Options options,
      Item item, int[] background, PrintStream progress) throws IOException {
    // The sheet a scenario leaves resting ends (restored) before the frames of the next.
    driver.renderer().dismiss();
    driver.resetFrames();
    int fps = options.fps();
    String name = scenario.id();
    Path gif = options.out().resolve(name + ".gif");
    Path sheet = options.out().resolve(name + ".png");
    Progress shown = new Progress(progress, name);
    try (FrameStream stream = new FrameStream(workers, gif, background, fps, SHEET_FRAMES)) {
      Consumer<FrameDriver.Frame> sink = frame -> {
        stream.add(frame);
        shown.count();
      };
      for (Scenario.Phase phase : scenario.phases(options, item)) {
        phase.play(driver, fps, stream::buffer, sink);
      }
      shown.done();
      stream.finish(sheet);
    }
    return new Result(scenario, shown.frames(), driver.events(), gif, sheet);
  }

  /**
   * Threads that encode beside the GL thread: enough to keep up with rendering, leaving
   * cores to Mesa's own rasterising threads.
   */
  static int encoderThreads() {
    return Math.max(1, Math.min(4, Runtime.getRuntime().availableProcessors() / 2));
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

    int frames() {
      return frames;
    }

    void count() {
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
            + " frames, finishing the GIF and the contact sheet");
      }
    }
  }

  static void printStats(PrintStream out, Result result, Options options, long wallNanos, long renderNanos) {
    out.printf(Locale.ROOT,
        "stats: %s %dx%d, %d frames: wall %.2f s, rendering and read-back alone %.2f s (wall %.2fx), "
            + "peak RSS %s, %d cores%n",
        result.scenario().id(), options.width(), options.height(), result.frames(), wallNanos / 1e9,
        renderNanos / 1e9, renderNanos > 0 ? wallNanos / (double) renderNanos : 0, peakResidentMemory(),
        Runtime.getRuntime().availableProcessors());
  }

  /** The peak resident memory of this process so far, from /proc (Linux). */
  static String peakResidentMemory() {
    try {
      for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
        if (line.startsWith("VmHWM:")) {
          long kilobytes = Long.parseLong(line.replaceAll("[^0-9]", ""));
          return (kilobytes / 1024) + " MB";
        }
      }
    } catch (IOException | NumberFormatException e) {
      // not Linux: say so below
    }
    return "unknown";
  }

  static void printSummary(List<Result> results, PrintStream out) {
    List<String> events = new ArrayList<>();
    int column = 28;
    for (Result result : results) {
      StringBuilder line = new StringBuilder();
      for (FrameDriver.Event event : result.events()) {
        line.append(line.length() == 0 ? "" : " ").append(event.code()).append('@').append(event.frame());
      }
      events.add(line.toString());
      column = Math.max(column, line.length());
    }
    String row = "%-9s %6s  %-" + column + "s %s%n";
    out.println();
    out.printf(Locale.ROOT, row, "scenario", "frames", "events (code@frame)", "files");
    for (int i = 0; i < results.size(); i++) {
      Result result = results.get(i);
      out.printf(Locale.ROOT, row, result.scenario().id(), result.frames(), events.get(i),
          result.gif() + ", " + result.sheet());
    }
    out.println();
    out.println("Events, as each scenario shows them:");
    Map<String, List<String>> seen = new LinkedHashMap<>();
    for (int code = 1; code <= 4; code++) {
      for (Result result : results) {
        final int wanted = code;
        if (result.events().stream().anyMatch(e -> e.code() == wanted)) {
          seen.computeIfAbsent(code + " " + meaning(result.scenario(), code), k -> new ArrayList<>())
              .add(result.scenario().id());
        }
      }
    }
    seen.forEach((meaning, ids) -> out.println("  " + meaning + ": " + String.join(", ", ids)));
  }

  /** What an event looks like in a scenario. */
  static String meaning(Scenario scenario, int code) {
    boolean slides = scenario == Scenario.MODE1 || scenario == Scenario.MODE2;
    return switch (code) {
      case 1 -> "the sheet covers the row, so the app hides its row";
      case 2 -> slides ? "the slide has ended and the sheet is gone" : "the ball has left the view";
      case 3 -> "the crumple rests part-way";
      case 4 -> scenario == Scenario.DRAG ? "the ball, thrown from under the finger, has left the view"
          : "the sheet lies flat over the row again";
      default -> "event " + code;
    };
  }

  private static final List<String> VALUED =
      List.of("--scenario", "--picture", "--size", "--rect", "--fps", "--duration", "--drop-time", "--flick", "--out");

  static Options parse(String[] args) throws UsageException {
    Map<String, String> given = new LinkedHashMap<>();
    boolean quiet = false;
    boolean stats = false;
    for (int i = 0; i < args.length; i++) {
      String arg = args[i];
      if (arg.equals("--help") || arg.equals("-h")) {
        return null;
      }
      if (arg.equals("--quiet") || arg.equals("--stats")) {
        quiet |= arg.equals("--quiet");
        stats |= arg.equals("--stats");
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
      if (!VALUED.contains(key)) {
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
    float[] rect = floats(given.getOrDefault("--rect", DEFAULT_RECT), 4, "--rect", "L,T,W,H");
    if (!(rect[2] > 0 && rect[3] > 0 && rect[2] <= MAX_RECT && rect[3] <= MAX_RECT)) {
      throw new UsageException("--rect: width and height must be above 0 and at most " + (int) MAX_RECT);
    }
    if (Math.abs(rect[0]) > MAX_RECT || Math.abs(rect[1]) > MAX_RECT) {
      throw new UsageException("--rect: left and top must be from -" + (int) MAX_RECT + " to " + (int) MAX_RECT);
    }
    int fps = ints(given.getOrDefault("--fps", "30"), ",", 1, "--fps", "a whole number")[0];
    if (fps < 1 || fps > 100) {
      throw new UsageException("--fps: must be 1 to 100");
    }
    float duration = seconds(given.getOrDefault("--duration", "0.8"), "--duration");
    float dropTime = seconds(given.getOrDefault("--drop-time", "0.8"), "--drop-time");
    float[] flick = floats(given.getOrDefault("--flick", "1.0,0.6"), 2, "--flick", "X,Y");
    if (Math.abs(flick[0]) > MAX_FLICK || Math.abs(flick[1]) > MAX_FLICK) {
      throw new UsageException("--flick: X and Y must be from -" + (int) MAX_FLICK + " to " + (int) MAX_FLICK);
    }
    Path picture = given.containsKey("--picture") ? Path.of(given.get("--picture")) : null;
    Path out = outputFolder(given.getOrDefault("--out", "preview-out"));
    return new Options(scenarios, picture, size[0], size[1], rect, fps, duration, dropTime, flick[0], flick[1],
        out, quiet, stats);
  }

  /**
   * The output folder: not empty (which would be the current folder, unasked), and not in
   * the source tree that scripts/preview.sh builds from (it names it in dv.preview.tree),
   * other than its preview-out: files there would make the next run build again.
   */
  private static Path outputFolder(String text) throws UsageException {
    if (text.isBlank()) {
      throw new UsageException("--out: needs a folder (\".\" for the current one)");
    }
    Path out = Path.of(text);
    String treeName = System.getProperty("dv.preview.tree");
    if (treeName != null && !treeName.isEmpty()) {
      Path tree = realPath(Path.of(treeName));
      Path where = realPath(out);
      if (where.startsWith(tree) && !where.startsWith(tree.resolve("preview-out"))) {
        throw new UsageException("--out: " + text + " is inside the source tree " + tree
            + "; write outside it, or into its preview-out");
      }
    }
    return out;
  }

  /** The path with every link of the part that exists resolved. */
  private static Path realPath(Path path) {
    Path absolute = path.toAbsolutePath().normalize();
    for (Path known = absolute; known != null; known = known.getParent()) {
      try {
        return known.toRealPath().resolve(known.relativize(absolute));
      } catch (IOException | SecurityException e) {
        // not there (yet): its parent, then
      }
    }
    return absolute;
  }

  private static float seconds(String text, String option) throws UsageException {
    float value = floats(text, 1, option, "seconds")[0];
    if (!(value > 0 && value <= 30)) {
      throw new UsageException(option + ": must be above 0 and at most 30 seconds");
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
