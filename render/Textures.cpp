// Bitmaps arrive on the UI thread and become textures on the GL thread. Per bitmap kind
// the two sides meet only through a pair of flags:
//
//   stager:   raise staging, test uploading  (busy: lower staging, sleep 100 us, retry)
//   uploader: raise uploading, test staging  (busy: lower uploading, try next frame)
//
// Each side raises its own flag before it tests the other's, all sequentially
// consistent, so a staging and an upload of one kind can never both begin (Dekker). The
// stager copies the pixels before it takes its flag and only swaps pointers under it,
// then sets the pending flag (release) before lowering its staging flag. An uploader
// that backs off leaves the pending flag alone: the staging it met is retried on the next
// frame and can never be lost.
//
// What publishes the staged pixels, sizes and formats is the staging flag: the stager
// lowers it (a release) after writing them, and the uploader reads them only after its
// own test of that flag (sequentially consistent, so an acquire). The pending flag is
// set with release ordering too, but it only tells the frame update that an upload is
// owed; the uploader does not rely on it for the data.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "base/BitmapBytes.h"
#include "base/Log.h"
#include "effect/PaperEffect.h"
#include "render/GlState.h"

namespace {

// A packed copy of width x height pixels whose rows start stride bytes apart (0: packed),
// or null when the bitmap is empty, a size overflows, rows would overlap or memory runs
// out. Nothing is read beyond stride x height bytes.
unsigned char* copyPacked(int width, int height, int format, const void* pixels, uint32_t stride) {
  if (width <= 0 || height <= 0) return nullptr;
  size_t rowBytes = 0;
  size_t totalBytes = 0;
  if (__builtin_mul_overflow(static_cast<size_t>(width), bytesPerPixel(format), &rowBytes)) return nullptr;
  if (__builtin_mul_overflow(rowBytes, static_cast<size_t>(height), &totalBytes)) return nullptr;
  const size_t sourceStride = stride == 0 ? rowBytes : static_cast<size_t>(stride);
  size_t sourceBytes = 0;
  if (sourceStride < rowBytes) return nullptr;
  if (__builtin_mul_overflow(sourceStride, static_cast<size_t>(height), &sourceBytes)) return nullptr;
  if (sourceBytes > kMaxBitmapBytes) return nullptr;

  unsigned char* staged = new (std::nothrow) unsigned char[totalBytes];
  if (staged == nullptr) return nullptr;
  const auto* source = static_cast<const unsigned char*>(pixels);
  if (sourceStride == rowBytes) {
    std::memcpy(staged, source, totalBytes);
  } else {
    for (int row = 0; row < height; ++row) {
      std::memcpy(staged + static_cast<size_t>(row) * rowBytes,
                  source + static_cast<size_t>(row) * sourceStride, rowBytes);
    }
  }
  return staged;
}

// Returns once this side holds the kind: no upload of it runs, and none can begin until
// the staging flag is lowered again.
void beginStaging(std::atomic<bool>& staging, const std::atomic<bool>& uploading) {
  for (;;) {
    staging.store(true);
    if (!uploading.load()) return;
    staging.store(false);
    while (uploading.load()) usleep(100);
  }
}

// True when this side holds the kind; false when a staging runs (try again next frame).
bool beginUpload(std::atomic<bool>& uploading, const std::atomic<bool>& staging) {
  uploading.store(true);
  if (!staging.load()) return true;
  uploading.store(false);
  return false;
}

// Every exit of an upload that began: the pending flag first, then the uploading flag.
void endUpload(std::atomic<bool>& pending, std::atomic<bool>& uploading) {
  pending.store(false);
  uploading.store(false);
}

void releasePixels(unsigned char*& pixels) {
  if (pixels != nullptr) {
    delete[] pixels;
    pixels = nullptr;
  }
}

// Replaces texture with a new one holding the staged pixels; it stays bound.
void uploadTexture(GLuint& texture, int width, int height, int format, const unsigned char* pixels) {
  if (texture != 0) {
    glDeleteTextures(1, &texture);
    texture = 0;
  }
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Sides that are not powers of two sample in OpenGL ES 2.0 only with clamp-to-edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // Staged rows are packed; an odd-width RGB_565 row is no multiple of the default 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (format == kFormatRgba8888) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels);
  }
}

// The back faces take the colour of one front pixel, always opaque.
void sendBackFaceColor(const unsigned char* pixels, int format, int pixelIndex) {
  const size_t offset = static_cast<size_t>(pixelIndex) * bytesPerPixel(format);
  double red, green, blue;
  if (format == kFormatRgba8888) {
    red = pixels[offset] / 255.0;
    green = pixels[offset + 1] / 255.0;
    blue = pixels[offset + 2] / 255.0;
  } else {
    uint16_t v;
    std::memcpy(&v, pixels + offset, sizeof v);
    red = (v >> 11) / 31.0;
    green = ((v & 0x7E0) >> 5) / 63.0;
    blue = (v & 0x1F) / 31.0;
  }
  glUniform4f(g_uniBackFaceColor, static_cast<GLfloat>(red), static_cast<GLfloat>(green),
              static_cast<GLfloat>(blue), 1.0f);
}

}  // namespace

int PaperEffect::SetPaperBitmap(int width, int height, int format, void* pixels, int backW, int backH,
                                int backFmt, void* backPixelData, uint32_t stride, uint32_t backStride) {
  if (pixels == nullptr) {
    LOGE("Bitmap Data not available");
    return 0;
  }
  unsigned char* front = copyPacked(width, height, format, pixels, stride);
  unsigned char* back = nullptr;
  if (front != nullptr && backPixelData != nullptr) {
    back = copyPacked(backW, backH, backFmt, backPixelData, backStride);
    if (back == nullptr) releasePixels(front);  // an unusable back refuses the pair
  }
  if (front == nullptr) {
    LOGE("Bitmap Data not available");
    return 0;
  }

  beginStaging(g_paperStaging, g_paperUploading);
  unsigned char* replacedFront = paperPixels;
  unsigned char* replacedBack = nullptr;
  hasBackBitmap = back != nullptr;
  paperPixels = front;
  paperWidth = width;
  paperHeight = height;
  paperFormat = format;
  if (hasBackBitmap) {
    replacedBack = backPixels;
    backPixels = back;
    backWidth = backW;
    backHeight = backH;
    backFormat = backFmt;
  }
  paperBitmapPending.store(true, std::memory_order_release);
  g_paperStaging.store(false);

  // No longer reachable from the GL thread.
  releasePixels(replacedFront);
  releasePixels(replacedBack);
  return 1;
}

int PaperEffect::SetShadowBitmap(int width, int height, int format, void* pixels, uint32_t stride) {
  unsigned char* shadow = pixels == nullptr ? nullptr : copyPacked(width, height, format, pixels, stride);
  if (shadow == nullptr) {
    LOGE("Shadow Bitmap Data not available");
    return 0;
  }

  beginStaging(g_shadowStaging, g_shadowUploading);
  unsigned char* replaced = shadowPixels;
  shadowPixels = shadow;
  shadowWidth = width;
  shadowHeight = height;
  shadowFormat = format;
  shadowBitmapPending.store(true, std::memory_order_release);
  g_shadowStaging.store(false);

  releasePixels(replaced);
  return 1;
}

void PaperEffect::updatePaperBitmap() {
  if (!beginUpload(g_paperUploading, g_paperStaging)) return;
  if (paperPixels == nullptr) {
    LOGE("front texture data null");
    endUpload(paperBitmapPending, g_paperUploading);
    return;
  }

  uploadTexture(g_frontTexture, paperWidth, paperHeight, paperFormat, paperPixels);
  sendBackFaceColor(paperPixels, paperFormat, backColorPixelIndex);
  releasePixels(paperPixels);

  if (hasBackBitmap) {
    if (backPixels == nullptr) {
      LOGE("back texture data null");
      endUpload(paperBitmapPending, g_paperUploading);
      return;
    }
    uploadTexture(g_backTexture, backWidth, backHeight, backFormat, backPixels);
    releasePixels(backPixels);
  }
  endUpload(paperBitmapPending, g_paperUploading);
}

void PaperEffect::updateShadowBitmap() {
  if (!beginUpload(g_shadowUploading, g_shadowStaging)) return;
  if (shadowPixels == nullptr) {
    LOGE("shadow texture data null");
    endUpload(shadowBitmapPending, g_shadowUploading);
    return;
  }
  uploadTexture(g_shadowTexture, shadowWidth, shadowHeight, shadowFormat, shadowPixels);
  releasePixels(shadowPixels);
  endUpload(shadowBitmapPending, g_shadowUploading);
}
