package com.mox.android.visualeffect.delete;

import android.opengl.GLSurfaceView;

/**
 * A renderer's policy for its view's render mode: continuous while the sheet moves, when-dirty
 * otherwise, with one more frame after an ending so that the surface shows what is left. The
 * view's own mode is what counts: an app may have set one itself since (older guides did, in
 * their listeners). Guarded by {@link SharedEffect#LOCK}.
 */
final class RenderMode {
  private final GLSurfaceView view;
  private int applied = -1; // the render mode last set on the view, -1 before any

  RenderMode(GLSurfaceView view) {
    this.view = view;
  }

  /**
   * @param moving an animation runs or a lifted sheet follows the finger, at every frame
   *     without a call into the view per move
   * @param lastFrame asks for one more frame, if the sheet no longer moves
   */
  void applyLocked(boolean moving, boolean lastFrame) {
    int mode = moving ? GLSurfaceView.RENDERMODE_CONTINUOUSLY : GLSurfaceView.RENDERMODE_WHEN_DIRTY;
    if (applied == -1 || view.getRenderMode() != mode) {
      view.setRenderMode(mode);
      applied = mode;
    }
    if (lastFrame && !moving) {
      view.requestRender();
    }
  }

  /** Whether a mode has been set: before, the view may have no renderer yet, and nothing to draw. */
  boolean appliedLocked() {
    return applied != -1;
  }
}
