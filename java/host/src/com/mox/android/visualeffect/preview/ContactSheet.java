package com.mox.android.visualeffect.preview;

import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.TreeMap;

/**
 * Host-only: the copies of a scenario's frames, offered in order as they are rendered,
 * from which its contact sheet is made at the end. The sheet spends its frames on the
 * effect: from the frame just before the sheet covers the item (event 1) to the last frame
 * in which the sheet is seen moving, each cropped to the part of the view that the sheet
 * crosses, at the view's own pixels where the view is not large. Neither the end nor the
 * crossed part is known before the last frame, so it keeps every frame while there are
 * few and every second, fourth, ... one beyond that, and always the latest and the last
 * one that moved: its memory stays bounded however long the scenario runs.
 */
final class ContactSheet {
  /** Copies kept at most (besides the latest and the last that moved). */
  static final int KEPT = 128;

  /** Pixels of a copy at most: a 360 x 640 view is kept at its own size, larger ones scaled down. */
  static final int COPY_PIXELS = 360 * 640;

  /** A cell's longer side at most. */
  static final int CELL_MAX = 480;

  /** A cell's width at least, so that its label fits under it. */
  static final int CELL_MIN_WIDTH = 96;

  /** The width the columns keep within where they can: a README page shows about this much. */
  static final int SHEET_WIDTH = 880;

  /** A pixel counts as the sheet's (or its shadow's) from this alpha on, out of 255. */
  static final int DRAWN_ALPHA = 32;

  /** The sheet's frames and the part of the view they show: left, top, width, height in view pixels. */
  record Plan(List<Integer> frames, int[] crop) {}

  private final int shown;
  private final int framesPerSecond;
  private final int viewWidth;
  private final int viewHeight;
  private final TreeMap<Integer, BufferedImage> kept = new TreeMap<>();
  // The drawn box of every frame so far (left, top, width, height; width 0: nothing drawn).
  private final List<int[]> drawn = new ArrayList<>();
  private int base; // kept frames are counted from here: 0, then the frame before event 1
  private int start = -1; // the frame before the first event 1, once it came
  private int stride = 1;
  private int offered;
  private BufferedImage latest;
  private int lastMoved = -1;
  private BufferedImage lastMovedCopy;

  ContactSheet(int shown, int framesPerSecond, int viewWidth, int viewHeight) {
    this.shown = shown;
    this.framesPerSecond = framesPerSecond;
    this.viewWidth = viewWidth;
    this.viewHeight = viewHeight;
  }

  /** The scale of the copies to the view. */
  static double copyScale(int viewWidth, int viewHeight) {
    return Math.min(1.0, Math.sqrt(COPY_PIXELS / ((double) viewWidth * viewHeight)));
  }

  /** The size of the copies offered: width, height. */
  static int[] copySize(int viewWidth, int viewHeight) {
    double scale = copyScale(viewWidth, viewHeight);
    return new int[] {Math.max(1, (int) Math.round(viewWidth * scale)),
        Math.max(1, (int) Math.round(viewHeight * scale))};
  }

  /**
   * The copy of frame `index` (from 0; frames come in order), of {@link #copySize}; the box
   * of its drawn pixels in view pixels (left, top, width, height; width 0 when nothing is
   * drawn); whether it differs from the frame before; the events delivered in it.
   */
  void offer(int index, BufferedImage copy, int[] box, boolean moved, List<Integer> events) {
    if (index != offered) {
      throw new IllegalStateException("frame " + index + " offered after " + offered + " frames");
    }
    if (start < 0 && events.contains(1)) {
      // The frames before the one just before the sheet covers the item show the item itself.
      start = Math.max(0, index - 1);
      base = start;
      stride = 1;
      kept.clear();
      if (index > 0) {
        kept.put(index - 1, latest);
      }
    }
    offered++;
    latest = copy;
    drawn.add(box.clone());
    if (moved && box[2] > 0) {
      lastMoved = index;
      lastMovedCopy = copy;
    }
    if ((index - base) % stride != 0) {
      return;
    }
    kept.put(index, copy);
    if (kept.size() > KEPT) {
      stride *= 2;
      kept.keySet().removeIf(i -> (i - base) % stride != 0);
    }
  }

  /**
   * The frames shown: up to `shown` spaced evenly from the frame before event 1 (the first
   * frame without one) to the last in which the sheet moved (the last frame when it never
   * did), and the union of their drawn boxes with a margin (the whole view when none is drawn).
   */
  Plan plan() {
    if (offered == 0) {
      throw new IllegalStateException("no frames");
    }
    int first = Math.max(0, start);
    int last = lastMoved >= first ? lastMoved : offered - 1;
    TreeMap<Integer, BufferedImage> candidates = candidates(first, last);
    int count = Math.min(shown, last - first + 1);
    List<Integer> frames = new ArrayList<>(count);
    for (int k = 0; k < count; k++) {
      int wanted = count == 1 ? first : first + (int) Math.round(k * (last - first) / (double) (count - 1));
      int index = nearest(candidates, wanted);
      if (frames.isEmpty() || frames.get(frames.size() - 1) != index) {
        frames.add(index);
      }
    }
    int left = viewWidth;
    int top = viewHeight;
    int right = 0;
    int bottom = 0;
    for (int i = first; i <= last; i++) {
      int[] box = drawn.get(i);
      if (box[2] > 0) {
        left = Math.min(left, box[0]);
        top = Math.min(top, box[1]);
        right = Math.max(right, box[0] + box[2]);
        bottom = Math.max(bottom, box[1] + box[3]);
      }
    }
    if (right <= left) {
      return new Plan(frames, new int[] {0, 0, viewWidth, viewHeight});
    }
    int margin = 1 + Math.round(0.03f * Math.min(viewWidth, viewHeight));
    left = Math.max(0, left - margin);
    top = Math.max(0, top - margin);
    right = Math.min(viewWidth, right + margin);
    bottom = Math.min(viewHeight, bottom + margin);
    return new Plan(frames, new int[] {left, top, right - left, bottom - top});
  }

  /** The planned frames, cropped and labelled, in as many columns as fit the sheet's width (1 to 4). */
  BufferedImage sheet() {
    Plan plan = plan();
    TreeMap<Integer, BufferedImage> candidates = candidates(0, offered - 1);
    double scale = copyScale(viewWidth, viewHeight);
    int[] crop = plan.crop();
    int x0 = (int) Math.floor(crop[0] * scale);
    int y0 = (int) Math.floor(crop[1] * scale);
    int[] size = copySize(viewWidth, viewHeight);
    int w = Math.max(1, Math.min(size[0] - x0, (int) Math.ceil((crop[0] + crop[2]) * scale) - x0));
    int h = Math.max(1, Math.min(size[1] - y0, (int) Math.ceil((crop[1] + crop[3]) * scale) - y0));
    double fit = Math.min(1.0, CELL_MAX / (double) Math.max(w, h));
    int cellW = Math.max(1, (int) Math.round(w * fit));
    int cellH = Math.max(1, (int) Math.round(h * fit));
    List<BufferedImage> cells = new ArrayList<>();
    List<String> labels = new ArrayList<>();
    for (int index : plan.frames()) {
      BufferedImage part = candidates.get(index).getSubimage(x0, y0, w, h);
      cells.add(cell(part, cellW, cellH));
      labels.add(label(index, framesPerSecond));
    }
    int width = Math.max(cellW, CELL_MIN_WIDTH);
    int columns = Math.max(1, Math.min(4, (SHEET_WIDTH - GAP) / (width + GAP)));
    return FrameImages.contactSheet(cells, labels, columns);
  }

  private static final int GAP = 6;

  /** The crop at the cell's size, centred in a cell wide enough for its label. */
  private static BufferedImage cell(BufferedImage part, int width, int height) {
    BufferedImage cell = new BufferedImage(Math.max(width, CELL_MIN_WIDTH), height, BufferedImage.TYPE_INT_RGB);
    Graphics2D g = cell.createGraphics();
    g.setColor(FrameImages.SHEET_COLOUR);
    g.fillRect(0, 0, cell.getWidth(), height);
    g.setRenderingHint(RenderingHints.KEY_INTERPOLATION, RenderingHints.VALUE_INTERPOLATION_BILINEAR);
    g.drawImage(part, (cell.getWidth() - width) / 2, 0, width, height, null);
    g.dispose();
    return cell;
  }

  private TreeMap<Integer, BufferedImage> candidates(int first, int last) {
    TreeMap<Integer, BufferedImage> candidates = new TreeMap<>(kept.subMap(first, true, last, true));
    if (lastMoved >= first && lastMoved <= last) {
      candidates.put(lastMoved, lastMovedCopy);
    }
    if (offered - 1 <= last) {
      candidates.put(offered - 1, latest);
    }
    return candidates;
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
