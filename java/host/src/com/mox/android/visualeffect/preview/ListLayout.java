package com.mox.android.visualeffect.preview;

import java.awt.image.BufferedImage;

/**
 * Host-only: where the app's list rows and the deleted item lie in the view, in
 * fractions of the view (left, top, width, height). The rows keep their size; a picture
 * of the user's becomes the deleted row, as wide as a row (narrower only when it would
 * be taller than MAX_HEIGHT of the view) and of its own shape, and the rows after it move
 * down to make room.
 */
record ListLayout(float[] row, float[] item, int viewWidth, int viewHeight) {
  static final float MAX_HEIGHT = 0.8f;

  static ListLayout of(Preview.Options options, BufferedImage picture) {
    float[] row = options.rect();
    int w = options.width();
    int h = options.height();
    if (picture == null) {
      return new ListLayout(row, row, w, h);
    }
    float width = row[2];
    float height = width * w * picture.getHeight() / (picture.getWidth() * (float) h);
    if (height > MAX_HEIGHT) {
      width *= MAX_HEIGHT / height;
      height = MAX_HEIGHT;
    }
    float left = row[0] + (row[2] - width) / 2f;
    float top = Math.min(row[1], (1f - height) / 2f);
    return new ListLayout(row, new float[] {left, top, width, height}, w, h);
  }

  int rowX() {
    return Math.round(row[0] * viewWidth);
  }

  int rowWidth() {
    return Math.max(1, Math.round(row[2] * viewWidth));
  }

  int rowHeight() {
    return Math.max(1, Math.round(row[3] * viewHeight));
  }

  int itemTop() {
    return Math.round(item[1] * viewHeight);
  }

  int itemWidth() {
    return Math.max(1, Math.round(item[2] * viewWidth));
  }

  int itemHeight() {
    return Math.max(1, Math.round(item[3] * viewHeight));
  }
}
