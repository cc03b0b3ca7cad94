import android.app.Activity;
import android.widget.ArrayAdapter;
import android.widget.ListView;
import com.mox.android.visualeffect.delete.PaperDelete;
import com.mox.android.visualeffect.delete.PaperDeleteTouchHelper;

// The Activity of the lists guide's ListView: what the snippet takes as given.
class ListsListView extends Activity {
  PaperDelete paperDelete;
  ListView list;
  ArrayAdapter<String> adapter;

  void attach() {
    // README: lists-listview
  }
}
