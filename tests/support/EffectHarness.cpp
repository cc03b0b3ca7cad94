/*
 * Supplies effects, time and a Java listener to tests. newEffect fills in by hand the state the
 * model code expects, TestClock puts testNow in place of the clock source, and RecordingListener
 * installs a Java recorder whose codes are copied back through JNI. The test time is a global, so
 * two clocks alive at once would share it.
 */
#include "tests/support/EffectHarness.h"

#include <atomic>
#include <cstdlib>

#include "effect/Clock.h"
#include "jni/EventCallback.h"
#include "model/CrumpleData.h"
#include "tests/support/Jvm.h"

namespace {
std::atomic<uint32_t> g_testNow{0};
uint32_t testNow() { return g_testNow.load(); }

const char kRecorderClass[] = "com/mox/android/visualeffect/test/EventRecorder";

// The recorder's own calls never throw; if one does, the test setup is broken.
void checkRecorderCall(JNIEnv* env) {
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    std::abort();
  }
}
}  // namespace

std::unique_ptr<PaperEffect> newEffect(int viewWidth, int viewHeight) {
  auto effect = std::make_unique<PaperEffect>();
  // Three floats per vertex for position and normal, two for texture coordinates; new[] leaves
  // them uninitialised.
  effect->vtxPosition = new float[3 * nVtx_g0];
  effect->vtxNormal = new float[3 * nVtx_g0];
  effect->vtxTexCoord = new float[2 * nVtx_g0];
  effect->viewWidth = viewWidth;
  effect->viewHeight = viewHeight;
  effect->viewReady = true;
  effect->cameraDistance = kCameraDistance;
  effect->tanHalfFov = kTanHalfFov;
  return effect;
}

TestClock::TestClock(uint32_t startMs) {
  // Set before the source is switched, so that a reader of the new source cannot see an earlier
  // clock's time.
  g_testNow.store(startMs);
  setClockSource(&testNow);
}
TestClock::~TestClock() { setClockSource(nullptr); }
void TestClock::set(uint32_t ms) { g_testNow.store(ms); }
// Wraps at 2^32: from 4294967290, advance(10) gives 4.
void TestClock::advance(uint32_t ms) { g_testNow.fetch_add(ms); }

RecordingListener::RecordingListener(int throwOnCode) {
  JNIEnv* env = testJniEnv();
  g_vm = testJavaVm();
  g_env = env;
  jclass recorder = env->FindClass(kRecorderClass);
  jmethodID install = env->GetStaticMethodID(recorder, "install", "(I)V");
  env->CallStaticVoidMethod(recorder, install, throwOnCode);
  checkRecorderCall(env);
  // No native method returns to Java here and drops the local references, so they are deleted by
  // hand.
  env->DeleteLocalRef(recorder);
}

std::vector<int> RecordingListener::codes() const {
  JNIEnv* env = testJniEnv();
  jclass recorder = env->FindClass(kRecorderClass);
  jmethodID codesMethod = env->GetStaticMethodID(recorder, "codes", "()[I");
  auto array = static_cast<jintArray>(env->CallStaticObjectMethod(recorder, codesMethod));
  checkRecorderCall(env);
  std::vector<int> out(static_cast<size_t>(env->GetArrayLength(array)));
  if (!out.empty())
    env->GetIntArrayRegion(array, 0, static_cast<jsize>(out.size()), reinterpret_cast<jint*>(out.data()));
  env->DeleteLocalRef(array);
  env->DeleteLocalRef(recorder);
  return out;
}
