// The embedded crumple sets and the shadow plane: read-only data compiled into the
// library and exported with C linkage under these exact names.
//
// A set holds K keyframes of one shared mesh of V vertices and F triangles:
//   vtx_p_ / vtx_n_  K x V x 3 floats, frame-major: element (k * V + v) * 3 + c
//   vtx_t_           V x 2 floats (u, v), v = 0 at the top edge
//   mesh_i_          F x 3 indices, counter-clockwise from +z in keyframe 0
#ifndef DV_MODEL_CRUMPLE_DATA_H
#define DV_MODEL_CRUMPLE_DATA_H

#include <cstdint>

#include "base/Export.h"

namespace crumple {
constexpr int kVertices = 1569;
constexpr int kFaces = 3016;
constexpr int kGestureKeyframes = 9;  // g0, g1
constexpr int kDeleteKeyframes = 3;   // n, memo
// The shift stored in keyframe 0 of g0 and g1, undone whenever they are played.
constexpr float kShiftX = 0.0023f;
constexpr float kShiftY = 0.0034f;
}  // namespace crumple

#define DV_DECLARE_CRUMPLE_SET(name, K)                                  \
  extern DV_EXPORT const int32_t nSampling_##name;                       \
  extern DV_EXPORT const int32_t nVtx_##name;                            \
  extern DV_EXPORT const int32_t nFace_##name;                           \
  extern DV_EXPORT const float vtx_p_##name[(K)*crumple::kVertices * 3]; \
  extern DV_EXPORT const float vtx_n_##name[(K)*crumple::kVertices * 3]; \
  extern DV_EXPORT const float vtx_t_##name[crumple::kVertices * 2];     \
  extern DV_EXPORT const uint16_t mesh_i_##name[crumple::kFaces * 3];

extern "C" {
DV_DECLARE_CRUMPLE_SET(g0, crumple::kGestureKeyframes)
DV_DECLARE_CRUMPLE_SET(g1, crumple::kGestureKeyframes)
DV_DECLARE_CRUMPLE_SET(n, crumple::kDeleteKeyframes)
DV_DECLARE_CRUMPLE_SET(memo, crumple::kDeleteKeyframes)

// Two counter-clockwise triangles over -1..1, 8 floats a vertex: x y z nx ny nz u v.
extern DV_EXPORT const float g_staticPlane[48];
}

#undef DV_DECLARE_CRUMPLE_SET

#endif
