#include <algorithm>

#include "base/Float4.h"
#include "effect/PaperEffect.h"
#include "model/CrumpleData.h"
#include "model/KeyframeBlend.h"

namespace {

// The blend of one array, branch-free, so that it vectorises. The restrict qualifiers
// tell the compiler that the stores never change the keyframes, so it neither reloads
// them nor checks for overlap. The body covers a multiple of four floats, which GCC's
// cheapest vectoriser (-O2) takes without an epilogue; the tail is at most three floats.
// Unrolled to four vectors a step, the loop's own counting shrinks to a quarter. Kept out
// of line: inlined, GCC loses the restrict qualifiers and checks for overlap at run time
// (or, at -O2, leaves the loop scalar).
[[gnu::noinline]] void blendArray(const float* __restrict from, const float* __restrict to,
                                  float* __restrict out, float w, int count) {
  const int body = count & ~3;
  int i = 0;
#pragma GCC unroll 4
  for (; i < body; ++i) out[i] = (1.0f - w) * from[i] + w * to[i];
  for (; i < count; ++i) out[i] = (1.0f - w) * from[i] + w * to[i];
}

// The blend of the positions of a gesture set, then the shift back on x and y. Four
// vertices are three vectors, so the shift is three vectors held in registers, with
// -0.0f on z: the one addend that leaves every float as it is (-0.0 included). Written
// with vectors because compilers, left to themselves, drop the -0.0f lanes and then vectorise
// the loop poorly or not at all.
void blendShiftedArray(const float* __restrict from, const float* __restrict to, float* __restrict out,
                       float w, int count) {
  const float sx = crumple::kShiftX;
  const float sy = crumple::kShiftY;
  const float z = -0.0f;
  const Float4 shift0 = {sx, sy, z, sx};
  const Float4 shift1 = {sy, z, sx, sy};
  const Float4 shift2 = {z, sx, sy, z};
  const Float4 u4 = Float4{} + (1.0f - w);
  const Float4 w4 = Float4{} + w;
  const auto blend4 = [&](int k) { return u4 * load4(from + k) + w4 * load4(to + k); };
  int i = 0;
  for (; i + 12 <= count; i += 12) {
    store4(out + i, blend4(i) + shift0);
    store4(out + i + 4, blend4(i + 4) + shift1);
    store4(out + i + 8, blend4(i + 8) + shift2);
  }
  const float shift[3] = {sx, sy, z};
  for (; i < count; ++i) out[i] = ((1.0f - w) * from[i] + w * to[i]) + shift[i % 3];
}

// One crumple set as the blend reads it.
struct KeyframeSet {
  const float* positions;
  const float* normals;
  int keyframes;      // K, at least 2
  int setVertices;    // V of the set: the stride of one keyframe
  int blendVertices;  // vertices written into the record's arrays
  bool undoShift;     // g0 and g1 store the flat sheet shifted
};

// Blends the two keyframes around fraction t into position and normal. Fractions
// outside 0..1 (and NaN) are clamped, so no keyframe outside the set is ever addressed.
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
  const float* fromNormal = set.normals + segment * keyframeFloats;
  keyframe::blendKeyframePair(
      {fromPosition, fromPosition + keyframeFloats, fromNormal, fromNormal + keyframeFloats},
      set.blendVertices, w, set.undoShift, position, normal);
}

// 1 - (1 - target) * d / D in double precision, stored as float.
float shrinkToward(float target, float d, double range) {
  return static_cast<float>(1.0 - ((1.0 - static_cast<double>(target)) * static_cast<double>(d)) / range);
}

}  // namespace

void keyframe::blendKeyframePair(const KeyframePair& pair, int vertices, float w, bool undoShift,
                                 float* position, float* normal) {
  // The keyframe arrays hold kVertices vertices.
  const int count = std::min(vertices, crumple::kVertices) * 3;
  // Positions, then normals: two streams in and one out at a time run faster than all
  // six at once.
  if (undoShift) {
    blendShiftedArray(pair.fromPosition, pair.toPosition, position, w, count);
  } else {
    blendArray(pair.fromPosition, pair.toPosition, position, w, count);
  }
  blendArray(pair.fromNormal, pair.toNormal, normal, w, count);
}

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
