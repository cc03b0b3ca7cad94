import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.URI;
import java.nio.file.FileSystem;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.Enumeration;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import java.util.zip.ZipOutputStream;
import org.objectweb.asm.ClassReader;
import org.objectweb.asm.ClassWriter;
import org.objectweb.asm.Opcodes;
import org.objectweb.asm.Type;
import org.objectweb.asm.tree.ClassNode;
import org.objectweb.asm.tree.FieldNode;
import org.objectweb.asm.tree.InnerClassNode;
import org.objectweb.asm.tree.InsnNode;
import org.objectweb.asm.tree.MethodNode;

/**
 * Turns Robolectric's framework jar (the platform's real classes, 200 MB) into a jar of its
 * API alone, as the SDK's android.jar is: every class with its public and protected methods
 * and fields, each method body a throw. R8 and Lint read it in a fraction of the time, and as
 * Java 8 class files (there is no code left to need more) every tool here reads it.
 *
 * <p>With app classes given, only what they reach goes in: the classes they name, and from
 * those on, each class's superclass, interfaces, outer class and the types of its members,
 * taken from the framework jar or else from this JDK's own classes (Robolectric's jar holds
 * few of java.*). The result is all the library that R8 needs for the app, so it stands for
 * both the framework and the JDK there.
 *
 * <p>Usage: {@code FrameworkStubs <framework jar> <out jar> [<app jar>...]}.
 */
public final class FrameworkStubs {
  public static void main(String[] args) throws IOException {
    if (args.length < 2) {
      System.err.println("usage: FrameworkStubs <framework jar> <out jar> [<app jar>...]");
      System.exit(2);
    }
    if (args.length > 2) {
      reached(args);
      return;
    }
    try (ZipFile zip = new ZipFile(args[0]);
         OutputStream file = Files.newOutputStream(Paths.get(args[1]));
         ZipOutputStream out = new ZipOutputStream(file)) {
      for (Enumeration<? extends ZipEntry> entries = zip.entries(); entries.hasMoreElements();) {
        ZipEntry entry = entries.nextElement();
        String name = entry.getName();
        if (!name.endsWith(".class") || name.endsWith("module-info.class") || name.startsWith("META-INF/")) continue;
        ClassNode node = new ClassNode();
        try (InputStream in = zip.getInputStream(entry)) {
          new ClassReader(in).accept(node, ClassReader.SKIP_CODE | ClassReader.SKIP_DEBUG | ClassReader.SKIP_FRAMES);
        }
        out.putNextEntry(new ZipEntry(name));
        out.write(stub(node));
        out.closeEntry();
      }
    }
  }

  private static void reached(String[] args) throws IOException {
    Deque<String> queue = new ArrayDeque<>();
    Set<String> seen = new HashSet<>();
    for (int i = 2; i < args.length; i++) {
      try (ZipFile app = new ZipFile(args[i])) {
        for (Enumeration<? extends ZipEntry> entries = app.entries(); entries.hasMoreElements();) {
          ZipEntry entry = entries.nextElement();
          if (!entry.getName().endsWith(".class")) continue;
          try (InputStream in = app.getInputStream(entry)) {
            ClassReader reader = new ClassReader(in);
            seen.add(reader.getClassName());
            char[] buffer = new char[reader.getMaxStringLength()];
            for (int item = 1; item < reader.getItemCount(); item++) {
              int offset = reader.getItem(item);
              if (offset == 0) continue;
              int tag = reader.readByte(offset - 1);
              if (tag == 7) { // a CONSTANT_Class
                queue.add(reader.readUTF8(offset, buffer));
              } else if (tag == 12 || tag == 16) { // a NameAndType's or MethodType's descriptor
                String descriptor = reader.readUTF8(tag == 12 ? offset + 2 : offset, buffer);
                for (Type type : types(descriptor)) queue.add(type.getInternalName());
              }
            }
          }
        }
      }
    }
    FileSystem jrt = FileSystems.getFileSystem(URI.create("jrt:/"));
    try (ZipFile zip = new ZipFile(args[0]);
         OutputStream file = Files.newOutputStream(Paths.get(args[1]));
         ZipOutputStream out = new ZipOutputStream(file)) {
      while (!queue.isEmpty()) {
        String name = queue.poll();
        if (name.startsWith("[")) {
          for (Type type : types(name)) queue.add(type.getInternalName());
          continue;
        }
        if (!seen.add(name)) continue;
        byte[] bytes = null;
        ZipEntry entry = zip.getEntry(name + ".class");
        if (entry != null) {
          try (InputStream in = zip.getInputStream(entry)) {
            bytes = in.readAllBytes();
          }
        } else {
          for (String module : new String[] {"java.base", "java.logging", "java.sql"}) {
            Path path = jrt.getPath("/modules/" + module + "/" + name + ".class");
            if (Files.exists(path)) bytes = Files.readAllBytes(path);
          }
        }
        if (bytes == null) continue; // a class the platform lacks: R8 names it if it matters
        ClassNode node = new ClassNode();
        new ClassReader(bytes).accept(node, ClassReader.SKIP_CODE | ClassReader.SKIP_DEBUG | ClassReader.SKIP_FRAMES);
        if (node.superName != null) queue.add(node.superName);
        queue.addAll(node.interfaces);
        if (node.outerClass != null) queue.add(node.outerClass);
        for (InnerClassNode inner : node.innerClasses) {
          if (inner.name.equals(node.name) && inner.outerName != null) queue.add(inner.outerName);
        }
        byte[] stubbed = stub(node);
        for (MethodNode method : node.methods) {
          for (Type type : types(method.desc)) queue.add(type.getInternalName());
          if (method.exceptions != null) queue.addAll(method.exceptions);
        }
        for (FieldNode field : node.fields) {
          for (Type type : types(field.desc)) queue.add(type.getInternalName());
        }
        out.putNextEntry(new ZipEntry(name + ".class"));
        out.write(stubbed);
        out.closeEntry();
      }
    }
  }

  /** The class types a descriptor names. */
  private static List<Type> types(String descriptor) {
    List<Type> types = new ArrayList<>();
    Type type = Type.getType(descriptor);
    if (type.getSort() == Type.METHOD) {
      for (Type argument : type.getArgumentTypes()) types.addAll(types(argument.getDescriptor()));
      types.addAll(types(type.getReturnType().getDescriptor()));
    } else if (type.getSort() == Type.ARRAY) {
      types.addAll(types(type.getElementType().getDescriptor()));
    } else if (type.getSort() == Type.OBJECT) {
      types.add(type);
    }
    return types;
  }

  private static byte[] stub(ClassNode node) {
    node.version = Opcodes.V1_8;
    node.nestHostClass = null;
    node.nestMembers = null;
    node.permittedSubclasses = null;
    node.recordComponents = null;
    node.sourceDebug = null;
    node.methods.removeIf(m -> !visible(m.access));
    node.fields.removeIf(f -> !visible(f.access));
    for (MethodNode method : node.methods) {
      if ((method.access & (Opcodes.ACC_ABSTRACT | Opcodes.ACC_NATIVE)) == 0) {
        method.instructions.add(new InsnNode(Opcodes.ACONST_NULL));
        method.instructions.add(new InsnNode(Opcodes.ATHROW));
        method.maxStack = 1;
        method.maxLocals = 0;
      }
    }
    // A record's class file of Java 8 extends java.lang.Record as any other class would.
    ClassWriter writer = new ClassWriter(ClassWriter.COMPUTE_MAXS);
    node.accept(writer);
    return writer.toByteArray();
  }

  private static boolean visible(int access) {
    return (access & (Opcodes.ACC_PUBLIC | Opcodes.ACC_PROTECTED)) != 0 && (access & Opcodes.ACC_SYNTHETIC) == 0;
  }
}
