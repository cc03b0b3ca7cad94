// The viewport and the camera, on a real Mesa context.
#include <GLES2/gl2.h>
#include <android/log.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "effect/PaperEffect.h"
#include "render/GlState.h"
#include "tests/support/GlTest.h"
#include "tests/support/LogCapture.h"

namespace {

// Goes by bit pattern because == on floats takes -0.0 for 0.0 and can't point to a difference in
// the last place; memcpy reads the bits without breaking the aliasing rules.
uint32_t bits(float value) {
  uint32_t b;
  std::memcpy(&b, &value, sizeof b);
  return b;
}

float fromBits(uint32_t b) {
  float value;
  std::memcpy(&value, &b, sizeof value);
  return value;
}

// For a 15 degree field of view the half angle is 7.5 degrees: kD is its cotangent, about 7.5957,
// and kT its tangent, about 0.13165. kS is the same cotangent taken as 1 / tan in float, which
// rounds 5 units in the last place lower, so the two can't be swapped in a bitwise check.
const float kD = fromBits(0x40f3106fu);
const float kS = fromBits(0x40f3106au);
const float kT = fromBits(0x3e06cfeau);
const float kDepthScale = fromBits(0xbf80068du);
const float kDepthOffset = fromBits(0xbe4cd20bu);

class CameraTest : public GlTest {
 protected:
  // The base set-up runs first. If Initialize fails, the fatal assertion makes gtest skip the test
  // body.
  void SetUp() override {
    GlTest::SetUp();
    ASSERT_EQ(effect.Initialize(), 1);
  }

  // Every model set-up, refused or not, logs its mode first.
  int initModelLines() const {
    int n = 0;
    // rfind from position 0 can match only at the start, so this is a prefix test; each match adds
    // 1.
    for (const std::string& text : log.texts()) n += text.rfind("InitModel mode ", 0) == 0;
    return n;
  }

  PaperEffect effect;
  LogCapture log;
};

TEST_F(CameraTest, FirstInitViewSetsViewportCameraAndFixedState) {
  // Starts from the opposite of what is expected, so the checks below pass only if InitView itself
  // sets the state.
  glDisable(GL_DEPTH_TEST);
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);

  EXPECT_EQ(effect.InitView(1080, 1920, 1.5f, 2.5f, 3.5f), 1);

  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], 1080);
  EXPECT_EQ(viewport[3], 1920);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLfloat clear[4] = {1, 1, 1, 1};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  for (float c : clear) EXPECT_EQ(c, 0.0f);

  EXPECT_TRUE(effect.viewReady);
  EXPECT_EQ(effect.viewWidth, 1080);
  EXPECT_EQ(effect.viewHeight, 1920);
  EXPECT_EQ(effect.viewParam1, 1.5f);
  EXPECT_EQ(effect.viewParam2, 2.5f);
  EXPECT_EQ(effect.viewParam3, 3.5f);
  EXPECT_EQ(bits(effect.cameraDistance), 0x40f3106fu);
  EXPECT_EQ(bits(effect.tanHalfFov), 0x3e06cfeau);

  // Columns (d, 0, 0, 0), (0, s, 0, 0), (0, 0, -1.0002, -1), (0, 0, -d x -1.0002 - 0.20002, d).
  const float expected[16] = {
      kD, 0, 0, 0, 0, kS, 0, 0, 0, 0, kDepthScale, -1.0f, 0, 0, (-kD) * kDepthScale + kDepthOffset, kD};
  // Element i is column i / 4, row i % 4. The bitwise check also rejects a -0.0 among the zeros.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(bits(effect.viewProjMatrix[i]), bits(expected[i])) << "element " << i;
  EXPECT_NEAR(expected[14], 7.397f, 0.001f);

  // Reads the matrix back from the program: a right field that was never uploaded would fail here.
  GLfloat sent[16] = {};
  glGetUniformfv(g_program, g_uniViewProj, sent);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bits(sent[i]), bits(expected[i])) << "uniform element " << i;
}

TEST_F(CameraTest, SetCameraDerivesBothScalesByTheirOwnRoutes) {
  effect.setCamera(15.0f);
  EXPECT_EQ(bits(effect.viewProjMatrix[0]), 0x40f3106fu);
  EXPECT_EQ(bits(effect.viewProjMatrix[5]), 0x40f3106au);  // 1 / tan, one bit off the cotangent
  EXPECT_EQ(bits(effect.tanHalfFov), bits(kT));
  // Another field of view: the same construction, the depth terms unchanged.
  effect.setCamera(60.0f);
  // Half of 60 degrees is 30: cot 30 = 1.7320508 and tan 30 = 0.57735027.
  EXPECT_FLOAT_EQ(effect.cameraDistance, 1.7320508f);
  EXPECT_FLOAT_EQ(effect.tanHalfFov, 0.57735027f);
  EXPECT_EQ(bits(effect.viewProjMatrix[10]), 0xbf80068du);
  EXPECT_FALSE(effect.viewReady);  // setCamera touches no flag
}

TEST_F(CameraTest, UnitSquareCornerLandsOnTheViewCornerForAnyAspect) {
  const int sizes[][2] = {{1080, 1920}, {1920, 1080}, {128, 128}, {300, 2000}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size[0]);
    // Without a new Initialize, the later sizes would only test the matrix left by the first one.
    ASSERT_EQ(effect.Initialize(), 1);
    effect.InitView(size[0], size[1], 0, 0, 0);
    const float* m = effect.viewProjMatrix;
    // (1, 1, 0, 1) through the column-major matrix, then the perspective divide.
    const float x = m[0] + m[4] + m[12];
    const float y = m[1] + m[5] + m[13];
    const float w = m[3] + m[7] + m[15];
    // Exact, since x and w are both the camera distance once the zero terms drop out. For y, kS /
    // kD is about 3e-7 short of 1, hence the tolerance.
    EXPECT_EQ(x / w, 1.0f);
    EXPECT_NEAR(y / w, 1.0f, 1e-6f);
  }
}

TEST_F(CameraTest, LaterInitViewChangesOnlyTheViewport) {
  effect.InitView(1080, 1920, 0, 0, 0);
  float first[16];
  std::memcpy(first, effect.viewProjMatrix, sizeof first);
  // Serves as a marker: a repeated fixed set-up would turn the depth test on again.
  glDisable(GL_DEPTH_TEST);

  effect.InitView(640, 480, 0, 0, 0);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 640);
  EXPECT_EQ(viewport[3], 480);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));  // once per Initialize
  EXPECT_EQ(std::memcmp(first, effect.viewProjMatrix, sizeof first), 0);

  // After a new Initialize the next InitView sets the fixed state again.
  ASSERT_EQ(effect.Initialize(), 1);
  effect.InitView(640, 480, 0, 0, 0);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(effect.viewReady);
}

TEST_F(CameraTest, SizeChangeRerunsTheModelSetUpWithTheRectangleRescaled) {
  effect.InitView(1080, 1920, 0, 0, 0);
  ASSERT_EQ(effect.InitModel(0.1f, 0.2f, 0.3f, 0.4f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, false, 0, 1), 1);
  float camera[16];
  std::memcpy(camera, effect.viewProjMatrix, sizeof camera);
  // Drops the line logged by the InitModel call above, so the counts below cover InitView alone.
  log.clear();

  effect.InitView(1080, 1920, 0, 0, 0);  // same size: no new set-up
  EXPECT_EQ(initModelLines(), 0);

  EXPECT_EQ(effect.InitView(540, 960, 0, 0, 0), 1);
  EXPECT_EQ(initModelLines(), 1);
  // The factor is old size over new, 1080 / 540 = 1920 / 960 = 2. Doubling a float is exact, so
  // plain equality holds.
  EXPECT_EQ(effect.modelLeft, 0.1f * 2.0f);
  EXPECT_EQ(effect.modelTop, 0.2f * 2.0f);
  EXPECT_EQ(effect.modelWidth, 0.3f * 2.0f);
  EXPECT_EQ(effect.modelHeight, 0.4f * 2.0f);
  EXPECT_EQ(effect.mode, 1);
  EXPECT_EQ(effect.viewWidth, 540);
  EXPECT_EQ(effect.viewHeight, 960);
  EXPECT_EQ(std::memcmp(camera, effect.viewProjMatrix, sizeof camera), 0);
}

TEST_F(CameraTest, NoModelSetUpBeforeTheModelIsReady) {
  effect.InitView(1080, 1920, 0, 0, 0);
  // The size does change here, so only the missing model holds the set-up back.
  effect.InitView(540, 960, 0, 0, 0);
  EXPECT_EQ(initModelLines(), 0);
  EXPECT_FALSE(effect.modelReady);
}

TEST_F(CameraTest, ModelSetUpBeforeAnyViewIsRejectedOnTheFirstInitView) {
  ASSERT_EQ(effect.InitModel(0.1f, 0.2f, 0.3f, 0.4f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, false, 0, 1), 1);
  log.clear();
  // The old size is 0: the rectangle scales to nothing and is refused; the model stays.
  EXPECT_EQ(effect.InitView(1080, 1920, 0, 0, 0), 1);
  // A refused set-up still logs its mode, so one line shows that it was tried and not skipped.
  EXPECT_EQ(initModelLines(), 1);
  EXPECT_EQ(log.count("Model width and height should be positive", ANDROID_LOG_ERROR), 1);
  // The width keeps its old value and not the scaled 0.3 x 0 / 1080 = 0: the refusal leaves the
  // stored rectangle alone.
  EXPECT_EQ(effect.modelWidth, 0.3f);
  EXPECT_TRUE(effect.modelReady);
  EXPECT_TRUE(effect.viewReady);
}

}  // namespace
