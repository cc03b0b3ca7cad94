#include "effect/PaperEffect.h"
#include "render/Matrix.h"

namespace {

bool isNormalDeleteMode(int mode) { return mode == 1 || mode == 2; }

}  // namespace

void PaperEffect::modelTransform(float t) {
  if (isNormalDeleteMode(mode)) {
    // t is the progress 0..1; the velocities are the whole path of the delete.
    moveX = velocityX * t;
    moveY = velocityY * t;
    spinAngle = t * spinSpeed;
    return;
  }

  // t is milliseconds since the release. A drop falls with constant gravity; the
  // acceleration of a flick grows with the square of the time.
  const float s = t * 0.001f;
  const float g = isDrop ? gravity : s * s * 8.0f * gravity;
  moveX = velocityX * s + throwDirX * s * s * g;
  moveXAtDepth = moveX;
  moveY = velocityY * s + throwDirY * s * s * g;
  if (throwDepth > 0.0f) {
    moveZ = velocityZ * s + throwDepth * s * s * g;
    // Seen from the camera the ball keeps the screen x of its path point at any depth.
    moveXAtDepth = moveX - moveZ * tanHalfFov * (baseX + moveX);
  }
  // Accumulates per call, so the spin speeds up during the flight.
  spinSpeed = s * 60.0f * spinRate;
  spinAngle = spinAngle + spinSpeed;
}

void PaperEffect::calculateMatrix() {
  float size[16];
  scalingMatrix(size, crumpleScale * modelWidth * aspectScaleX, crumpleScale * modelHeight * aspectScaleY,
                crumpleScale * depthScale);
  float spin[16];
  rotationMatrix(spin, spinAxisX, spinAxisY, spinAxisZ, spinAngle);

  float position[16];
  float positionSize[16];
  float positionSizeSpin[16];

  if (isNormalDeleteMode(mode)) {
    translationMatrix(position, baseX + moveX, baseY + moveY, moveZ);
    matrixMultiply(positionSize, position, size);
    matrixMultiply(modelMatrix, positionSize, spin);

    // The shadow copy is the crumpling sheet itself, widened, then shifted in the world.
    float offset[16];
    float widen[16];
    float offsetModel[16];
    translationMatrix(offset, deleteShadowOffsetX, deleteShadowOffsetY, deleteShadowOffsetZ);
    scalingMatrix(widen, deleteShadowScale, deleteShadowScale, 1.0f);
    matrixMultiply(offsetModel, offset, modelMatrix);
    matrixMultiply(shadowModelMatrix, offsetModel, widen);
    return;
  }

  // The flat mesh is turned against the picture's orientation, then scaled and offset so
  // that the picture covers the item's rectangle.
  float planeOffset[16];
  float planeScale[16];
  float planeTurn[16];
  float planeOffsetScale[16];
  float plane[16];
  translationMatrix(planeOffset, planeOffsetX, planeOffsetY, 0.0f);
  scalingMatrix(planeScale, planeScaleX, planeScaleY, 1.0f);
  rotationMatrix(planeTurn, 0.0f, 0.0f, -1.0f, static_cast<float>(orientation));
  matrixMultiply(planeOffsetScale, planeOffset, planeScale);
  matrixMultiply(plane, planeOffsetScale, planeTurn);

  translationMatrix(position, baseX + moveXAtDepth, baseY + moveY, moveZ);
  matrixMultiply(positionSize, position, size);
  matrixMultiply(positionSizeSpin, positionSize, spin);
  matrixMultiply(modelMatrix, positionSizeSpin, plane);

  // The shadow lies flat behind the screen plane under the path point: no spin, no
  // plane placement, no depth of the ball.
  const float depthFactor = 1.0f - shadowDepth;
  float shadowPosition[16];
  float shadowSize[16];
  translationMatrix(shadowPosition, (baseX + moveX) * depthFactor + shadowOffsetX,
                    (baseY + moveY) * depthFactor - shadowOffsetY, cameraDistance * shadowDepth);
  scalingMatrix(shadowSize, crumpleScale * modelWidth * aspectScaleX * shadowScale,
                crumpleScale * modelHeight * aspectScaleY * shadowScale, crumpleScale * depthScale);
  matrixMultiply(shadowModelMatrix, shadowPosition, shadowSize);
}
