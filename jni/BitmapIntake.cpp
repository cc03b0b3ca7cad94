#include "jni/BitmapIntake.h"

#include <android/bitmap.h>
#include <jni.h>

#include <cstdint>
#include <cstring>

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

// Staging copies, GL sizes and the intake's own arithmetic are all bounded by this, as
// in the staging copy itself.
constexpr uint64_t kMaxBitmapBytes = INT32_MAX;

uint32_t bytesPerPixel(int32_t format) { return format == ANDROID_BITMAP_FORMAT_RGBA_8888 ? 4u : 2u; }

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

// Locks the pixels; a failed lock is no data. True when the lock is held and must be
// balanced by an unlock.
bool lockPixels(JNIEnv* env, jobject bitmap, void** address) {
  *address = nullptr;
  if (AndroidBitmap_lockPixels(env, bitmap, address) == ANDROID_BITMAP_RESULT_SUCCESS) return true;
  *address = nullptr;
  return false;
}

int asInt(uint32_t size) { return static_cast<int>(size); }  // bounded by readUsableInfo

void stagePair(JNIEnv* env, jobject front, jobject back) {
  const bool frontUsable = readUsableInfo(env, front, &g_pairFrontInfo);
  const bool backUsable = readUsableInfo(env, back, &g_pairBackInfo);
  if (!frontUsable || !backUsable) {
    LOGE("Bitmap format not supported");
    return;
  }
  const bool frontLocked = lockPixels(env, front, &g_pairFrontAddr);
  const bool backLocked = lockPixels(env, back, &g_pairBackAddr);
  if (g_pairFrontAddr == nullptr) LOGE("PaperTexture : Bitmap exist but no data");
  // Without back pixels the effect stages the front alone; without front pixels it refuses.
  // The strides let it pack padded rows, so the picture is not sheared.
  g_effect->SetPaperBitmap(asInt(g_pairFrontInfo.width), asInt(g_pairFrontInfo.height),
                           g_pairFrontInfo.format, g_pairFrontAddr, asInt(g_pairBackInfo.width),
                           asInt(g_pairBackInfo.height), g_pairBackInfo.format, g_pairBackAddr,
                           g_pairFrontInfo.stride, g_pairBackInfo.stride);
  if (frontLocked) AndroidBitmap_unlockPixels(env, front);
  if (backLocked) AndroidBitmap_unlockPixels(env, back);
}

void stageFront(JNIEnv* env, jobject front) {
  if (!readUsableInfo(env, front, &g_frontBitmapInfo)) {
    LOGE("Bitmap format not supported");
    return;
  }
  const bool locked = lockPixels(env, front, &g_frontBitmapAddr);
  if (g_frontBitmapAddr == nullptr) LOGE("PaperTexture : Bitmap exist but no data");
  g_effect->SetPaperBitmap(asInt(g_frontBitmapInfo.width), asInt(g_frontBitmapInfo.height),
                           g_frontBitmapInfo.format, g_frontBitmapAddr, 0, 0, 0, nullptr,
                           g_frontBitmapInfo.stride);
  if (locked) AndroidBitmap_unlockPixels(env, front);
}

void stageShadow(JNIEnv* env, jobject shadow) {
  if (!readUsableInfo(env, shadow, &g_shadowBitmapInfo)) {
    LOGE("Bitmap format not supported");
    return;
  }
  // A null address is refused by the staging call with its own message.
  const bool locked = lockPixels(env, shadow, &g_shadowBitmapAddr);
  g_effect->SetShadowBitmap(asInt(g_shadowBitmapInfo.width), asInt(g_shadowBitmapInfo.height),
                            g_shadowBitmapInfo.format, g_shadowBitmapAddr, g_shadowBitmapInfo.stride);
  if (locked) AndroidBitmap_unlockPixels(env, shadow);
}

}  // namespace

extern "C" {

DV_EXPORT JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetPaperTexture(
    JNIEnv* env, jclass, jobject front, jobject back) {
  if (g_effect == nullptr) return;
  pthread_mutex_lock(&g_bitmapMutex);
  if (front == nullptr) {
    // A back bitmap without a front one is ignored.
    LOGE("Front paper bitmap NULL");
  } else if (back != nullptr) {
    stagePair(env, front, back);
  } else {
    stageFront(env, front);
  }
  pthread_mutex_unlock(&g_bitmapMutex);
}

DV_EXPORT JNIEXPORT void JNICALL
Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetShadowTexture(JNIEnv* env, jclass, jobject shadow) {
  if (g_effect == nullptr) return;
  pthread_mutex_lock(&g_bitmapMutex);
  if (shadow == nullptr) {
    LOGE("Shadow Bitmap NULL");
  } else {
    stageShadow(env, shadow);
  }
  pthread_mutex_unlock(&g_bitmapMutex);
}

}  // extern "C"
