package android.view;

import android.graphics.Canvas;

public class View {
  public static final int VISIBLE = 0x00000000;
  public static final int INVISIBLE = 0x00000004;
  public static final int GONE = 0x00000008;

  public final int getWidth() {
    throw new RuntimeException("Stub!");
  }

  public final int getHeight() {
    throw new RuntimeException("Stub!");
  }

  public final int getLeft() {
    throw new RuntimeException("Stub!");
  }

  public final int getTop() {
    throw new RuntimeException("Stub!");
  }

  public void draw(Canvas canvas) {
    throw new RuntimeException("Stub!");
  }

  public void setVisibility(int visibility) {
    throw new RuntimeException("Stub!");
  }

  public ViewPropertyAnimator animate() {
    throw new RuntimeException("Stub!");
  }
}
