package com.mox.android.visualeffect.e2e;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import android.graphics.Bitmap;
import com.mox.android.visualeffect.host.FrameDriver;
import com.mox.android.visualeffect.host.HostLog;
import com.mox.android.visualeffect.jni.VEJNILib;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/** Creation, destruction and the guards of the entry points, seen in the log. */
class LifecycleTest {
  private static final HostLog.Line CREATED = new HostLog.Line(HostLog.INFO, "libDeleteView", "PaperEffect initialize");
  private static final HostLog.Line FINALIZED = new HostLog.Line(HostLog.INFO, "libDeleteView", "PaperEffect Finalize");
  private static final HostLog.Line VERSION =
      new HostLog.Line(HostLog.INFO, "libDeleteView", "PaperEffect version : 2013.12.09");
  private static final HostLog.Line NOT_CREATED =
      new HostLog.Line(HostLog.ERROR, "libDeleteView", "CrumplingLib not created");

  private FrameDriver driver;

  @BeforeEach
  void start() {
    driver = new FrameDriver(Fixtures.VIEW_W, Fixtures.VIEW_H);
    driver.onGl(VEJNILib::deleteDestroy); // no instance left by an earlier test
    HostLog.capture(false);
  }

  @AfterEach
  void stop() {
    HostLog.stop();
    driver.close();
  }

  private List<HostLog.Line> logOf(Runnable calls) {
    HostLog.drain();
    driver.onGl(calls);
    return HostLog.drain();
  }

  @Test
  void withoutAnInstanceTheSetUpCallsComplainAndTheOthersDoNothing() {
    Bitmap picture = Fixtures.solid(2, 2, Bitmap.Config.ARGB_8888, 0xffff0000);
    for (int round = 0; round < 2; round++) { // before deleteNewLib, then after deleteDestroy
      List<HostLog.Line> lines = logOf(() -> {
        VEJNILib.deleteInitialize();
        VEJNILib.deleteInitView(64, 96, 0f, 0f, 0f);
        VEJNILib.deleteInitModel(0f, 0f, 1f, 1f, 0f, 0f, 0f, 1f, 1f, false, 0, 1);
        VEJNILib.deleteStartAnimation(0.5f, 1f, 1f, 0f, 0f, 0f, 0f, 1f);
        VEJNILib.deleteStep();
        VEJNILib.deleteSetPaperTexture(picture, picture);
        VEJNILib.deleteSetShadowTexture(null);
        VEJNILib.deleteDestroy();
      });
      assertEquals(List.of(NOT_CREATED, NOT_CREATED, NOT_CREATED), lines);
      assertEquals(0, Fixtures.lockCount(picture));
      logOf(() -> {
        VEJNILib.deleteNewLib();
        VEJNILib.deleteDestroy();
      });
    }
  }

  @Test
  void creationAndDestructionHappenOnceWhenCalledTwice() {
    assertEquals(List.of(CREATED), logOf(() -> {
      VEJNILib.deleteNewLib();
      VEJNILib.deleteNewLib();
    }));
    assertEquals(List.of(FINALIZED), logOf(() -> {
      VEJNILib.deleteDestroy();
      VEJNILib.deleteDestroy();
    }));
    // A new instance after the destruction.
    assertEquals(List.of(CREATED), logOf(VEJNILib::deleteNewLib));
  }

  @Test
  void everyInitializeLogsTheVersionFirst() {
    driver.onGl(VEJNILib::deleteNewLib);
    for (int call = 0; call < 2; call++) {
      List<HostLog.Line> lines = logOf(VEJNILib::deleteInitialize);
      assertEquals(VERSION, lines.get(0), lines.toString());
      assertEquals(1, lines.stream().filter(VERSION::equals).count());
      assertTrue(Fixtures.errors(lines).isEmpty(), lines.toString());
    }
  }

  @Test
  void aSecondNewLibLeavesARunningDeleteRunning() {
    driver.surfaceCreated();
    driver.surfaceChanged();
    driver.onGl(() -> {
      VEJNILib.deleteInitModel(0.25f, 0.25f, 0.5f, 0.25f, 0f, 0f, 0f, 1f, 1f, false, 0, 1);
      VEJNILib.deleteStartAnimation(0.3f, 1f, 1f, 0f, 0f, 0f, 0f, 1f);
    });
    driver.step(false);
    driver.step(false);
    assertEquals(List.of(), logOf(VEJNILib::deleteNewLib));
    driver.play(100, 10_000, f -> f.events().contains(2), f -> {});
    assertEquals(List.of(new FrameDriver.Event(5, 1)), driver.events().subList(0, 1));
    assertEquals(2, driver.events().get(driver.events().size() - 1).code());
  }
}
