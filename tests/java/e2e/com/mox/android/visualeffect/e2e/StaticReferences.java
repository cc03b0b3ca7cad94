package com.mox.android.visualeffect.e2e;

import static org.junit.jupiter.api.Assertions.fail;

import com.mox.android.visualeffect.delete.DeleteView;
import com.mox.android.visualeffect.delete.PaperDeleteListener;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import com.mox.android.visualeffect.jni.VEJNILib;
import java.lang.ref.Reference;
import java.lang.reflect.Array;
import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.util.ArrayDeque;
import java.util.Collection;
import java.util.Deque;
import java.util.IdentityHashMap;
import java.util.Map;

/**
 * Walks everything that the static fields of the app's classes refer to, through the app's
 * own objects, arrays, references and the JDK's collections, and fails when it meets one of
 * the given objects.
 */
final class StaticReferences {
  private static final Class<?>[] APP_CLASSES = {
    VEJNILib.class, DeleteView.class, PaperDeleteListener.class, PaperDeleteRenderer.class,
    forName("com.mox.android.visualeffect.delete.SharedEffect"),
  };

  private StaticReferences() {}

  static void assertUnreachable(Object... targets) {
    Map<Object, String> seen = new IdentityHashMap<>();
    Deque<Object[]> work = new ArrayDeque<>(); // {object, path}
    for (Class<?> type : APP_CLASSES) {
      for (Class<?> c : withNested(type)) {
        for (Field field : c.getDeclaredFields()) {
          if (Modifier.isStatic(field.getModifiers()) && !field.getType().isPrimitive()) {
            work.add(new Object[] {read(field, null), c.getSimpleName() + "." + field.getName()});
          }
        }
      }
    }
    while (!work.isEmpty()) {
      Object[] item = work.poll();
      Object value = item[0];
      String path = (String) item[1];
      if (value == null || seen.containsKey(value)) {
        continue;
      }
      seen.put(value, path);
      for (Object target : targets) {
        if (value == target) {
          fail("reachable from a static field: " + path + " -> " + target);
        }
      }
      if (value instanceof Reference<?> reference) {
        work.add(new Object[] {reference.get(), path + ".get()"});
      } else if (value instanceof Collection<?> collection) {
        for (Object element : collection) {
          work.add(new Object[] {element, path + "[]"});
        }
      } else if (value instanceof Map<?, ?> map) {
        for (Map.Entry<?, ?> entry : map.entrySet()) {
          work.add(new Object[] {entry.getKey(), path + "{key}"});
          work.add(new Object[] {entry.getValue(), path + "{value}"});
        }
      } else if (value.getClass().isArray() && !value.getClass().getComponentType().isPrimitive()) {
        for (int i = 0; i < Array.getLength(value); i++) {
          work.add(new Object[] {Array.get(value, i), path + "[" + i + "]"});
        }
      } else if (!value.getClass().getName().startsWith("java.")) {
        for (Class<?> c = value.getClass(); c != null && c != Object.class; c = c.getSuperclass()) {
          for (Field field : c.getDeclaredFields()) {
            if (!Modifier.isStatic(field.getModifiers()) && !field.getType().isPrimitive()) {
              work.add(new Object[] {read(field, value), path + "." + field.getName()});
            }
          }
        }
      }
    }
  }

  private static Class<?>[] withNested(Class<?> type) {
    Class<?>[] nested = type.getDeclaredClasses();
    Class<?>[] all = new Class<?>[nested.length + 1];
    all[0] = type;
    System.arraycopy(nested, 0, all, 1, nested.length);
    return all;
  }

  private static Object read(Field field, Object owner) {
    try {
      field.setAccessible(true);
      return field.get(owner);
    } catch (ReflectiveOperationException | RuntimeException e) {
      throw new AssertionError("cannot read " + field, e);
    }
  }

  private static Class<?> forName(String name) {
    try {
      return Class.forName(name);
    } catch (ClassNotFoundException e) {
      throw new AssertionError(e);
    }
  }
}
