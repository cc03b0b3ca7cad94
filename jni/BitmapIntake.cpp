#include "jni/BitmapIntake.h"

#include <android/bitmap.h>
#include <jni.h>

#include <cstdint>
#include <cstring>

#include "base/BitmapBytes.h"
#include "base/Export.h"
#include "base/Log.h"
#include "effect/PaperEffect.h"
#include "jni/EffectInstance.h"

pthread_mutex_t g_bitmapMutex = PTHREAD_MUTEX_INITIALIZER;

namespace {

// What the last call of each path read and locked; guarded by g_bitmapMutex.
AndroidBitmapInfo g_shadowBitmapInfo;
void* g_shadowBitmapAddr = nullptr;
AndroidBitmapInfo g_frontBitmapInfo;
void* g_frontBitmapAddr = nullptr;
AndroidBitmapInfo g_pairFrontInfo;
AndroidBitmapInfo g_pairBackInfo;
void* g_pairFrontAddr = nullptr;
void* g_pairBackAddr = nullptr;

// Reads the bitmap's info into *info and tells whether the effect can take it: a known
// format, not empty, rows at least one packed row apart and a byte size that fits. A
// failed read leaves *info zeroed, so nothing of an earlier call gets through.
bool readUsableInfo(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info) {
  std::memset(info, 0, sizeof *info);
  if (AndroidBitmap_getInfo(env, bitmap, info) != ANDROID_BITMAP_RESULT_SUCCESS) {
    std::memset(info, 0, sizeof *info);
    return false;
  }
  if (info->format != ANDROID_BITMAP_FORMAT_RGB_565 && info->format != ANDROID_BITMAP_FORMAT_RGBA_8888) {
    return false;
  }
  if (info->width == 0 || info->height == 0) return false;
  const uint64_t packedRow = uint64_t{info->width} * bytesPerPixel(info->format);
  return packedRow <= info->stride && uint64_t{info->stride} * info->height <= kMaxBitmapBytes;
}

// The pixels of the bitmaps of one intake, locked in turn and unlocked in the same order
// when the guard ends, on every path. A lock that fails counts as no data: its address
// is null and there is nothing to unlock.
class PixelLocks {
 public:
  explicit PixelLocks(JNIEnv* env) : env_(env) {}
  ~PixelLocks() {
    for (int i = 0; i < count_; ++i) AndroidBitmap_unlockPixels(env_, held_[i]);
  }
  PixelLocks(const PixelLocks&) = delete;
  PixelLocks& operator=(const PixelLocks&) = delete;

  void lock(jobject bitmap, void** address) {
    *address = nullptr;
    if (AndroidBitmap_lockPixels(env_, bitmap, address) == ANDROID_BITMAP_RESULT_SUCCESS) {
      held_[count_++] = bitmap;
    } else {
      *address = nullptr;
    }
  }

 private:
  JNIEnv* env_;
  jobject held_[2] = {};  // an intake locks a front and at most one back bitmap
  int count_ = 0;
};

int asInt(uint32_t size) { return static_cast<int>(size); }  // bounded by readUsableInfo

void stagePair(JNIEnv* env, jobject front, jobject back) {
  const bool frontUsable = readUsableInfo(env, front, &g_pairFrontInfo);
  const bool backUsable = readUsableInfo(env, back, &g_pairBackInfo);
  if (!frontUsable || !backUsable) {
    LOGE("Bitmap format not supported");
    return;
  }
  PixelLocks locks(env);
  locks.lock(front, &g_pairFrontAddr);
  locks.lock(back, &g_pairBackAddr);
  if (g_pairFrontAddr == nullptr) LOGE("PaperTexture : Bitmap exist but no data");
  // Without back pixels the effect stages the front alone; without front pixels it refuses.
  // The strides let it pack padded rows, so the picture is not sheared.
  g_effect->SetPaperBitmap(asInt(g_pairFrontInfo.width), asInt(g_pairFrontInfo.height),
                           g_pairFrontInfo.format, g_pairFrontAddr, asInt(g_pairBackInfo.width),
                           asInt(g_pairBackInfo.height), g_pairBackInfo.format, g_pairBackAddr,
                           g_pairFrontInfo.stride, g_pairBackInfo.stride);
}

void stageFront(JNIEnv* env, jobject front) {
  if (!readUsableInfo(env, front, &g_frontBitmapInfo)) {
    LOGE("Bitmap format not supported");
    return;
  }
  PixelLocks locks(env);
  locks.lock(front, &g_frontBitmapAddr);
  if (g_frontBitmapAddr == nullptr) LOGE("PaperTexture : Bitmap exist but no data");
  g_effect->SetPaperBitmap(asInt(g_frontBitmapInfo.width), asInt(g_frontBitmapInfo.height),
                           g_frontBitmapInfo.format, g_frontBitmapAddr, 0, 0, 0, nullptr,
                           g_frontBitmapInfo.stride);
}

void stageShadow(JNIEnv* env, jobject shadow) {
  if (!readUsableInfo(env, shadow, &g_shadowBitmapInfo)) {
    LOGE("Bitmap format not supported");
    return;
  }
  // A null address is refused by the staging call with its own message.
  PixelLocks locks(env);
  locks.lock(shadow, &g_shadowBitmapAddr);
  g_effect->SetShadowBitmap(asInt(g_shadowBitmapInfo.width), asInt(g_shadowBitmapInfo.height),
                            g_shadowBitmapInfo.format, g_shadowBitmapAddr, g_shadowBitmapInfo.stride);
}

}  // namespace

extern "C" {

DV_EXPORT JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetPaperTexture(
    JNIEnv* env, jclass, jobject front, jobject back) {
  // Taken before the instance is looked at: it cannot be destroyed while this runs.
  const BitmapMutexLock lock;
  if (g_effect == nullptr) return;
  if (front == nullptr) {
    // A back bitmap without a front one is ignored.
    LOGE("Front paper bitmap NULL");
  } else if (back != nullptr) {
    stagePair(env, front, back);
  } else {
    stageFront(env, front);
  }
}

DV_EXPORT JNIEXPORT void JNICALL
Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetShadowTexture(JNIEnv* env, jclass, jobject shadow) {
  const BitmapMutexLock lock;
  if (g_effect == nullptr) return;
  if (shadow == nullptr) {
    LOGE("Shadow Bitmap NULL");
  } else {
    stageShadow(env, shadow);
  }
}

}  // extern "C"
