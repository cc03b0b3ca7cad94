package com.mox.android.visualeffect.delete;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;

/**
 * Test-only: plays recorded touch lists through CrumpleDrag and prints its decisions (what
 * it asks the sheet to follow and how it ends it), one a line, for the browser test to
 * compare with the page's port. Reads lines from standard
 * input: "case NAME DISTANCE MAXIMUM MINIMUM_FLING" starts a drag, then "drag X Y",
 * "rest", "letgo VX VY", "cancel" and "ended"; floats print as their bits in hex.
 */
public final class DragDecisions {
  public static void main(String[] args) throws IOException {
    BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
    StringBuilder out = new StringBuilder();
    CrumpleDrag drag = null;
    for (String line; (line = in.readLine()) != null;) {
      String[] w = line.trim().split("\\s+");
      if (w[0].isEmpty()) continue;
      switch (w[0]) {
        case "case" -> {
          out.append("case ").append(w[1]).append('\n');
          try {
            drag = new CrumpleDrag(new CrumpleDrag.Sheet() {
              @Override
              public void crumpleTo(float fraction, float vx, float vy) {
                print("crumpleTo", fraction, vx, vy);
              }

              @Override
              public void follow(float fraction, float offsetX, float offsetY) {
                print("follow", fraction, offsetX, offsetY);
              }

              private void print(String call, float a, float b, float c) {
                out.append(call).append(' ').append(bits(a)).append(' ').append(bits(b)).append(' ').append(bits(c))
                    .append('\n');
              }
            }, f(w[2]), f(w[3]), f(w[4]));
          } catch (IllegalArgumentException e) {
            out.append("refused\n");
            drag = null;
          }
        }
        case "drag" -> { if (drag != null) drag.dragTo(f(w[1]), f(w[2])); }
        case "rest" -> { if (drag != null) drag.onRest(); }
        case "letgo" -> {
          if (drag != null) {
            boolean fling = drag.letGo(f(w[1]), f(w[2])); // what it asks of the sheet prints first
            out.append("fling ").append(fling).append('\n');
          }
        }
        case "cancel" -> { if (drag != null) drag.cancel(); }
        case "ended" -> { if (drag != null) out.append("ended ").append(drag.isEnded()).append('\n'); }
        default -> throw new IllegalArgumentException("unknown line: " + line);
      }
    }
    System.out.print(out);
  }

  private static float f(String text) {
    return Float.parseFloat(text);
  }

  private static String bits(float value) {
    return Integer.toHexString(Float.floatToRawIntBits(value));
  }

  private DragDecisions() {}
}
