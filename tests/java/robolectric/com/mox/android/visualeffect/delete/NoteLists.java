package com.mox.android.visualeffect.delete;

import static org.robolectric.Shadows.shadowOf;

import android.app.Activity;
import android.opengl.GLSurfaceView;
import android.os.Looper;
import android.os.SystemClock;
import android.view.MotionEvent;
import android.view.View;
import android.view.ViewConfiguration;
import android.view.ViewGroup;
import android.widget.AbsListView;
import android.widget.BaseAdapter;
import android.widget.FrameLayout;
import android.widget.ListView;
import android.widget.TextView;
import androidx.recyclerview.widget.LinearLayoutManager;
import androidx.recyclerview.widget.RecyclerView;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;
import org.robolectric.Robolectric;

/**
 * A notes app's screen: a list of notes ("Note 1", "Note 2", ...) with stable ids, as a
 * RecyclerView or a ListView, the GL view laid over it, and the app's side of the delete
 * helpers (it removes the item at the position reported, as an app does). The list's rows are
 * TextViews of 60 px; the test drives real touches through the window's views.
 */
abstract class NoteLists {
  static final int LEFT = 10;
  static final int TOP = 20;
  static final int WIDTH = 300;
  static final int HEIGHT = 400;
  static final int ROW = 60;

  /** One note; its id is stable. */
  static final class Note {
    final long id;
    final String text;

    Note(long id, String text) {
      this.id = id;
      this.text = text;
    }
  }

  final Activity activity;
  final FrameLayout root;
  final GLSurfaceView glView;
  final SheetEffect effect = new SheetEffect();
  final PaperDelete paperDelete;
  final List<Note> notes = new ArrayList<>();
  final List<String> removed = new ArrayList<>(); // the notes the app removed, as the helper reported them
  final List<String> clicked = new ArrayList<>();
  final List<String> longPressed = new ArrayList<>();
  boolean clickableRows;
  boolean ownLongPress;
  private long downTime;
  private long now;

  NoteLists() {
    activity = Robolectric.buildActivity(Activity.class).setup().get();
    root = new FrameLayout(activity);
    glView = new GLSurfaceView(activity);
    for (int i = 1; i <= 12; i++) notes.add(new Note(100 + i, "Note " + i));
    paperDelete = new PaperDelete(glView, effect);
  }

  /** Lays the list out under the GL view. */
  void show(View listOrFrame) {
    root.addView(listOrFrame, placed());
    root.addView(glView, placed());
    activity.setContentView(root);
    idle();
  }

  private static FrameLayout.LayoutParams placed() {
    FrameLayout.LayoutParams params = new FrameLayout.LayoutParams(WIDTH, HEIGHT);
    params.leftMargin = LEFT;
    params.topMargin = TOP;
    return params;
  }

  abstract String name();

  abstract ViewGroup list();

  /** The app removes the note at the position, and tells its list. */
  abstract void remove(int position);

  /** The app removes the notes at the positions, highest first, in one change of the list. */
  abstract void removeAll(int... positions);

  /** A sync inserts a note at the position. */
  abstract void insert(int position, Note note);

  /** The app's row view for a note. */
  TextView row(ViewGroup parent, final Note note, View reuse) {
    TextView row = reuse instanceof TextView ? (TextView) reuse : new TextView(activity);
    row.setText(note.text);
    row.setBackgroundColor(0xff808080);
    if (clickableRows) {
      row.setOnClickListener(v -> clicked.add(((TextView) v).getText().toString()));
    }
    if (ownLongPress && list() instanceof RecyclerView) {
      row.setOnLongClickListener(v -> longPressed.add(((TextView) v).getText().toString()));
    }
    return row;
  }

  /** The attached row that shows the text, or null. */
  TextView rowShowing(String text) {
    ViewGroup list = list();
    for (int i = 0; i < list.getChildCount(); i++) {
      TextView row = (TextView) list.getChildAt(i);
      if (row.getText().toString().equals(text)) return row;
    }
    return null;
  }

  /** The texts of the attached rows that do not show, in the list's order. */
  List<String> hiddenRows() {
    List<String> hidden = new ArrayList<>();
    ViewGroup list = list();
    for (int i = 0; i < list.getChildCount(); i++) {
      View row = list.getChildAt(i);
      if (row.getVisibility() != View.VISIBLE || row.getAlpha() == 0f) hidden.add(((TextView) row).getText().toString());
    }
    return hidden;
  }

  /** The y of a position's row in the window's content, when the list is not scrolled. */
  static float rowY(int position) {
    return TOP + position * ROW + ROW / 2f;
  }

  void reported(int position, long id) {
    Note note = notes.get(position);
    if (id != RecyclerView.NO_ID && note.id != id) throw new AssertionError("the reported id " + id + " is not the id of position " + position);
    removed.add(note.text);
    remove(position);
  }

  // Touches, through the window's views as the platform dispatches them.

  void down(float x, float y) {
    now = SystemClock.uptimeMillis();
    downTime = now;
    dispatch(MotionEvent.obtain(downTime, now, MotionEvent.ACTION_DOWN, x, y, 0));
  }

  void move(float x, float y, long millis) {
    now += millis;
    dispatch(MotionEvent.obtain(downTime, now, MotionEvent.ACTION_MOVE, x, y, 0));
  }

  void up(float x, float y, long millis) {
    now += millis;
    dispatch(MotionEvent.obtain(downTime, now, MotionEvent.ACTION_UP, x, y, 0));
  }

  /** A second finger, pointer id 1, beside the first (pointer id 0) at (x0, y0). */
  void twoFingers(int action, float x0, float y0, float x1, float y1, long millis) {
    now += millis;
    MotionEvent.PointerProperties[] properties = {new MotionEvent.PointerProperties(), new MotionEvent.PointerProperties()};
    properties[0].id = 0;
    properties[1].id = 1;
    MotionEvent.PointerCoords[] coords = {new MotionEvent.PointerCoords(), new MotionEvent.PointerCoords()};
    coords[0].x = x0;
    coords[0].y = y0;
    coords[1].x = x1;
    coords[1].y = y1;
    dispatch(MotionEvent.obtain(downTime, now, action, 2, properties, coords, 0, 0, 1f, 1f, 0, 0, 0, 0));
  }

  /** The second finger stays alone on the screen, pointer id 1. */
  void secondFingerOnly(int action, float x, float y, long millis) {
    now += millis;
    MotionEvent.PointerProperties[] properties = {new MotionEvent.PointerProperties()};
    properties[0].id = 1;
    MotionEvent.PointerCoords[] coords = {new MotionEvent.PointerCoords()};
    coords[0].x = x;
    coords[0].y = y;
    dispatch(MotionEvent.obtain(downTime, now, action, 1, properties, coords, 0, 0, 1f, 1f, 0, 0, 0, 0));
  }

  private void dispatch(MotionEvent event) {
    root.dispatchTouchEvent(event);
    event.recycle();
  }

  /** Holds a press on the position's row for the long-press time. */
  void longPress(int position) {
    down(150f, rowY(position));
    // A ListView starts its long-press time only once its tap time has passed: hold well past both.
    long hold = 3 * ViewConfiguration.getLongPressTimeout();
    shadowOf(Looper.getMainLooper()).idleFor(Duration.ofMillis(hold));
    now += hold;
    idle();
  }

  /** Long-presses the row, lets its lift rest, and flings it to the right: the sheet is thrown. */
  SheetEffect.Sheet liftAndFling(int position) {
    int before = effect.sheets.size();
    longPress(position);
    if (effect.sheets.size() != before + 1) throw new AssertionError("nothing lifted");
    SheetEffect.Sheet sheet = effect.last();
    sheet.listener.onSheetShown();
    rest(sheet);
    float y = rowY(position);
    for (int i = 1; i <= 4; i++) move(150f + 30f * i, y, 10);
    up(300f, y, 10);
    rest(sheet);
    if (sheet.lastSegment() == null || sheet.lastSegment()[0] != 1f) throw new AssertionError("not thrown");
    return sheet;
  }

  /** The ball has left the view. */
  static void thrownAway(SheetEffect.Sheet sheet) {
    sheet.listener.onRestoredOrThrown();
    idle();
  }

  static void rest(SheetEffect.Sheet sheet) {
    sheet.listener.onCrumpleStopped();
    idle();
  }

  static void idle() {
    shadowOf(Looper.getMainLooper()).idle();
  }

  /** Runs the main looper on for the time, a frame at a time, checking the rows after each. */
  static void frames(long millis, Runnable check) {
    for (long t = 0; t < millis; t += 16) {
      shadowOf(Looper.getMainLooper()).idleFor(Duration.ofMillis(16));
      check.run();
    }
  }

  /** A RecyclerView with a linear layout, its adapter (with stable ids unless asked), and the helper. */
  static final class Recycler extends NoteLists {
    final RecyclerView list;
    final PaperDeleteRecyclerHelper helper;
    private final RecyclerView.Adapter<RecyclerView.ViewHolder> adapter;

    Recycler(RecyclerView.ItemAnimator animator, boolean clickable, boolean ownLongPress) {
      this(animator, clickable, ownLongPress, true);
    }

    /** @param stableIds whether the adapter has stable ids; without, the helper follows positions */
    Recycler(RecyclerView.ItemAnimator animator, boolean clickable, boolean ownLongPress, boolean stableIds) {
      this(animator, clickable, ownLongPress, stableIds, s -> {});
    }

    /** @param beforeAttach what the app does with the helper before it knows the list */
    Recycler(RecyclerView.ItemAnimator animator, boolean clickable, boolean ownLongPress, boolean stableIds,
        Consumer<Recycler> beforeAttach) {
      this.clickableRows = clickable;
      this.ownLongPress = ownLongPress;
      list = new RecyclerView(activity);
      list.setLayoutManager(new LinearLayoutManager(activity));
      adapter = new RecyclerView.Adapter<RecyclerView.ViewHolder>() {
        @Override
        public RecyclerView.ViewHolder onCreateViewHolder(ViewGroup parent, int viewType) {
          TextView row = new TextView(activity);
          row.setLayoutParams(new RecyclerView.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT, ROW));
          return new RecyclerView.ViewHolder(row) {};
        }

        @Override
        public void onBindViewHolder(RecyclerView.ViewHolder holder, int position) {
          row(list, notes.get(position), holder.itemView);
        }

        @Override
        public int getItemCount() {
          return notes.size();
        }

        @Override
        public long getItemId(int position) {
          return notes.get(position).id;
        }
      };
      adapter.setHasStableIds(stableIds);
      list.setAdapter(adapter);
      list.setItemAnimator(animator);
      helper = new PaperDeleteRecyclerHelper(paperDelete, this::reported);
      beforeAttach.accept(this);
      helper.attachToRecyclerView(list);
      show(list);
    }

    @Override
    String name() {
      return "RecyclerView";
    }

    @Override
    ViewGroup list() {
      return list;
    }

    @Override
    void remove(int position) {
      notes.remove(position);
      adapter.notifyItemRemoved(position);
    }

    @Override
    void removeAll(int... positions) {
      for (int p : positions) remove(p);
    }

    @Override
    void insert(int position, Note note) {
      notes.add(position, note);
      adapter.notifyItemInserted(position);
    }
  }

  /** A ListView in the frame that shows the helper its touches first, its adapter with stable ids. */
  static final class Lists extends NoteLists {
    final ListView list;
    final PaperDeleteTouchHelper helper;
    private final BaseAdapter adapter;

    Lists(boolean clickable, boolean ownLongPress) {
      this(clickable, ownLongPress, s -> {});
    }

    /** @param beforeAttach what the app does with the helper before it knows the list */
    Lists(boolean clickable, boolean ownLongPress, Consumer<Lists> beforeAttach) {
      this.clickableRows = clickable;
      this.ownLongPress = ownLongPress;
      list = new ListView(activity);
      adapter = new BaseAdapter() {
        @Override
        public int getCount() {
          return notes.size();
        }

        @Override
        public Object getItem(int position) {
          return notes.get(position);
        }

        @Override
        public long getItemId(int position) {
          return notes.get(position).id;
        }

        @Override
        public boolean hasStableIds() {
          return true;
        }

        @Override
        public View getView(int position, View reuse, ViewGroup parent) {
          TextView row = row(parent, notes.get(position), reuse);
          row.setLayoutParams(new AbsListView.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT, ROW));
          return row;
        }
      };
      list.setAdapter(adapter);
      list.setDividerHeight(0);
      if (ownLongPress) {
        list.setOnItemLongClickListener((parent, view, position, id) ->
            longPressed.add(((TextView) view).getText().toString()));
      }
      PaperDeleteListLayout frame = new PaperDeleteListLayout(activity);
      frame.addView(list, new FrameLayout.LayoutParams(WIDTH, HEIGHT));
      helper = new PaperDeleteTouchHelper(paperDelete, this::reported);
      beforeAttach.accept(this);
      helper.attachToList(list);
      show(frame);
    }

    @Override
    String name() {
      return "ListView";
    }

    @Override
    ViewGroup list() {
      return list;
    }

    @Override
    void remove(int position) {
      notes.remove(position);
      adapter.notifyDataSetChanged();
    }

    @Override
    void removeAll(int... positions) {
      for (int p : positions) notes.remove(p);
      adapter.notifyDataSetChanged();
    }

    @Override
    void insert(int position, Note note) {
      notes.add(position, note);
      adapter.notifyDataSetChanged();
    }
  }
}
