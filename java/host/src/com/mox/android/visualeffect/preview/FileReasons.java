package com.mox.android.visualeffect.preview;

import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.Locale;

/** Host-only: why a file or folder of the user's cannot be used, in plain words. */
final class FileReasons {
  private FileReasons() {}

  /** What went wrong, without the exception's class or a temporary file's name. */
  static String plain(IOException e) {
    // The image writers wrap the system's word in their own ("I/O error writing PNG file!").
    if (e.getCause() instanceof IOException cause && cause != e) {
      return plain(cause);
    }
    if (e instanceof AccessDeniedException) {
      return "permission denied";
    }
    if (e instanceof FileAlreadyExistsException) {
      return "a file is in the way";
    }
    if (e instanceof NoSuchFileException) {
      return "no such file or folder";
    }
    String reason = e instanceof FileSystemException f ? f.getReason() : e.getMessage();
    if ("Not a directory".equals(reason)) {
      return "part of the path is a file, not a folder";
    }
    if (isLoop(e)) {
      return "part of the path is a loop of symbolic links";
    }
    if (reason == null || reason.isEmpty()) {
      return "the system refused (" + e.getClass().getSimpleName() + ")";
    }
    if (reason.startsWith("No space left on device")) {
      return "the disk is full";
    }
    if (reason.length() > 1 && !Character.isLowerCase(reason.charAt(1))) {
      return reason; // "I/O ...", an abbreviation keeps its capitals
    }
    return reason.substring(0, 1).toLowerCase(Locale.ROOT) + reason.substring(1);
  }

  /** Why a path that does not exist (as Files.exists sees it, through its links) is not there. */
  static String unreachable(Path path) {
    boolean link = Files.isSymbolicLink(path);
    try {
      path.toRealPath();
      return "it went away while it was read";
    } catch (NoSuchFileException e) {
      return link ? "it is a symbolic link to something that does not exist" : "there is no such file";
    } catch (IOException e) {
      if (isLoop(e) && link && reachable(path.toAbsolutePath().getParent())) {
        return "it is a loop of symbolic links";
      }
      return plain(e);
    }
  }

  // ELOOP, which the JDK reports only by its text.
  private static boolean isLoop(IOException e) {
    return e instanceof FileSystemException f && f.getReason() != null
        && f.getReason().startsWith("Too many levels of symbolic links");
  }

  private static boolean reachable(Path folder) {
    try {
      folder.toRealPath();
      return true;
    } catch (IOException e) {
      return false;
    }
  }
}
