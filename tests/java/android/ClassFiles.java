import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * A reader of class files, enough for the checks of compiled classes against Android's
 * framework jars: the classes, methods and fields that a class names, its own methods, and
 * the classes of a framework jar.
 */
final class ClassFiles {
  private ClassFiles() {}

  /** A class, method or field that the code names. Methods and fields carry their descriptor. */
  static final class Ref {
    final String owner;
    final String name; // null for a class
    final String descriptor;
    final boolean method;

    Ref(String owner, String name, String descriptor, boolean method) {
      this.owner = owner;
      this.name = name;
      this.descriptor = descriptor;
      this.method = method;
    }

    @Override
    public String toString() {
      String type = owner.replace('/', '.');
      return name == null ? "class " + type : (method ? "method " + type + "." + name + descriptor
                                                  : "field " + type + "." + name + " " + descriptor);
    }
  }

  /** One framework jar: classes parsed on demand, members resolved through supertypes. */
  static final class Platform implements AutoCloseable {
    private final ZipFile jar;
    private final Map<String, ClassFile> parsed = new HashMap<>();

    Platform(String path) throws IOException {
      jar = new ZipFile(path);
    }

    ClassFile get(String name) {
      return parsed.computeIfAbsent(name, n -> {
        ZipEntry entry = jar.getEntry(n + ".class");
        if (entry == null) return null;
        try (InputStream in = jar.getInputStream(entry)) {
          return ClassFile.parse(readAll(in));
        } catch (IOException e) {
          throw new IllegalStateException("cannot read " + n + " from " + jar.getName(), e);
        }
      });
    }

    boolean has(String name) {
      String element = name;
      while (element.startsWith("[")) element = element.substring(1);
      if (element.startsWith("L") && element.endsWith(";")) element = element.substring(1, element.length() - 1);
      else if (element.length() != name.length()) return false; // an array of primitives
      return get(element) != null;
    }

    /** Whether the class or one of its supertypes has the member ("name descriptor"). */
    boolean hasMember(String owner, String member, boolean method) {
      String[] parts = member.split(" ", 2);
      return findMember(owner, new Ref(owner, parts[0], parts[1], method));
    }

    boolean resolves(Ref ref) {
      if (!has(ref.owner)) return false;
      if (ref.name == null || ref.owner.startsWith("[")) return true; // arrays: clone() and length only
      return findMember(ref.owner, ref);
    }

    private boolean findMember(String owner, Ref ref) {
      ClassFile cls = get(owner);
      if (cls == null) return false;
      if ((ref.method ? cls.methodKeys : cls.fieldKeys).contains(ref.name + ref.descriptor)) return true;
      if (cls.superName != null && findMember(cls.superName, ref)) return true;
      for (String itf : cls.interfaces) {
        if (findMember(itf, ref)) return true;
      }
      return false;
    }

    @Override
    public void close() throws IOException {
      jar.close();
    }
  }

  /** One method's references (constant pool indexes). */
  static final class MethodInfo {
    final String name;
    final List<Integer> refIndexes = new ArrayList<>();

    MethodInfo(String name) {
      this.name = name;
    }
  }

  /** The parts of a class file that the check reads: constant pool, supertypes, members, code. */
  static final class ClassFile {
    private static final Pattern DESCRIPTOR_TYPE = Pattern.compile("L([\\w/$]+)[;<]");
    String name;
    String superName;
    final List<String> interfaces = new ArrayList<>();
    final java.util.Set<String> methodKeys = new java.util.HashSet<>();
    final java.util.Set<String> fieldKeys = new java.util.HashSet<>();
    /** Public and protected members that the source declares, as "name descriptor". */
    final java.util.Set<String> visibleMethodKeys = new java.util.TreeSet<>();
    final java.util.Set<String> visibleFieldKeys = new java.util.TreeSet<>();
    final List<MethodInfo> methods = new ArrayList<>();
    private int[] tags;
    private Object[] values; // String for Utf8, int[] for references, Integer for ints

    static ClassFile parse(byte[] bytes) throws IOException {
      ClassFile cls = new ClassFile();
      DataInputStream in = new DataInputStream(new java.io.ByteArrayInputStream(bytes));
      if (in.readInt() != 0xCAFEBABE) throw new IOException("not a class file");
      in.readUnsignedShort();
      in.readUnsignedShort();
      int count = in.readUnsignedShort();
      cls.tags = new int[count];
      cls.values = new Object[count];
      for (int i = 1; i < count; i++) {
        int tag = in.readUnsignedByte();
        cls.tags[i] = tag;
        switch (tag) {
          case 1: cls.values[i] = in.readUTF(); break;
          case 3: cls.values[i] = in.readInt(); break;
          case 4: in.readInt(); break;
          case 5: case 6: in.readLong(); i++; break;
          case 7: case 8: case 16: case 19: case 20: cls.values[i] = new int[] {in.readUnsignedShort()}; break;
          case 9: case 10: case 11: case 12: case 17: case 18:
            cls.values[i] = new int[] {in.readUnsignedShort(), in.readUnsignedShort()};
            break;
          case 15: in.readUnsignedByte(); in.readUnsignedShort(); break;
          default: throw new IOException("unknown constant tag " + tag);
        }
      }
      in.readUnsignedShort();
      cls.name = cls.className(in.readUnsignedShort());
      int superIndex = in.readUnsignedShort();
      cls.superName = superIndex == 0 ? null : cls.className(superIndex);
      int interfaceCount = in.readUnsignedShort();
      for (int i = 0; i < interfaceCount; i++) cls.interfaces.add(cls.className(in.readUnsignedShort()));
      int fieldCount = in.readUnsignedShort();
      for (int i = 0; i < fieldCount; i++) {
        int access = in.readUnsignedShort();
        String fieldName = cls.utf(in.readUnsignedShort());
        String descriptor = cls.utf(in.readUnsignedShort());
        cls.fieldKeys.add(fieldName + descriptor);
        if (visible(access)) cls.visibleFieldKeys.add(fieldName + " " + descriptor);
        skipAttributes(in);
      }
      int methodCount = in.readUnsignedShort();
      for (int i = 0; i < methodCount; i++) {
        int access = in.readUnsignedShort();
        String methodName = cls.utf(in.readUnsignedShort());
        String descriptor = cls.utf(in.readUnsignedShort());
        cls.methodKeys.add(methodName + descriptor);
        if (visible(access)) cls.visibleMethodKeys.add(methodName + " " + descriptor);
        MethodInfo method = new MethodInfo(methodName);
        int attributes = in.readUnsignedShort();
        for (int a = 0; a < attributes; a++) {
          String attribute = cls.utf(in.readUnsignedShort());
          byte[] body = new byte[in.readInt()];
          in.readFully(body);
          if (attribute.equals("Code")) cls.scanCode(body, method);
        }
        cls.methods.add(method);
      }
      return cls;
    }

    /** Public or protected, and written in the source (not synthetic, not a bridge). */
    private static boolean visible(int access) {
      return (access & 0x0005) != 0 && (access & 0x1040) == 0;
    }

    private static void skipAttributes(DataInputStream in) throws IOException {
      int attributes = in.readUnsignedShort();
      for (int a = 0; a < attributes; a++) {
        in.readUnsignedShort();
        in.skipBytes(in.readInt());
      }
    }

    private String utf(int index) {
      return (String) values[index];
    }

    private String className(int index) {
      return utf(((int[]) values[index])[0]);
    }

    /** Every class, field and method named by the constant pool. */
    List<Ref> refs() {
      List<Ref> refs = new ArrayList<>();
      for (int i = 1; i < tags.length; i++) {
        if (tags[i] == 7 || tags[i] == 9 || tags[i] == 10 || tags[i] == 11) refs.add(ref(i));
        // Types that only descriptors and signatures name (a lambda's interface, a parameter).
        if (tags[i] == 1) {
          Matcher type = DESCRIPTOR_TYPE.matcher(utf(i));
          while (type.find()) refs.add(new Ref(type.group(1), null, null, false));
        }
      }
      return refs;
    }

    Ref ref(int index) {
      int[] parts = (int[]) values[index];
      if (tags[index] == 7) return new Ref(utf(parts[0]), null, null, false);
      int[] nameAndType = (int[]) values[parts[1]];
      return new Ref(className(parts[0]), utf(nameAndType[0]), utf(nameAndType[1]), tags[index] != 9);
    }

    /** Walks one method's bytecode for its member references. */
    private void scanCode(byte[] attribute, MethodInfo method) {
      int codeLength = ((attribute[4] & 0xff) << 24) | ((attribute[5] & 0xff) << 16)
                       | ((attribute[6] & 0xff) << 8) | (attribute[7] & 0xff);
      int start = 8;
      int pc = 0;
      while (pc < codeLength) {
        int op = attribute[start + pc] & 0xff;
        int operand = pc + 1 < codeLength ? u2(attribute, start + pc + 1) : 0;
        switch (op) {
          case 0xb2: case 0xb3: case 0xb4: case 0xb5: // field access
          case 0xb6: case 0xb7: case 0xb8: case 0xb9: // invocations
            method.refIndexes.add(operand);
            break;
          case 0xbb: case 0xbd: case 0xc0: case 0xc1: case 0xc5: // new, anewarray, checkcast, instanceof, multianewarray
            method.refIndexes.add(operand);
            break;
          default: break;
        }
        pc += instructionLength(attribute, start, pc, op);
      }
    }

    private static int u2(byte[] b, int at) {
      return ((b[at] & 0xff) << 8) | (b[at + 1] & 0xff);
    }

    private static int s4(byte[] b, int at) {
      return ((b[at] & 0xff) << 24) | ((b[at + 1] & 0xff) << 16) | ((b[at + 2] & 0xff) << 8) | (b[at + 3] & 0xff);
    }

    private static int instructionLength(byte[] b, int start, int pc, int op) {
      switch (op) {
        case 0xaa: { // tableswitch
          int pad = 3 - (pc % 4);
          int at = start + pc + 1 + pad;
          int low = s4(b, at + 4);
          int high = s4(b, at + 8);
          return 1 + pad + 12 + 4 * (high - low + 1);
        }
        case 0xab: { // lookupswitch
          int pad = 3 - (pc % 4);
          int pairs = s4(b, start + pc + 1 + pad + 4);
          return 1 + pad + 8 + 8 * pairs;
        }
        case 0xc4: // wide
          return (b[start + pc + 1] & 0xff) == 0x84 ? 6 : 4;
        default:
          return LENGTHS[op];
      }
    }

    // Instruction lengths by opcode (the switches and wide are handled above).
    private static final int[] LENGTHS = new int[256];
    static {
      java.util.Arrays.fill(LENGTHS, 1);
      for (int op : new int[] {0x10, 0x12, 0x15, 0x16, 0x17, 0x18, 0x19, 0x36, 0x37, 0x38, 0x39, 0x3a, 0xa9, 0xbc}) {
        LENGTHS[op] = 2;
      }
      for (int op = 0x99; op <= 0xa8; op++) LENGTHS[op] = 3; // branches, goto, jsr
      for (int op : new int[] {0x11, 0x13, 0x14, 0x84, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xbb, 0xbd, 0xc0,
                               0xc1, 0xc6, 0xc7}) {
        LENGTHS[op] = 3;
      }
      LENGTHS[0xc5] = 4;
      for (int op : new int[] {0xb9, 0xba, 0xc8, 0xc9}) LENGTHS[op] = 5;
    }
  }

  private static byte[] readAll(InputStream in) throws IOException {
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    byte[] buffer = new byte[8192];
    for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
    return out.toByteArray();
  }
}
