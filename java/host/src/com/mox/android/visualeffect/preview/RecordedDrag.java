package com.mox.android.visualeffect.preview;

import com.mox.android.visualeffect.delete.CrumpleDrag;
import com.mox.android.visualeffect.delete.DeleteView;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import com.mox.android.visualeffect.host.FrameDriver;
import java.util.List;

/**
 * A finger's recorded way over the view, played through {@link CrumpleDrag} as the touch
 * helper plays a device's touches, one move per frame: the first point is where the long press lifted the row,
 * the last is where the finger left the screen. Points are in pixels of a 360-pixel-wide view
 * (the default size; other sizes scale them and the thresholds alike), at milliseconds from
 * the lift.
 */
final class RecordedDrag {
  record Touch(int millis, float x, float y) {}

  /** Crumples the row by pulling it down and to the right, then flings it up and to the right. */
  static final RecordedDrag FLING = new RecordedDrag(List.of(
      new Touch(0, 180, 259), new Touch(40, 180, 259), new Touch(80, 182, 260), new Touch(120, 184, 262),
      new Touch(160, 187, 265), new Touch(200, 190, 268), new Touch(240, 194, 271), new Touch(280, 199, 275),
      new Touch(320, 204, 280), new Touch(360, 210, 284), new Touch(400, 215, 289), new Touch(440, 220, 294),
      new Touch(480, 226, 298), new Touch(520, 231, 303), new Touch(560, 236, 307), new Touch(600, 240, 310),
      new Touch(640, 243, 313), new Touch(680, 246, 316), new Touch(720, 248, 318), new Touch(760, 250, 319),
      new Touch(800, 250, 319), new Touch(850, 251, 320), new Touch(900, 251, 320), new Touch(950, 252, 320),
      new Touch(967, 254, 316), new Touch(984, 258, 308), new Touch(1001, 264, 296), new Touch(1018, 271, 282),
      new Touch(1035, 278, 267), new Touch(1052, 286, 252)));

  /** Crumples the row part-way by pulling it down and to the left, holds still, and lets go. */
  static final RecordedDrag LET_GO = new RecordedDrag(List.of(
      new Touch(0, 180, 259), new Touch(40, 180, 259), new Touch(80, 179, 260), new Touch(120, 177, 262),
      new Touch(160, 175, 264), new Touch(200, 172, 266), new Touch(240, 169, 269), new Touch(280, 166, 272),
      new Touch(320, 163, 275), new Touch(360, 159, 279), new Touch(400, 156, 282), new Touch(440, 152, 285),
      new Touch(480, 149, 288), new Touch(520, 146, 291), new Touch(560, 144, 293), new Touch(600, 142, 295),
      new Touch(640, 141, 296), new Touch(680, 140, 297), new Touch(750, 140, 297), new Touch(800, 140, 297),
      new Touch(850, 140, 297), new Touch(900, 140, 297), new Touch(950, 140, 297), new Touch(1000, 140, 297)));

  /** The width of the view the points were recorded in. */
  static final float RECORDED_WIDTH = 360f;
  /** The drag of a full crumple, recorded pixels: the touch helper's 16 touch slops of 8 dp at 1 px/dp. */
  static final float FULL_CRUMPLE = 128f;
  /** The least fling, recorded pixels per second: the platform's 50 dp/s at 1 px/dp. */
  static final float MINIMUM_FLING = 50f;
  /** The most a drag crumples, as the touch helper's default. */
  static final float MAXIMUM_DRAG_FRACTION = 0.9f;
  /** The let-go's velocity is the finger's mean velocity over its points of this many last milliseconds. */
  static final int VELOCITY_WINDOW_MS = 50;

  private final List<Touch> touches;

  private RecordedDrag(List<Touch> touches) {
    this.touches = touches;
  }

  List<Touch> touches() {
    return touches;
  }

  /**
   * The let-go's velocity in recorded pixels per second, y downward: from the first point of the
   * last {@link #VELOCITY_WINDOW_MS} to the let-go (0 when the window holds the let-go alone).
   */
  float[] letGoVelocity() {
    Touch last = touches.get(touches.size() - 1);
    Touch first = last;
    for (Touch t : touches) {
      if (t.millis() >= last.millis() - VELOCITY_WINDOW_MS) {
        first = t;
        break;
      }
    }
    if (first == last) return new float[] {0f, 0f};
    float seconds = (last.millis() - first.millis()) / 1000f;
    return new float[] {(last.x() - first.x()) / seconds, (last.y() - first.y()) / seconds};
  }

  /**
   * The finger's place at a time, in recorded pixels: the recorded points joined by straight
   * lines, as the platform's input resampling gives an app one move per frame; the lift's
   * point before the first, the let-go's after the last.
   */
  float[] at(double millis) {
    Touch before = touches.get(0);
    for (Touch t : touches) {
      if (t.millis() >= millis) {
        if (t.millis() == before.millis()) return new float[] {t.x(), t.y()};
        float k = (float) ((millis - before.millis()) / (t.millis() - before.millis()));
        return new float[] {before.x() + (t.x() - before.x()) * k, before.y() + (t.y() - before.y()) * k};
      }
      before = t;
    }
    return new float[] {before.x(), before.y()};
  }

  /** When the finger leaves the screen, in milliseconds from the lift. */
  int letGoMillis() {
    return touches.get(touches.size() - 1).millis();
  }

  /**
   * The scenario's one phase: the lift (the sheet held at the lift fraction), then before each
   * frame the finger's move to where it is at that frame's time, until the sheet's ending.
   */
  Scenario.Phase phase(Preview.Options options, Item item, Gesture gesture, float hold) {
    return new Playback(options, item, gesture).phase(hold);
  }

  /** One play of the path; frame n is at (n - 1) / fps seconds from the lift. */
  private final class Playback {
    private final float scale;
    private final int fps;
    private final Item item;
    private final Gesture gesture;
    private CrumpleDrag drag;

    Playback(Preview.Options options, Item item, Gesture gesture) {
      this.scale = options.width() / RECORDED_WIDTH;
      this.fps = options.fps();
      this.item = item;
      this.gesture = gesture;
    }

    Scenario.Phase phase(float hold) {
      return new Scenario.Phase(this::lift, DeleteView.EVENT_RESTORED_OR_THROWN, hold, this::afterFrame);
    }

    private void lift(PaperDeleteRenderer renderer) {
      final PaperDeleteRenderer.Delete delete = renderer.startLift(item, CrumpleDrag.LIFT_FRACTION, gesture);
      drag = new CrumpleDrag(new CrumpleDrag.Sheet() {
        @Override
        public void crumpleTo(float fraction, float vx, float vy) {
          delete.continueCrumple(fraction, vx, vy, gesture);
        }

        @Override
        public void follow(float fraction, float offsetX, float offsetY) {
          delete.follow(fraction, offsetX, offsetY);
        }
      }, FULL_CRUMPLE * scale, MAXIMUM_DRAG_FRACTION, MINIMUM_FLING * scale);
    }

    /** The move of the next frame's time, or the let-go once it is due. */
    private void afterFrame(FrameDriver.Frame frame) {
      double millis = frame.number() * 1000.0 / fps;
      if (drag.isEnded()) return;
      Touch lifted = touches.get(0);
      if (millis >= letGoMillis()) {
        float[] end = at(letGoMillis());
        drag.dragTo((end[0] - lifted.x()) * scale, (end[1] - lifted.y()) * scale);
        float[] v = letGoVelocity();
        drag.letGo(v[0] * scale, v[1] * scale);
      } else {
        float[] p = at(millis);
        drag.dragTo((p[0] - lifted.x()) * scale, (p[1] - lifted.y()) * scale);
      }
    }
  }
}
