#include "effect/PaperEffect.h"
#include "model/CrumpleData.h"

namespace {

// One crumple set as the blend reads it.
struct KeyframeSet {
  const float* positions;
  const float* normals;
  int keyframes;      // K, at least 2
  int setVertices;    // V of the set: the stride of one keyframe
  int blendVertices;  // vertices written into the record's arrays
  bool undoShift;     // g0 and g1 store the flat sheet shifted
};

// Blends the two keyframes around fraction t into position and normal, in single
// precision as (1 - w) * A + w * B. Fractions outside 0..1 (and NaN) are clamped, so no
// keyframe outside the set is ever addressed.
void blendKeyframes(const KeyframeSet& set, float t, float* position, float* normal) {
  if (set.setVertices <= 0 || set.blendVertices <= 0) return;
  if (!(t > 0.0f)) t = 0.0f;
  if (t > 1.0f) t = 1.0f;

  const int lastSegment = set.keyframes - 2;
  const float step = 1.0f / static_cast<float>(set.keyframes - 1);
  int segment = static_cast<int>(static_cast<float>(set.keyframes - 1) * t);
  // At t = 1 the segment would start at the last keyframe; the last segment at weight 1
  // gives that keyframe without reading past it.
  if (segment > lastSegment) segment = lastSegment;
  const float w = (t - static_cast<float>(segment) * step) / step;

  const int keyframeFloats = set.setVertices * 3;
  const float* fromPosition = set.positions + segment * keyframeFloats;
  const float* toPosition = fromPosition + keyframeFloats;
  const float* fromNormal = set.normals + segment * keyframeFloats;
  const float* toNormal = fromNormal + keyframeFloats;

  const int count = set.blendVertices * 3;
  for (int i = 0; i < count; i += 3) {
    position[i] = (1.0f - w) * fromPosition[i] + w * toPosition[i];
    position[i + 1] = (1.0f - w) * fromPosition[i + 1] + w * toPosition[i + 1];
    position[i + 2] = (1.0f - w) * fromPosition[i + 2] + w * toPosition[i + 2];
    normal[i] = (1.0f - w) * fromNormal[i] + w * toNormal[i];
    normal[i + 1] = (1.0f - w) * fromNormal[i + 1] + w * toNormal[i + 1];
    normal[i + 2] = (1.0f - w) * fromNormal[i + 2] + w * toNormal[i + 2];
    if (set.undoShift) {
      position[i] = position[i] + crumple::kShiftX;
      position[i + 1] = position[i + 1] + crumple::kShiftY;
    }
  }
}

// 1 - (1 - target) * d / D in double precision, stored as float.
float shrinkToward(float target, float d, double range) {
  return static_cast<float>(1.0 - ((1.0 - static_cast<double>(target)) * static_cast<double>(d)) / range);
}

}  // namespace

void PaperEffect::vertexAnimation(float fraction) {
  if (mode == 1) {
    blendKeyframes({vtx_p_n, vtx_n_n, nSampling_n, nVtx_n, nVtx_n, false}, fraction, vtxPosition, vtxNormal);
    return;
  }
  if (mode == 2) {
    blendKeyframes({vtx_p_memo, vtx_n_memo, nSampling_memo, nVtx_memo, nVtx_memo, false}, fraction,
                   vtxPosition, vtxNormal);
    return;
  }

  // Without gesture control the sheet stays flat and only shrinks.
  if (gestureMode) {
    if (isDrop) {
      blendKeyframes({vtx_p_g0, vtx_n_g0, nSampling_g0, nVtx_g0, nVtx_g0, true}, fraction, vtxPosition,
                     vtxNormal);
    } else {
      blendKeyframes({vtx_p_g1, vtx_n_g1, nSampling_g0, nVtx_g1, nVtx_g0, true}, fraction * crumpleTimeScale,
                     vtxPosition, vtxNormal);
    }
  }

  // Past shrinkStart the sheet shrinks linearly to the ball and its plane transform
  // relaxes to the identity.
  if (fraction > shrinkStart) {
    const float d = fraction - shrinkStart;
    const double range = 1.0 - static_cast<double>(shrinkStart);
    crumpleScale = shrinkToward(ballScale, d, range);
    aspectScaleX = shrinkToward(ballScaleX, d, range);
    aspectScaleY = shrinkToward(ballScaleY, d, range);
    depthScale = shrinkToward(ballSize, d, range);

    const float s = (fraction - shrinkStart) / (1.0f - shrinkStart);
    const float r = 1.0f - s;
    planeScaleX = flatPlaneScaleX * r + s;
    planeScaleY = flatPlaneScaleY * r + s;
    planeOffsetX = flatPlaneOffsetX * r;
    planeOffsetY = flatPlaneOffsetY * r;
  } else {
    crumpleScale = 1.0f;
    aspectScaleX = 1.0f;
    aspectScaleY = 1.0f;
    depthScale = 1.0f;
  }

  if (shadowShrinkStart < fraction && fraction <= shadowShrinkEnd) {
    shadowScale = (shadowShrinkEnd - fraction) / (shadowShrinkEnd - shadowShrinkStart) *
                      (shadowScaleFlat - shadowScaleBall) +
                  shadowScaleBall;
  }
}
