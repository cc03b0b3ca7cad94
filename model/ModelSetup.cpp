#include <cmath>

#include "base/Log.h"
#include "base/Numeric.h"
#include "effect/PaperEffect.h"
#include "model/CrumpleData.h"

namespace {

bool isPositiveFinite(float value) { return value > 0.0f && std::isfinite(value); }

}  // namespace

int PaperEffect::InitModel(float left, float top, float width, float height, float initialCrumpleFraction,
                           float contentLeftU, float contentTopV, float contentWidthU, float contentHeightV,
                           bool gesture, int orientationDegrees, int deleteMode) {
  LOGI("InitModel mode %d", deleteMode);
  // NaN and infinity are refused with the empty rectangle: they give no sheet to draw.
  if (!isPositiveFinite(width) || !isPositiveFinite(height)) {
    LOGE("Model width and height should be positive");
    return 0;
  }
  if (vtxPosition == nullptr || vtxNormal == nullptr || vtxTexCoord == nullptr) {
    LOGE("InitModel before Initialize: no vertex arrays");
    return 0;
  }

  modelLeft = left;
  modelTop = top;
  modelWidth = width;
  modelHeight = height;
  initialCrumple = initialCrumpleFraction;
  contentLeft = contentLeftU;
  contentTop = contentTopV;
  contentWidth = contentWidthU;
  contentHeight = contentHeightV;
  gestureMode = gesture;
  orientation = orientationDegrees;
  mode = deleteMode;

  setProperty();

  // Whatever an earlier animation left behind is abandoned.
  crumpleRunning = false;
  throwRunning = false;
  throwDone = false;
  normalDeleteRunning = false;
  normalDeleteDone = false;
  isDrop = false;
  frameCount = 0;
  crumpleDurationMs = 0;
  moveX = 0.0f;
  moveXAtDepth = 0.0f;
  moveY = 0.0f;
  moveZ = 0.0f;
  velocityX = 0.0f;
  velocityY = 0.0f;
  velocityZ = 0.0f;
  spinSpeed = 0.0f;
  spinAngle = 0.0f;
  crumpleScale = 1.0f;
  aspectScaleX = 1.0f;
  aspectScaleY = 1.0f;
  depthScale = 1.0f;
  spinAxisX = 1.0f;
  spinAxisY = 1.0f;
  spinAxisZ = 1.0f;
  gravity = 1.0f;
  shadowScale = 1.4f;
  alpha = 1.0f;

  baseX = 2.0f * modelLeft + modelWidth - 1.0f;
  baseY = -(2.0f * modelTop + modelHeight - 1.0f);
  ballSize = (modelWidth + modelHeight) * 0.5f;
  // The ball is as wide as it is high on screen. Before the view size is known the view
  // is taken as square.
  const float viewW = static_cast<float>(viewWidth);
  const float viewH = static_cast<float>(viewHeight);
  if (viewWidth <= 0 || viewHeight <= 0) {
    ballScaleX = ballSize / modelWidth;
    ballScaleY = ballSize / modelHeight;
  } else if (viewWidth < viewHeight) {
    ballScaleX = ballSize / modelWidth;
    ballScaleY = ballSize / modelHeight * viewW / viewH;
  } else {
    ballScaleX = ballSize / modelWidth * viewH / viewW;
    ballScaleY = ballSize / modelHeight;
  }

  modelReady = true;
  resetVtx();
  resetDefaultPlane();

  if (mode == 1 || mode == 2) {
    // The normal deletes never turn the picture and show no initial crumple.
    deleteShadowScale = 1.0f;
    deleteShadowOffsetX = 0.0f;
    deleteShadowOffsetY = 0.0f;
    deleteShadowOffsetZ = 0.0f;
    orientation = 0;
  } else if (initialCrumple != 0.0f) {
    vertexAnimation(initialCrumple);
  }

  modelResize();
  calculateMatrix();
  return 1;
}

void PaperEffect::setProperty() {
  crumpleTimeScale = 1.0f;
  shadowDepth = -0.3f;
  backColorPixelIndex = 0;
  releaseThreshold = 0.5f;
  shrinkStart = 0.6f;
  shadowShrinkStart = 0.5f;
  shadowShrinkEnd = 0.8f;
  shadowScaleFlat = 1.4f;
  shadowScaleBall = 0.7f;
  shadowOffsetX = 0.03f;
  shadowOffsetY = 0.04f;
  throwSpeedFactor = 0.7f;
  spinFactor = 0.08f;
  flightBounds = 2.0f;
  maxPaperMargin = 0.12f;
  fadeStart = 0.5f;
}

void PaperEffect::setPropertyGesture() {
  // Released only when fully crumpled, and without spin.
  releaseThreshold = 1.0f;
  spinFactor = 0.0f;
}

void PaperEffect::resetVtx() {
  for (int i = 0; i < nVtx_g0 * 3; i += 3) {
    vtxPosition[i] = vtx_p_g0[i] + crumple::kShiftX;
    vtxPosition[i + 1] = vtx_p_g0[i + 1] + crumple::kShiftY;
    vtxPosition[i + 2] = vtx_p_g0[i + 2];
    vtxNormal[i] = 0.0f;
    vtxNormal[i + 1] = 0.0f;
    vtxNormal[i + 2] = 1.0f;
  }
}

void PaperEffect::resetDefaultPlane() {
  for (int i = 0; i < 48; ++i) shadowPlaneVertices[i] = g_staticPlane[i];
}

void PaperEffect::modelResize() {
  // The sheet is the picture with a paper margin of at most maxPaperMargin each side.
  const float marginLeft = cropValue(contentLeft, 0.0f, maxPaperMargin);
  const float marginRight = cropValue(1.0f - (contentWidth + contentLeft), 0.0f, maxPaperMargin);
  const float marginTop = cropValue(contentTop, 0.0f, maxPaperMargin);
  const float marginBottom = cropValue(1.0f - (contentHeight + contentTop), 0.0f, maxPaperMargin);

  // Maps the part of the sheet inside the margins onto -1..1, so that the picture covers
  // the item's rectangle and the margins lie outside it.
  const float sx = 1.0f / (1.0f - (marginLeft + marginRight));
  const float sy = 1.0f / (1.0f - (marginTop + marginBottom));
  flatPlaneScaleX = sx;
  planeScaleX = sx;
  flatPlaneScaleY = sy;
  planeScaleY = sy;
  flatPlaneOffsetX = (sx - 1.0f) - 2.0f * sx * marginLeft;
  planeOffsetX = flatPlaneOffsetX;
  flatPlaneOffsetY = 2.0f * sy * marginTop - (sy - 1.0f);
  planeOffsetY = flatPlaneOffsetY;

  const float innerU = (1.0f - marginLeft) - marginRight;
  const float innerV = (1.0f - marginTop) - marginBottom;
  texScaleU = contentWidth / innerU;
  texOffsetU = contentLeft - marginLeft / innerU * contentWidth;
  texScaleV = contentHeight / innerV;
  texOffsetV = contentTop - marginTop / innerV * contentHeight;

  for (int i = 0; i < nVtx_g0 * 2; i += 2) {
    const float u = vtx_t_g0[i];
    const float v = vtx_t_g0[i + 1];
    float turnedU = u;
    float turnedV = v;
    if (orientation == 180) {
      turnedU = 1.0f - u;
      turnedV = 1.0f - v;
    } else if (orientation == 270) {
      turnedU = v;
      turnedV = 1.0f - u;
    } else if (orientation == 90) {
      turnedU = 1.0f - v;
      turnedV = u;
    }
    vtxTexCoord[i] = turnedU * texScaleU + texOffsetU;
    vtxTexCoord[i + 1] = turnedV * texScaleV + texOffsetV;
  }
}
