// The host bitmap interface (platform/bitmap) over the host android.graphics.Bitmap on
// the embedded JVM: what it reports for each format, pixel locks, and the refusals.
#include <android/bitmap.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "tests/support/Jvm.h"

namespace {

// Creates Java bitmaps through JNI, hands them to the AndroidBitmap_* functions, and compares the
// result codes and pixels with what the Java object itself reports through getPixel and its
// lockCount field. The fixture opens a local reference frame and looks up the bitmap class before
// each test, so the helpers work only between SetUp and TearDown. Writes go through the locked
// address and are read back through Java, which shows that both sides use the same memory.
// TearDown fails a test that leaves an exception pending, so a test that throws on purpose must
// clear it first.
struct Format {
  const char* config;
  int32_t ndkFormat;
  uint32_t bytesPerPixel;
};

class HostBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frame has ample room: the format test, the largest user, makes three references per
    // bitmap for eight bitmaps, plus the class, 25 in all.
    env = testJniEnv();
    // Each test's local references go with it (-Xcheck:jni counts them).
    ASSERT_EQ(env->PushLocalFrame(64), JNI_OK);
    bitmapClass = env->FindClass("android/graphics/Bitmap");
    ASSERT_NE(bitmapClass, nullptr);
  }
  void TearDown() override {
    EXPECT_FALSE(env->ExceptionCheck()) << "the interface left a Java exception behind";
    // Cleared even after a failed check, or the exception would stay pending on this thread after
    // the test.
    env->ExceptionClear();
    env->PopLocalFrame(nullptr);
  }

  jobject config(const char* name) {
    jclass configClass = env->FindClass("android/graphics/Bitmap$Config");
    jfieldID field = env->GetStaticFieldID(configClass, name, "Landroid/graphics/Bitmap$Config;");
    return env->GetStaticObjectField(configClass, field);
  }
  jobject create(int width, int height, const char* configName) {
    jmethodID create = env->GetStaticMethodID(
        bitmapClass, "createBitmap", "(IILandroid/graphics/Bitmap$Config;)Landroid/graphics/Bitmap;");
    return checked(env->CallStaticObjectMethod(bitmapClass, create, width, height, config(configName)));
  }
  jobject createPadded(int width, int height, int rowBytes, const char* configName) {
    jmethodID create =
        env->GetStaticMethodID(bitmapClass, "hostCreatePaddedBitmap",
                               "(IIILandroid/graphics/Bitmap$Config;)Landroid/graphics/Bitmap;");
    return checked(
        env->CallStaticObjectMethod(bitmapClass, create, width, height, rowBytes, config(configName)));
  }
  void recycle(jobject bitmap) {
    env->CallVoidMethod(bitmap, env->GetMethodID(bitmapClass, "recycle", "()V"));
    // A void call has no result to pass through, so a dummy 0 is used just to run the exception
    // check.
    checked(0);
  }
  jint getPixel(jobject bitmap, int x, int y) {
    return checked(env->CallIntMethod(bitmap, env->GetMethodID(bitmapClass, "getPixel", "(II)I"), x, y));
  }
  // Every Java call of the test is checked, as -Xcheck:jni requires.
  template <typename T>
  T checked(T result) {
    // The Java call is the argument, so it has already run here; a failure is recorded but the
    // result is still returned.
    EXPECT_FALSE(env->ExceptionCheck());
    return result;
  }
  jint lockCount(jobject bitmap) {
    return env->GetIntField(bitmap, env->GetFieldID(bitmapClass, "lockCount", "I"));
  }

  JNIEnv* env = nullptr;
  // A local reference from the frame pushed in SetUp, invalid once TearDown pops it; hence the
  // lookup for every test.
  jclass bitmapClass = nullptr;
};

TEST_F(HostBitmapTest, InfoOfEachFormat) {
  const Format formats[] = {{"ALPHA_8", ANDROID_BITMAP_FORMAT_A_8, 1},
                            {"RGB_565", ANDROID_BITMAP_FORMAT_RGB_565, 2},
                            {"ARGB_4444", ANDROID_BITMAP_FORMAT_RGBA_4444, 2},
                            {"ARGB_8888", ANDROID_BITMAP_FORMAT_RGBA_8888, 4}};
  for (const Format& format : formats) {
    SCOPED_TRACE(format.config);
    jobject bitmap = create(5, 3, format.config);
    AndroidBitmapInfo info;
    // Filled with junk so that a field the call leaves unwritten, such as flags, cannot pass as
    // zero.
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_EQ(AndroidBitmap_getInfo(env, bitmap, &info), ANDROID_BITMAP_RESULT_SUCCESS);
    EXPECT_EQ(info.width, 5u);
    EXPECT_EQ(info.height, 3u);
    // Tightly packed rows: RGB_565 gives 5 * 2 = 10 bytes, and the padded bitmap below 10 + 7 =
    // 17.
    EXPECT_EQ(info.stride, 5u * format.bytesPerPixel);
    EXPECT_EQ(info.format, format.ndkFormat);
    EXPECT_EQ(info.flags, 0u);

    // Padded rows report their own stride.
    jobject padded = createPadded(5, 3, 5 * format.bytesPerPixel + 7, format.config);
    ASSERT_EQ(AndroidBitmap_getInfo(env, padded, &info), ANDROID_BITMAP_RESULT_SUCCESS);
    EXPECT_EQ(info.stride, 5u * format.bytesPerPixel + 7);
  }
}

TEST_F(HostBitmapTest, LockedPixelsAreTheBitmapsOwnInDeviceLayout) {
  jobject rgba = create(2, 2, "ARGB_8888");
  void* address = nullptr;
  ASSERT_EQ(AndroidBitmap_lockPixels(env, rgba, &address), ANDROID_BITMAP_RESULT_SUCCESS);
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(lockCount(rgba), 1);
  const uint8_t secondPixel[4] = {0x11, 0x22, 0x33, 0x44};  // bytes R, G, B, A
  // Pixel (1, 0) starts at byte 4 of the first row. getPixel returns alpha in the top byte, so R,
  // G, B, A of 11, 22, 33, 44 reads back as 0x44112233.
  std::memcpy(static_cast<uint8_t*>(address) + 4, secondPixel, 4);
  EXPECT_EQ(getPixel(rgba, 1, 0), static_cast<jint>(0x44112233));
  EXPECT_EQ(AndroidBitmap_unlockPixels(env, rgba), ANDROID_BITMAP_RESULT_SUCCESS);
  EXPECT_EQ(lockCount(rgba), 0);
  // Nothing left to unlock.
  EXPECT_EQ(AndroidBitmap_unlockPixels(env, rgba), ANDROID_BITMAP_RESULT_BAD_PARAMETER);
  EXPECT_EQ(lockCount(rgba), 0);

  // RGB_565: one native-endian word per pixel, red in the top five bits; rows stride apart.
  jobject rgb = createPadded(1, 2, 6, "RGB_565");
  ASSERT_EQ(AndroidBitmap_lockPixels(env, rgb, &address), ANDROID_BITMAP_RESULT_SUCCESS);
  const uint16_t red = 0xF800;
  // The row holds 2 bytes of pixel and 4 of padding, so byte 6 is pixel (0, 1). Its full red
  // widens to 0xFF with opaque alpha, while pixel (0, 0) must stay black.
  std::memcpy(static_cast<uint8_t*>(address) + 6, &red, 2);
  EXPECT_EQ(getPixel(rgb, 0, 1), static_cast<jint>(0xFFFF0000));
  EXPECT_EQ(getPixel(rgb, 0, 0), static_cast<jint>(0xFF000000));
  EXPECT_EQ(AndroidBitmap_unlockPixels(env, rgb), ANDROID_BITMAP_RESULT_SUCCESS);
}

TEST_F(HostBitmapTest, ARecycledBitmapIsRefused) {
  jobject bitmap = create(3, 3, "ARGB_8888");
  recycle(bitmap);
  AndroidBitmapInfo info{};
  EXPECT_EQ(AndroidBitmap_getInfo(env, bitmap, &info), ANDROID_BITMAP_RESULT_BAD_PARAMETER);
  // A non-null marker, so that a refused lock that stored null would be noticed too.
  void* address = &info;
  EXPECT_EQ(AndroidBitmap_lockPixels(env, bitmap, &address), ANDROID_BITMAP_RESULT_BAD_PARAMETER);
  EXPECT_EQ(address, &info) << "a refused lock hands out no address";
  EXPECT_EQ(lockCount(bitmap), 0);
}

TEST_F(HostBitmapTest, PixelsLockedBeforeARecycleStayReadableUntilTheUnlock) {
  jobject bitmap = create(64, 64, "ARGB_8888");
  void* address = nullptr;
  ASSERT_EQ(AndroidBitmap_lockPixels(env, bitmap, &address), ANDROID_BITMAP_RESULT_SUCCESS);
  recycle(bitmap);
  // Collection must not free the buffer under the lock.
  jclass system = env->FindClass("java/lang/System");
  env->CallStaticVoidMethod(system, env->GetStaticMethodID(system, "gc", "()V"));
  checked(0);
  // Writes all 16384 bytes, so the whole buffer must still be there, not just its start.
  std::memset(address, 0x5A, 64 * 64 * 4);
  EXPECT_EQ(static_cast<uint8_t*>(address)[64 * 64 * 4 - 1], 0x5A);
  // A recycled bitmap can still be unlocked, so every lock is balanced.
  EXPECT_EQ(AndroidBitmap_unlockPixels(env, bitmap), ANDROID_BITMAP_RESULT_SUCCESS);
  EXPECT_EQ(lockCount(bitmap), 0);
}

TEST_F(HostBitmapTest, NullAndForeignObjectsAreBadParameters) {
  jstring notABitmap = env->NewStringUTF("not a bitmap");
  AndroidBitmapInfo info{};
  void* address = nullptr;
  // The casts give both list elements one type, which the loop's initializer list needs.
  for (jobject object : {static_cast<jobject>(nullptr), static_cast<jobject>(notABitmap)}) {
    EXPECT_EQ(AndroidBitmap_getInfo(env, object, &info), ANDROID_BITMAP_RESULT_BAD_PARAMETER);
    EXPECT_EQ(AndroidBitmap_lockPixels(env, object, &address), ANDROID_BITMAP_RESULT_BAD_PARAMETER);
    EXPECT_EQ(AndroidBitmap_unlockPixels(env, object), ANDROID_BITMAP_RESULT_BAD_PARAMETER);
    EXPECT_FALSE(env->ExceptionCheck());
  }
  EXPECT_EQ(address, nullptr);
}

TEST_F(HostBitmapTest, APendingExceptionOfTheCallersIsLeftAlone) {
  jobject bitmap = create(2, 2, "RGB_565");
  // The bitmap is created first, since most JNI calls are not allowed while an exception is
  // pending.
  env->ThrowNew(env->FindClass("java/lang/IllegalStateException"), "the caller's");
  AndroidBitmapInfo info{};
  void* address = nullptr;
  EXPECT_EQ(AndroidBitmap_getInfo(env, bitmap, &info), ANDROID_BITMAP_RESULT_JNI_EXCEPTION);
  EXPECT_EQ(AndroidBitmap_lockPixels(env, bitmap, &address), ANDROID_BITMAP_RESULT_JNI_EXCEPTION);
  // Nothing is locked here, yet the result is the exception code and not BAD_PARAMETER: the
  // pending exception takes precedence.
  EXPECT_EQ(AndroidBitmap_unlockPixels(env, bitmap), ANDROID_BITMAP_RESULT_JNI_EXCEPTION);
  EXPECT_TRUE(env->ExceptionCheck());
  env->ExceptionClear();
}

}  // namespace
