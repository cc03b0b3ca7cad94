package com.mox.android.visualeffect.guide;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.File;
import java.io.IOException;
import java.io.StringWriter;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeSet;
import java.util.stream.Stream;
import javax.tools.JavaCompiler;
import javax.tools.StandardJavaFileManager;
import javax.tools.ToolProvider;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.io.TempDir;

/**
 * The Java snippets of the README and of the docs compile as they stand there. A snippet is
 * the fenced java block that follows a line {@code <!-- compiled: NAME -->}, in any of the
 * markdown files given (a folder gives its {@code .md} files); it is pasted into its frame,
 * {@code tests/java/guide/frames/NAME.java} or {@code tests/java/guide/frames/framework/NAME.java},
 * in place of the line {@code // README: NAME}, and compiled with the Java 8 language. The frames
 * of {@code tests/java/guide/frames} compile against the app's classes and the host stand-ins (for
 * a snippet that names no other platform class); those of {@code tests/java/guide/frames/framework},
 * in a run of their own ({@code -Ddv.snippet.framework=true}), against Android's own framework jar
 * and all of the app sources. The paths come from CTest ({@code -Ddv.markdown}, files and
 * folders separated by the path separator; {@code -Ddv.snippets}, {@code -Ddv.snippet.classpath}).
 */
class ReadmeSnippetTest {
  private static final String MARK = "<!-- compiled: ";
  private static final String MARKDOWN =
      System.getProperty("dv.markdown", "README.md" + File.pathSeparator + "docs");
  private static final Path SNIPPETS = Path.of(System.getProperty("dv.snippets", "tests/java/guide/frames"));
  private static final String CLASSPATH = System.getProperty("dv.snippet.classpath", "");
  private static final boolean FRAMEWORK = Boolean.getBoolean("dv.snippet.framework");
  private static final Path FRAMES = FRAMEWORK ? SNIPPETS.resolve("framework") : SNIPPETS;

  @TempDir
  Path out;

  /** The markdown files given, each folder's own .md files in name order. */
  static List<Path> markdownFiles() throws IOException {
    List<Path> files = new ArrayList<>();
    for (String entry : MARKDOWN.split(File.pathSeparator)) {
      Path path = Path.of(entry);
      if (Files.isDirectory(path)) {
        try (Stream<Path> listed = Files.list(path)) {
          listed.filter(p -> p.toString().endsWith(".md")).sorted().forEach(files::add);
        }
      } else if (Files.isRegularFile(path)) {
        files.add(path);
      } else {
        throw new AssertionError("no markdown file or folder " + path);
      }
    }
    return files;
  }

  /** Each marked block of the markdown files, by name, in order. */
  static Map<String, String> snippets() throws IOException {
    Map<String, String> found = new LinkedHashMap<>();
    Map<String, Path> where = new LinkedHashMap<>();
    for (Path file : markdownFiles()) {
      for (Map.Entry<String, String> snippet : snippets(file).entrySet()) {
        Path first = where.putIfAbsent(snippet.getKey(), file);
        if (first != null) {
          throw new AssertionError("two snippets named " + snippet.getKey() + ": in " + first + " and " + file);
        }
        found.put(snippet.getKey(), snippet.getValue());
      }
    }
    return found;
  }

  private static Map<String, String> snippets(Path file) throws IOException {
    Map<String, String> found = new LinkedHashMap<>();
    List<String> lines = Files.readAllLines(file, StandardCharsets.UTF_8);
    for (int i = 0; i < lines.size(); i++) {
      String line = lines.get(i).trim();
      if (!line.startsWith(MARK)) {
        continue;
      }
      String name = line.substring(MARK.length(), line.length() - "-->".length()).trim();
      if (i + 1 >= lines.size() || !lines.get(i + 1).trim().equals("```java")) {
        throw new AssertionError(file + " line " + (i + 1) + ": the marker of " + name + " is not followed by ```java");
      }
      StringBuilder code = new StringBuilder();
      int j = i + 2;
      for (; j < lines.size() && !lines.get(j).trim().equals("```"); j++) {
        code.append(lines.get(j)).append('\n');
      }
      if (j == lines.size()) {
        throw new AssertionError(file + ": the block of " + name + " never ends");
      }
      if (found.put(name, code.toString()) != null) {
        throw new AssertionError(file + ": two snippets named " + name);
      }
    }
    return found;
  }

  @Test
  void everySnippetHasItsFrameAndEveryFrameItsSnippet() throws IOException {
    TreeSet<String> frames = frames(SNIPPETS);
    frames.addAll(frames(SNIPPETS.resolve("framework")));
    assertFalse(frames.isEmpty(), "no frames in " + SNIPPETS);
    assertEquals(frames, new TreeSet<>(snippets().keySet()));
  }

  private static TreeSet<String> frames(Path folder) throws IOException {
    TreeSet<String> frames = new TreeSet<>();
    if (!Files.isDirectory(folder)) return frames;
    try (Stream<Path> files = Files.list(folder)) {
      files.map(p -> p.getFileName().toString()).filter(n -> n.endsWith(".java"))
          .forEach(n -> frames.add(n.substring(0, n.length() - ".java".length())));
    }
    return frames;
  }

  @TestFactory
  Stream<DynamicTest> eachSnippetCompilesAsItStandsInItsPage() throws IOException {
    TreeSet<String> mine = frames(FRAMES);
    return snippets().entrySet().stream().filter(s -> mine.contains(s.getKey()))
        .map(s -> DynamicTest.dynamicTest(s.getKey(), () -> compile(s.getKey(), s.getValue())));
  }

  private void compile(String name, String snippet) throws IOException {
    String frame = Files.readString(FRAMES.resolve(name + ".java"), StandardCharsets.UTF_8);
    String placeholder = "// README: " + name;
    assertTrue(frame.contains(placeholder), name + ".java has no line " + placeholder);
    Path source = out.resolve(name + "/Snippet.java");
    Files.createDirectories(source.getParent());
    Files.writeString(source, frame.replace(placeholder, snippet), StandardCharsets.UTF_8);

    List<String> args = new ArrayList<>(List.of("--release", "8", "-Xlint:all,-options,-classfile", "-d",
        out.resolve(name + "/classes").toString(), "-classpath", CLASSPATH, "-implicit:none"));
    JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
    StringWriter messages = new StringWriter();
    boolean compiled;
    try (StandardJavaFileManager files = javac.getStandardFileManager(null, null, StandardCharsets.UTF_8)) {
      compiled = javac.getTask(messages, files, null, args, null, files.getJavaFileObjects(source)).call();
    }
    assertTrue(compiled, "the snippet " + name + " does not compile:\n" + messages);
    assertEquals("", messages.toString().trim(), "the snippet " + name + " compiles with warnings");
  }
}
