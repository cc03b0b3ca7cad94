package com.mox.android.visualeffect.preview;

import com.mox.android.visualeffect.host.FrameDriver;
import java.awt.image.BufferedImage;
import java.io.BufferedOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.ArrayBlockingQueue;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * Host-only: the frames of one scenario on their way into its GIF and its contact sheet
 * while the next frames render. Encoding threads lay each read-back frame over the app,
 * encode what changed since the frame before as a GIF frame and make its small copy;
 * one writer thread appends the frames to the GIF in order. A fixed set of read-back
 * buffers bounds the frames in flight: each is free again once its frame and the next
 * have been encoded, rendering waits for a free one, so memory stays flat however long
 * the scenario and whatever the view size.
 */
final class FrameStream implements AutoCloseable {
  /** A frame's GIF part, its copy for the contact sheet, what it shows (see FrameImages.drawn), its events. */
  private record Encoded(byte[] gifFrame, BufferedImage small, int[] drawn, List<Integer> events) {}

  /** What each encoding thread reuses from frame to frame. */
  private record Scratch(int[] rgb, byte[] changed) {}

  /**
   * A read-back frame, used by its own encoding and by those of the two frames after it:
   * its buffer is free again when all three are done.
   */
  private static final class Held {
    final byte[] rgba;
    private final AtomicInteger users = new AtomicInteger(3);

    Held(byte[] rgba) {
      this.rgba = rgba;
    }
  }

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

    void release(Held frame) {
      if (frame != null && frame.users.decrementAndGet() == 0) {
        freeBuffers.add(frame.rgba);
      }
    }

    Workers(int width, int height, int encoderThreads) {
      this.width = width;
      this.height = height;
      this.encoders = Executors.newFixedThreadPool(encoderThreads, daemon("GifEncoder"));
      this.scratch = ThreadLocal.withInitial(() -> new Scratch(new int[width * height], new byte[width * height]));
      // Enough buffers to keep every encoder busy, each with the two frames before its
      // own, while the GL thread renders the next one.
      int buffers = encoderThreads + 3;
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
  // GL thread only: the frames added last and before it, until the next two hold them.
  private Held last;
  private Held beforeLast;
  private boolean ended;

  /**
   * Starts writing the GIF of frames laid over the background (of the workers' size);
   * the contact sheet shows up to `shown` frames of the effect.
   */
  FrameStream(Workers workers, Path gif, int[] background, int framesPerSecond, int shown) {
    this.workers = workers;
    this.width = workers.width;
    this.height = workers.height;
    this.framesPerSecond = framesPerSecond;
    this.under = background;
    int[] copy = ContactSheet.copySize(width, height);
    this.smallWidth = copy[0];
    this.smallHeight = copy[1];
    this.sheet = new ContactSheet(shown, framesPerSecond, width, height);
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
    Held earlier = beforeLast;
    Held before = last;
    Held now = new Held(frame.rgba());
    beforeLast = before;
    last = now;
    List<Integer> events = List.copyOf(frame.events());
    inOrder.add(workers.encoders.submit(() -> encode(now, before, earlier, index, events)));
  }

  // The last two frames have no frames after them to wait for.
  private void releaseLast() {
    workers.release(last);
    workers.release(last);
    workers.release(beforeLast);
    last = null;
    beforeLast = null;
  }

  /** Waits for the GIF to be complete, then writes the contact sheet; returns what the sheet shows. */
  ContactSheet.Plan finish(Path contactSheet) throws IOException {
    ended = true;
    releaseLast();
    inOrder.add(END);
    awaitGif();
    FrameImages.writePng(contactSheet, sheet.sheet());
    return sheet.plan();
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
      releaseLast();
      inOrder.add(ABORTED);
      try {
        awaitGif();
      } catch (IOException | RuntimeException e) {
        // the failure that stopped the stream is already on its way to the caller
      }
    }
  }

  /**
   * A pixel is written in the frame in which it changes and once more in the next: the
   * palette of a frame in motion is crowded, and a pixel that then rests would keep its
   * colour from there (measured over the six default scenarios: a mean error of 0.19
   * instead of 0.22 per channel, for files 1.5% larger).
   */
  private Encoded encode(Held now, Held before, Held earlier, int index, List<Integer> events) {
    Scratch s = workers.scratch.get();
    int[] box;
    int[] drawn;
    try {
      box = FrameImages.over(now.rgba, before == null ? null : before.rgba, earlier == null ? null : earlier.rgba,
          under, s.rgb(), s.changed(), width, height);
      drawn = FrameImages.drawn(now.rgba, before == null ? null : before.rgba, ContactSheet.DRAWN_ALPHA, width,
          height);
    } finally {
      workers.release(earlier);
      workers.release(before);
      workers.release(now);
    }
    byte[] gifFrame = GifFrames.encodeFrame(s.rgb(), width, box, before == null ? null : s.changed(),
        GifFrames.delayCentiseconds(index, framesPerSecond), s.changed());
    return new Encoded(gifFrame, FrameImages.small(s.rgb(), width, height, smallWidth, smallHeight), drawn, events);
  }

  // The writer thread: the frames in the order they were rendered, until the end.
  private void writeGif(OutputStream file) throws IOException {
    OutputStream out = new BufferedOutputStream(file, 1 << 16);
    GifFrames.writeHeader(out, width, height);
    int index = 0;
    for (Future<Encoded> next = take(); next != END; next = take()) {
      Encoded frame = result(next);
      out.write(frame.gifFrame());
      int[] drawn = frame.drawn();
      sheet.offer(index++, frame.small(), drawn, drawn[4] == 1, frame.events());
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
