package com.mox.android.visualeffect.delete;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;
import static org.robolectric.Shadows.shadowOf;

import android.graphics.Insets;
import android.os.Looper;
import android.view.View;
import android.view.ViewGroup;
import android.view.WindowInsets;
import android.widget.TextView;
import androidx.recyclerview.widget.RecyclerView;
import com.mox.android.visualeffect.sample.NotesActivity;
import java.time.Duration;
import org.junit.Test;
import org.junit.runner.RunWith;
import org.robolectric.Robolectric;
import org.robolectric.RobolectricTestRunner;
import org.robolectric.annotation.Config;
import org.robolectric.annotation.GraphicsMode;

/**
 * The sample app as a user opens it: its notes in a RecyclerView with stable ids, kept clear of
 * the system bars that an edge-to-edge window draws under, and a tap that deletes a note (no
 * paper is drawn on the JVM: the delete ends at once, as on a device that cannot run it).
 */
@RunWith(RobolectricTestRunner.class)
@Config(sdk = 34)
@GraphicsMode(GraphicsMode.Mode.NATIVE)
public final class SampleAppTest {
  @Test
  public void theNotesKeepClearOfTheBarsAndATapDeletesOne() {
    NotesActivity activity = Robolectric.buildActivity(NotesActivity.class).setup().get();
    ViewGroup root = (ViewGroup) activity.findViewById(android.R.id.content);
    ViewGroup frame = (ViewGroup) root.getChildAt(0);
    RecyclerView list = (RecyclerView) frame.getChildAt(0);
    assertTrue("stable ids", list.getAdapter().hasStableIds());

    WindowInsets bars = new WindowInsets.Builder()
        .setInsets(WindowInsets.Type.systemBars(), Insets.of(0, 48, 0, 32)).build();
    frame.dispatchApplyWindowInsets(bars);
    assertEquals("below the status bar", 48, frame.getPaddingTop());
    assertEquals("above the navigation bar", 32, frame.getPaddingBottom());
    idle(100);

    View first = textRow(list, "Note 1");
    assertNotNull("the first note shows", first);
    first.performClick();
    idle(800);
    assertNull("a tap deletes the note", textRow(list, "Note 1"));
    assertEquals("Note 2", ((TextView) list.getChildAt(0)).getText().toString());
  }

  private static View textRow(RecyclerView list, String text) {
    for (int i = 0; i < list.getChildCount(); i++) {
      View row = list.getChildAt(i);
      if (((TextView) row).getText().toString().equals(text)) return row;
    }
    return null;
  }

  private static void idle(long millis) {
    for (long t = 0; t < millis; t += 16) shadowOf(Looper.getMainLooper()).idleFor(Duration.ofMillis(16));
  }
}
