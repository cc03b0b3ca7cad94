package com.mox.android.visualeffect.delete;

import android.app.Activity;
import android.content.Context;
import android.content.ContextWrapper;
import android.graphics.Bitmap;
import android.graphics.Canvas;
import android.graphics.Color;
import android.graphics.Picture;
import android.graphics.PorterDuff;
import android.graphics.Rect;
import android.opengl.GLSurfaceView;
import android.os.Build;
import android.os.Handler;
import android.os.Looper;
import android.provider.Settings;
import android.util.Log;
import android.view.PixelCopy;
import android.view.View;
import android.view.ViewParent;
import android.view.Window;
import android.widget.AbsListView;
import androidx.annotation.NonNull;
import androidx.annotation.Nullable;
import androidx.annotation.RequiresApi;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import java.util.HashSet;
import java.util.Set;

/**
 * Deletes a {@link View} with the paper effect in one call: it captures the view as it is on
 * screen, lays the sheet over it in the {@link GLSurfaceView} of a {@link PaperDeleteRenderer},
 * hides the view as the sheet is handed over, and at the end calls the app's completion (which
 * removes the item) or shows the view again.
 *
 * <pre>{@code
 * PaperDelete paperDelete = new PaperDelete(glView, renderer);
 * paperDelete.delete(row, PaperDelete.Kind.SLIDE_AND_FADE, () -> adapter.remove(item));
 * }</pre>
 *
 * <p>The GL view lies over the views to delete (any size and place in the same window). Call
 * every method on the UI thread. The completion and the row's visibility are handled on the UI
 * thread whatever executor the renderer's listener runs on.
 *
 * <p>The row. It is hidden ({@link View#INVISIBLE}) in the turn that hands the sheet to the
 * renderer: the renderer's next frame draws the sheet where the row was, not yet moved, and the
 * window's next frame no longer shows the row, so the two are never both seen and never both
 * gone. Its own visibility is given back at the end in every case: after the completion (so a
 * list that reuses the view for another item shows it), or at once when the delete is called
 * off (a restore, another start on the renderer that ends this one part-way, or
 * {@link PaperDeleteRenderer#release()} while the sheet is not yet heading away), when the flat
 * sheet is taken off as well. A delete that the renderer ends while the sheet is heading away
 * completes: the item is removed.
 *
 * <p>A row of an {@link AbsListView} ({@code ListView}, {@code GridView}) is an item's place,
 * not a view of its own: the list may rebind the view to another item while the sheet flies.
 * The item is hidden instead, in whichever row shows it before each draw (found by the
 * adapter's stable id, or by its position where the adapter has none), and a row rebound to
 * another item shows again.
 *
 * <p>Accessibility. With the system's animator duration scale at 0 ("Remove animations") no
 * paper is drawn: the completion runs at once. Otherwise a normal delete's time is multiplied by
 * the scale (the throws and crumples run on the library's own clock, which the scale does not
 * reach). Each completion is announced to accessibility services ({@link #setAnnouncement}).
 */
public final class PaperDelete {
  private static final String TAG = "PaperDelete";

  /** The kind of delete: how the sheet leaves. */
  public static final class Kind {
    /** The library's normal delete that slides the sheet aside and fades it out (mode 1), in half a second. */
    @NonNull public static final Kind SLIDE_AND_FADE = slideAndFade(0.5f);
    /** The normal delete that slides the sheet aside without fading it (mode 2), in half a second. */
    @NonNull public static final Kind SLIDE = slide(0.5f);
    /** The sheet crumples into a ball that falls out of the view. */
    @NonNull public static final Kind DROP = new Kind(0, 0f, 0f, 0f);

    final int mode; // 1 or 2 for the normal deletes, 0 for a throw
    final float seconds;
    final float velocityX;
    final float velocityY;

    private Kind(int mode, float seconds, float velocityX, float velocityY) {
      this.mode = mode;
      this.seconds = seconds;
      this.velocityX = velocityX;
      this.velocityY = velocityY;
    }

    /** Slide and fade (mode 1) that takes the given time, above 0 and finite. */
    @NonNull public static Kind slideAndFade(float seconds) {
      return new Kind(1, requireSeconds(seconds), 0f, 0f);
    }

    /** Slide without fade (mode 2) that takes the given time, above 0 and finite. */
    @NonNull public static Kind slide(float seconds) {
      return new Kind(2, requireSeconds(seconds), 0f, 0f);
    }

    /**
     * The sheet crumples and the ball is thrown along a velocity in pixels per second of the
     * views, y downward, as {@code VelocityTracker} gives it. Below 5% of the GL view per
     * second on each axis it drops.
     */
    @NonNull public static Kind throwAlong(float velocityX, float velocityY) {
      if (!(Math.abs(velocityX) < Float.MAX_VALUE && Math.abs(velocityY) < Float.MAX_VALUE)) {
        throw new IllegalArgumentException("velocity must be finite: " + velocityX + ", " + velocityY);
      }
      return new Kind(0, 0f, velocityX, velocityY);
    }

    private static float requireSeconds(float seconds) {
      if (!(seconds > 0f && seconds < Float.MAX_VALUE)) {
        throw new IllegalArgumentException("seconds must be above 0 and finite: " + seconds);
      }
      return seconds;
    }
  }

  /** Receives a captured picture. */
  public interface Captured {
    void onCaptured(@NonNull Bitmap picture);
  }

  /** Hears a lifted sheet: that it rests at the fraction last asked for, and that it has ended. */
  interface Watcher {
    void onRest(Lift lift);

    void onEnded(Lift lift);
  }

  private final View surface;
  private final DeleteEffect effect;
  private final Handler main = new Handler(Looper.getMainLooper());
  private final Set<View> deleting = new HashSet<>();
  private final Set<View> hidden = new HashSet<>(); // the rows that the places hide now
  private int paperColor = Color.WHITE;
  private Gesture gesture = Gesture.DEFAULT;
  private CharSequence announcement = "Deleted";

  /**
   * @param surface the GL view whose renderer draws the sheets, over the views to delete
   * @param renderer that view's renderer
   */
  public PaperDelete(@NonNull GLSurfaceView surface, @NonNull PaperDeleteRenderer renderer) {
    this(surface, (DeleteEffect) renderer);
  }

  PaperDelete(View surface, DeleteEffect effect) {
    if (surface == null || effect == null) {
      throw new IllegalArgumentException("surface and renderer must not be null");
    }
    this.surface = surface;
    this.effect = effect;
  }

  /**
   * The colour laid behind a row's transparent parts (opaque; any alpha given is ignored),
   * white by default. The back of the paper takes the colour of the picture's top-left pixel,
   * so a transparent corner would make it dark.
   */
  public void setPaperColor(int color) {
    paperColor = color | 0xff000000;
  }

  /**
   * What accessibility services (TalkBack) hear when an item has been deleted; "Deleted" unless
   * set (give your app's own, translated text); null for nothing.
   */
  public void setAnnouncement(@Nullable CharSequence text) {
    announcement = text;
  }

  /**
   * Whether the system lets animations run: false with the animator duration scale at 0
   * ("Remove animations"), where a delete completes at once without the paper.
   */
  public boolean animationsEnabled() {
    return durationScale() > 0f;
  }

  private float durationScale() {
    float scale = Settings.Global.getFloat(surface.getContext().getContentResolver(),
        Settings.Global.ANIMATOR_DURATION_SCALE, 1f);
    return scale >= 0f && scale < Float.MAX_VALUE ? scale : 1f;
  }

  /** How the drop and the throws crumple and fly; {@link Gesture#DEFAULT} unless set. */
  public void setGesture(@NonNull Gesture gesture) {
    if (gesture == null) throw new IllegalArgumentException("gesture must not be null");
    this.gesture = gesture;
  }

  /**
   * Deletes the row: captures it, starts the kind of delete over it, hides it once the sheet
   * covers it, and calls {@code onDeleted} when the sheet has left (remove the item there).
   * A row that is being deleted already is left alone.
   *
   * @param row a laid-out view in the same window as the GL view
   * @param kind how the sheet leaves
   * @param onDeleted called once on the UI thread when the sheet has left; null for nothing
   * @throws IllegalArgumentException for a null row or kind, or a row without a size
   */
  public void delete(@NonNull final View row, @NonNull final Kind kind, @Nullable final Runnable onDeleted) {
    delete(row, placeOf(row), kind, onDeleted);
  }

  /** {@link #delete(View, Kind, Runnable)} with the place that hides the row's item. */
  void delete(final View row, Place place, final Kind kind, final Runnable onDeleted) {
    if (kind == null) throw new IllegalArgumentException("kind must not be null");
    final float scale = durationScale();
    if (scale <= 0f) {
      checkRow(row);
      if (!deleting.add(row)) return;
      // No paper: the item goes at once, as the platform's own animations do with the scale at 0.
      new Lift(row, place, 1f, onDeleted, null).end(true);
      return;
    }
    begin(row, place, 1f, onDeleted, null, new Starter() {
      @Override
      public DeleteEffect.Handle start(Item item, PaperDeleteListener listener) {
        if (kind.mode != 0) {
          return effect.startNormalDelete(item, kind.mode, Math.max(kind.seconds * scale, Float.MIN_NORMAL), listener);
        }
        return effect.startThrow(item, kind.velocityX, kind.velocityY, gesture, listener);
      }
    });
  }

  /** The place that hides a row: its item in a list that rebinds its rows, else the row itself. */
  Place placeOf(View row) {
    if (row == null) throw new IllegalArgumentException("row must not be null");
    ViewParent parent = row.getParent();
    if (parent instanceof AbsListView) {
      AbsListView list = (AbsListView) parent;
      int position = list.getPositionForView(row);
      if (position != AbsListView.INVALID_POSITION) return new ItemPlace(this, new ListRows(list, position));
    }
    return new ViewPlace(row);
  }

  /**
   * Lifts the row as a sheet crumpled to {@code fraction}, for a gesture to go on with; null
   * when the row is being deleted already.
   */
  Lift lift(View row, Place place, final float fraction, final Gesture liftGesture, Runnable onDeleted,
      Watcher watcher) {
    return begin(row, place, fraction, onDeleted, watcher, new Starter() {
      @Override
      public DeleteEffect.Handle start(Item item, PaperDeleteListener listener) {
        return effect.startLift(item, fraction, liftGesture, listener);
      }
    });
  }

  private interface Starter {
    DeleteEffect.Handle start(Item item, PaperDeleteListener listener);
  }

  /** @param target the fraction the start heads for: 1 for a sheet heading away */
  private Lift begin(View row, Place place, float target, Runnable onDeleted, Watcher watcher,
      final Starter starter) {
    checkRow(row);
    if (surface.getWidth() <= 0 || surface.getHeight() <= 0) {
      throw new IllegalArgumentException("the GL view has no size yet");
    }
    if (!deleting.add(row)) return null;
    final Lift lift = new Lift(row, place, target, onDeleted, watcher);
    capture(row, new Captured() {
      @Override
      public void onCaptured(Bitmap picture) {
        if (lift.ended) return;
        effect.setPaper(picture, null); // copied by the renderer: ours to recycle
        picture.recycle();
        Item item = itemOf(lift.row);
        lift.handle = starter.start(item, lift);
        if (lift.ended) {
          lift.handle.dismiss(); // the start ended at once
        } else {
          lift.place.hide(); // in the turn of the hand-over: see the class notes
          lift.followPending();
        }
      }
    });
    return lift;
  }

  private static void checkRow(View row) {
    if (row == null) throw new IllegalArgumentException("row must not be null");
    if (row.getWidth() <= 0 || row.getHeight() <= 0) {
      throw new IllegalArgumentException("row has no size: lay it out before deleting it");
    }
  }

  /** Whether a delete or a lifted sheet is under way: a start now would end it part-way. */
  boolean isBusy() {
    return !deleting.isEmpty();
  }

  /** Whether {@link #delete} would start a sheet over the row now. */
  boolean canStart(View row) {
    return row != null && row.getWidth() > 0 && row.getHeight() > 0 && surface.getWidth() > 0
        && surface.getHeight() > 0 && !deleting.contains(row);
  }

  /** Whether a place of this object hides the row now (a removed row that its list still draws, for one). */
  boolean hides(View row) {
    return hidden.contains(row);
  }

  /** Where an item is shown, kept hidden while its sheet is up. */
  interface Place {
    /** Hides the item now and until the end. */
    void hide();

    /** The delete was called off: shows the item again. */
    void restore();

    /** The completion has run: the item leaves its list, and its row shows again once it has. */
    void left();
  }

  /** A row that is its own place: its visibility. */
  final class ViewPlace implements Place {
    final View row;
    private final int visibility;
    private boolean hiding;

    ViewPlace(View row) {
      this.row = row;
      this.visibility = row.getVisibility();
    }

    @Override
    public void hide() {
      if (hiding) return;
      hiding = true;
      hidden.add(row);
      row.setVisibility(View.INVISIBLE);
    }

    @Override
    public void restore() {
      if (!hiding) return;
      hiding = false;
      hidden.remove(row);
      row.setVisibility(visibility);
    }

    @Override
    public void left() {
      restore();
    }
  }

  /** The rows that a place hides, kept by {@link ItemPlace}. */
  void hiding(View row, boolean hiding) {
    if (hiding) {
      hidden.add(row);
    } else {
      hidden.remove(row);
    }
  }

  /**
   * Where the row is drawn, as the item of the GL view: {@link View#getLocationInWindow} of
   * both, so the row's translation and its parents' scroll count.
   */
  @NonNull public Item itemOf(@NonNull View row) {
    int[] at = new int[2];
    int[] origin = new int[2];
    row.getLocationInWindow(at);
    surface.getLocationInWindow(origin);
    return Item.ofPixels(at[0] - origin[0], at[1] - origin[1], row.getWidth(), row.getHeight(),
        surface.getWidth(), surface.getHeight());
  }

  /**
   * Captures the row as it is on screen into a new ARGB_8888 bitmap of its size, with the
   * paper colour behind its transparent parts. From API 26 it copies the row's area of the
   * window ({@link PixelCopy}), which also shows hardware bitmaps, and hands the picture over
   * later on the UI thread. Below, where the window does not show the whole row (a parent clips
   * it, or it reaches past the window's edge), or where the copy fails, it draws the row into
   * the bitmap and hands it over at once; a row that shows a hardware bitmap cannot be drawn
   * so, and gives a plain sheet of paper colour.
   */
  public void capture(@NonNull final View row, @NonNull final Captured done) {
    final Bitmap picture = Bitmap.createBitmap(row.getWidth(), row.getHeight(), Bitmap.Config.ARGB_8888);
    if (Build.VERSION.SDK_INT >= 26) {
      Window window = windowOf(row.getContext());
      int[] at = new int[2];
      row.getLocationInWindow(at);
      final Rect area = new Rect(at[0], at[1], at[0] + row.getWidth(), at[1] + row.getHeight());
      // Only a row that the window shows whole: no parent clips it, no edge of the window.
      Rect visible = new Rect();
      if (window != null && row.getGlobalVisibleRect(visible) && visible.width() == area.width()
          && visible.height() == area.height()) {
        Api26.copy(window, area, picture, main, new Api26.Done() {
          @Override
          public void onCopied(boolean copied) {
            if (copied) {
              new Canvas(picture).drawColor(paperColor, PorterDuff.Mode.DST_OVER);
            } else {
              draw(row, picture);
            }
            done.onCaptured(picture);
          }
        });
        return;
      }
    }
    draw(row, picture);
    done.onCaptured(picture);
  }

  private void draw(View row, Bitmap picture) {
    picture.eraseColor(paperColor);
    Canvas canvas = new Canvas(picture);
    if (Build.VERSION.SDK_INT >= 28) {
      // Recorded, then played back with the hardware renderer: hardware bitmaps draw too.
      canvas.drawBitmap(Api28.record(row), 0f, 0f, null);
      return;
    }
    // As its parent draws it: the row's own scroll moves its content.
    canvas.translate(-row.getScrollX(), -row.getScrollY());
    try {
      row.draw(canvas);
    } catch (IllegalArgumentException e) { // "Software rendering doesn't support hardware bitmaps"
      Log.w(TAG, "The row cannot be drawn in software; the sheet shows plain paper", e);
      picture.eraseColor(paperColor);
    }
  }

  private static Window windowOf(Context context) {
    while (context instanceof ContextWrapper) {
      if (context instanceof Activity) return ((Activity) context).getWindow();
      context = ((ContextWrapper) context).getBaseContext();
    }
    return null;
  }

  /** Tells accessibility services that an item has gone, from the row's list where it has one. */
  @SuppressWarnings("deprecation") // announceForAccessibility: deprecated at API 36, the call for every level
  void announce(View row) {
    if (announcement == null || announcement.length() == 0) return;
    ViewParent parent = row.getParent();
    View from = parent instanceof View && ((View) parent).isAttachedToWindow() ? (View) parent : surface;
    from.announceForAccessibility(announcement);
  }

  /** Runs on the UI thread: at once there, else posted in order. */
  private void onMain(Runnable task) {
    if (Looper.myLooper() == Looper.getMainLooper()) {
      task.run();
    } else {
      main.post(task);
    }
  }

  /** One row's delete: hears its events and keeps the row's visibility. */
  final class Lift implements PaperDeleteListener {
    final View row;
    final Place place;
    private final Runnable onDeleted;
    private final Watcher watcher;
    DeleteEffect.Handle handle; // null until the picture is captured
    float target; // the fraction last asked for
    boolean ended;
    private boolean followed; // a follow came before the handle
    private float followFraction;
    private float followX;
    private float followY;
    private float[] pendingEnd; // {to, vx, vy} of an ending asked before the handle
    private Gesture pendingGesture;

    Lift(View row, Place place, float target, Runnable onDeleted, Watcher watcher) {
      this.row = row;
      this.place = place;
      this.target = target;
      this.onDeleted = onDeleted;
      this.watcher = watcher;
    }

    /**
     * Holds the lifted sheet at a fraction, moved by an offset in pixels of the GL view; before
     * the picture is captured, the latest is kept for the start.
     */
    void follow(float fraction, float offsetX, float offsetY) {
      if (ended) return;
      target = fraction;
      followFraction = fraction;
      followX = offsetX;
      followY = offsetY;
      followed = true;
      if (handle != null) handle.follow(fraction, offsetX, offsetY);
    }

    /** The start has its handle: what the drag asked before it goes on now. */
    void followPending() {
      if (handle == null) return;
      if (followed) handle.follow(followFraction, followX, followY);
      if (pendingEnd != null) handle.continueCrumple(pendingEnd[0], pendingEnd[1], pendingEnd[2], pendingGesture);
      pendingEnd = null;
    }

    /** Crumples on from the rest to {@code toFraction}, thrown along the velocity on reaching 1. */
    void crumpleTo(float toFraction, float velocityX, float velocityY, Gesture segment) {
      if (ended) return;
      target = toFraction;
      if (handle == null) {
        // Before the picture is captured: the ending waits for the start.
        pendingEnd = new float[] {toFraction, velocityX, velocityY};
        pendingGesture = segment;
        return;
      }
      handle.continueCrumple(toFraction, velocityX, velocityY, segment);
    }

    @Override
    public void onSheetShown() {
      onMain(new Runnable() {
        @Override
        public void run() {
          if (!ended) place.hide(); // hidden at the hand-over already, unless a start of its own ended it
        }
      });
    }

    @Override
    public void onDeleted() {
      onMain(new Runnable() {
        @Override
        public void run() {
          end(true);
        }
      });
    }

    @Override
    public void onCrumpleStopped() {
      onMain(new Runnable() {
        @Override
        public void run() {
          if (!ended && watcher != null) watcher.onRest(Lift.this);
        }
      });
    }

    @Override
    public void onRestoredOrThrown() {
      onMain(new Runnable() {
        @Override
        public void run() {
          end(target >= 1f);
        }
      });
    }

    void end(boolean deleted) {
      if (ended) return;
      ended = true;
      deleting.remove(row);
      try {
        if (deleted && onDeleted != null) onDeleted.run();
      } finally {
        if (deleted) {
          place.left();
          announce(row);
        } else {
          place.restore();
        }
        if (!deleted && handle != null) handle.dismiss();
        if (watcher != null) watcher.onEnded(this);
      }
    }
  }

  /** Bitmap.createBitmap(Picture, ...), from API 28: called only after a check of the API level. */
  @RequiresApi(28)
  static final class Api28 {
    static Bitmap record(View row) {
      Picture recording = new Picture();
      Canvas canvas = recording.beginRecording(row.getWidth(), row.getHeight());
      canvas.translate(-row.getScrollX(), -row.getScrollY());
      row.draw(canvas);
      recording.endRecording();
      return Bitmap.createBitmap(recording, row.getWidth(), row.getHeight(), Bitmap.Config.ARGB_8888);
    }
  }

  /** PixelCopy, from API 26: called only after a check of the API level, which Lint holds callers to. */
  @RequiresApi(26)
  static final class Api26 {
    interface Done {
      void onCopied(boolean copied);
    }

    static void copy(Window window, Rect area, Bitmap picture, Handler handler, final Done done) {
      try {
        PixelCopy.request(window, area, picture, new PixelCopy.OnPixelCopyFinishedListener() {
          @Override
          public void onPixelCopyFinished(int result) {
            done.onCopied(result == PixelCopy.SUCCESS);
          }
        }, handler);
      } catch (IllegalArgumentException e) { // a window without a surface yet
        done.onCopied(false);
      }
    }
  }
}
