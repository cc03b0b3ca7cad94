import android.app.Activity;
import android.graphics.Bitmap;
import android.graphics.PixelFormat;
import android.opengl.GLSurfaceView;
import android.view.View;
import android.widget.ArrayAdapter;
import android.widget.ListView;
import com.mox.android.visualeffect.delete.PaperDelete;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import com.mox.android.visualeffect.delete.PaperDeleteTouchHelper;

// The Activity of the guide's list: what the snippet takes as given.
class GuideRenderer extends Activity {
  static final class Note {}

  GLSurfaceView glView;
  ListView list;
  ArrayAdapter<Note> adapter;

  // README: guide-renderer
}
