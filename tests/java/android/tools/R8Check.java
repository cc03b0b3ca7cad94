import com.android.tools.r8.CompilationFailedException;
import com.android.tools.r8.CompilationMode;
import com.android.tools.r8.DexIndexedConsumer;
import com.android.tools.r8.Diagnostic;
import com.android.tools.r8.DiagnosticsHandler;
import com.android.tools.r8.R8;
import com.android.tools.r8.JdkClassFileProvider;
import com.android.tools.r8.R8Command;
import com.android.tools.r8.origin.Origin;
import com.android.tools.r8.references.MethodReference;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Shrinks and obfuscates an app that uses the library with R8 in full mode, as an app's
 * release build does, with the library's consumer keep rules as its only rules for the
 * library, and checks that whatever the native code reaches by name survives under that
 * name: the class and method of each JNI entry point that libDeleteView.so exports
 * ({@code Java_<class>_<method>}: JNI binds a native method by its class's and its own name)
 * and each class and method, with its descriptor, that the native code looks up.
 *
 * <p>With {@code --drop-each-rule}, it runs R8 once per keep rule of the consumer rules with
 * that rule left out, and fails unless every such run breaks a name the native code needs:
 * each rule is needed, and the check sees it.
 *
 * <p>Usage: {@code R8Check [--drop-each-rule] --lib <framework jar or JDK home>...
 * [--classpath <compile-only jar>...] --min-api <level>
 * --app-rules <file> --library-rules <file> --exports <file of exported symbols>
 * --lookup <class>:<method><descriptor>... --program <jar or folder>...}
 */
public final class R8Check {
  private static final Pattern JNI_SYMBOL = Pattern.compile("Java_((?:[A-Za-z0-9]|_1)+(?:_(?:[A-Za-z0-9]|_1)+)*)");

  private final List<Path> program = new ArrayList<>();
  private final List<Path> classpath = new ArrayList<>();
  private final List<Path> lib = new ArrayList<>();
  private int minApi;
  private Path appRules;
  private Path libraryRules;
  private final List<String> lookups = new ArrayList<>();
  private final Set<String> exports = new TreeSet<>();

  public static void main(String[] args) throws Exception {
    R8Check check = new R8Check();
    boolean dropEach = false;
    for (int i = 0; i < args.length; i++) {
      switch (args[i]) {
        case "--drop-each-rule": dropEach = true; break;
        case "--lib": check.lib.add(Paths.get(args[++i])); break;
        case "--classpath": check.classpath.add(Paths.get(args[++i])); break;
        case "--min-api": check.minApi = Integer.parseInt(args[++i]); break;
        case "--app-rules": check.appRules = Paths.get(args[++i]); break;
        case "--library-rules": check.libraryRules = Paths.get(args[++i]); break;
        case "--exports": check.readExports(Paths.get(args[++i])); break;
        case "--lookup": check.lookups.add(args[++i]); break;
        case "--program":
          while (i + 1 < args.length && !args[i + 1].startsWith("--")) check.program.add(Paths.get(args[++i]));
          break;
        default:
          System.err.println("R8Check: unknown argument " + args[i]);
          System.exit(2);
      }
    }
    if (check.exports.isEmpty()) {
      System.err.println("R8Check: the library exports no JNI entry point");
      System.exit(2);
    }
    System.exit(dropEach ? check.dropEachRule() : check.keepAll());
  }

  /** The JNI entry points among the library's exported symbols, one a line as nm lists them. */
  private void readExports(Path file) throws IOException {
    for (String line : Files.readAllLines(file, StandardCharsets.UTF_8)) {
      String[] words = line.trim().split("\\s+");
      Matcher m = JNI_SYMBOL.matcher(words[words.length - 1].replaceAll("@.*", "")); // no symbol version
      if (m.matches()) exports.add(m.group(1));
    }
  }

  private int keepAll() throws Exception {
    List<String> faults = new ArrayList<>();
    List<String> warnings = new ArrayList<>();
    String rules = new String(Files.readAllBytes(libraryRules), StandardCharsets.UTF_8);
    Set<String> kept = shrink(rules, warnings);
    faults.addAll(warnings);
    faults.addAll(missing(kept));
    for (String fault : faults) System.out.println(fault);
    if (faults.isEmpty()) {
      System.out.println("R8 (full mode, min API " + minApi + ") kept " + exports.size()
                         + " JNI entry points and " + lookups.size() + " lookups of the native code by name");
    }
    return faults.isEmpty() ? 0 : 1;
  }

  private int dropEachRule() throws Exception {
    List<String> rules = rulesOf(new String(Files.readAllBytes(libraryRules), StandardCharsets.UTF_8));
    int unnoticed = 0;
    for (int i = 0; i < rules.size(); i++) {
      StringBuilder without = new StringBuilder();
      for (int j = 0; j < rules.size(); j++) {
        if (j != i) without.append(rules.get(j)).append('\n');
      }
      List<String> faults = missing(shrink(without.toString(), new ArrayList<>()));
      String rule = rules.get(i).split("\n", 2)[0];
      if (faults.isEmpty()) {
        System.out.println("without '" + rule + "' nothing the native code needs is lost");
        unnoticed++;
      } else {
        System.out.println("without '" + rule + "': " + faults.get(0) + (faults.size() > 1 ? " (and " + (faults.size() - 1) + " more)" : ""));
      }
    }
    return rules.isEmpty() || unnoticed > 0 ? 1 : 0;
  }

  /** The rules of a ProGuard file, each with its member block; comments and blank lines go. */
  static List<String> rulesOf(String text) {
    List<String> rules = new ArrayList<>();
    StringBuilder rule = null;
    boolean inBlock = false;
    for (String line : text.split("\n")) {
      String trimmed = line.replaceAll("#.*", "").trim();
      if (trimmed.isEmpty()) continue;
      if (!inBlock && trimmed.startsWith("-")) {
        if (rule != null) rules.add(rule.toString());
        rule = new StringBuilder(line);
      } else if (rule != null) {
        rule.append('\n').append(line);
      }
      if (trimmed.contains("{")) inBlock = true;
      if (trimmed.contains("}")) inBlock = false;
    }
    if (rule != null) rules.add(rule.toString());
    return rules;
  }

  /** Runs R8 and gives every method of its output, as "class.method(descriptor)" under its output name. */
  private Set<String> shrink(String libraryRuleText, List<String> warnings) throws IOException, CompilationFailedException {
    Set<String> output = new TreeSet<>();
    R8Command.Builder builder = R8Command.builder(handler(warnings))
        .addProgramFiles(program)
        .addLibraryFiles(jars(lib))
        .addClasspathFiles(classpath)
        .setMinApiLevel(minApi)
        .setMode(CompilationMode.RELEASE)
        .addProguardConfigurationFiles(appRules)
        .addProguardConfiguration(lines(libraryRuleText), Origin.unknown())
        .setProgramConsumer(DexIndexedConsumer.emptyConsumer());
    for (Path jdk : lib) {
      if (Files.isDirectory(jdk)) builder.addLibraryResourceProvider(JdkClassFileProvider.fromJdkHome(jdk));
    }
    builder.addOutputInspection(inspector -> inspector.forEachClass(cls -> cls.forEachMethod(method -> {
      MethodReference m = method.getMethodReference();
      output.add(m.getHolderClass().getTypeName() + "." + m.getMethodName() + m.getMethodDescriptor());
    })));
    R8.run(builder.build());
    return output;
  }

  /**
   * What the native code needs and the output lacks: each exported JNI entry point's class
   * and method, and each lookup, under their own names.
   */
  private List<String> missing(Set<String> kept) {
    List<String> faults = new ArrayList<>();
    for (String symbol : exports) {
      int split = symbol.lastIndexOf('_');
      while (split > 0 && symbol.charAt(split + 1) == '1') split = symbol.lastIndexOf('_', split - 1);
      String cls = symbol.substring(0, split).replace("_1", "\u0000").replace('_', '.').replace('\u0000', '_');
      String method = symbol.substring(split + 1).replace("_1", "_");
      if (!hasMethod(kept, cls, method)) {
        faults.add("native entry point " + symbol + ": no method " + cls + "." + method + " in the output under that name");
      }
    }
    for (String lookup : lookups) {
      // class:method(descriptor), with the class as FindClass names it
      int colon = lookup.indexOf(':');
      String cls = lookup.substring(0, colon).replace('/', '.');
      String method = lookup.substring(colon + 1);
      if (!kept.contains(cls + "." + method)) {
        faults.add("native lookup " + lookup + ": not in the output under that name");
      }
    }
    return faults;
  }

  private static boolean hasMethod(Set<String> kept, String cls, String method) {
    String prefix = cls + "." + method + "(";
    for (String name : kept) {
      if (name.startsWith(prefix)) return true;
    }
    return false;
  }

  private static List<Path> jars(List<Path> paths) {
    List<Path> jars = new ArrayList<>();
    for (Path path : paths) {
      if (!Files.isDirectory(path)) jars.add(path);
    }
    return jars;
  }

  private static List<String> lines(String text) {
    List<String> lines = new ArrayList<>();
    for (String line : text.split("\n")) lines.add(line);
    return lines;
  }

  private static DiagnosticsHandler handler(List<String> warnings) {
    return new DiagnosticsHandler() {
      @Override
      public void warning(Diagnostic warning) {
        warnings.add("R8 warning: " + warning.getDiagnosticMessage());
      }

      @Override
      public void error(Diagnostic error) {
        System.out.println("R8 error: " + error.getDiagnosticMessage());
      }
    };
  }
}
