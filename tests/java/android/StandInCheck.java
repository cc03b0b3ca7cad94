import java.io.IOException;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.Enumeration;
import java.util.List;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * Holds the host's stand-ins of Android classes to the platform's own: each stand-in class
 * exists in the framework jar, and each of its public and protected methods and fields exists
 * there with the same name and descriptor (in the class or a supertype). Host-only members are
 * named {@code host...} and constructors may differ (a stand-in has no Context to be made
 * from): neither is held.
 *
 * <p>Usage: {@code StandInCheck <stand-ins jar> <framework jar>}. Prints each fault and exits
 * with 1 when there is one.
 */
public final class StandInCheck {
  public static void main(String[] args) throws IOException {
    if (args.length != 2) {
      System.err.println("usage: StandInCheck <stand-ins jar> <framework jar>");
      System.exit(2);
    }
    List<String> faults = new ArrayList<>();
    int checked = 0;
    try (ZipFile standIns = new ZipFile(args[0]); ClassFiles.Platform framework = new ClassFiles.Platform(args[1])) {
      for (Enumeration<? extends ZipEntry> e = standIns.entries(); e.hasMoreElements();) {
        ZipEntry entry = e.nextElement();
        String path = entry.getName();
        if (!path.endsWith(".class") || !(path.startsWith("android/") || path.startsWith("javax/"))) continue;
        ClassFiles.ClassFile standIn;
        try (InputStream in = standIns.getInputStream(entry)) {
          standIn = ClassFiles.ClassFile.parse(in.readAllBytes());
        }
        if (standIn.name.contains("$") && standIn.name.matches(".*\\$\\d+.*")) continue; // anonymous
        checked++;
        String type = standIn.name.replace('/', '.');
        if (framework.get(standIn.name) == null) {
          faults.add(type + " is not a platform class");
          continue;
        }
        for (String method : standIn.visibleMethodKeys) {
          if (method.startsWith("<init> ") || method.startsWith("<clinit> ") || method.startsWith("host")) continue;
          if (!framework.hasMember(standIn.name, method, true)) faults.add(type + ": method " + method);
        }
        for (String field : standIn.visibleFieldKeys) {
          if (field.startsWith("host")) continue;
          if (!framework.hasMember(standIn.name, field, false)) faults.add(type + ": field " + field);
        }
      }
    }
    if (checked == 0) faults.add("no stand-in classes in " + args[0]);
    for (String fault : faults) System.out.println("FAULT " + fault + " is not the platform's");
    System.out.println(faults.isEmpty() ? "stand-in check: " + checked + " classes, no fault"
                                        : "stand-in check: " + faults.size() + " faults");
    System.exit(faults.isEmpty() ? 0 : 1);
  }
}
