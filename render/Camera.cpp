#include <cmath>

#include "base/Numeric.h"
#include "effect/PaperEffect.h"
#include "render/GlState.h"
#include "render/Matrix.h"

namespace {

// tan(degrees / 180 x pi): the division in float, the rest in double, rounded to float.
float tangentOfDegrees(float degrees) {
  const float halfTurns = degrees / 180.0f;
  return static_cast<float>(std::tan(static_cast<double>(halfTurns) * kPi));
}

// The depth terms of a near plane at 0.1 and a far plane at 1000, in float; they do not
// depend on the field of view.
constexpr float kNear = 0.1f;
constexpr float kFar = 1000.0f;
constexpr float kDepthScale = -(kFar + kNear) / (kFar - kNear);
constexpr float kDepthOffset = -2.0f * kFar * kNear / (kFar - kNear);

}  // namespace

void PaperEffect::setCamera(float fovDegrees) {
  const float half = 0.5f * fovDegrees;
  // The cotangent of the half angle, as the tangent of its complement; the vertical
  // scale s comes by its own route, 1 / tan, and may differ from d in the last bit.
  const float d = tangentOfDegrees(90.0f - half);
  const float t = tangentOfDegrees(half);
  const float s = 1.0f / t;

  float view[16];
  identityMatrix(view);
  view[14] = -d;

  float projection[16] = {};
  projection[0] = d;
  projection[5] = s;
  projection[10] = kDepthScale;
  projection[11] = -1.0f;
  projection[14] = kDepthOffset;

  matrixMultiply(viewProjMatrix, projection, view);
  glUniformMatrix4fv(g_uniViewProj, 1, GL_FALSE, viewProjMatrix);
  cameraDistance = d;
  tanHalfFov = t;
}

int PaperEffect::InitView(int width, int height, float param1, float param2, float param3) {
  if (modelReady) {
    // The rectangle is kept in fractions of the view: old over new size keeps the
    // sheet's place and size in pixels.
    const float sx = static_cast<float>(viewWidth) / static_cast<float>(width);
    const float sy = static_cast<float>(viewHeight) / static_cast<float>(height);
    viewWidth = width;
    viewHeight = height;
    if (!(sy == 1.0f) || !(sx == 1.0f)) {
      InitModel(modelLeft * sx, modelTop * sy, modelWidth * sx, modelHeight * sy, initialCrumple, contentLeft,
                contentTop, contentWidth, contentHeight, gestureMode, orientation, mode);
    }
  }
  viewWidth = width;
  viewHeight = height;
  viewParam1 = param1;
  viewParam2 = param2;
  viewParam3 = param3;
  glViewport(0, 0, width, height);
  if (viewReady) return 1;

  setCamera(15.0f);
  glEnable(GL_DEPTH_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  viewReady = true;
  return 1;
}
