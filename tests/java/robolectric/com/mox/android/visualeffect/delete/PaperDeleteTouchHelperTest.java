package com.mox.android.visualeffect.delete;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;
import static org.robolectric.Shadows.shadowOf;

import android.os.Looper;
import android.os.SystemClock;
import android.view.MotionEvent;
import android.view.View;
import android.view.ViewConfiguration;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import org.junit.Before;
import org.junit.Test;
import org.junit.runner.RunWith;
import org.robolectric.RobolectricTestRunner;
import org.robolectric.annotation.Config;
import org.robolectric.annotation.GraphicsMode;

/**
 * The touch helper on a real list, fed synthetic touches through the list's own dispatch, with
 * the platform's VelocityTracker and ViewConfiguration; the renderer's events are sent by the
 * test in the renderer's order.
 */
@RunWith(RobolectricTestRunner.class)
@Config(sdk = 34)
@GraphicsMode(GraphicsMode.Mode.NATIVE)
public final class PaperDeleteTouchHelperTest {
  private static final float FULL = 200f; // px of drag for a full crumple

  private Rows rows;
  private SheetEffect effect;
  private PaperDeleteTouchHelper helper;
  private final List<Integer> deleted = new ArrayList<>(); // the positions reported
  private long downTime;
  private long now;

  @Before
  public void setUp() {
    rows = new Rows(2);
    effect = new SheetEffect();
    helper = new PaperDeleteTouchHelper(new PaperDelete(rows.glView, effect), (position, id) -> deleted.add(position));
    helper.attachToList(rows.list);
    helper.setFullCrumpleDistance(FULL);
  }

  @Test
  public void dragCrumplesInProportionAndAFlingThrowsAlongIt() {
    View row = rows.row(2);
    SheetEffect.Sheet sheet = longPress(100f, 150f);
    assertEquals("lift", sheet.kind);
    assertEquals(PaperDeleteTouchHelper.LIFT_FRACTION, sheet.toFraction, 0f);
    assertEquals("the sheet over the pressed row", 2 * Rows.ROW_HEIGHT,
        sheet.item.top * rows.glView.getHeight(), 1f);
    sheet.listener.onSheetShown();
    idle();
    assertEquals("hidden once the sheet covers it", View.INVISIBLE, row.getVisibility());

    // Every move is followed at once, the fraction by the distance, the place by the offset.
    move(100f, 190f, 16);
    assertFollow(sheet, 40f / FULL, 0f, 40f);
    move(100f, 210f, 16);
    move(130f, 230f, 16);
    assertEquals(3, sheet.follows.size());
    assertFollow(sheet, (float) Math.hypot(30f, 80f) / FULL, 30f, 80f);
    // A drag beyond the full distance stops short of the ball: only a fling deletes.
    move(100f, 150f + 3 * FULL, 16);
    assertFollow(sheet, 0.9f, 0f, 3 * FULL);
    move(100f, 150f + 3 * FULL, 16);
    assertEquals("nothing new while the finger holds still", 4, sheet.follows.size());
    assertTrue("no segment while dragging", sheet.segments.isEmpty());

    // The finger holds still, then flings up and to the right: 6 px right and 60 px up every 10 ms.
    move(100f, 750f, 200);
    for (int i = 1; i <= 5; i++) move(100f + 6f * i, 750f - 60f * i, 10);
    up(136f, 390f, 10);
    float[] fling = sheet.lastSegment();
    assertEquals("the throw goes to the ball", 1f, fling[0], 0f);
    assertTrue("along the fling: right", fling[1] > 0f);
    assertTrue("along the fling: up, y downward", fling[2] < 0f);
    assertEquals("in the fling's direction", Math.atan2(-300, 30), Math.atan2(fling[2], fling[1]), 0.05);
    assertTrue("about the fling's speed, px/s: " + Math.hypot(fling[1], fling[2]),
        Math.hypot(fling[1], fling[2]) > 3000f && Math.hypot(fling[1], fling[2]) < 8000f);
    assertTrue(deleted.isEmpty());

    sheet.listener.onRestoredOrThrown(); // the ball left the view
    idle();
    assertEquals("deleted once", 1, deleted.size());
    assertEquals("the row's place in the list", 2, (int) deleted.get(0));
    assertEquals("the row's view is shown again, for the list to reuse", View.VISIBLE, row.getVisibility());
    assertEquals("a thrown sheet is not dismissed", 0, sheet.dismissed);
    sheet.listener.onRestoredOrThrown();
    sheet.listener.onDeleted();
    idle();
    assertEquals("no second completion", 1, deleted.size());
  }

  @Test
  public void lettingGoWithoutAFlingRestoresTheRow() {
    View row = rows.row(2);
    SheetEffect.Sheet sheet = longPress(100f, 150f);
    sheet.listener.onSheetShown();
    move(100f, 250f, 16);
    assertFollow(sheet, 100f / FULL, 0f, 100f);
    // The finger holds still, then lifts: no velocity. The ending is asked at once.
    move(100f, 250f, 300);
    up(100f, 250f, 100);
    assertEquals(1, sheet.segments.size());
    assertSegment(sheet, 0f, 0f, 0f);
    sheet.listener.onRestoredOrThrown(); // flat again
    idle();
    assertTrue("not deleted", deleted.isEmpty());
    assertEquals(View.VISIBLE, row.getVisibility());
    assertEquals("the flat sheet is taken off", 1, sheet.dismissed);

    // The next long press lifts again: the row is its own again.
    SheetEffect.Sheet again = longPress(100f, 150f);
    assertEquals(2, effect.sheets.size());
    again.listener.onSheetShown();
    up(100f, 150f, 100);
    assertSegment(again, 0f, 0f, 0f);
  }

  @Test
  public void eachRowIsDeletedOnce() {
    for (int index : new int[] {1, 3, 1}) {
      SheetEffect.Sheet sheet = longPress(100f, index * Rows.ROW_HEIGHT + 30f);
      sheet.listener.onSheetShown();
      for (int i = 1; i <= 4; i++) move(100f + 40f * i, index * Rows.ROW_HEIGHT + 30f, 10);
      up(300f, index * Rows.ROW_HEIGHT + 30f, 10);
      assertEquals(1f, sheet.lastSegment()[0], 0f);
      assertTrue("thrown to the right", sheet.lastSegment()[1] > 1000f);
      sheet.listener.onRestoredOrThrown();
      idle();
    }
    assertEquals(3, deleted.size());
    assertEquals(List.of(1, 3, 1), deleted);
  }

  @Test
  public void aMoveBeforeTheLongPressLeavesTheListToScroll() {
    down(100f, 150f);
    move(100f, 150f + 3 * ViewConfiguration.get(rows.activity).getScaledTouchSlop(), 16);
    shadowOf(Looper.getMainLooper()).idleFor(Duration.ofMillis(2 * ViewConfiguration.getLongPressTimeout()));
    assertTrue("nothing lifted", effect.sheets.isEmpty());
    up(100f, 200f, 16);
    assertTrue(effect.sheets.isEmpty());
  }

  @Test
  public void aStartEndedByTheRendererFreesTheHelper() {
    SheetEffect.Sheet sheet = longPress(100f, 150f);
    sheet.listener.onSheetShown();
    sheet.listener.onRestoredOrThrown(); // another start, or release(), ended it part-way
    idle();
    assertTrue(deleted.isEmpty());
    assertEquals(View.VISIBLE, rows.row(2).getVisibility());
    up(100f, 150f, 16);
    assertTrue("nothing more asked of the ended sheet", sheet.segments.isEmpty());
    SheetEffect.Sheet next = longPress(100f, 270f);
    assertEquals("a new lift", 2, effect.sheets.size());
    assertEquals(4 * Rows.ROW_HEIGHT, next.item.top * rows.glView.getHeight(), 1f);
  }

  /** Presses at a point of the list until the long press lifts the row there. */
  private SheetEffect.Sheet longPress(float x, float y) {
    int before = effect.sheets.size();
    down(x, y);
    shadowOf(Looper.getMainLooper()).idleFor(Duration.ofMillis(ViewConfiguration.getLongPressTimeout()));
    idle(); // the capture hands the picture over
    now += ViewConfiguration.getLongPressTimeout();
    assertEquals("lifted", before + 1, effect.sheets.size());
    return effect.last();
  }

  private void down(float x, float y) {
    now = SystemClock.uptimeMillis();
    downTime = now;
    dispatch(MotionEvent.ACTION_DOWN, x, y);
  }

  private void move(float x, float y, long millis) {
    now += millis;
    dispatch(MotionEvent.ACTION_MOVE, x, y);
  }

  private void up(float x, float y, long millis) {
    now += millis;
    dispatch(MotionEvent.ACTION_UP, x, y);
  }

  private void dispatch(int action, float x, float y) {
    MotionEvent event = MotionEvent.obtain(downTime, now, action, x, y, 0);
    rows.list.dispatchTouchEvent(event);
    event.recycle();
  }

  private static void assertFollow(SheetEffect.Sheet sheet, float fraction, float offsetX, float offsetY) {
    float[] follow = sheet.lastFollow();
    assertEquals("followed fraction", fraction, follow[0], 1e-4f);
    assertEquals("followed x", offsetX, follow[1], 0.5f);
    assertEquals("followed y", offsetY, follow[2], 0.5f);
  }

  private static void assertSegment(SheetEffect.Sheet sheet, float to, float vx, float vy) {
    float[] segment = sheet.lastSegment();
    assertEquals("segment's fraction", to, segment[0], 1e-4f);
    assertEquals(vx, segment[1], 0f);
    assertEquals(vy, segment[2], 0f);
  }

  private static void idle() {
    Rows.idle();
  }
}
