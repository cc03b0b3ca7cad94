// Pose and model matrices: the linear and the throw law, the depth correction, and
// what each matrix ignores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "effect/PaperEffect.h"
#include "tests/support/EffectHarness.h"

namespace {

// Follows the two steps of a frame: modelTransform turns a time into moves and a spin angle, and
// calculateMatrix turns those fields into the model and shadow matrices. Mode 0 obeys the throw
// law, modes 1 and 2 a linear one. Tests set fields directly between the steps, then compare
// matrices byte for byte to show which fields one ignores. InitModel must come first, and
// StartNormalDeleteAnimation comes before modelTransform in the delete modes.
bool sameMatrix(const float* a, const float* b) { return std::memcmp(a, b, 16 * sizeof(float)) == 0; }

std::unique_ptr<PaperEffect> setUp(int mode) {
  auto effect = newEffect();
  // Margins of 0.1 and a turn of 90 give mode 0 a plane scale and an orientation that are not
  // neutral.
  effect->InitModel(0.1f, 0.2f, 0.8f, 0.25f, 0.0f, 0.1f, 0.1f, 0.8f, 0.8f, true, 90, mode);
  return effect;
}

TEST(Pose, ThrowLawValues) {
  const struct {
    const char* name;
    bool isDrop;
    // The time t is in milliseconds and s in the formulas below is t / 1000. The drop has s = 0.5,
    // so y = -4 * 0.25 = -1; the first flick has s = 1, so x = -0.7 + 8 = 7.3.
    float gravity, velocityX, velocityY, dirX, dirY, t;
    float moveX, moveY;
  } cases[] = {
      // A drop: constant gravity, y = -gravity * s^2.
      {"drop", true, 4.0f, 0.0f, 0.0f, 0.0f, -1.0f, 500.0f, 0.0f, -1.0f},
      // A flick: v * s + d * s^2 * (8 * gravity * s^2).
      {"flick", false, 1.0f, -0.7f, 0.0f, 1.0f, 0.0f, 1000.0f, 7.3f, 0.0f},
      {"flick half", false, 2.0f, 0.0f, -0.5f, 0.0f, 1.0f, 500.0f, 0.0f, -0.25f + 0.25f * 4.0f},
  };
  for (const auto& c : cases) {
    auto effect = setUp(0);
    effect->isDrop = c.isDrop;
    effect->gravity = c.gravity;
    effect->velocityX = c.velocityX;
    effect->velocityY = c.velocityY;
    effect->throwDirX = c.dirX;
    effect->throwDirY = c.dirY;
    effect->throwDepth = 0.0f;
    // A value other than 0 tells "left alone" apart from "reset to 0".
    effect->moveZ = 0.25f;
    effect->modelTransform(c.t);
    EXPECT_FLOAT_EQ(effect->moveX, c.moveX) << c.name;
    EXPECT_FLOAT_EQ(effect->moveY, c.moveY) << c.name;
    EXPECT_EQ(effect->moveXAtDepth, effect->moveX) << c.name;
    EXPECT_EQ(effect->moveZ, 0.25f) << c.name;  // no depth: moveZ stays
  }
}

TEST(Pose, ThrowLawAddsItsSpinOnEveryCallAndTheLinearLawIsIdempotent) {
  auto thrown = setUp(0);
  thrown->spinRate = 0.5f;
  thrown->modelTransform(400.0f);
  // The speed is seconds * 60 * spinRate, here 12.
  EXPECT_FLOAT_EQ(thrown->spinSpeed, 0.4f * 60.0f * 0.5f);
  const float once = thrown->spinAngle;
  const float movedOnce = thrown->moveX;
  thrown->modelTransform(400.0f);
  // The position depends on the time alone, but the angle is a running sum. In mode 0 an extra
  // call for the same frame therefore turns the sheet further.
  EXPECT_EQ(thrown->spinAngle, once + once);
  EXPECT_EQ(thrown->moveX, movedOnce);

  for (int mode : {1, 2}) {
    auto deleted = setUp(mode);
    deleted->StartNormalDeleteAnimation(1.0f);
    deleted->modelTransform(0.5f);
    const float x = deleted->moveX, y = deleted->moveY, angle = deleted->spinAngle;
    // The item's width is 0.8, so 2 * 0.8 * 0.5 = 0.8.
    EXPECT_EQ(x, 0.8f);  // 2 * w * 0.5
    EXPECT_EQ(angle, 12.5f);
    deleted->modelTransform(0.5f);
    EXPECT_EQ(deleted->moveX, x);
    EXPECT_EQ(deleted->moveY, y);
    EXPECT_EQ(deleted->spinAngle, angle);
    EXPECT_EQ(deleted->moveZ, 0.0f);
    EXPECT_EQ(deleted->moveXAtDepth, 0.0f);
  }
}

TEST(Pose, DepthKeepsTheScreenXOfThePathPoint) {
  const float d = kCameraDistance;
  for (float t : {100.0f, 300.0f, 600.0f}) {
    auto effect = setUp(0);
    effect->gravity = 1.5f;
    effect->velocityX = -0.3f;
    effect->velocityY = -0.4f;
    effect->throwDirX = 0.6f;
    effect->throwDirY = 0.8f;
    effect->throwDepth = 2.0f;
    effect->modelTransform(t);
    // The depth must stay between the sheet plane and the eye, or the division below would change
    // sign or blow up.
    ASSERT_GT(effect->moveZ, 0.0f);
    ASSERT_LT(effect->moveZ, d);
    effect->calculateMatrix();
    // The sheet's centre, seen by the eye at z = d: x * d / (d - z).
    const float* m = effect->modelMatrix;
    // Perspective enlarges a point at depth z by d / (d - z), which is 2 at z = d / 2. The matrix
    // must hold an x shrunk by the inverse so that the sheet stays on its path on screen.
    const float perspective = d / (d - m[14]);
    EXPECT_NEAR(m[12] * perspective, effect->baseX + effect->moveX, 2e-6f) << t;
    // The y coordinate gets no such correction, so it has to miss the path point.
    EXPECT_GT(std::fabs(m[13] * perspective - (effect->baseY + effect->moveY)), 1e-5f) << t;
  }
}

TEST(Pose, DeleteModesIgnoreOrientationAndPlane) {
  for (int mode : {1, 2}) {
    auto effect = setUp(mode);
    effect->StartNormalDeleteAnimation(1.0f);
    effect->modelTransform(0.3f);
    effect->calculateMatrix();
    float model[16], shadow[16];
    std::memcpy(model, effect->modelMatrix, sizeof model);
    std::memcpy(shadow, effect->shadowModelMatrix, sizeof shadow);
    // Delete modes stored orientation 0 at set-up, so this and the plane values are real changes
    // that the next call has to ignore.
    effect->orientation = 90;
    effect->planeOffsetX = 0.3f;
    effect->planeOffsetY = -0.2f;
    effect->planeScaleX = 2.0f;
    effect->planeScaleY = 0.5f;
    effect->calculateMatrix();
    EXPECT_TRUE(sameMatrix(effect->modelMatrix, model)) << mode;
    EXPECT_TRUE(sameMatrix(effect->shadowModelMatrix, shadow)) << mode;
    // The shadow copy: the sheet widened in its own x and y, then shifted.
    EXPECT_FLOAT_EQ(effect->shadowModelMatrix[12], model[12] + effect->deleteShadowOffsetX);
    EXPECT_FLOAT_EQ(effect->shadowModelMatrix[14], model[14] + effect->deleteShadowOffsetZ);
    EXPECT_FLOAT_EQ(effect->shadowModelMatrix[0], model[0] * 1.2f);
    EXPECT_EQ(effect->shadowModelMatrix[10], model[10]);
  }
}

TEST(Pose, ShadowIgnoresSpinPlaneAndDepth) {
  auto effect = setUp(0);
  effect->moveX = 0.2f;
  effect->moveY = -0.1f;
  effect->calculateMatrix();
  float shadow[16], model[16];
  std::memcpy(shadow, effect->shadowModelMatrix, sizeof shadow);
  std::memcpy(model, effect->modelMatrix, sizeof model);
  // Under the path point, scaled by 1 - shadowDepth, shifted by the offsets.
  EXPECT_EQ(shadow[12], (effect->baseX + 0.2f) * 1.3f + 0.03f);
  // The y offset is subtracted, which moves the shadow down the screen.
  EXPECT_EQ(shadow[13], (effect->baseY - 0.1f) * 1.3f - 0.04f);
  EXPECT_EQ(shadow[14], kCameraDistance * -0.3f);
  EXPECT_EQ(shadow[0], 0.8f * 1.4f);
  EXPECT_EQ(shadow[1], 0.0f);

  effect->spinAngle = 33.0f;
  effect->spinAxisX = 0.2f;
  effect->orientation = 270;
  effect->planeOffsetX = 0.5f;
  effect->planeScaleY = 3.0f;
  // moveX and moveY keep their values. The shadow follows those two and must not react to the
  // depth or to the x corrected for it.
  effect->moveZ = 1.5f;
  effect->moveXAtDepth = -0.4f;
  effect->calculateMatrix();
  EXPECT_TRUE(sameMatrix(effect->shadowModelMatrix, shadow));
  // Shows that the new values do matter to the sheet, so the unchanged shadow is no accident.
  EXPECT_FALSE(sameMatrix(effect->modelMatrix, model));

  effect->shadowScale = 0.7f;
  effect->crumpleScale = 0.5f;
  effect->calculateMatrix();
  // The product is crumple scale, item width, aspect scale and shadow scale: 0.5 * 0.8 * 1 * 0.7 =
  // 0.28.
  EXPECT_EQ(effect->shadowModelMatrix[0], 0.5f * 0.8f * 1.0f * 0.7f);
  EXPECT_EQ(effect->shadowModelMatrix[5], 0.5f * 0.25f * 1.0f * 0.7f);
}

}  // namespace
