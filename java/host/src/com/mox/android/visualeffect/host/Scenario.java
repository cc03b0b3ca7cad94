package com.mox.android.visualeffect.host;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** The kinds of delete that the preview plays, each as the app would start it. */
enum Scenario {
  MODE1("mode1", 1, false),
  MODE2("mode2", 2, false),
  DROP("drop", 0, true),
  FLICK("flick", 0, true),
  PARTIAL("partial", 0, true),
  BACKWARD("backward", 0, true);

  /** One deleteStartAnimation and the event that ends it; then the pose is held. */
  record Phase(float duration, float dropTime, float flickX, float flickY, float from, float to, int endEvent,
      float hold) {}

  private final String id;
  private final int mode;
  private final boolean gestureMode;

  Scenario(String id, int mode, boolean gestureMode) {
    this.id = id;
    this.mode = mode;
    this.gestureMode = gestureMode;
  }

  String id() {
    return id;
  }

  int mode() {
    return mode;
  }

  boolean gestureMode() {
    return gestureMode;
  }

  List<Phase> phases(Preview.Options o) {
    float d = o.duration();
    return switch (this) {
      // Modes 1 and 2 take only the duration.
      case MODE1, MODE2 -> List.of(new Phase(d, 0f, 0f, 0f, 0f, 0f, 2, 0.3f));
      // No flick: the ball falls straight down.
      case DROP -> List.of(new Phase(d, o.dropTime(), 0f, 0f, 0f, 1f, 2, 0.3f));
      case FLICK -> List.of(new Phase(d, o.dropTime(), o.flickX(), o.flickY(), 0f, 1f, 2, 0.3f));
      // Stops part-way and stays there.
      case PARTIAL -> List.of(new Phase(d, o.dropTime(), 0f, 0f, 0f, 0.6f, 3, 0.5f));
      // Crumples part-way, then smooths back out to the flat sheet.
      case BACKWARD -> List.of(new Phase(d, o.dropTime(), 0f, 0f, 0f, 0.7f, 3, 0.3f),
          new Phase(d, o.dropTime(), 0f, 0f, 0.7f, 0f, 4, 0.5f));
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
