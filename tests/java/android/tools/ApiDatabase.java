import java.io.IOException;
import java.io.InputStream;
import java.io.PrintWriter;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileSystem;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Enumeration;
import java.util.Map;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import org.objectweb.asm.ClassReader;
import org.objectweb.asm.ClassVisitor;
import org.objectweb.asm.FieldVisitor;
import org.objectweb.asm.MethodVisitor;
import org.objectweb.asm.Opcodes;

/**
 * Writes the API database that Android Lint's NewApi, InlinedApi and ObsoleteSdkInt checks read
 * (the api-versions.xml of an SDK platform), built from Android's own framework jars of two
 * levels: what the lowest level's jar has is there since that level; what only the current
 * level's jar has is marked as coming one level after the lowest. So Lint holds every
 * unguarded call to the lowest level exactly, and takes any guard above it as enough (the
 * jars between are not fetched).
 *
 * <p>Usage: {@code ApiDatabase <lowest level> <lowest level's jar> <current level's jar> <out>}.
 */
public final class ApiDatabase {
  private static final class Api {
    String superName;
    final TreeSet<String> interfaces = new TreeSet<>();
    final TreeSet<String> methods = new TreeSet<>();
    final TreeSet<String> fields = new TreeSet<>();
  }

  public static void main(String[] args) throws IOException {
    if (args.length != 4) {
      System.err.println("usage: ApiDatabase <lowest level> <lowest level's jar> <current level's jar> <out>");
      System.exit(2);
    }
    int lowest = Integer.parseInt(args[0]);
    Map<String, Api> low = read(args[1]);
    Map<String, Api> current = read(args[2]);
    for (String module : new String[] {"java.base", "java.logging", "java.sql"}) {
      for (Map.Entry<String, Api> entry : readModule(module).entrySet()) {
        String name = entry.getKey();
        current.putIfAbsent(name, entry.getValue());
        // java.lang, which the lowest level's jar leaves out, is the host's.
        if (name.startsWith("java/lang/")) low.putIfAbsent(name, current.get(name));
      }
    }
    prune(current);
    int later = lowest + 1;
    try (PrintWriter out = new PrintWriter(Files.newBufferedWriter(Paths.get(args[3]), StandardCharsets.UTF_8))) {
      out.println("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
      out.println("<api version=\"3\">");
      for (Map.Entry<String, Api> entry : current.entrySet()) {
        Api now = entry.getValue();
        Api then = low.get(entry.getKey());
        int since = then != null ? lowest : later;
        out.println("  <class name=\"" + entry.getKey() + "\" since=\"" + since + "\">");
        if (now.superName != null) {
          out.println("    <extends name=\"" + now.superName + "\""
                      + (then != null && !now.superName.equals(then.superName) ? " since=\"" + later + "\"" : "") + "/>");
        }
        // An interface the lowest level names directly stays one since then, though a newer
        // level reaches it through one put between (a JDK 21 host's List extends
        // SequencedCollection, which extends Collection): else every List passed as a
        // Collection would seem to need the later level.
        TreeSet<String> interfaces = new TreeSet<>(now.interfaces);
        if (then != null) {
          for (String name : then.interfaces) {
            if (reaches(current, entry.getKey(), name)) interfaces.add(name);
          }
        }
        for (String name : interfaces) {
          out.println("    <implements name=\"" + name + "\"" + sinceOf(then, then == null || then.interfaces.contains(name), later) + "/>");
        }
        for (String method : now.methods) {
          out.println("    <method name=\"" + escape(method) + "\"" + sinceOf(then, then == null || then.methods.contains(method), later) + "/>");
        }
        for (String field : now.fields) {
          out.println("    <field name=\"" + field + "\"" + sinceOf(then, then == null || then.fields.contains(field), later) + "/>");
        }
        out.println("  </class>");
      }
      out.println("</api>");
    }
  }

  /** Whether a class of the database has the type among its supertypes, however far up. */
  private static boolean reaches(Map<String, Api> apis, String name, String type) {
    Api api = apis.get(name);
    if (api == null) return false;
    if (type.equals(api.superName) || api.interfaces.contains(type)) return true;
    if (api.superName != null && reaches(apis, api.superName, type)) return true;
    for (String parent : api.interfaces) {
      if (reaches(apis, parent, type)) return true;
    }
    return false;
  }

  /** A member of a class both levels have, or of a newer class, takes the class's level. */
  private static String sinceOf(Api then, boolean asItsClass, int later) {
    return asItsClass ? "" : " since=\"" + later + "\"";
  }

  private static String escape(String text) {
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
  }

  /** Every class of a framework jar with its public and protected methods and fields. */
  private static Map<String, Api> read(String jar) throws IOException {
    Map<String, Api> apis = new TreeMap<>();
    try (ZipFile zip = new ZipFile(jar)) {
      for (Enumeration<? extends ZipEntry> entries = zip.entries(); entries.hasMoreElements();) {
        ZipEntry entry = entries.nextElement();
        if (!entry.getName().endsWith(".class")) continue;
        try (InputStream in = zip.getInputStream(entry)) {
          add(apis, in);
        }
      }
    }
    return apis;
  }

  /**
   * Leaves out each class whose superclass is not in the database (Lint stops on one) and each
   * interface it cannot name: a framework class that extends what the host lacks.
   */
  private static void prune(Map<String, Api> apis) {
    boolean removed = true;
    while (removed) {
      removed = apis.values().removeIf(api -> api.superName != null && !apis.containsKey(api.superName));
    }
    for (Api api : apis.values()) api.interfaces.removeIf(name -> !apis.containsKey(name));
  }

  private static Map<String, Api> readModule(String module) throws IOException {
    Map<String, Api> apis = new TreeMap<>();
    FileSystem jrt = FileSystems.getFileSystem(URI.create("jrt:/"));
    try (Stream<Path> files = Files.walk(jrt.getPath("/modules/" + module))) {
      for (Path file : (Iterable<Path>) files.filter(p -> p.toString().endsWith(".class"))::iterator) {
        if (file.getFileName().toString().equals("module-info.class")) continue;
        try (InputStream in = Files.newInputStream(file)) {
          add(apis, in);
        }
      }
    }
    return apis;
  }

  /**
   * A class whatever its access, since Lint resolves every superclass of the database, and
   * its public and protected methods and fields.
   */
  private static void add(Map<String, Api> apis, InputStream in) throws IOException {
          new ClassReader(in).accept(new ClassVisitor(Opcodes.ASM9) {
            Api api;

            @Override
            public void visit(int version, int access, String name, String signature, String superName,
                              String[] interfaces) {
              api = new Api();
              api.superName = superName;
              if (interfaces != null) {
                for (String i : interfaces) api.interfaces.add(i);
              }
              apis.put(name, api);
            }

            @Override
            public MethodVisitor visitMethod(int access, String name, String descriptor, String signature,
                                             String[] exceptions) {
              if (api != null && visible(access)) api.methods.add(name + descriptor);
              return null;
            }

            @Override
            public FieldVisitor visitField(int access, String name, String descriptor, String signature,
                                           Object value) {
              if (api != null && visible(access)) api.fields.add(name);
              return null;
            }
          }, ClassReader.SKIP_CODE | ClassReader.SKIP_DEBUG | ClassReader.SKIP_FRAMES);
  }

  private static boolean visible(int access) {
    return (access & (Opcodes.ACC_PUBLIC | Opcodes.ACC_PROTECTED)) != 0 && (access & Opcodes.ACC_SYNTHETIC) == 0;
  }
}
