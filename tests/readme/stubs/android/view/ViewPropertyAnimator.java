package android.view;

public class ViewPropertyAnimator {
  ViewPropertyAnimator() {
    throw new RuntimeException("Stub!");
  }

  public ViewPropertyAnimator setDuration(long duration) {
    throw new RuntimeException("Stub!");
  }

  public ViewPropertyAnimator translationX(float value) {
    throw new RuntimeException("Stub!");
  }

  public ViewPropertyAnimator alpha(float value) {
    throw new RuntimeException("Stub!");
  }

  public ViewPropertyAnimator withEndAction(Runnable runnable) {
    throw new RuntimeException("Stub!");
  }
}
