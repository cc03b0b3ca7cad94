package android.widget;

public class ArrayAdapter<T> {
  ArrayAdapter() {
    throw new RuntimeException("Stub!");
  }

  public void remove(T object) {
    throw new RuntimeException("Stub!");
  }
}
