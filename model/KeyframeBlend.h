// The per-frame blend of two neighbouring keyframes into the sheet's vertex arrays: the
// part of the crumple that runs over the whole mesh.
#ifndef DV_MODEL_KEYFRAME_BLEND_H
#define DV_MODEL_KEYFRAME_BLEND_H

namespace keyframe {

// Keyframes k and k + 1 of one crumple set, each 3 floats a vertex.
struct KeyframePair {
  const float* fromPosition;
  const float* toPosition;
  const float* fromNormal;
  const float* toNormal;
};

// Writes 3 x vertices floats each of position and normal as (1 - w) * from + w * to,
// in single precision and in that order; with undoShift the positions then get the
// shift of the gesture sets back, on x and y. At most crumple::kVertices vertices are
// written, as many as the keyframes hold. The outputs must not overlap the inputs or
// each other.
void blendKeyframePair(const KeyframePair& pair, int vertices, float w, bool undoShift, float* position,
                       float* normal);

}  // namespace keyframe

#endif
