// Events through the embedded JVM: delivery of each code, a handler that throws, and
// the environment of the calling thread.
#include <gtest/gtest.h>

#include <thread>

#include "effect/PaperEffect.h"
#include "jni/EventCallback.h"
#include "tests/support/EffectHarness.h"
#include "tests/support/Jvm.h"
#include "tests/support/LogCapture.h"

namespace {

using Codes = std::vector<int>;

// Delivers codes inside a local frame, as one frame step would.
void deliver(std::initializer_list<int> codes) {
  JNIEnv* env = testJniEnv();
  env->PushLocalFrame(16);
  for (int code : codes) callback_from_native_to_java(code);
  env->PopLocalFrame(nullptr);
}

TEST(EventCallback, ListenerReceivesEachCodeInOrder) {
  RecordingListener listener;
  LogCapture log;
  deliver({1, 2, 3, 4, 2});
  EXPECT_EQ(listener.codes(), (Codes{1, 2, 3, 4, 2}));
  EXPECT_TRUE(log.lines().empty());
}

// Each event looks its class up again; a step may send many, and a long-running app
// thread may deliver without ever returning to Java. -Xcheck:jni reports a frame that
// holds more local references than its capacity, which fails this binary.
TEST(EventCallback, EventsLeaveNoLocalReferenceBehind) {
  RecordingListener listener;
  JNIEnv* env = testJniEnv();
  ASSERT_EQ(env->PushLocalFrame(4), JNI_OK);
  for (int i = 0; i < 64; ++i) callback_from_native_to_java(1 + i % 4);
  env->PopLocalFrame(nullptr);
  EXPECT_EQ(listener.codes().size(), 64u);
}

// A step that sends 2 and then 1: a throw that leaves at once on the fifth counted step.
std::unique_ptr<PaperEffect> effectAboutToSendTwoEvents(TestClock& clock) {
  auto effect = newEffect();
  effect->InitModel(0.1f, 0.2f, 0.8f, 0.25f, 0.0f, 0, 0, 1, 1, true, 0, 0);
  for (int i = 0; i < 4; ++i) stepFrame(*effect);
  effect->StartAnimation(0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  clock.advance(1);
  return effect;
}

TEST(EventCallback, ThrowingHandlerStillGetsTheNextEventAndTheExceptionArrivesAfterTheStep) {
  TestClock clock;
  RecordingListener listener(2);
  auto effect = effectAboutToSendTwoEvents(clock);
  EXPECT_EQ(stepFrame(*effect), "java.lang.IllegalStateException: handler failed on event 2, call 1");
  EXPECT_EQ(listener.codes(), (Codes{2, 1}));
  EXPECT_TRUE(effect->throwDone);
  EXPECT_EQ(effect->frameCount, 5);
  // Thrown once: the next step is clean.
  EXPECT_EQ(stepFrame(*effect), "");
}

TEST(EventCallback, OnlyTheFirstExceptionOfAStepArrives) {
  TestClock clock;
  RecordingListener listener(1);
  auto effect = newEffect();  // at rest, its steps send nothing before the fifth
  effect->InitModel(0.1f, 0.2f, 0.8f, 0.25f, 0.0f, 0, 0, 1, 1, true, 0, 0);
  JNIEnv* env = testJniEnv();
  env->PushLocalFrame(16);
  callback_from_native_to_java(1);
  callback_from_native_to_java(1);
  callback_from_native_to_java(3);
  env->PopLocalFrame(nullptr);
  EXPECT_EQ(listener.codes(), (Codes{1, 1, 3}));
  EXPECT_EQ(stepFrame(*effect), "java.lang.IllegalStateException: handler failed on event 1, call 1");
  EXPECT_EQ(stepFrame(*effect), "");  // nothing held any more
}

TEST(EventCallback, DeliveryUsesTheCallingThreadsEnvironment) {
  RecordingListener listener;
  JNIEnv* otherEnv = nullptr;
  std::thread other([&otherEnv] {
    otherEnv = testJniEnv();
    testJavaVm()->DetachCurrentThread();
  });
  other.join();
  g_env = otherEnv;  // as after deleteNewLib on another thread
  deliver({3});
  EXPECT_EQ(g_env, testJniEnv());
  EXPECT_EQ(listener.codes(), Codes{3});
}

TEST(EventCallback, FrameStepOnAnotherAttachedThreadDeliversThere) {
  TestClock clock;
  RecordingListener listener;
  auto effect = newEffect();
  effect->InitModel(0.1f, 0.2f, 0.8f, 0.25f, 0.0f, 0, 0, 1, 1, true, 0, 1);
  effect->StartAnimation(0.0f, 0, 0, 0, 0, 0, 0, 0);
  JNIEnv* stepEnv = nullptr;
  std::string arrived = "not run";
  std::thread glThread([&] {
    stepEnv = testJniEnv();
    arrived = stepFrame(*effect);
    testJavaVm()->DetachCurrentThread();
  });
  glThread.join();
  EXPECT_EQ(arrived, "");
  EXPECT_EQ(g_env, stepEnv);
  EXPECT_EQ(listener.codes(), Codes{2});
  g_env = testJniEnv();
}

}  // namespace
