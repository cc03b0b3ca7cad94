// Events to an app whose DeleteView cannot be called: each event logs its lookup
// failure, the animation goes on, and the JVM's error reaches the caller after the step.
// Run twice, each with a JVM of its own: DeleteView without callbackFromNative(int), and
// no DeleteView at all; each run's test sets what it expects in DV_EXPECTED_LOG and
// DV_EXPECTED_EXCEPTION.
#include <android/log.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "effect/PaperEffect.h"
#include "jni/EventCallback.h"
#include "tests/support/EffectHarness.h"
#include "tests/support/Jvm.h"
#include "tests/support/LogCapture.h"

namespace {

std::string expectation(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

TEST(EventLookup, FailedLookupLogsAndTheAnimationGoesOn) {
  const std::string expectedLog = expectation("DV_EXPECTED_LOG");
  const std::string expectedException = expectation("DV_EXPECTED_EXCEPTION");
  ASSERT_FALSE(expectedLog.empty() || expectedException.empty())
      << "run through ctest, which sets the expectations";
  g_vm = testJavaVm();
  g_env = testJniEnv();
  TestClock clock;
  auto effect = newEffect();
  ASSERT_EQ(effect->InitModel(0.1f, 0.2f, 0.8f, 0.25f, 0.0f, 0, 0, 1, 1, false, 0, 1), 1);
  effect->StartAnimation(0.5f, 0, 0, 0, 0, 0, 0, 0);
  LogCapture log;

  clock.advance(501);
  const std::string arrived = stepFrame(*effect);  // the delete ends: event 2
  EXPECT_EQ(arrived.rfind(expectedException, 0), 0u) << arrived;
  EXPECT_TRUE(effect->normalDeleteDone);
  EXPECT_EQ(effect->alpha, 0.0f);

  for (int i = 0; i < 4; ++i) EXPECT_EQ(stepFrame(*effect), "");
  EXPECT_NE(stepFrame(*effect), "");  // the fifth counted step: event 1
  EXPECT_EQ(effect->frameCount, 5);

  EXPECT_EQ(log.count(expectedLog, ANDROID_LOG_ERROR), 2);
  EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
