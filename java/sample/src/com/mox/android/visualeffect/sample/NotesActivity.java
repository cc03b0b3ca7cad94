package com.mox.android.visualeffect.sample;

import android.app.Activity;
import android.graphics.Bitmap;
import android.graphics.Color;
import android.graphics.PixelFormat;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.view.View;
import android.view.ViewGroup;
import android.widget.AdapterView;
import android.widget.ArrayAdapter;
import android.widget.FrameLayout;
import android.widget.ListView;
import com.mox.android.visualeffect.delete.PaperDelete;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import com.mox.android.visualeffect.delete.PaperDeleteTouchHelper;
import java.util.ArrayList;

/**
 * A list of notes on the platform's own widgets: a tap deletes a note with the paper effect in
 * one call; a long press lifts it as paper, a drag crumples it, a fling throws it away and
 * letting go puts it back. Where the effect cannot run, a tap slides and fades the note out.
 */
public final class NotesActivity extends Activity {
  private ListView list;
  private GLSurfaceView glView;
  private ArrayAdapter<String> notes;
  private PaperDeleteRenderer renderer; // null where the effect cannot run

  // setZOrderOnTop is deprecated from API 36 on; it is the call that lifts the surface over
  // the window on every level from 21.
  @SuppressWarnings("deprecation")
  @Override
  protected void onCreate(Bundle savedInstanceState) {
    super.onCreate(savedInstanceState);
    ArrayList<String> items = new ArrayList<>();
    for (int i = 1; i <= 30; i++) items.add("Note " + i);
    notes = new ArrayAdapter<>(this, android.R.layout.simple_list_item_1, items);
    list = new ListView(this);
    list.setAdapter(notes);
    list.setBackgroundColor(Color.WHITE);
    glView = new GLSurfaceView(this);

    FrameLayout root = new FrameLayout(this);
    root.addView(list, new FrameLayout.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT,
        ViewGroup.LayoutParams.MATCH_PARENT));
    root.addView(glView, new FrameLayout.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT,
        ViewGroup.LayoutParams.MATCH_PARENT));
    setContentView(root);

    if (!PaperDeleteRenderer.isSupported(this)) {
      glView.setVisibility(View.GONE);
      list.setOnItemClickListener(new AdapterView.OnItemClickListener() {
        @Override
        public void onItemClick(AdapterView<?> parent, final View row, int position, long id) {
          final String note = notes.getItem(position);
          row.animate().translationX(row.getWidth()).alpha(0f).setDuration(250).withEndAction(new Runnable() {
            @Override
            public void run() {
              notes.remove(note);
              row.setTranslationX(0f); // the list reuses the view for another note
              row.setAlpha(1f);
            }
          });
        }
      });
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

    final PaperDelete paperDelete = new PaperDelete(glView, renderer);
    list.setOnItemClickListener(new AdapterView.OnItemClickListener() {
      @Override
      public void onItemClick(AdapterView<?> parent, View row, int position, long id) {
        final String note = notes.getItem(position);
        paperDelete.delete(row, PaperDelete.Kind.SLIDE_AND_FADE, () -> notes.remove(note));
      }
    });
    PaperDeleteTouchHelper touch = new PaperDeleteTouchHelper(paperDelete,
        (position, id) -> notes.remove(notes.getItem(position)));
    touch.attachToList(list);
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
