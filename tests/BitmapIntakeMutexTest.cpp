// The bitmap intake's mutex, seen from inside: released on every path, held for the
// whole staging call together with the pixel locks, so that a second intake waits.
#include <gtest/gtest.h>
#include <jni.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "effect/PaperEffect.h"
#include "jni/BitmapIntake.h"
#include "jni/EffectInstance.h"
#include "render/GlState.h"
#include "tests/support/Jvm.h"

extern "C" {
// Declared by hand so that the tests can call the JNI entry points as plain functions, with no
// Java caller.
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteNewLib(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteDestroy(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetPaperTexture(JNIEnv*, jclass,
                                                                                            jobject, jobject);
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetShadowTexture(JNIEnv*, jclass,
                                                                                             jobject);
}

namespace {

// Each test runs between a deleteNewLib and a deleteDestroy, so it may use g_effect throughout.
class BitmapIntakeMutexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = testJniEnv();
    // The frame collects the local references that the helpers create, and TearDown pops it.
    // bitmapClass is one of them: it is valid only until then and only on this thread, which is
    // why the tests' other threads pass a null class.
    ASSERT_EQ(env->PushLocalFrame(64), JNI_OK);
    bitmapClass = env->FindClass("android/graphics/Bitmap");
    ASSERT_NE(bitmapClass, nullptr);
    // Any class stands for the caller; the library only keeps it.
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteNewLib(env, bitmapClass);
    ASSERT_NE(g_effect, nullptr);
  }
  void TearDown() override {
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteDestroy(env, bitmapClass);
    // Fails a test that left a Java exception pending.
    EXPECT_FALSE(env->ExceptionCheck());
    env->PopLocalFrame(nullptr);
  }

  // A global reference, so that other threads may hand it over.
  jobject bitmap(const char* configName) {
    jclass configClass = env->FindClass("android/graphics/Bitmap$Config");
    jobject config = env->GetStaticObjectField(
        configClass, env->GetStaticFieldID(configClass, configName, "Landroid/graphics/Bitmap$Config;"));
    jmethodID create = env->GetStaticMethodID(
        bitmapClass, "createBitmap", "(IILandroid/graphics/Bitmap$Config;)Landroid/graphics/Bitmap;");
    jobject local = env->CallStaticObjectMethod(bitmapClass, create, 4, 4, config);
    EXPECT_FALSE(env->ExceptionCheck());
    // The local reference would die with the frame. The caller owns the global one and must delete
    // it.
    return env->NewGlobalRef(local);
  }
  // Uses the fixture's env, which belongs to the test's own thread, so other threads must not call
  // this.
  jint lockCount(jobject bitmapObject) {
    return env->GetIntField(bitmapObject, env->GetFieldID(bitmapClass, "lockCount", "I"));
  }
  // Probes without blocking and unlocks at once, so the probe leaves the mutex as it found it. The
  // answer holds only for that moment.
  static bool mutexIsFree() {
    if (pthread_mutex_trylock(&g_bitmapMutex) != 0) return false;
    pthread_mutex_unlock(&g_bitmapMutex);
    return true;
  }

  JNIEnv* env = nullptr;
  jclass bitmapClass = nullptr;
};

// Runs refused and accepted hand-overs in turn and checks after each that nothing stays held. In
// "A_8 back" the front is usable and only the back is refused, so a lock taken on the front must
// still be undone. "front and back" passes one bitmap twice, and its count must come back to 0
// from both uses.
TEST_F(BitmapIntakeMutexTest, EveryPathReleasesTheMutex) {
  jobject good = bitmap("ARGB_8888");
  jobject alpha = bitmap("ALPHA_8");
  const struct {
    const char* what;
    jobject front, back, shadow;
    bool paper;
  } calls[] = {
      {"null front", nullptr, good, nullptr, true},   {"A_8 front", alpha, nullptr, nullptr, true},
      {"A_8 back", good, alpha, nullptr, true},       {"front alone", good, nullptr, nullptr, true},
      {"front and back", good, good, nullptr, true},  {"null shadow", nullptr, nullptr, nullptr, false},
      {"A_8 shadow", nullptr, nullptr, alpha, false}, {"shadow", nullptr, nullptr, good, false},
  };
  for (const auto& call : calls) {
    SCOPED_TRACE(call.what);
    if (call.paper) {
      Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetPaperTexture(env, bitmapClass, call.front,
                                                                           call.back);
    } else {
      Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetShadowTexture(env, bitmapClass, call.shadow);
    }
    EXPECT_TRUE(mutexIsFree());
    EXPECT_EQ(lockCount(good), 0);
  }
  env->DeleteGlobalRef(good);
  env->DeleteGlobalRef(alpha);
}

// The raised g_paperUploading keeps the first intake inside beginStaging for as long as the test
// needs, which makes the overlap of the two intakes repeatable.
TEST_F(BitmapIntakeMutexTest, ASecondIntakeWaitsUntilTheFirstHasCopied) {
  jobject paper = bitmap("ARGB_8888");
  jobject shadow = bitmap("RGB_565");
  // The paper staging waits while a paper upload runs, still inside the intake.
  g_paperUploading.store(true);
  std::thread first([paper] {
    // A JNIEnv is bound to its thread, so each thread asks for its own.
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetPaperTexture(testJniEnv(), nullptr, paper,
                                                                         nullptr);
  });
  while (lockCount(paper) == 0) usleep(100);  // the first intake holds the pixels
  std::atomic<bool> secondDone{false};
  std::thread second([shadow, &secondDone] {
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetShadowTexture(testJniEnv(), nullptr, shadow);
    secondDone.store(true);
  });
  // Nothing signals that the second thread has come to wait, so it gets 50 ms to run as far as it
  // can.
  usleep(50 * 1000);
  EXPECT_FALSE(mutexIsFree());
  // Paper and shadow have separate staging and uploading flags, so the raised paper flag does not
  // hold up a shadow staging. Only the shared mutex can.
  EXPECT_FALSE(secondDone.load()) << "the shadow intake ran while the paper intake held the mutex";
  EXPECT_EQ(lockCount(paper), 1) << "the pixels must stay locked for the whole staging call";
  // A count of 0 shows that the second intake waits for the mutex before it locks its pixels.
  EXPECT_EQ(lockCount(shadow), 0);
  EXPECT_FALSE(g_effect->shadowBitmapPending.load());

  // Must come before the joins: beginStaging polls this flag and would otherwise never return, and
  // the second intake would wait behind it.
  g_paperUploading.store(false);
  first.join();
  second.join();
  // Both stay set because no frame update runs here to upload the staged pixels.
  EXPECT_TRUE(g_effect->paperBitmapPending.load());
  EXPECT_TRUE(g_effect->shadowBitmapPending.load());
  EXPECT_EQ(lockCount(paper), 0);
  EXPECT_EQ(lockCount(shadow), 0);
  EXPECT_TRUE(mutexIsFree());
  env->DeleteGlobalRef(paper);
  env->DeleteGlobalRef(shadow);
}

}  // namespace
