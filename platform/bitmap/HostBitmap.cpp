// Host stand-in for jnigraphics over the host android.graphics.Bitmap, compiled against
// AOSP's android/bitmap.h so that its signatures and constants are Android's. It reads
// the Java object's fields directly, as the platform reads its native bitmap, and never
// leaves a Java exception of its own behind.
#include <android/bitmap.h>

namespace {

// JNI field IDs, looked up afresh on every call and not cached. The first seven belong to Bitmap,
// but ndkFormat belongs to Bitmap$Config: it may only be used on the object read through config,
// never on the bitmap itself.
struct BitmapFields {
  jfieldID width, height, rowBytes, config, pixels, recycled, lockCount, ndkFormat;
};

// Looks up the host Bitmap's fields and checks that `bitmap` is a live Bitmap.
// Returns ANDROID_BITMAP_RESULT_SUCCESS or the result to hand back to the caller.
int resolve(JNIEnv* env, jobject bitmap, BitmapFields* fields) {
  if (env == nullptr || bitmap == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  // An exception already pending belongs to the caller. It is reported but left in place, and the
  // function returns early because FindClass and the lookups below must not run while one is
  // pending.
  if (env->ExceptionCheck()) return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
  jclass bitmapClass = env->FindClass("android/graphics/Bitmap");
  jclass configClass = bitmapClass != nullptr ? env->FindClass("android/graphics/Bitmap$Config") : nullptr;
  // configClass is also null when the Bitmap class was not found, so this one test covers both
  // lookups. The clear removes the error that FindClass itself raised.
  if (configClass == nullptr) {
    env->ExceptionClear();
    if (bitmapClass != nullptr) env->DeleteLocalRef(bitmapClass);
    return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
  }
  int result = ANDROID_BITMAP_RESULT_SUCCESS;
  // Field IDs are only valid on an instance of their class, so the type is settled before any
  // field is read. IsInstanceOf accepts a null reference, which is why null was turned away above.
  if (!env->IsInstanceOf(bitmap, bitmapClass)) {
    result = ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  } else {
    fields->width = env->GetFieldID(bitmapClass, "width", "I");
    fields->height = env->GetFieldID(bitmapClass, "height", "I");
    fields->rowBytes = env->GetFieldID(bitmapClass, "rowBytes", "I");
    fields->config = env->GetFieldID(bitmapClass, "config", "Landroid/graphics/Bitmap$Config;");
    fields->pixels = env->GetFieldID(bitmapClass, "pixels", "Ljava/nio/ByteBuffer;");
    fields->recycled = env->GetFieldID(bitmapClass, "recycled", "Z");
    fields->lockCount = env->GetFieldID(bitmapClass, "lockCount", "I");
    fields->ndkFormat = env->GetFieldID(configClass, "ndkFormat", "I");
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      result = ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
    } else if (env->GetBooleanField(bitmap, fields->recycled)) {
      // A recycled bitmap is refused with the same code as a wrong object, so neither its info nor
      // its pixels can be had.
      result = ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    }
  }
  // Both outcomes meet here to drop the class references. The IDs stay usable afterwards, since
  // the bitmap the caller holds keeps its class loaded.
  env->DeleteLocalRef(configClass);
  env->DeleteLocalRef(bitmapClass);
  return result;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int AndroidBitmap_getInfo(JNIEnv* env, jobject jbitmap,
                                                                            AndroidBitmapInfo* info) {
  BitmapFields fields{};
  const int result = resolve(env, jbitmap, &fields);
  if (result != ANDROID_BITMAP_RESULT_SUCCESS) return result;
  // A null info still gets the full check of the bitmap, so a caller can use the call just to test
  // it.
  if (info == nullptr) return ANDROID_BITMAP_RESULT_SUCCESS;
  jobject config = env->GetObjectField(jbitmap, fields.config);
  info->width = static_cast<uint32_t>(env->GetIntField(jbitmap, fields.width));
  info->height = static_cast<uint32_t>(env->GetIntField(jbitmap, fields.height));
  // The stride is in bytes, not pixels.
  info->stride = static_cast<uint32_t>(env->GetIntField(jbitmap, fields.rowBytes));
  // A bitmap without a config is no error: its format is reported as none.
  info->format = config != nullptr ? env->GetIntField(config, fields.ndkFormat) : ANDROID_BITMAP_FORMAT_NONE;
  // In the NDK's flag bits zero means premultiplied alpha and no hardware buffer.
  info->flags = 0;
  if (config != nullptr) env->DeleteLocalRef(config);
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

// Hands out the address of the direct ByteBuffer behind the bitmap and counts the lock in the Java
// object's lockCount. Locks nest: two calls take the count from 0 to 2, and two unlocks bring it
// back.
extern "C" __attribute__((visibility("default"))) int AndroidBitmap_lockPixels(JNIEnv* env, jobject jbitmap,
                                                                               void** addrPtr) {
  BitmapFields fields{};
  const int result = resolve(env, jbitmap, &fields);
  if (result != ANDROID_BITMAP_RESULT_SUCCESS) return result;
  jobject pixels = env->GetObjectField(jbitmap, fields.pixels);
  // GetDirectBufferAddress gives null for a buffer on the Java heap, so that case and a missing
  // buffer both end as a failed allocation.
  void* address = pixels != nullptr ? env->GetDirectBufferAddress(pixels) : nullptr;
  if (pixels != nullptr) env->DeleteLocalRef(pixels);
  if (address == nullptr) return ANDROID_BITMAP_RESULT_ALLOCATION_FAILED;
  // Counted only once an address is known, so a failed lock must not be paired with an unlock. A
  // null addrPtr does not stop the count: that lock has to be released too.
  env->SetIntField(jbitmap, fields.lockCount, env->GetIntField(jbitmap, fields.lockCount) + 1);
  if (addrPtr != nullptr) *addrPtr = address;
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

// Does its own checks instead of calling resolve, which would turn a recycled bitmap away.
extern "C" __attribute__((visibility("default"))) int AndroidBitmap_unlockPixels(JNIEnv* env,
                                                                                 jobject jbitmap) {
  if (env == nullptr || jbitmap == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  if (env->ExceptionCheck()) return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
  jclass bitmapClass = env->FindClass("android/graphics/Bitmap");
  if (bitmapClass == nullptr) {
    env->ExceptionClear();
    return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
  }
  // Stays the answer for an object that is no Bitmap and for an unlock without a lock. With the
  // count at 0 nothing is written, so this function never takes it below zero.
  int result = ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  if (env->IsInstanceOf(jbitmap, bitmapClass)) {
    // A recycled bitmap may still be unlocked, so that every lock can be balanced.
    jfieldID lockCount = env->GetFieldID(bitmapClass, "lockCount", "I");
    const jint held = env->GetIntField(jbitmap, lockCount);
    if (held > 0) {
      env->SetIntField(jbitmap, lockCount, held - 1);
      result = ANDROID_BITMAP_RESULT_SUCCESS;
    }
  }
  env->DeleteLocalRef(bitmapClass);
  return result;
}
