// How many bytes a bitmap of the effect takes, shared by the intake that checks a
// bitmap and the staging copy that packs it.
#ifndef DV_BASE_BITMAP_BYTES_H
#define DV_BASE_BITMAP_BYTES_H

#include <cstddef>
#include <cstdint>

// Format code 1 (RGBA_8888) has four bytes per pixel; every other code is read as
// RGB_565, two bytes.
constexpr int kFormatRgba8888 = 1;
inline size_t bytesPerPixel(int format) { return format == kFormatRgba8888 ? 4 : 2; }

// No bitmap, staged copy or source read may exceed this many bytes: every size below it
// fits an int, as GL sizes need, on 32-bit targets too.
constexpr size_t kMaxBitmapBytes = INT32_MAX;

#endif
