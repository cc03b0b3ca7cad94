import android.opengl.GLSurfaceView
import android.view.View
import com.mox.android.visualeffect.delete.PaperDelete
import com.mox.android.visualeffect.delete.PaperDeleteItemAnimator
import com.mox.android.visualeffect.delete.PaperDeleteListLayout
import com.mox.android.visualeffect.delete.PaperDeleteRecyclerHelper
import com.mox.android.visualeffect.delete.PaperDeleteRenderer
import com.mox.android.visualeffect.delete.PaperDeleteTouchHelper
import java.util.concurrent.Executor

// Kotlin callers that pass null where the app classes forbid it: each must fail to compile.
fun nullCallers(surface: GLSurfaceView, renderer: PaperDeleteRenderer, row: View, executor: Executor) {
    PaperDeleteRenderer(null, executor) // error: null cannot be a value of a non-null type 'GLSurfaceView'.
    val paperDelete = PaperDelete(surface, renderer)
    paperDelete.delete(null, PaperDelete.Kind.SLIDE) {} // error: null cannot be a value of a non-null type 'View'.
    paperDelete.delete(row, null) {} // error: null cannot be a value of a non-null type 'PaperDelete.Kind'.
    PaperDeleteTouchHelper(paperDelete) { _, _ -> }.attachToList(null) // error: null cannot be a value of a non-null type 'ViewGroup'.
    renderer.setPaper(null, null) // error: null cannot be a value of a non-null type 'Bitmap'.
    PaperDeleteRenderer.isSupported(null) // error: null cannot be a value of a non-null type 'Context'.
    renderer.startLift(null, 0.1f, PaperDeleteRenderer.Gesture.DEFAULT) // error: null cannot be a value of a non-null type 'PaperDeleteRenderer.Item'.
    PaperDeleteListLayout(null, null) // error: null cannot be a value of a non-null type 'Context'.
    PaperDeleteRecyclerHelper(paperDelete) { _, _ -> }.attachToRecyclerView(null) // error: null cannot be a value of a non-null type 'RecyclerView'.
    PaperDeleteItemAnimator(paperDelete).setKind(null) // error: null cannot be a value of a non-null type 'PaperDelete.Kind'.
}
