import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * Writes the R classes of Android archives, as an app's build does when it takes them in: an
 * archive's classes name their resources through its package's R class, which the archive does
 * not carry (its R.txt lists the names, with no values). Every name gets one id for all the
 * archives, as in the app's merged resources, and each styleable array holds the ids of its
 * attributes. Robolectric then runs the archives' classes (RecyclerView's constructor reads its
 * styleable, androidx.core keys its view tags by resource ids).
 *
 * <p>Usage: {@code AarResources <sources dir> <archive>...}; the sources dir also gets
 * {@code sources.txt}, the list of the sources written, for javac's {@code @} argument.
 */
public final class AarResources {
  private static final Pattern PACKAGE = Pattern.compile("package=\"([^\"]+)\"");
  private static final Pattern ARRAY = Pattern.compile("int\\[\\] styleable (\\w+) \\{(.*)\\}");
  private static final Pattern VALUE = Pattern.compile("int (\\w+) (\\w+) (\\S+)");
  private static final String[] TYPES = {"anim", "animator", "attr", "bool", "color", "dimen", "drawable", "font",
      "id", "integer", "interpolator", "layout", "plurals", "raw", "string", "style", "xml", "array", "menu"};

  public static void main(String[] args) throws IOException {
    if (args.length < 1) {
      System.err.println("usage: AarResources <sources dir> <archive>...");
      System.exit(2);
    }
    Path out = Paths.get(args[0]);
    Map<String, Integer> ids = new HashMap<>(); // "type/name" -> id, shared by every archive
    Map<String, Integer> next = new HashMap<>();
    List<String> written = new ArrayList<>();
    for (int a = 1; a < args.length; a++) {
      try (ZipFile aar = new ZipFile(args[a])) {
        ZipEntry symbols = aar.getEntry("R.txt");
        ZipEntry manifest = aar.getEntry("AndroidManifest.xml");
        if (symbols == null || manifest == null) continue;
        Matcher pkg = PACKAGE.matcher(read(aar, manifest));
        if (!pkg.find()) throw new IOException(args[a] + ": no package in its manifest");
        List<String> lines = new ArrayList<>();
        try (BufferedReader reader = new BufferedReader(
                 new InputStreamReader(aar.getInputStream(symbols), StandardCharsets.UTF_8))) {
          for (String line; (line = reader.readLine()) != null;) {
            if (!line.trim().isEmpty()) lines.add(line.trim());
          }
        }
        written.add(write(out, pkg.group(1), lines, ids, next).toString());
      }
    }
    Files.write(out.resolve("sources.txt"), written, StandardCharsets.UTF_8);
  }

  private static String read(ZipFile zip, ZipEntry entry) throws IOException {
    return new String(zip.getInputStream(entry).readAllBytes(), StandardCharsets.UTF_8);
  }

  private static int id(String type, String name, Map<String, Integer> ids, Map<String, Integer> next) {
    return ids.computeIfAbsent(type + "/" + name, k -> {
      int typeIndex = 1;
      for (int t = 0; t < TYPES.length; t++) {
        if (TYPES[t].equals(type)) typeIndex = t + 1;
      }
      int entry = next.merge(type, 1, Integer::sum) - 1;
      return 0x7f000000 | (typeIndex << 16) | entry;
    });
  }

  private static Path write(Path out, String pkg, List<String> lines, Map<String, Integer> ids,
      Map<String, Integer> next) throws IOException {
    Map<String, StringBuilder> classes = new TreeMap<>();
    Map<String, List<String>> arrays = new LinkedHashMap<>(); // styleable -> its values
    Map<String, Map<Integer, String>> arrayAttrs = new HashMap<>(); // styleable -> index -> attr
    for (String line : lines) {
      Matcher array = ARRAY.matcher(line);
      if (array.matches()) {
        List<String> values = new ArrayList<>();
        for (String v : array.group(2).split(",")) {
          if (!v.trim().isEmpty()) values.add(v.trim());
        }
        arrays.put(array.group(1), values);
        continue;
      }
      Matcher value = VALUE.matcher(line);
      if (!value.matches()) throw new IOException(pkg + ": an R.txt line not understood: " + line);
      String type = value.group(1);
      String name = value.group(2);
      StringBuilder body = classes.computeIfAbsent(type, t -> new StringBuilder());
      if (type.equals("styleable")) {
        body.append("    public static int ").append(name).append(" = ").append(value.group(3)).append(";\n");
        for (String styleable : arrays.keySet()) {
          if (name.startsWith(styleable + "_")) {
            arrayAttrs.computeIfAbsent(styleable, s -> new HashMap<>())
                .put(Integer.decode(value.group(3)), name.substring(styleable.length() + 1));
          }
        }
      } else {
        body.append("    public static int ").append(name).append(" = 0x")
            .append(Integer.toHexString(id(type, name, ids, next))).append(";\n");
      }
    }
    StringBuilder styleables = classes.computeIfAbsent("styleable", t -> new StringBuilder());
    for (Map.Entry<String, List<String>> array : arrays.entrySet()) {
      List<String> values = array.getValue();
      Map<Integer, String> attrs = arrayAttrs.getOrDefault(array.getKey(), new HashMap<>());
      StringBuilder items = new StringBuilder();
      for (int i = 0; i < values.size(); i++) {
        String v = values.get(i);
        String attr = attrs.get(i);
        if (Integer.decode(v) == 0 && attr != null && !attr.startsWith("android_")) {
          v = "0x" + Integer.toHexString(id("attr", attr, ids, next));
        }
        items.append(i == 0 ? "" : ", ").append(v);
      }
      styleables.append("    public static int[] ").append(array.getKey()).append(" = {").append(items).append("};\n");
    }
    StringBuilder source = new StringBuilder("package ").append(pkg).append(";\n\npublic final class R {\n");
    for (Map.Entry<String, StringBuilder> c : classes.entrySet()) {
      source.append("  public static final class ").append(c.getKey()).append(" {\n").append(c.getValue()).append("  }\n");
    }
    source.append("}\n");
    Path file = out.resolve(pkg.replace('.', '/')).resolve("R.java");
    Files.createDirectories(file.getParent());
    Files.writeString(file, source.toString(), StandardCharsets.UTF_8);
    return file;
  }
}
