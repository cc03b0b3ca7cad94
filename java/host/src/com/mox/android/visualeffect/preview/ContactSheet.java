package com.mox.android.visualeffect.preview;

import java.awt.image.BufferedImage;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.TreeMap;

/**
 * Host-only: the small copies of a scenario's frames, offered in order as they are
 * rendered, from which its contact sheet of evenly spaced frames is made at the end.
 * The number of frames is known only then, so it keeps every frame while there are few
 * and every second, fourth, ... one beyond that, and always the latest: its memory stays
 * bounded however long the scenario runs.
 */
final class ContactSheet {
  /** Small copies kept at most (besides the latest). */
  static final int KEPT = 128;

  private final int shown;
  private final int framesPerSecond;
  private final TreeMap<Integer, BufferedImage> kept = new TreeMap<>();
  private int stride = 1;
  private int offered;
  private BufferedImage latest;

  ContactSheet(int shown, int framesPerSecond) {
    this.shown = shown;
    this.framesPerSecond = framesPerSecond;
  }

  /** The small copy of frame `index` (from 0); frames come in order. */
  void offer(int index, BufferedImage small) {
    if (index != offered) {
      throw new IllegalStateException("frame " + index + " offered after " + offered + " frames");
    }
    offered++;
    latest = small;
    if (index % stride != 0) {
      return;
    }
    kept.put(index, small);
    if (kept.size() > KEPT) {
      stride *= 2;
      kept.keySet().removeIf(i -> i % stride != 0);
    }
  }

  /** Up to `shown` frames spaced evenly from the first to the last, each labelled. */
  BufferedImage sheet(int columns) {
    if (offered == 0) {
      throw new IllegalStateException("no frames");
    }
    TreeMap<Integer, BufferedImage> candidates = new TreeMap<>(kept);
    candidates.put(offered - 1, latest);
    int count = Math.min(shown, offered);
    List<BufferedImage> frames = new ArrayList<>(count);
    List<String> labels = new ArrayList<>(count);
    for (int k = 0; k < count; k++) {
      int wanted = count == 1 ? 0 : (int) Math.round(k * (offered - 1) / (double) (count - 1));
      int index = nearest(candidates, wanted);
      frames.add(candidates.get(index));
      labels.add(label(index, framesPerSecond));
    }
    return FrameImages.contactSheet(frames, labels, columns);
  }

  /** Frame n (from 1) and its animation time, (n - 1) / fps. */
  static String label(int index, int framesPerSecond) {
    return String.format(Locale.ROOT, "frame %d  %.2f s", index + 1, index / (double) framesPerSecond);
  }

  private static int nearest(TreeMap<Integer, BufferedImage> candidates, int wanted) {
    Integer below = candidates.floorKey(wanted);
    Integer above = candidates.ceilingKey(wanted);
    if (below == null) {
      return above;
    }
    if (above == null || wanted - below <= above - wanted) {
      return below;
    }
    return above;
  }
}
