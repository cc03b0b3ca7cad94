package com.mox.android.visualeffect.delete;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;
import static org.junit.Assume.assumeTrue;
import static org.robolectric.Shadows.shadowOf;

import android.provider.Settings;
import android.view.MotionEvent;
import android.view.View;
import android.view.accessibility.AccessibilityEvent;
import android.view.accessibility.AccessibilityManager;
import android.view.accessibility.AccessibilityNodeInfo;
import androidx.recyclerview.widget.DefaultItemAnimator;
import androidx.recyclerview.widget.RecyclerView;
import java.util.Arrays;
import java.util.Collection;
import java.util.List;
import java.util.function.Consumer;
import java.util.function.Supplier;
import org.junit.Test;
import org.junit.runner.RunWith;
import org.robolectric.ParameterizedRobolectricTestRunner;
import org.robolectric.annotation.Config;
import org.robolectric.annotation.GraphicsMode;

/**
 * The situations of a notes app's list, on a RecyclerView (androidx's own) and on a ListView:
 * the list changes while a sheet flies, rows take their own taps and long-presses, a second
 * finger rests on the screen, the app removes the item when the sheet has gone, several items
 * go in one change, animations are off, TalkBack is on. Real touches go through the window's
 * views; the renderer's events are sent by the test in the renderer's order.
 */
@RunWith(ParameterizedRobolectricTestRunner.class)
@Config(sdk = 34)
@GraphicsMode(GraphicsMode.Mode.NATIVE)
public final class ListSituationsTest {
  @ParameterizedRobolectricTestRunner.Parameters(name = "{0}")
  public static Collection<Object[]> lists() {
    return Arrays.asList(new Object[][] {{"RecyclerView"}, {"ListView"}});
  }

  private final String kind;

  public ListSituationsTest(String kind) {
    this.kind = kind;
  }

  private boolean recycler() {
    return kind.equals("RecyclerView");
  }

  private NoteLists screen(boolean clickableRows, boolean ownLongPress) {
    return recycler() ? new NoteLists.Recycler(new DefaultItemAnimator(), clickableRows, ownLongPress)
                      : new NoteLists.Lists(clickableRows, ownLongPress);
  }

  /** A change of the list during the flight of "Note 3", lifted from position 2. */
  private static final Object[][] CHANGES = {
      {"a sync inserts a note at the top", (Consumer<NoteLists>) s -> s.insert(0, new NoteLists.Note(1, "New mail"))},
      {"two notes above are removed", (Consumer<NoteLists>) s -> s.removeAll(1, 0)},
      {"two notes below are removed", (Consumer<NoteLists>) s -> s.removeAll(5, 4)},
      {"a note moves from below to the top", (Consumer<NoteLists>) s -> {
        NoteLists.Note moved = s.notes.get(6);
        s.removeAll(6);
        s.insert(0, moved);
      }},
  };

  @Test
  public void theItemDeletedIsTheItemLiftedWhateverTheListDoesDuringTheFlight() {
    // A RecyclerView's adapter without stable ids too: its positions are followed as the list follows them.
    for (boolean stableIds : recycler() ? new boolean[] {true, false} : new boolean[] {true}) {
      for (Object[] c : CHANGES) theItemLiftedIsDeleted(c, stableIds);
    }
  }

  private void theItemLiftedIsDeleted(Object[] c, boolean stableIds) {
    {
      String name = kind + (stableIds ? "" : " without stable ids") + ", " + c[0];
      NoteLists s = recycler() ? new NoteLists.Recycler(new DefaultItemAnimator(), false, false, stableIds)
                               : screen(false, false);
      s.longPress(2);
      assertEquals(name + ": lifted", 1, s.effect.sheets.size());
      // Hidden in the turn of the hand-over, before the renderer has drawn any frame.
      assertEquals(name + ": the row hidden as the sheet is handed over", List.of("Note 3"), s.hiddenRows());
      SheetEffect.Sheet sheet = s.effect.last();
      sheet.listener.onSheetShown();
      NoteLists.rest(sheet);

      @SuppressWarnings("unchecked")
      Consumer<NoteLists> change = (Consumer<NoteLists>) c[1];
      change.accept(s);
      NoteLists.frames(600, () -> {});
      assertEquals(name + ": only the row of the lifted note is hidden", List.of("Note 3"), s.hiddenRows());

      float y = NoteLists.rowY(2);
      for (int i = 1; i <= 4; i++) s.move(150f + 30f * i, y, 10);
      s.up(300f, y, 10);
      NoteLists.rest(sheet);
      assertEquals(name + ": thrown", 1f, sheet.lastSegment()[0], 0f);
      NoteLists.thrownAway(sheet);
      assertEquals(name + ": the note deleted", List.of("Note 3"), s.removed);
      NoteLists.frames(600, () -> {});
      assertNull(name + ": no row shows it", s.rowShowing("Note 3"));
      assertEquals(name + ": every row shows", List.of(), s.hiddenRows());
    }
  }

  @Test
  public void clickableRowsLiftOnALongPressAndStillTakeTheirTaps() {
    NoteLists s = screen(true, false);
    s.down(150f, NoteLists.rowY(4));
    s.up(150f, NoteLists.rowY(4), 50);
    NoteLists.idle();
    assertEquals("a tap is the row's", List.of("Note 5"), s.clicked);
    assertTrue("a tap lifts nothing", s.effect.sheets.isEmpty());

    s.longPress(2);
    assertEquals("the long press lifts the clickable row", 1, s.effect.sheets.size());
    SheetEffect.Sheet sheet = s.effect.last();
    NoteLists.rest(sheet);
    s.up(150f, NoteLists.rowY(2), 300);
    NoteLists.idle();
    assertEquals("the lift's let-go is no click", List.of("Note 5"), s.clicked);
    assertEquals("let go without a fling: smoothed out", 0f, sheet.lastSegment()[0], 0f);
  }

  @Test
  public void theListsOwnLongPressStillFiresAndLiftsNothing() {
    NoteLists s = screen(false, true);
    s.longPress(2);
    s.up(150f, NoteLists.rowY(2), 10);
    NoteLists.idle();
    assertEquals(List.of("Note 3"), s.longPressed);
    assertTrue("nothing lifted", s.effect.sheets.isEmpty());
  }

  @Test
  public void aSecondFingerNeitherMovesNorEndsTheSheet() {
    NoteLists s = screen(false, false);
    s.longPress(2);
    SheetEffect.Sheet sheet = s.effect.last();
    NoteLists.rest(sheet);
    float y = NoteLists.rowY(2);
    s.twoFingers(MotionEvent.ACTION_POINTER_DOWN | (1 << MotionEvent.ACTION_POINTER_INDEX_SHIFT), 150f, y, 150f, y + 250f, 10);
    for (int i = 1; i <= 5; i++) s.twoFingers(MotionEvent.ACTION_MOVE, 150f, y, 150f - 20f * i, y + 250f, 16);
    NoteLists.rest(sheet);
    assertTrue("the other finger moves nothing: " + sheet.segments.size(), sheet.segments.isEmpty());
    // The lifting finger leaves; the other stays down and moves on.
    s.twoFingers(MotionEvent.ACTION_POINTER_UP, 150f, y, 50f, y + 250f, 300);
    s.secondFingerOnly(MotionEvent.ACTION_MOVE, 40f, y + 260f, 16);
    s.secondFingerOnly(MotionEvent.ACTION_UP, 40f, y + 260f, 16);
    NoteLists.rest(sheet);
    assertEquals("one segment, the let-go's", 1, sheet.segments.size());
    assertEquals("the let-go of the lifting finger smooths the sheet out", 0f, sheet.lastSegment()[0], 0f);
  }

  /**
   * The crumple's settings (a full crumple in 100 px, at most 0.5, no throw under 10^6 px/s, each
   * unlike the default) count whenever the app sets them, a held sheet's from its next move.
   */
  @Test
  public void theCrumpleSettingsCountWheneverTheyAreSet() {
    for (String when : new String[] {"before the list is known", "before the lift", "while the sheet is held"}) {
      NoteLists s = when.equals("before the list is known")
          ? (recycler() ? new NoteLists.Recycler(new DefaultItemAnimator(), false, false, true, ListSituationsTest::setCrumple)
                        : new NoteLists.Lists(false, false, ListSituationsTest::setCrumple))
          : screen(false, false);
      if (when.equals("before the lift")) setCrumple(s);
      s.longPress(2);
      SheetEffect.Sheet sheet = s.effect.last();
      sheet.listener.onSheetShown();
      NoteLists.rest(sheet);
      if (when.equals("while the sheet is held")) setCrumple(s);
      float y = NoteLists.rowY(2);
      s.move(150f, y + 40f, 16);
      assertEquals(when + ": the full crumple's distance", 0.4f, sheet.lastFollow()[0], 1e-4f);
      s.move(150f, y + 80f, 16);
      assertEquals(when + ": the most a drag crumples", 0.5f, sheet.lastFollow()[0], 1e-4f);
      for (int i = 1; i <= 4; i++) s.move(150f + 30f * i, y + 80f, 10); // a throw at the default's least velocity
      s.up(300f, y + 80f, 10);
      NoteLists.rest(sheet);
      assertEquals(when + ": too slow to throw, smoothed out", 0f, sheet.lastSegment()[0], 0f);
    }
  }

  private static void setCrumple(NoteLists s) {
    if (s instanceof NoteLists.Recycler) {
      PaperDeleteRecyclerHelper helper = ((NoteLists.Recycler) s).helper;
      helper.setFullCrumpleDistance(100f);
      helper.setMaximumDragFraction(0.5f);
      helper.setMinimumFlingVelocity(1e6f);
    } else {
      PaperDeleteTouchHelper helper = ((NoteLists.Lists) s).helper;
      helper.setFullCrumpleDistance(100f);
      helper.setMaximumDragFraction(0.5f);
      helper.setMinimumFlingVelocity(1e6f);
    }
  }

  /** What the app has as the RecyclerView's item animator. */
  private static final Object[][] ANIMATORS = {
      {"the default item animator", (Supplier<RecyclerView.ItemAnimator>) DefaultItemAnimator::new},
      {"no item animator", (Supplier<RecyclerView.ItemAnimator>) () -> null},
      {"the paper item animator", null},
  };

  @Test
  public void noRemovedRowShowsAgainAfterItsPaperHasGone() {
    for (Object[] a : recycler() ? ANIMATORS : new Object[][] {{"no item animator", null}}) {
      String name = kind + ", " + a[0];
      NoteLists s = recycler() ? recyclerWith(a) : screen(false, false);
      SheetEffect.Sheet sheet = s.liftAndFling(2);
      View row = s.rowShowing("Note 3");
      // Every frame the window draws from now on: the removed row must not be in it.
      List<String> shown = new java.util.ArrayList<>();
      android.view.ViewTreeObserver.OnPreDrawListener frame = () -> {
        if (row.getParent() == s.list() && row.getVisibility() == View.VISIBLE && row.getAlpha() > 0f
            && ((android.widget.TextView) row).getText().toString().equals("Note 3")) {
          shown.add("alpha " + row.getAlpha());
        }
        return true;
      };
      s.list().getViewTreeObserver().addOnPreDrawListener(frame);
      NoteLists.thrownAway(sheet);
      assertEquals(name, List.of("Note 3"), s.removed);
      NoteLists.frames(800, () -> {});
      s.list().getViewTreeObserver().removeOnPreDrawListener(frame);
      assertEquals(name + ": frames that show the removed row again", List.of(), shown);
      assertNull(name, s.rowShowing("Note 3"));
      assertEquals(name + ": every row shows", List.of(), s.hiddenRows());
      assertEquals(name + ": one sheet, no second", 1, s.effect.sheets.size());
    }
  }

  private static NoteLists.Recycler recyclerWith(Object[] animator) {
    if (animator[1] == null) {
      NoteLists.Recycler s = new NoteLists.Recycler(null, false, false);
      s.list.setItemAnimator(new PaperDeleteItemAnimator(s.paperDelete));
      return s;
    }
    @SuppressWarnings("unchecked")
    Supplier<RecyclerView.ItemAnimator> made = (Supplier<RecyclerView.ItemAnimator>) animator[1];
    return new NoteLists.Recycler(made.get(), false, false);
  }

  @Test
  public void aBatchRemovalLeavesEachRowCleanlyWithOneSheet() {
    assumeTrue("an item animator is RecyclerView's", recycler());
    NoteLists.Recycler s = recyclerWith(ANIMATORS[2]);
    View first = s.rowShowing("Note 2");
    s.removeAll(4, 2, 1); // a multi-select delete of notes 2, 3 and 5, in one change
    NoteLists.idle();
    NoteLists.frames(32, () -> {});
    assertEquals("one sheet: the first removed in the list's order", 1, s.effect.sheets.size());
    SheetEffect.Sheet sheet = s.effect.last();
    assertEquals("the default removal crumples and drops", "throw", sheet.kind);
    assertEquals("over Note 2's row", NoteLists.ROW, sheet.item.top * s.glView.getHeight(), 1f);
    assertEquals("Note 2's row hidden under its sheet", View.INVISIBLE, first.getVisibility());
    NoteLists.frames(400, () -> {});
    assertNull("the others have faded out", s.rowShowing("Note 3"));
    assertNull(s.rowShowing("Note 5"));
    sheet.listener.onSheetShown();
    sheet.listener.onDeleted();
    NoteLists.idle();
    NoteLists.frames(400, () -> {});
    assertNull("the paper's row is out", s.rowShowing("Note 2"));
    assertEquals("every row left shows", List.of(), s.hiddenRows());
    assertEquals("the rows close up", "Note 4", ((android.widget.TextView) s.list.getChildAt(1)).getText().toString());
    assertTrue("the animator is done", !s.list.getItemAnimator().isRunning());
    assertEquals(View.VISIBLE, first.getVisibility());
  }

  @Test
  public void withAnimationsOffADeleteCompletesWithoutThePaper() {
    Settings.Global.putFloat(org.robolectric.RuntimeEnvironment.getApplication().getContentResolver(),
        Settings.Global.ANIMATOR_DURATION_SCALE, 0f);
    NoteLists s = screen(false, false);
    s.longPress(2);
    s.up(150f, NoteLists.rowY(2), 10);
    assertTrue("no gesture lifts paper", s.effect.sheets.isEmpty());
    assertTrue(performDelete(s.rowShowing("Note 3")));
    NoteLists.idle();
    assertEquals("deleted at once", List.of("Note 3"), s.removed);
    assertTrue("without the paper", s.effect.sheets.isEmpty());
    NoteLists.frames(100, () -> {});
    assertNull(s.rowShowing("Note 3"));
    assertEquals(List.of(), s.hiddenRows());
  }

  @Test
  @SuppressWarnings("deprecation") // TYPE_ANNOUNCEMENT: deprecated at API 36, what announceForAccessibility sends
  public void theAccessibilityActionDeletesAndTalkBackHearsIt() {
    AccessibilityManager manager = (AccessibilityManager) org.robolectric.RuntimeEnvironment.getApplication()
        .getSystemService(android.content.Context.ACCESSIBILITY_SERVICE);
    shadowOf(manager).setEnabled(true);
    NoteLists s = screen(false, false);
    s.paperDelete.setAnnouncement("Note deleted");
    assertTrue(performDelete(s.rowShowing("Note 3")));
    NoteLists.idle();
    assertEquals("the paper flies", 1, s.effect.sheets.size());
    SheetEffect.Sheet sheet = s.effect.last();
    sheet.listener.onSheetShown();
    sheet.listener.onDeleted();
    NoteLists.idle();
    assertEquals(List.of("Note 3"), s.removed);
    boolean announced = false;
    for (AccessibilityEvent event : shadowOf(manager).getSentAccessibilityEvents()) {
      announced |= event.getEventType() == AccessibilityEvent.TYPE_ANNOUNCEMENT
          && event.getText().toString().contains("Note deleted");
    }
    assertTrue("TalkBack hears the app's announcement", announced);
  }

  /** Performs the row's "Delete" action, as TalkBack does. */
  private static boolean performDelete(View row) {
    assertNotNull(row);
    AccessibilityNodeInfo node = row.createAccessibilityNodeInfo();
    for (AccessibilityNodeInfo.AccessibilityAction action : node.getActionList()) {
      if ("Delete".contentEquals(String.valueOf(action.getLabel()))) {
        return row.performAccessibilityAction(action.getId(), null);
      }
    }
    throw new AssertionError("the row offers no Delete action: " + node.getActionList());
  }
}
