package com.mox.android.visualeffect.guide;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.net.URLDecoder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.io.TempDir;

/**
 * Every relative link and picture of the README and of {@code docs/*.md} resolves: the file
 * or folder exists inside the tree, and an {@code #anchor} names a heading of its page by
 * GitHub's rule. Links in code (fenced blocks, code spans) and to other sites are not links
 * here. The tree's root comes from CTest ({@code -Ddv.root}).
 */
class DocLinksTest {
  private static final Path ROOT = Path.of(System.getProperty("dv.root", ".")).toAbsolutePath().normalize();

  // [text](target "title") and ![alt](target); the text may hold one level of brackets.
  private static final Pattern INLINE =
      Pattern.compile("!?\\[(?:[^\\[\\]]|\\[[^\\]]*\\])*\\]\\(\\s*<?([^)\\s>]*)>?(?:\\s+\"[^\"]*\")?\\s*\\)");
  // [label]: target
  private static final Pattern DEFINITION = Pattern.compile("^\\s{0,3}\\[[^\\]]+\\]:\\s*<?(\\S+?)>?(?:\\s.*)?$");
  private static final Pattern HEADING = Pattern.compile("^\\s{0,3}#{1,6}\\s+(.*?)(?:\\s+#+)?\\s*$");
  private static final Pattern CODE_SPAN = Pattern.compile("(`+)(?:(?!\\1).)+?\\1");

  /** The README and the docs' pages. */
  static List<Path> pages(Path root) throws IOException {
    List<Path> pages = new ArrayList<>(List.of(root.resolve("README.md")));
    Path docs = root.resolve("docs");
    if (Files.isDirectory(docs)) {
      try (Stream<Path> files = Files.list(docs)) {
        files.filter(p -> p.toString().endsWith(".md")).sorted().forEach(pages::add);
      }
    }
    return pages;
  }

  /** A page's lines, null for a line of a fenced code block. */
  private static List<String> prose(Path page) throws IOException {
    List<String> lines = new ArrayList<>();
    String fence = null;
    for (String line : Files.readAllLines(page, StandardCharsets.UTF_8)) {
      String trimmed = line.trim();
      if (fence == null && (trimmed.startsWith("```") || trimmed.startsWith("~~~"))) {
        fence = trimmed.substring(0, 3);
        lines.add(null);
      } else if (fence != null) {
        if (trimmed.startsWith(fence)) {
          fence = null;
        }
        lines.add(null);
      } else {
        lines.add(line);
      }
    }
    return lines;
  }

  /**
   * GitHub's anchor of a heading: its text as shown (links by their text, code and
   * emphasis without their marks), lower case, without any character but letters, digits,
   * connectors (underscore), spaces and hyphens, each space a hyphen.
   */
  static String anchor(String heading) {
    String shown = heading.replaceAll("!?\\[((?:[^\\[\\]]|\\[[^\\]]*\\])*)\\]\\([^)]*\\)", "$1").replace("`", "");
    return shown.toLowerCase(Locale.ROOT).replaceAll("[^\\p{L}\\p{M}\\p{N}\\p{Pc} -]", "").replace(' ', '-');
  }

  /** A page's anchors: one per heading, a repeated one numbered -1, -2, ... as GitHub does. */
  static Set<String> anchors(Path page) throws IOException {
    Set<String> anchors = new LinkedHashSet<>();
    Map<String, Integer> seen = new HashMap<>();
    for (String line : prose(page)) {
      Matcher heading = line == null ? null : HEADING.matcher(line);
      if (heading != null && heading.matches()) {
        String base = anchor(heading.group(1));
        int count = seen.merge(base, 1, Integer::sum);
        anchors.add(count == 1 ? base : base + "-" + (count - 1));
      }
    }
    return anchors;
  }

  /** Each broken relative link or picture of a page, as "line N: target (why)". */
  static List<String> brokenLinks(Path root, Path page) throws IOException {
    List<String> broken = new ArrayList<>();
    List<String> lines = prose(page);
    for (int i = 0; i < lines.size(); i++) {
      if (lines.get(i) == null) {
        continue;
      }
      String line = CODE_SPAN.matcher(lines.get(i)).replaceAll("");
      List<String> targets = new ArrayList<>();
      Matcher inline = INLINE.matcher(line);
      while (inline.find()) {
        targets.add(inline.group(1));
      }
      Matcher definition = DEFINITION.matcher(line);
      if (definition.matches()) {
        targets.add(definition.group(1));
      }
      for (String target : targets) {
        String why = why(root, page, target);
        if (why != null) {
          broken.add("line " + (i + 1) + ": " + target + " (" + why + ")");
        }
      }
    }
    return broken;
  }

  /** Why a link does not resolve, or null when it does or is not relative. */
  private static String why(Path root, Path page, String target) throws IOException {
    if (target.isEmpty()) {
      return "empty";
    }
    if (target.matches("^[a-zA-Z][a-zA-Z0-9+.-]*:.*") || target.startsWith("//")) {
      return null; // another site, or mail
    }
    int hash = target.indexOf('#');
    String file = URLDecoder.decode(hash < 0 ? target : target.substring(0, hash), StandardCharsets.UTF_8);
    String fragment = hash < 0 ? null : URLDecoder.decode(target.substring(hash + 1), StandardCharsets.UTF_8);
    Path resolved = file.isEmpty() ? page
        : (file.startsWith("/") ? root.resolve(file.substring(1)) : page.getParent().resolve(file)).normalize();
    if (!resolved.startsWith(root)) {
      return "outside the tree";
    }
    if (!Files.exists(resolved)) {
      return "no such file";
    }
    if (fragment == null) {
      return null;
    }
    if (!resolved.toString().endsWith(".md") || Files.isDirectory(resolved)) {
      return "an anchor in a page that is not markdown";
    }
    return anchors(resolved).contains(fragment) ? null : "no heading with that anchor in " + root.relativize(resolved);
  }

  @TestFactory
  Stream<DynamicTest> everyLinkAndPictureOfTheGuideAndTheDocsResolves() throws IOException {
    List<Path> pages = pages(ROOT);
    assertTrue(Files.isRegularFile(pages.get(0)), "no README.md in " + ROOT);
    return pages.stream().map(page -> DynamicTest.dynamicTest(ROOT.relativize(page).toString(),
        () -> assertEquals(List.of(), brokenLinks(ROOT, page), ROOT.relativize(page) + ": broken links")));
  }

  @Test
  void anchorsFollowGitHubsRuleForHeadings() {
    String[][] cases = {
        {"GL objects and the instance's lifetime", "gl-objects-and-the-instances-lifetime"},
        {"What `scripts/test.sh` checks", "what-scriptstestsh-checks"},
        {"The gesture: drag to crumple, fling to throw", "the-gesture-drag-to-crumple-fling-to-throw"},
        {"16 KB pages", "16-kb-pages"},
        {"Set-up, once — then delete", "set-up-once--then-delete"},
        {"A [linked](docs/x.md) word", "a-linked-word"},
        {"snake_case and Ünïcode", "snake_case-and-ünïcode"},
    };
    for (String[] c : cases) {
      assertEquals(c[1], anchor(c[0]), c[0]);
    }
  }

  @Test
  void brokenFilesAnchorsAndPicturesAreFoundAndCodeIsNotALink(@TempDir Path root) throws IOException {
    Files.createDirectories(root.resolve("docs"));
    Files.writeString(root.resolve("docs/a.md"),
        "# A page\n\n## Events\n\n## Events\n\n```sh\n# not a heading\n```\n\n## What `x.sh` checks\n");
    Files.writeString(root.resolve("docs/p.png"), "");
    Files.writeString(root.resolve("README.md"), String.join("\n",
        "# Guide",
        "[fine](docs/a.md#events-1) [fine](#guide) ![fine](docs/p.png) [fine](docs/) [fine](docs/a.md#what-xsh-checks)",
        "[site](https://example.org/x.md#y) `[code](missing.md)`",
        "```",
        "[code](missing.md)",
        "```",
        "[gone](docs/b.md) ![gone](docs/q.png \"a title\") [anchor](docs/a.md#events-2) [anchor](#not-here)",
        "[out](../elsewhere.md) [not markdown](docs/p.png#top)",
        "[label]: docs/c.md",
        ""));
    assertEquals(List.of(
        "line 7: docs/b.md (no such file)",
        "line 7: docs/q.png (no such file)",
        "line 7: docs/a.md#events-2 (no heading with that anchor in docs/a.md)",
        "line 7: #not-here (no heading with that anchor in README.md)",
        "line 8: ../elsewhere.md (outside the tree)",
        "line 8: docs/p.png#top (an anchor in a page that is not markdown)",
        "line 9: docs/c.md (no such file)"), brokenLinks(root, root.resolve("README.md")));
    assertEquals(Set.of("a-page", "events", "events-1", "what-xsh-checks"), anchors(root.resolve("docs/a.md")));
  }
}
