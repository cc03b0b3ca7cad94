// The bitmap intake's mutex, seen from inside: released on every path, held for the
// whole staging call together with the pixel locks, so that a second intake waits; and
// the same mutex around the creation and destruction of the instance, so that a
// hand-over racing a tear-down never meets a dying instance; and what each destroy and
// re-creation leaves behind in the app's GL context.
#include <GLES2/gl2.h>
#include <android/log.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "effect/PaperEffect.h"
#include "jni/BitmapIntake.h"
#include "jni/EffectInstance.h"
#include "platform/gl/HostGlContext.h"
#include "render/GlState.h"
#include "tests/support/Jvm.h"
#include "tests/support/LogCapture.h"

extern "C" {
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteNewLib(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteInitialize(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteInitView(JNIEnv*, jclass, jint,
                                                                                     jint, jfloat, jfloat,
                                                                                     jfloat);
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteInitModel(JNIEnv*, jclass, jfloat,
                                                                                      jfloat, jfloat, jfloat,
                                                                                      jfloat, jfloat, jfloat,
                                                                                      jfloat, jfloat,
                                                                                      jboolean, jint, jint);
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteStep(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteDestroy(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetPaperTexture(JNIEnv*, jclass,
                                                                                            jobject, jobject);
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetShadowTexture(JNIEnv*, jclass,
                                                                                             jobject);
}

namespace {

class BitmapIntakeMutexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = testJniEnv();
    ASSERT_EQ(env->PushLocalFrame(64), JNI_OK);
    bitmapClass = env->FindClass("android/graphics/Bitmap");
    ASSERT_NE(bitmapClass, nullptr);
    // Any class stands for the caller; the library only keeps it.
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteNewLib(env, bitmapClass);
    ASSERT_NE(g_effect, nullptr);
  }
  void TearDown() override {
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteDestroy(env, bitmapClass);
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
    return env->NewGlobalRef(local);
  }
  void erase(jobject bitmapObject, jint argb) {
    env->CallVoidMethod(bitmapObject, env->GetMethodID(bitmapClass, "eraseColor", "(I)V"), argb);
    ASSERT_FALSE(env->ExceptionCheck());
  }
  jint lockCount(jobject bitmapObject) {
    return env->GetIntField(bitmapObject, env->GetFieldID(bitmapClass, "lockCount", "I"));
  }
  static bool mutexIsFree() {
    if (pthread_mutex_trylock(&g_bitmapMutex) != 0) return false;
    pthread_mutex_unlock(&g_bitmapMutex);
    return true;
  }

  JNIEnv* env = nullptr;
  jclass bitmapClass = nullptr;
};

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

TEST_F(BitmapIntakeMutexTest, ASecondIntakeWaitsUntilTheFirstHasCopied) {
  jobject paper = bitmap("ARGB_8888");
  jobject shadow = bitmap("RGB_565");
  // The paper staging waits while a paper upload runs, still inside the intake.
  g_paperUploading.store(true);
  std::thread first([paper] {
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetPaperTexture(testJniEnv(), nullptr, paper,
                                                                         nullptr);
  });
  while (lockCount(paper) == 0) usleep(100);  // the first intake holds the pixels
  std::atomic<bool> secondDone{false};
  std::thread second([shadow, &secondDone] {
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetShadowTexture(testJniEnv(), nullptr, shadow);
    secondDone.store(true);
  });
  usleep(50 * 1000);
  EXPECT_FALSE(mutexIsFree());
  EXPECT_FALSE(secondDone.load()) << "the shadow intake ran while the paper intake held the mutex";
  EXPECT_EQ(lockCount(paper), 1) << "the pixels must stay locked for the whole staging call";
  EXPECT_EQ(lockCount(shadow), 0);
  EXPECT_FALSE(g_effect->shadowBitmapPending.load());

  g_paperUploading.store(false);
  first.join();
  second.join();
  EXPECT_TRUE(g_effect->paperBitmapPending.load());
  EXPECT_TRUE(g_effect->shadowBitmapPending.load());
  EXPECT_EQ(lockCount(paper), 0);
  EXPECT_EQ(lockCount(shadow), 0);
  EXPECT_TRUE(mutexIsFree());
  env->DeleteGlobalRef(paper);
  env->DeleteGlobalRef(shadow);
}

// A destroy that meets an intake under way waits for its copy, then releases what it
// staged; the intake's wait for an upload cannot hold it up for long, since uploads
// never take the mutex.
TEST_F(BitmapIntakeMutexTest, DestroyWaitsForAnIntakeUnderWay) {
  jobject paper = bitmap("ARGB_8888");
  g_paperUploading.store(true);  // the staging waits, inside the intake
  std::thread ui([paper] {
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetPaperTexture(testJniEnv(), nullptr, paper,
                                                                         nullptr);
  });
  while (lockCount(paper) == 0) usleep(100);
  std::atomic<bool> destroyed{false};
  std::thread gl([&destroyed] {
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteDestroy(testJniEnv(), nullptr);
    destroyed.store(true);
  });
  usleep(50 * 1000);
  EXPECT_FALSE(destroyed.load()) << "the instance was destroyed under a staging call";

  g_paperUploading.store(false);  // the upload ends
  ui.join();
  gl.join();
  EXPECT_TRUE(destroyed.load());
  EXPECT_EQ(g_effect, nullptr);
  EXPECT_EQ(lockCount(paper), 0);
  EXPECT_TRUE(mutexIsFree());
  env->DeleteGlobalRef(paper);
}

// The app's ordinary tear-down: its GL thread ends the effect and starts the next one
// while its UI thread hands over the next item's bitmaps. The intake must never meet an
// instance being destroyed, and the instance made last must work as any other.
TEST_F(BitmapIntakeMutexTest, HandOversRacingDestroyAndNewLibLeaveAWorkingInstance) {
  constexpr int kSide = 64;
  HostGlContext gl;
  ASSERT_TRUE(gl.create(kSide, kSide)) << gl.error();
  jobject red = bitmap("ARGB_8888");
  erase(red, static_cast<jint>(0xFFFF0000u));
  jobject shadow = bitmap("RGB_565");

  // Thousands of lifecycle lines: only the error lines are kept.
  LogCapture log;
  int errorLines = 0;
  auto drainLog = [&] {
    for (const LogLine& line : log.lines()) errorLines += line.priority == ANDROID_LOG_ERROR;
    log.clear();
  };

  std::atomic<bool> stop{false};
  std::atomic<int> handOvers{0};
  std::thread ui([&] {
    JNIEnv* uiEnv = testJniEnv();
    for (int n = 0; !stop.load(); ++n) {
      uiEnv->PushLocalFrame(16);
      Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetPaperTexture(uiEnv, nullptr, red,
                                                                           n % 2 == 0 ? nullptr : red);
      Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetShadowTexture(uiEnv, nullptr, shadow);
      uiEnv->PopLocalFrame(nullptr);
      handOvers.fetch_add(1);
      usleep(20);  // a mutex is no queue: give the GL thread its turns at it
    }
    testJavaVm()->DetachCurrentThread();
  });

  int cycles = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < until || cycles < 100 || handOvers.load() < 100) {
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteDestroy(env, bitmapClass);
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteNewLib(env, bitmapClass);
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteStep(env, bitmapClass);
    if (++cycles % 256 == 0) drainLog();
  }
  stop.store(true);
  ui.join();
  ASSERT_NE(g_effect, nullptr);
  drainLog();
  EXPECT_EQ(errorLines, 0);

  // The last instance, set up as an app sets it up, shows the picture over the view.
  Java_com_mox_android_visualeffect_jni_VEJNILib_deleteInitialize(env, bitmapClass);
  Java_com_mox_android_visualeffect_jni_VEJNILib_deleteInitView(env, bitmapClass, kSide, kSide, 0, 0, 0);
  Java_com_mox_android_visualeffect_jni_VEJNILib_deleteInitModel(env, bitmapClass, 0, 0, 1, 1, 0, 0, 0, 1, 1,
                                                                 JNI_FALSE, 0, 1);
  Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetPaperTexture(env, bitmapClass, red, nullptr);
  Java_com_mox_android_visualeffect_jni_VEJNILib_deleteStep(env, bitmapClass);
  ASSERT_FALSE(env->ExceptionCheck());
  const std::vector<uint8_t> frame = gl.readPixels();
  const uint8_t* centre = &frame[(kSide / 2 * kSide + kSide / 2) * 4];
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  EXPECT_EQ(centre[2], 0);
  EXPECT_EQ(centre[3], 255);
  EXPECT_EQ(lockCount(red), 0);
  EXPECT_EQ(lockCount(shadow), 0);
  EXPECT_TRUE(mutexIsFree());
  drainLog();
  EXPECT_EQ(errorLines, 0);
  RecordProperty("cycles", cycles);
  RecordProperty("handOvers", handOvers.load());
  std::printf("%d destroy/re-create cycles against %d hand-overs\n", cycles, handOvers.load());

  env->DeleteGlobalRef(red);
  env->DeleteGlobalRef(shadow);
  gl.destroy();
}

// The library deletes no program, buffer or texture: each Initialize makes a program and
// four buffers, each set of uploads three textures, and a destroy and re-creation on the
// same context forgets their names. docs/native-api.md gives these figures to apps.
TEST_F(BitmapIntakeMutexTest, EveryRecreationOnALiveContextLeavesItsGlObjects) {
  constexpr int kCycles = 100;
  constexpr GLuint kNames = 4096;  // far above every name these cycles can get
  HostGlContext gl;
  ASSERT_TRUE(gl.create(16, 16)) << gl.error();
  LogCapture quiet;
  jobject paper = bitmap("ARGB_8888");
  jobject shadow = bitmap("RGB_565");
  auto count = [](GLboolean (*isObject)(GLuint)) {
    int n = 0;
    for (GLuint name = 1; name < kNames; ++name) n += isObject(name) == GL_TRUE;
    return n;
  };
  const int programs = count(glIsProgram), buffers = count(glIsBuffer), textures = count(glIsTexture);

  for (int i = 0; i < kCycles; ++i) {
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteDestroy(env, bitmapClass);
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteNewLib(env, bitmapClass);
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteInitialize(env, bitmapClass);
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteInitView(env, bitmapClass, 16, 16, 0, 0, 0);
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteInitModel(env, bitmapClass, 0, 0, 1, 1, 0, 0, 0, 1,
                                                                   1, JNI_FALSE, 0, 1);
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetPaperTexture(env, bitmapClass, paper, paper);
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetShadowTexture(env, bitmapClass, shadow);
    Java_com_mox_android_visualeffect_jni_VEJNILib_deleteStep(env, bitmapClass);
  }
  const int leftPrograms = count(glIsProgram) - programs;
  const int leftBuffers = count(glIsBuffer) - buffers;
  const int leftTextures = count(glIsTexture) - textures;
  std::printf("%d re-creations left %d programs, %d buffers, %d textures\n", kCycles, leftPrograms,
              leftBuffers, leftTextures);
  EXPECT_EQ(leftPrograms, kCycles);
  EXPECT_EQ(leftBuffers, 4 * kCycles);
  EXPECT_EQ(leftTextures, 3 * kCycles);

  env->DeleteGlobalRef(paper);
  env->DeleteGlobalRef(shadow);
  gl.destroy();
}

}  // namespace
