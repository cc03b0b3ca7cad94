package javax.microedition.khronos.opengles;

/**
 * Host-only stand-in for the GL interface that Android hands to the
 * {@code GLSurfaceView.Renderer} callbacks. The host surface passes null; the renderers
 * here call OpenGL ES through {@code android.opengl.GLES20} instead.
 */
public interface GL10 {}
