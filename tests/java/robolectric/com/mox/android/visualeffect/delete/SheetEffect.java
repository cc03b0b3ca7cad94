package com.mox.android.visualeffect.delete;

import android.graphics.Bitmap;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import java.util.ArrayList;
import java.util.List;

/**
 * The renderer's side of {@link PaperDelete} on the JVM, where no GL thread draws: it keeps
 * what each start, follow and ending asked for, and the test sends the events that the
 * renderer would send, in the renderer's order (1 once, one ending).
 */
final class SheetEffect implements DeleteEffect {
  /** One start and what followed it. */
  static final class Sheet implements Handle {
    final String kind; // "normal", "throw" or "lift"
    final Item item;
    final int mode;
    final float seconds;
    final float velocityX;
    final float velocityY;
    final float toFraction;
    final PaperDeleteListener listener;
    final List<float[]> segments = new ArrayList<>(); // {to, vx, vy} of each continueCrumple
    final List<float[]> follows = new ArrayList<>(); // {fraction, offsetX, offsetY} of each follow
    int dismissed;

    Sheet(String kind, Item item, int mode, float seconds, float velocityX, float velocityY, float toFraction,
        PaperDeleteListener listener) {
      this.kind = kind;
      this.item = item;
      this.mode = mode;
      this.seconds = seconds;
      this.velocityX = velocityX;
      this.velocityY = velocityY;
      this.toFraction = toFraction;
      this.listener = listener;
    }

    float[] lastSegment() {
      return segments.isEmpty() ? null : segments.get(segments.size() - 1);
    }

    @Override
    public void continueCrumple(float to, float vx, float vy, Gesture gesture) {
      segments.add(new float[] {to, vx, vy});
    }

    float[] lastFollow() {
      return follows.isEmpty() ? null : follows.get(follows.size() - 1);
    }

    @Override
    public void follow(float fraction, float offsetX, float offsetY) {
      follows.add(new float[] {fraction, offsetX, offsetY});
    }

    @Override
    public void dismiss() {
      dismissed++;
    }
  }

  final List<Sheet> sheets = new ArrayList<>();
  final List<Bitmap> papers = new ArrayList<>();

  Sheet last() {
    return sheets.get(sheets.size() - 1);
  }

  @Override
  public void setPaper(Bitmap front, Bitmap back) {
    papers.add(front.copy(Bitmap.Config.ARGB_8888, false)); // as the renderer, at the call
  }

  @Override
  public Handle startNormalDelete(Item item, int mode, float seconds, PaperDeleteListener listener) {
    return add(new Sheet("normal", item, mode, seconds, 0f, 0f, 1f, listener));
  }

  @Override
  public Handle startThrow(Item item, float vx, float vy, Gesture gesture, PaperDeleteListener listener) {
    return add(new Sheet("throw", item, 0, 0f, vx, vy, 1f, listener));
  }

  @Override
  public Handle startLift(Item item, float fraction, Gesture gesture, PaperDeleteListener listener) {
    return add(new Sheet("lift", item, 0, 0f, 0f, 0f, fraction, listener));
  }

  private Sheet add(Sheet sheet) {
    sheets.add(sheet);
    return sheet;
  }
}
