package com.mox.android.visualeffect.sample;

import android.app.Activity;
import android.graphics.Bitmap;
import android.graphics.Color;
import android.graphics.PixelFormat;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.util.TypedValue;
import android.view.Gravity;
import android.view.View;
import android.view.ViewGroup;
import android.widget.FrameLayout;
import android.widget.TextView;
import androidx.core.graphics.Insets;
import androidx.core.view.ViewCompat;
import androidx.core.view.WindowInsetsCompat;
import androidx.recyclerview.widget.LinearLayoutManager;
import androidx.recyclerview.widget.RecyclerView;
import com.mox.android.visualeffect.delete.PaperDelete;
import com.mox.android.visualeffect.delete.PaperDeleteItemAnimator;
import com.mox.android.visualeffect.delete.PaperDeleteRecyclerHelper;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import java.util.ArrayList;
import java.util.List;

/**
 * A list of notes in a RecyclerView with stable ids: a tap deletes a note with the paper; a
 * long press or a horizontal swipe lifts it as paper, a drag crumples it, a fling throws it
 * away and letting go puts it back; TalkBack offers "Delete" on each note. Where the effect
 * cannot run, a tap removes the note and the default item animator fades it out. The window
 * draws edge to edge (the default from targetSdk 35): the list keeps clear of the system bars
 * by their insets.
 */
public final class NotesActivity extends Activity {
  private final List<Note> notes = new ArrayList<>();
  private RecyclerView list;
  private GLSurfaceView glView;
  private NotesAdapter adapter;
  private PaperDeleteRenderer renderer; // null where the effect cannot run
  private PaperDeleteRecyclerHelper deletes;

  private static final class Note {
    final long id;
    final String text;

    Note(long id, String text) {
      this.id = id;
      this.text = text;
    }
  }

  /** The notes' rows; a tap on one deletes its note. */
  private final class NotesAdapter extends RecyclerView.Adapter<RecyclerView.ViewHolder> {
    NotesAdapter() {
      setHasStableIds(true);
    }

    @Override
    public RecyclerView.ViewHolder onCreateViewHolder(ViewGroup parent, int viewType) {
      TextView row = new TextView(parent.getContext());
      int padding = dp(16);
      row.setPadding(padding, padding, padding, padding);
      row.setTextSize(TypedValue.COMPLEX_UNIT_SP, 18);
      row.setBackgroundColor(Color.WHITE);
      row.setGravity(Gravity.CENTER_VERTICAL);
      row.setLayoutParams(new RecyclerView.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT, dp(64)));
      final RecyclerView.ViewHolder holder = new RecyclerView.ViewHolder(row) {};
      row.setOnClickListener(new View.OnClickListener() {
        @Override
        public void onClick(View v) {
          delete(holder);
        }
      });
      return holder;
    }

    @Override
    public void onBindViewHolder(RecyclerView.ViewHolder holder, int position) {
      ((TextView) holder.itemView).setText(notes.get(position).text);
    }

    @Override
    public int getItemCount() {
      return notes.size();
    }

    @Override
    public long getItemId(int position) {
      return notes.get(position).id;
    }

    void removeAt(int position) {
      notes.remove(position);
      notifyItemRemoved(position);
    }
  }

  // setZOrderOnTop is deprecated from API 36 on; it is the call that lifts the surface over
  // the window on every level from 21.
  @SuppressWarnings("deprecation")
  @Override
  protected void onCreate(Bundle savedInstanceState) {
    super.onCreate(savedInstanceState);
    for (int i = 1; i <= 30; i++) notes.add(new Note(i, "Note " + i));
    adapter = new NotesAdapter();
    list = new RecyclerView(this);
    list.setLayoutManager(new LinearLayoutManager(this));
    list.setAdapter(adapter);
    list.setBackgroundColor(Color.LTGRAY);
    glView = new GLSurfaceView(this);

    FrameLayout root = new FrameLayout(this);
    root.addView(list, new FrameLayout.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT,
        ViewGroup.LayoutParams.MATCH_PARENT));
    root.addView(glView, new FrameLayout.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT,
        ViewGroup.LayoutParams.MATCH_PARENT));
    setContentView(root);
    // Edge to edge: the list and the GL view over it keep clear of the status and navigation bars.
    ViewCompat.setOnApplyWindowInsetsListener(root, (view, insets) -> {
      Insets bars = insets.getInsets(WindowInsetsCompat.Type.systemBars() | WindowInsetsCompat.Type.displayCutout());
      view.setPadding(bars.left, bars.top, bars.right, bars.bottom);
      return WindowInsetsCompat.CONSUMED;
    });

    if (!PaperDeleteRenderer.isSupported(this)) {
      glView.setVisibility(View.GONE);
      return;
    }
    glView.setEGLContextClientVersion(2);
    glView.setEGLConfigChooser(8, 8, 8, 8, 16, 0);
    glView.getHolder().setFormat(PixelFormat.TRANSLUCENT);
    glView.setZOrderOnTop(true);
    glView.setPreserveEGLContextOnPause(true);
    renderer = new PaperDeleteRenderer(glView, this::runOnUiThread);
    glView.setRenderer(renderer);
    renderer.setShadow(softShadow(64));

    PaperDelete paperDelete = new PaperDelete(glView, renderer);
    paperDelete.setAnnouncement("Note deleted");
    list.setItemAnimator(new PaperDeleteItemAnimator(paperDelete));
    deletes = new PaperDeleteRecyclerHelper(paperDelete, (position, id) -> adapter.removeAt(position));
    deletes.attachToRecyclerView(list);
  }

  private void delete(RecyclerView.ViewHolder holder) {
    int position = holder.getBindingAdapterPosition();
    if (position == RecyclerView.NO_POSITION) return; // already on its way out
    if (deletes != null) {
      deletes.delete(holder, PaperDelete.Kind.SLIDE_AND_FADE);
    } else {
      adapter.removeAt(position);
    }
  }

  private int dp(int value) {
    return Math.round(value * getResources().getDisplayMetrics().density);
  }

  @Override
  protected void onPause() {
    super.onPause();
    if (renderer != null) glView.onPause();
  }

  @Override
  protected void onResume() {
    super.onResume();
    if (renderer != null) glView.onResume();
  }

  @Override
  protected void onDestroy() {
    if (renderer != null) renderer.release();
    super.onDestroy();
  }

  /** Black with a soft alpha: about 0.4 in the middle, falling to 0 at the border. */
  private static Bitmap softShadow(int size) {
    Bitmap shadow = Bitmap.createBitmap(size, size, Bitmap.Config.ARGB_8888);
    float middle = (size - 1) / 2f;
    for (int y = 0; y < size; y++) {
      for (int x = 0; x < size; x++) {
        float edge = Math.max(Math.abs(x - middle), Math.abs(y - middle)) / middle; // 0 middle, 1 border
        float alpha = 0.4f * Math.max(0f, Math.min(1f, (1f - edge) * 6f));
        shadow.setPixel(x, y, Color.argb(Math.round(alpha * 255), 0, 0, 0));
      }
    }
    return shadow;
  }
}
