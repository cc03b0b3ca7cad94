package com.mox.android.visualeffect.preview;

import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import com.mox.android.visualeffect.host.FrameDriver;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Consumer;
import java.util.function.Supplier;

/** The kinds of delete that the preview plays, each as an app starts it on its renderer. */
enum Scenario {
  MODE1("mode1"),
  MODE2("mode2"),
  DROP("drop"),
  FLICK("flick"),
  PARTIAL("partial"),
  BACKWARD("backward"),
  DRAG("drag"),
  LETGO("letgo");

  /**
   * One request to the renderer, the event that ends it, the seconds the pose is then held, and
   * what follows each frame until that event (a finger's touches).
   */
  record Phase(Consumer<PaperDeleteRenderer> request, int endEvent, float hold, Consumer<FrameDriver.Frame> afterFrame) {
    Phase(Consumer<PaperDeleteRenderer> request, int endEvent, float hold) {
      this(request, endEvent, hold, frame -> {});
    }

    /** The request, its frames at fps until the end event (10 s at most), then the held pose. */
    void play(FrameDriver driver, int fps, Supplier<byte[]> buffers, Consumer<FrameDriver.Frame> sink) {
      request.accept(driver.renderer());
      driver.play(fps, fps * 10, frame -> {
        afterFrame.accept(frame);
        return frame.events().contains(endEvent);
      }, buffers, sink);
      driver.play(fps, Math.max(1, Math.round(fps * hold)), frame -> false, buffers, sink);
    }
  }

  private final String id;

  Scenario(String id) {
    this.id = id;
  }

  String id() {
    return id;
  }

  List<Phase> phases(Preview.Options o, Item item) {
    float d = o.duration();
    Gesture gesture = new Gesture(d, 1f, o.dropTime(), 0f);
    // The tool's flick is in view sizes per second with y up; the renderer's in pixels per
    // second with y down, as a VelocityTracker gives it.
    float flickX = o.flickX() * o.width();
    float flickY = -o.flickY() * o.height();
    return switch (this) {
      case MODE1 -> List.of(new Phase(r -> r.startNormalDelete(item, 1, d), 2, 0.3f));
      case MODE2 -> List.of(new Phase(r -> r.startNormalDelete(item, 2, d), 2, 0.3f));
      // No flick: the ball falls straight down.
      case DROP -> List.of(new Phase(r -> r.startThrow(item, 0f, 0f, gesture), 2, 0.3f));
      case FLICK -> List.of(new Phase(r -> r.startThrow(item, flickX, flickY, gesture), 2, 0.3f));
      // Stops part-way and stays there.
      case PARTIAL -> List.of(new Phase(r -> r.startCrumple(item, 0.6f, gesture), 3, 0.5f));
      // Crumples part-way, then smooths back out to the flat sheet.
      case BACKWARD -> List.of(new Phase(r -> r.startCrumple(item, 0.7f, gesture), 3, 0.3f),
          new Phase(r -> r.continueCrumple(0f, 0f, 0f, gesture), 4, 0.5f));
      // A finger lifts the row, crumples and moves it frame by frame, and flings it away.
      case DRAG -> List.of(RecordedDrag.FLING.phase(o, item, gesture, 0.3f));
      // A finger crumples the row part-way and lets go without a fling: it smooths back out.
      case LETGO -> List.of(RecordedDrag.LET_GO.phase(o, item, gesture, 0.5f));
    };
  }

  static List<String> names() {
    return Arrays.stream(values()).map(Scenario::id).toList();
  }

  static List<Scenario> parseList(String text) throws Preview.UsageException {
    if (text.equals("all")) {
      return List.of(values());
    }
    List<Scenario> chosen = new ArrayList<>();
    for (String name : text.split(",", -1)) {
      Scenario match = Arrays.stream(values()).filter(s -> s.id.equals(name.trim())).findFirst().orElse(null);
      if (match == null) {
        throw new Preview.UsageException("--scenario: unknown scenario \"" + name + "\"; choose from "
            + String.join(", ", names()) + " or all");
      }
      if (!chosen.contains(match)) {
        chosen.add(match);
      }
    }
    return chosen;
  }
}
