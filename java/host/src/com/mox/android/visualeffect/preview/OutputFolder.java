package com.mox.android.visualeffect.preview;

import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.Locale;

/** Host-only: the preview's output folder, made ready, or refused before anything renders. */
final class OutputFolder {
  /** The folder cannot take the files; the message says why in plain words. */
  static final class Refused extends Exception {
    Refused(String message) {
      super(message);
    }
  }

  private OutputFolder() {}

  /** Creates the folder when missing and proves that a file can be written into it. */
  static void prepare(Path folder) throws Refused {
    if (Files.exists(folder) && !Files.isDirectory(folder)) {
      throw new Refused("the output folder " + folder + " is a file, not a folder");
    }
    try {
      Files.createDirectories(folder);
    } catch (IOException e) {
      throw new Refused("cannot create the output folder " + folder + ": " + plain(e));
    }
    try {
      // The files are written to temporary names beside them first: try exactly that.
      Files.delete(Files.createTempFile(folder, ".preview-", ".probe"));
    } catch (IOException e) {
      throw new Refused("cannot write into the output folder " + folder + ": " + plain(e));
    }
  }

  /** What went wrong, without the exception's class or a temporary file's name. */
  static String plain(IOException e) {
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
    if (reason == null || reason.isEmpty()) {
      return "the system refused (" + e.getClass().getSimpleName() + ")";
    }
    return reason.substring(0, 1).toLowerCase(Locale.ROOT) + reason.substring(1);
  }
}
