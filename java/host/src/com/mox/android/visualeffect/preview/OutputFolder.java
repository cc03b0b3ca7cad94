package com.mox.android.visualeffect.preview;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;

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
    if (!Files.exists(folder) && Files.isSymbolicLink(folder)) {
      throw new Refused("cannot create the output folder " + folder + ": " + FileReasons.unreachable(folder));
    }
    try {
      Files.createDirectories(folder);
    } catch (IOException e) {
      throw new Refused("cannot create the output folder " + folder + ": " + FileReasons.plain(e));
    }
    try {
      // The files are written to temporary names beside them first: try exactly that.
      Files.delete(Files.createTempFile(folder, ".preview-", ".probe"));
    } catch (NoSuchFileException e) {
      // The folder is there, yet a new file in it is "not found": a file system of the
      // kernel's, such as /proc, that holds only its own entries.
      throw new Refused("cannot write into the output folder " + folder + ": " + noNewFiles(folder));
    } catch (IOException e) {
      throw new Refused("cannot write into the output folder " + folder + ": " + FileReasons.plain(e));
    }
  }

  private static String noNewFiles(Path folder) {
    try {
      return "it lies on a " + Files.getFileStore(folder).type() + " file system, where no file can be made";
    } catch (IOException e) {
      return "its file system lets no file be made there";
    }
  }
}
