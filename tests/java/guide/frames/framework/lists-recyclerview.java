import android.app.Activity;
import android.graphics.Bitmap;
import android.graphics.PixelFormat;
import android.opengl.GLSurfaceView;
import android.view.View;
import androidx.recyclerview.widget.RecyclerView;
import com.mox.android.visualeffect.delete.PaperDelete;
import com.mox.android.visualeffect.delete.PaperDeleteItemAnimator;
import com.mox.android.visualeffect.delete.PaperDeleteRecyclerHelper;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;

// The Activity of the lists guide's RecyclerView: what the snippet takes as given.
class ListsRecyclerView extends Activity {
  abstract static class NotesAdapter extends RecyclerView.Adapter<RecyclerView.ViewHolder> {
    /** Removes the note at the position and calls notifyItemRemoved(position). */
    abstract void removeAt(int position);
  }

  GLSurfaceView glView;
  RecyclerView list;
  NotesAdapter adapter;

  // README: lists-recyclerview
}
