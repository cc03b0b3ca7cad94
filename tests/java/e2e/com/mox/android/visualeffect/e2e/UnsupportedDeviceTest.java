package com.mox.android.visualeffect.e2e;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import android.app.ActivityManager;
import android.content.Context;
import android.content.pm.ConfigurationInfo;
import android.graphics.Bitmap;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Delete;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import com.mox.android.visualeffect.host.HostLog;
import java.util.List;
import org.junit.jupiter.api.Test;

/**
 * A device whose ABI has no libDeleteView: this test runs on a JVM whose library path holds
 * the host stand-ins only (CTest java_unsupported_device).
 */
class UnsupportedDeviceTest {
  @Test
  void withoutTheLibraryNothingThrowsAndEveryDeleteEndsAtOnce() {
    HostLog.capture(false);
    try {
      ConfigurationInfo gles2 = new ConfigurationInfo();
      gles2.reqGlEsVersion = 0x20000;
      ActivityManager manager = new ActivityManager(gles2);
      Context context = new Context() {
        @Override
        public Object getSystemService(String name) {
          return manager;
        }
      };
      assertFalse(PaperDeleteRenderer.isSupported(context));
      assertFalse(PaperDeleteRenderer.isSupported(context));
      List<HostLog.Line> lines = HostLog.drain();
      assertEquals(1, lines.size(), "the failed load is reported once: " + lines);
      assertEquals(HostLog.ERROR, lines.get(0).priority());
      assertEquals("PaperDeleteRenderer", lines.get(0).tag());
      assertTrue(lines.get(0).text().contains("libDeleteView is missing"), lines.get(0).text());

      AppScreen.Ui ui = new AppScreen.Ui();
      List<String> log = AppScreen.Heard.log();
      try (AppScreen screen = new AppScreen(ui)) {
        screen.renderer.setPaper(Fixtures.solid(8, 4, Bitmap.Config.ARGB_8888, 0xffd02020), null);
        Item item = new Item(0.25f, 0.375f, 0.5f, 0.25f);
        Delete normal = screen.renderer.startNormalDelete(item, 1, 0.5f, new AppScreen.Heard("normal", log));
        Delete crumple = screen.renderer.startCrumple(item, 0.5f, Gesture.DEFAULT, new AppScreen.Heard("crumple", log));
        assertTrue(normal.isEnded() && crumple.isEnded());
        for (int i = 0; i < 3; i++) {
          screen.frame(); // no UnsatisfiedLinkError on the GL thread
        }
        ui.runAll();
        assertEquals(List.of("normal:deleted", "crumple:restored or thrown"), log, "the rows go, or come back");
        assertTrue(Fixtures.isClear(screen.pixels()));
      }
    } finally {
      HostLog.stop();
      AppScreen.useRealClock();
    }
  }
}
