package com.mox.android.visualeffect.preview;

import com.mox.android.visualeffect.host.FrameDriver;
import java.awt.image.BufferedImage;
import java.io.BufferedOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.nio.file.Path;
import java.util.concurrent.ArrayBlockingQueue;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.ThreadFactory;

/**
 * Host-only: the frames of one scenario on their way into its GIF and its contact sheet
 * while the next frames render. Encoding threads lay each read-back frame over the app,
 * encode it as a GIF frame and make its small copy; one writer thread appends the
 * frames to the GIF in order. A fixed set of read-back buffers bounds the frames in
 * flight: rendering waits for a free one, so memory stays flat however long the
 * scenario and whatever the view size.
 */
final class FrameStream implements AutoCloseable {
  private record Encoded(byte[] gifFrame, BufferedImage small) {}

  /** What each encoding thread reuses from frame to frame. */
  private record Scratch(int[] rgb, byte[] indices) {}

  /**
   * The threads and the buffers of every scenario of a run, made once: a scenario
   * allocates nothing of a frame's size.
   */
  static final class Workers implements AutoCloseable {
    private final int width;
    private final int height;
    private final ExecutorService encoders;
    private final ExecutorService writer = Executors.newSingleThreadExecutor(daemon("GifWriter"));
    private final ThreadLocal<Scratch> scratch;
    private final BlockingQueue<byte[]> freeBuffers;

    Workers(int width, int height, int encoderThreads) {
      this.width = width;
      this.height = height;
      this.encoders = Executors.newFixedThreadPool(encoderThreads, daemon("GifEncoder"));
      this.scratch = ThreadLocal.withInitial(() -> new Scratch(new int[width * height], new byte[width * height]));
      // Enough buffers to keep every encoder busy while the GL thread renders the next ones.
      int buffers = encoderThreads + 2;
      this.freeBuffers = new ArrayBlockingQueue<>(buffers);
      for (int i = 0; i < buffers; i++) {
        freeBuffers.add(new byte[width * height * 4]);
      }
    }

    @Override
    public void close() {
      encoders.shutdown();
      writer.shutdown();
    }
  }

  private static final Future<Encoded> END = CompletableFuture.completedFuture(null);
  private static final Future<Encoded> ABORTED =
      CompletableFuture.failedFuture(new IOException("stopped before the last frame"));

  private final Workers workers;
  private final int width;
  private final int height;
  private final int framesPerSecond;
  private final int[] under;
  private final int smallWidth;
  private final int smallHeight;
  private final BlockingQueue<Future<Encoded>> inOrder = new LinkedBlockingQueue<>();
  private final ContactSheet sheet;
  private final Future<?> gifWritten;
  private int added; // GL thread only
  private boolean ended;

  /**
   * Starts writing the GIF of frames laid over the background (of the workers' size);
   * the contact sheet shows `shown` frames, each smallWidth x smallHeight.
   */
  FrameStream(Workers workers, Path gif, int[] background, int framesPerSecond, int shown, int smallWidth,
      int smallHeight) {
    this.workers = workers;
    this.width = workers.width;
    this.height = workers.height;
    this.framesPerSecond = framesPerSecond;
    this.under = background;
    this.smallWidth = smallWidth;
    this.smallHeight = smallHeight;
    this.sheet = new ContactSheet(shown, framesPerSecond);
    this.gifWritten = workers.writer.submit(() -> {
      FrameImages.writeAtomically(gif, this::writeGif);
      return null;
    });
  }

  /** A free read-back buffer; waits while every buffer is still being encoded. */
  byte[] buffer() {
    try {
      return workers.freeBuffers.take();
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
      throw new IllegalStateException("interrupted while waiting for a free frame buffer", e);
    }
  }

  /**
   * Queues a rendered frame, read back into a buffer of {@link #buffer()}. Fails at once
   * when the GIF could not be written, rather than rendering on for nothing.
   */
  void add(FrameDriver.Frame frame) {
    if (gifWritten.isDone()) {
      try {
        awaitGif();
      } catch (IOException e) {
        throw new UncheckedIOException(e);
      }
      throw new IllegalStateException("the GIF is already complete");
    }
    int index = added++;
    inOrder.add(workers.encoders.submit(() -> encode(frame.rgba(), index)));
  }

  /** Waits for the GIF to be complete, then writes the contact sheet. */
  void finish(Path contactSheet) throws IOException {
    ended = true;
    inOrder.add(END);
    awaitGif();
    FrameImages.writePng(contactSheet, sheet.sheet(4));
  }

  private void awaitGif() throws IOException {
    try {
      gifWritten.get();
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
      throw new IOException("interrupted while writing the GIF", e);
    } catch (ExecutionException e) {
      throw asIOException(e.getCause());
    }
  }

  /**
   * Without {@link #finish}, drops the GIF and waits until its temporary file is gone:
   * nothing half-written is left, even when the tool exits right after.
   */
  @Override
  public void close() {
    if (!ended) {
      ended = true;
      inOrder.add(ABORTED);
      try {
        awaitGif();
      } catch (IOException | RuntimeException e) {
        // the failure that stopped the stream is already on its way to the caller
      }
    }
  }

  private Encoded encode(byte[] rgba, int index) {
    Scratch s = workers.scratch.get();
    try {
      FrameImages.over(rgba, under, s.rgb());
    } finally {
      workers.freeBuffers.add(rgba);
    }
    byte[] gifFrame = GifFrames.encodeFrame(s.rgb(), width, height,
        GifFrames.delayCentiseconds(index, framesPerSecond), s.indices());
    return new Encoded(gifFrame, FrameImages.small(s.rgb(), width, height, smallWidth, smallHeight));
  }

  // The writer thread: the frames in the order they were rendered, until the end.
  private void writeGif(OutputStream file) throws IOException {
    OutputStream out = new BufferedOutputStream(file, 1 << 16);
    GifFrames.writeHeader(out, width, height);
    int index = 0;
    for (Future<Encoded> next = take(); next != END; next = take()) {
      Encoded frame = result(next);
      out.write(frame.gifFrame());
      sheet.offer(index++, frame.small());
    }
    GifFrames.writeTrailer(out);
    out.flush();
  }

  private Future<Encoded> take() throws IOException {
    try {
      return inOrder.take();
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
      throw new IOException("interrupted while writing the GIF", e);
    }
  }

  private static Encoded result(Future<Encoded> future) throws IOException {
    try {
      return future.get();
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
      throw new IOException("interrupted while encoding a frame", e);
    } catch (ExecutionException e) {
      throw asIOException(e.getCause());
    }
  }

  private static IOException asIOException(Throwable cause) {
    if (cause instanceof IOException io) {
      return io;
    }
    if (cause instanceof RuntimeException runtime) {
      throw runtime;
    }
    if (cause instanceof Error error) {
      throw error;
    }
    return new IOException(cause);
  }

  private static ThreadFactory daemon(String name) {
    return task -> {
      Thread thread = new Thread(task, name);
      thread.setDaemon(true);
      return thread;
    };
  }
}
