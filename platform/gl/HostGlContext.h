// Host-only: an offscreen OpenGL ES 2.0 context on Mesa, made current on the calling
// thread, standing in for the context that an Android app's GL thread owns.
#ifndef DV_PLATFORM_HOST_GL_CONTEXT_H
#define DV_PLATFORM_HOST_GL_CONTEXT_H

#include <cstdint>
#include <string>
#include <vector>

class HostGlContext {
 public:
  HostGlContext() = default;
  ~HostGlContext();
  HostGlContext(const HostGlContext&) = delete;
  HostGlContext& operator=(const HostGlContext&) = delete;

  // EGL's surfaceless platform, a width x height pbuffer with 8-bit RGBA and a depth
  // buffer, an ES 2.0 context current on this thread. False (with error()) on failure.
  // With a context of newContext's, the pbuffer is made for that one, which stays the
  // caller's: destroy() leaves it.
  bool create(int width, int height, void* context = nullptr);

  // An ES 2.0 context of the same configuration, sharing its objects with share (or none),
  // for an EGL context factory to hand to a surface; null (with error) on failure.
  static void* newContext(void* share, std::string& error);
  static void deleteContext(void* context);
  void destroy();
  bool makeCurrent();
  void releaseCurrent();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& error() const { return error_; }

  // The framebuffer as RGBA bytes, rows top to bottom (GL reads bottom to top).
  std::vector<uint8_t> readPixels() const;
  // The framebuffer as RGBA bytes into rgba (width x height x 4 bytes), rows as GL reads
  // them, bottom to top, or top to bottom when asked. Bottom to top allocates nothing and
  // makes no pass over the pixels, for a reader that reuses its buffer and touches every
  // pixel anyway.
  void readPixels(uint8_t* rgba, bool topRowFirst) const;

 private:
  void* display_ = nullptr;
  void* surface_ = nullptr;
  void* context_ = nullptr;
  bool ownsContext_ = true;
  int width_ = 0;
  int height_ = 0;
  std::string error_;
};

#endif
