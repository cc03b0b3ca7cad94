// Offline tools only: how much a keyframe of a crumple set behaves as paper. The generator
// reports these beside their goals and refuses to write data that misses one.
#ifndef DV_TOOLS_CRUMPLE_MEASURES_H
#define DV_TOOLS_CRUMPLE_MEASURES_H

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/CrumpleMesh.h"

namespace tools {

struct Measures {
  // Edge length over its length in the rest shape (keyframe 0).
  double edgeMin = 0, edgeMax = 0, edgeP1 = 0, edgeP95 = 0;
  // Least triangle area over its rest area.
  double areaMin = 0;
  // Share of the bending (edge length x dihedral angle squared, over inner edges) carried by
  // the 10 % of inner edges that carry the most; 0 for a flat keyframe.
  double bendTopShare = 0;
  // Largest distance of a side of the bounding box from the target box.
  double boxDeviation = 0;
  // Pairs of triangles that share no vertex and intersect.
  int intersections = 0;
  // Of rays in evenly spread directions from the mean of the vertices: the share that meets
  // the sheet, and of those, the share whose outermost hit is the front of the page.
  double closure = 0, frontShare = 0;
};

// The goals a keyframe must meet; the ball goals (closure, sides) only in the last keyframe,
// the folds only from keyframe kFirstFoldedKeyframe on.
struct Goals {
  static constexpr double kEdgeMin = 0.90, kEdgeMax = 1.10, kEdgeP1 = 0.95, kEdgeP95 = 1.05;
  static constexpr double kAreaMin = 0.80;
  static constexpr double kBendTopShare = 0.60;
  static constexpr int kFirstFoldedKeyframe = 4;
  static constexpr double kBoxDeviation = 5e-4;
  static constexpr double kClosure = 0.97, kFrontShareMin = 0.3, kFrontShareMax = 0.7;
  static constexpr int kClosureRays = 800;
};

class MeshMeasure {
 public:
  MeshMeasure(const std::vector<Vec3>& rest, const std::vector<uint16_t>& tri);
  // withBall: also the closure and the sides of the outermost surface.
  Measures measure(const std::vector<Vec3>& p, const Box3& target, bool withBall) const;
  // The pairs themselves, for diagnostics.
  std::vector<std::pair<int, int>> intersectingPairs(const std::vector<Vec3>& p) const;
  const std::vector<double>& restAreas() const { return areaRest_; }

 private:
  void edges(const std::vector<Vec3>& p, Measures* m) const;
  double bendTopShare(const std::vector<Vec3>& p) const;
  void rays(const std::vector<Vec3>& p, Measures* m) const;

  std::vector<uint16_t> tri_;
  std::vector<std::array<int, 2>> edges_;
  std::vector<std::array<int, 2>> edgeFaces_;  // second -1 on the border
  std::vector<double> edgeRest_, areaRest_;
};

// Whether a keyframe holds as paper: edge lengths and areas within their limits and the box
// on its table. The misses are appended to *why.
bool holdsAsPaper(const Measures& m, std::string* why);
// Whether it meets the other goals: no layer through another, folds as ridges, and in the
// last keyframe a closed ball that shows both sides. The misses are appended to *why.
bool meetsLooks(const Measures& m, int keyframe, bool last, std::string* why);

// How a keyframe reads as crumpled paper: flat facets between sharp ridges, and for the
// finished ball a closed outline.
struct Look {
  // Share of the sheet's (rest) area in triangles whose neighbours all lie within
  // kFlatNeighbourDeg; the median angle between neighbouring triangles (degrees).
  double flatShare = 0, medianAngleDeg = 0;
  // The ball (whole = true): of kRays rays from the centre of the convex hull, the share whose
  // outermost paper is nearer than kShortRay x the median outer radius, or missing.
  double shortRays = 0, medianOuterRadius = 0;
  // Of orthographic views along the 26 directions to the sides, edges and corners of a cube:
  // the share of the hull's outline with a gap to the first paper deeper than kGapDepth x the
  // hull's equal-volume diameter, mean and worst; the least silhouette area over its hull's.
  double gapMean = 0, gapWorst = 0, fillWorst = 0;
  // The hull's ellipsoid (its solid's second moments): longest over shortest axis.
  double elongation = 0, diameter = 0;
};

struct LookGoals {
  static constexpr double kFlatNeighbourDeg = 10;
  static constexpr int kRays = 2000;
  static constexpr double kShortRay = 0.6;
  static constexpr double kGapDepth = 0.3;
  static constexpr int kPixels = 128;  // across the larger side of a view
  static constexpr double kFlatShare = 0.35;  // from kFirstFoldedKeyframe on
  static constexpr double kMedianAngleDeg = 6;
  static constexpr double kShortRays = 0.10;
  static constexpr double kGapMean[2] = {0.10, 0.15}, kGapWorst[2] = {0.20, 0.30};  // g0, g1
  static constexpr double kElongation = 1.55, kFillWorst = 0.85;  // g1
};

// restArea: per triangle its rest area; whole: also the ball's outline and closure.
Look lookOf(const std::vector<Vec3>& p, const std::vector<uint16_t>& tri, const std::vector<double>& restArea,
            bool whole);

}  // namespace tools

#endif
