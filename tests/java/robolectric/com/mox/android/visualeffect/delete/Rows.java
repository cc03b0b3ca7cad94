package com.mox.android.visualeffect.delete;

import static org.robolectric.Shadows.shadowOf;

import android.app.Activity;
import android.graphics.Bitmap;
import android.graphics.Color;
import android.opengl.GLSurfaceView;
import android.os.Looper;
import android.view.View;
import android.widget.FrameLayout;
import android.widget.ImageView;
import android.widget.LinearLayout;
import android.widget.ScrollView;
import org.robolectric.Robolectric;

/**
 * A screen as an app lays it out: a scrolling list of rows, each a grey bar with a dark
 * picture at its left, and a GL view over the list in the same place. The picture of one row,
 * the marked one, has four coloured quadrants, found again in captures and on screen.
 */
final class Rows {
  static final int LIST_LEFT = 10;
  static final int LIST_TOP = 20;
  static final int LIST_WIDTH = 300;
  static final int LIST_HEIGHT = 400;
  static final int ROW_WIDTH = 280;
  static final int ROW_HEIGHT = 60;
  static final int ROWS = 12;
  static final int ROW_GREY = 0xff808080;
  static final int[] QUADRANTS = {Color.RED, Color.GREEN, Color.BLUE, Color.YELLOW}; // TL, TR, BL, BR
  static final int DARK = 0xff202020;

  final Activity activity;
  final FrameLayout root;
  final ScrollView scroll;
  final LinearLayout list;
  final GLSurfaceView glView;

  Rows(int markedRow) {
    activity = Robolectric.buildActivity(Activity.class).setup().get();
    root = new FrameLayout(activity);
    scroll = new ScrollView(activity);
    list = new LinearLayout(activity);
    list.setOrientation(LinearLayout.VERTICAL);
    for (int i = 0; i < ROWS; i++) {
      list.addView(row(i == markedRow), new LinearLayout.LayoutParams(ROW_WIDTH, ROW_HEIGHT));
    }
    scroll.addView(list);
    root.addView(scroll, placed());
    glView = new GLSurfaceView(activity);
    root.addView(glView, placed());
    activity.setContentView(root);
    idle();
  }

  private static FrameLayout.LayoutParams placed() {
    FrameLayout.LayoutParams params = new FrameLayout.LayoutParams(LIST_WIDTH, LIST_HEIGHT);
    params.leftMargin = LIST_LEFT;
    params.topMargin = LIST_TOP;
    return params;
  }

  private LinearLayout row(boolean marked) {
    LinearLayout row = new LinearLayout(activity);
    row.setBackgroundColor(ROW_GREY);
    ImageView image = new ImageView(activity);
    image.setScaleType(ImageView.ScaleType.FIT_XY);
    image.setImageBitmap(marked ? quadrants(ROW_HEIGHT) : plain(ROW_HEIGHT));
    row.addView(image, new LinearLayout.LayoutParams(ROW_HEIGHT, ROW_HEIGHT));
    return row;
  }

  private static Bitmap plain(int size) {
    Bitmap bitmap = Bitmap.createBitmap(size, size, Bitmap.Config.ARGB_8888);
    bitmap.eraseColor(DARK);
    return bitmap;
  }

  static Bitmap quadrants(int size) {
    Bitmap bitmap = Bitmap.createBitmap(size, size, Bitmap.Config.ARGB_8888);
    for (int y = 0; y < size; y++) {
      for (int x = 0; x < size; x++) bitmap.setPixel(x, y, QUADRANTS[(y < size / 2 ? 0 : 2) + (x < size / 2 ? 0 : 1)]);
    }
    return bitmap;
  }

  View row(int index) {
    return list.getChildAt(index);
  }

  static void idle() {
    shadowOf(Looper.getMainLooper()).idle();
  }
}
