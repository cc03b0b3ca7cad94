import android.app.Activity;
import android.graphics.Bitmap;
import android.graphics.Canvas;
import android.graphics.PixelFormat;
import android.opengl.GLSurfaceView;
import android.view.View;
import android.widget.ArrayAdapter;
import com.mox.android.visualeffect.delete.PaperDeleteListener;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;

// The Activity of the guide's list: what the snippet takes as given.
class GuideRenderer extends Activity {
  static final class Note {}

  GLSurfaceView glView;
  ArrayAdapter<Note> adapter;
  int rowBackground;

  // README: guide-renderer
}
