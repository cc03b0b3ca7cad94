package com.mox.android.visualeffect.preview;

import android.graphics.Bitmap;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import com.mox.android.visualeffect.host.FrameDriver;
import com.mox.android.visualeffect.host.HostLog;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Base64;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;

/**
 * Test-only: the preview tool's scenarios with its default options, as the preview plays
 * them, written as JSON for the browser test: for each scenario its frame count, its events
 * with their frames, and the alpha of every pixel (top row first) at the frames asked for.
 *
 * <p>Usage: WebReference OUT.json NAME[:FRAME,FRAME...]...
 */
public final class WebReference {
  public static void main(String[] args) throws IOException, Preview.UsageException {
    Preview.Options o = Preview.parse(new String[0]);
    HostLog.capture(false);
    ListLayout layout = ListLayout.of(o, null);
    float[] r = layout.item();
    BufferedImage card = SamplePictures.noteCard(layout.itemWidth(), layout.itemHeight(), SamplePictures.DELETED_NOTE);
    Bitmap front = SamplePictures.toBitmap(card, Preview.PICTURE_SIDE);
    Bitmap shadow = SamplePictures.toBitmap(SamplePictures.shadow(128), 128);
    Item item = new Item(r[0], r[1], r[2], r[3]);
    StringBuilder json = new StringBuilder("{");
    try (FrameDriver driver = FrameDriver.ofRenderer(o.width(), o.height())) {
      driver.renderer().setPaper(front, null);
      driver.renderer().setShadow(shadow);
      for (int a = 1; a < args.length; a++) {
        String[] nameAndFrames = args[a].split(":", 2);
        Scenario scenario = Scenario.parseList(nameAndFrames[0]).get(0);
        Set<Integer> wanted = new TreeSet<>();
        if (nameAndFrames.length > 1) {
          for (String n : nameAndFrames[1].split(",")) wanted.add(Integer.parseInt(n));
        }
        driver.renderer().dismiss();
        driver.resetFrames();
        List<String> alphas = new ArrayList<>();
        int[] frames = {0};
        for (Scenario.Phase phase : scenario.phases(o, item)) {
          phase.play(driver, o.fps(), () -> new byte[o.width() * o.height() * 4], frame -> {
            frames[0] = frame.number();
            if (wanted.contains(frame.number())) {
              byte[] alpha = new byte[o.width() * o.height()];
              for (int i = 0; i < alpha.length; i++) alpha[i] = frame.rgba()[i * 4 + 3];
              alphas.add("\"" + frame.number() + "\":\"" + Base64.getEncoder().encodeToString(alpha) + "\"");
            }
          });
        }
        StringBuilder events = new StringBuilder();
        for (FrameDriver.Event e : driver.events()) {
          events.append(events.length() == 0 ? "" : ",").append('[').append(e.frame()).append(',').append(e.code())
              .append(']');
        }
        json.append(a > 1 ? "," : "").append('"').append(scenario.id()).append("\":{\"frames\":").append(frames[0])
            .append(",\"events\":[").append(events).append("],\"alpha\":{").append(String.join(",", alphas))
            .append("}}");
      }
    } finally {
      HostLog.stop();
    }
    json.append(",\"width\":").append(o.width()).append(",\"height\":").append(o.height()).append('}');
    Files.writeString(Path.of(args[0]), json);
  }

  private WebReference() {}
}
