package com.mox.android.visualeffect.host;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.stream.Stream;
import javax.imageio.ImageIO;
import javax.imageio.ImageReader;
import javax.imageio.stream.ImageInputStream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** The preview tool, run in this JVM as the script runs it, small and short. */
class PreviewTest {
  @TempDir Path folder;

  private record Run(int status, String out, String err) {}

  private Run run(String... args) {
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    ByteArrayOutputStream err = new ByteArrayOutputStream();
    int status = Preview.run(args, new PrintStream(out, true, StandardCharsets.UTF_8),
        new PrintStream(err, true, StandardCharsets.UTF_8));
    return new Run(status, out.toString(StandardCharsets.UTF_8), err.toString(StandardCharsets.UTF_8));
  }

  private static int gifFrames(Path gif) throws IOException {
    try (ImageInputStream in = ImageIO.createImageInputStream(gif.toFile())) {
      ImageReader reader = ImageIO.getImageReadersByFormatName("gif").next();
      reader.setInput(in);
      return reader.getNumImages(true);
    }
  }

  @Test
  void everyScenarioWritesAGifAndAContactSheet() throws IOException {
    Path out = folder.resolve("preview-out");
    Run run = run("--size", "48x80", "--fps", "12", "--duration", "0.3", "--drop-time", "0.3", "--out",
        out.toString());
    assertEquals(0, run.status(), run.err());
    for (String scenario : Scenario.names()) {
      Path gif = out.resolve(scenario + ".gif");
      Path sheet = out.resolve(scenario + ".png");
      assertTrue(gifFrames(gif) > 3, scenario + ": too few GIF frames");
      BufferedImage contact = ImageIO.read(sheet.toFile());
      assertTrue(contact.getWidth() > 48 && contact.getHeight() > 80, scenario + ": contact sheet size");
      assertTrue(run.out().contains(gif.toString()), "summary names " + gif);
    }
    try (Stream<Path> files = Files.list(out)) {
      assertEquals(12, files.count(), "only the GIFs and the sheets, no temporary files");
    }
    // The summary lists the events: the mode-1 delete sends 1 and then 2.
    assertTrue(run.out().lines().anyMatch(l -> l.startsWith("mode1") && l.matches(".* 1@5 2@\\d+ .*")), run.out());
    assertTrue(run.out().lines().anyMatch(l -> l.startsWith("partial") && l.matches(".* 1@5 3@\\d+ .*")), run.out());
  }

  @Test
  void aPictureOfYoursIsPlayed() throws IOException {
    Path picture = folder.resolve("item.png");
    BufferedImage image = new BufferedImage(30, 10, BufferedImage.TYPE_INT_RGB);
    ImageIO.write(image, "png", picture.toFile());
    Path out = folder.resolve("mine");
    Run run = run("--scenario", "mode2", "--picture", picture.toString(), "--size", "40x60", "--fps", "10",
        "--duration", "0.2", "--out", out.toString(), "--quiet");
    assertEquals(0, run.status(), run.err());
    assertTrue(Files.exists(out.resolve("mode2.gif")));
    assertEquals("", run.err());
  }

  @ParameterizedTest
  @ValueSource(strings = {"--fps=abc", "--fps=0", "--size=10x10", "--size=100", "--rect=0,0,0,1", "--rect=0,0,nan,1",
      "--scenario=explode", "--duration=-1", "--flick=1", "--bogus"})
  void badOptionsFailCleanlyAndWriteNothing(String option) {
    Path out = folder.resolve("never");
    Run run = run(option, "--out=" + out);
    assertEquals(2, run.status());
    assertTrue(run.err().startsWith("preview: "), run.err());
    assertFalse(Files.exists(out));
  }

  @Test
  void anOptionWithoutItsValueFails() {
    Run run = run("--fps");
    assertEquals(2, run.status());
    assertTrue(run.err().startsWith("preview: --fps needs a value"), run.err());
  }

  @Test
  void anUnreadablePictureFailsCleanlyAndWritesNothing() throws IOException {
    Path notAPicture = folder.resolve("notes.txt");
    Files.writeString(notAPicture, "not a picture");
    Path out = folder.resolve("never");
    for (Path picture : List.of(notAPicture, folder.resolve("missing.png"))) {
      Run run = run("--picture", picture.toString(), "--out", out.toString());
      assertEquals(1, run.status());
      assertTrue(run.err().contains(picture.toString()), run.err());
      assertFalse(Files.exists(out));
    }
  }

  @Test
  void helpListsTheOptions() {
    Run run = run("--help");
    assertEquals(0, run.status());
    for (String option : List.of("--scenario", "--picture", "--size", "--rect", "--fps", "--duration", "--flick",
        "--out")) {
      assertTrue(run.out().contains(option), option);
    }
  }
}
