// Offline tools only: the paper simulation that makes the gesture sets g0 and g1.
//
// Mostly quasi-static position-based dynamics of a sheet of paper squeezed by a shrinking
// container, one snapshot per keyframe:
//  - edges may not stretch (hard limit) and resist compression softly, so the sheet buckles
//    rather than shrinks, yet can take compression below the mesh's resolution (with a floor
//    at 0.55 of the rest length);
//  - bending is a distance across each interior edge with plasticity: small bends spring
//    back, large ones become creases that stay; a fold limit keeps neighbouring triangles
//    from folding through each other;
//  - self-collision keeps a thickness between vertices and triangles and between edges, the
//    side taken from the previous (collision-free) step; pairs close in the material are
//    left to the edges and bends;
//  - the container is a superellipsoid centred on each keyframe's target box (box-like while
//    the sheet is flat, round for the ball), pressed in by smooth random dents (fingers), and
//    widened or narrowed per axis until the sheet spans the box; along an axis where the sheet
//    falls short its outermost parts are drawn outward;
//  - small random kicks along the normals start the buckles; in g0 the top of the sheet first
//    droops (keyframe 2 of the table reaches down, not up).
// The caller fits each snapshot to its box by a per-axis affine map, which keeps the sheet
// free of self-intersection.
#ifndef DV_TOOLS_CRUMPLE_SIM_H
#define DV_TOOLS_CRUMPLE_SIM_H

#include <cstdint>
#include <vector>

#include "tools/CrumpleMesh.h"

namespace tools {

struct Box3 {
  double lo[3], hi[3];
};

struct SimParams {
  uint64_t seed = 1;
  double thickness = 0.015;  // self-collision distance
  double exclusion = 0.030;  // material distance below which pairs do not collide
  double foldLimit = 0.35;   // least distance across an edge, of the flat one (about 150 degrees)
  int approachSteps = 400;   // steps from one keyframe's container to the next
  int relaxSteps = 150;      // steps at the keyframe's container before the snapshot
  int iterations = 6;        // constraint iterations per step
  double compressStiffness = 0.15;
  double bendStiffness = 0.25;
  double bendYield = 0.025;  // relative change of the distance across an edge that creases
  double damping = 0.6;      // share of the velocity kept per step (mostly quasi-static)
  double noise = 0.004;      // initial out-of-plane noise
  double exponent[9] = {40, 40, 10, 5, 3.5, 2.8, 2.4, 2.2, 2.2};        // container shape per keyframe
  double dentDepth[9] = {0, 0, 0, 0.05, 0.10, 0.15, 0.15, 0.12, 0.10};  // finger dents in the container
  double kick = 0.0004;                                                 // speed of the random kicks
  int kicksPerPhase[9] = {0, 0, 2, 2, 2, 2, 1, 0, 0};
  double droop = 0;  // keyframe 2: the top of the sheet droops (speed per step)
  bool verbose = true;
  static SimParams ball();
  static SimParams looseBall();
};

// One raw shape per target box (index 0 and 1: the flat rest shape); the caller fits each
// to its box.
std::vector<std::vector<Vec3>> simulateCrumple(const std::vector<Vec3>& rest,
                                               const std::vector<uint16_t>& tri,
                                               const std::vector<Box3>& targets, const SimParams& prm);

}  // namespace tools

#endif
