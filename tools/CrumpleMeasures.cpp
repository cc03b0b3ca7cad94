// Offline tools only: see CrumpleMeasures.h.
#include "tools/CrumpleMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <unordered_map>

namespace tools {

namespace {

// Nearest-rank percentile: q runs from 0 to 1 and the rank is rounded, not interpolated. With 101
// values, q = 0.95 gives 95.5, cut to index 95. The vector is taken by value, so the sort leaves
// the caller's order alone. It must hold at least one value.
double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5));
  return v[i];
}

// Left unnormalised on purpose: half its length is the triangle's area, and its direction follows
// the corner order, which tells front from back.
Vec3 faceNormal(const std::vector<Vec3>& p, const uint16_t* t) {
  return cross(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]);
}

bool segmentHitsTriangle(const Vec3& p, const Vec3& q, const Vec3& a, const Vec3& b, const Vec3& c) {
  // The direction is the whole segment, not a unit vector, so t counts in segment lengths: 0 is p,
  // 1 is q, and hits outside that range lie beyond the ends.
  const double t = rayHit(p, q - p, a, b, c);
  return t >= 0 && t <= 1;
}

// Compares indices, not positions. Mesh neighbours touch at their common corner, which would
// otherwise be reported as an intersection.
bool shareVertex(const uint16_t* a, const uint16_t* b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a[i] == b[j]) return true;
  return false;
}

// Tests each edge of either triangle against the other. Both directions are needed: when a small
// triangle pokes through the middle of a large one, no edge of the large one hits anything.
bool trianglesIntersect(const std::vector<Vec3>& p, const uint16_t* a, const uint16_t* b) {
  for (int k = 0; k < 3; ++k) {
    if (segmentHitsTriangle(p[a[k]], p[a[(k + 1) % 3]], p[b[0]], p[b[1]], p[b[2]])) return true;
    if (segmentHitsTriangle(p[b[k]], p[b[(k + 1) % 3]], p[a[0]], p[a[1]], p[a[2]])) return true;
  }
  return false;
}

}  // namespace

// Records the rest state that later poses are compared with. edges_, edgeFaces_ and edgeRest_ grow
// together and share one index; areaRest_ is indexed by face.
MeshMeasure::MeshMeasure(const std::vector<Vec3>& rest, const std::vector<uint16_t>& tri) : tri_(tri) {
  std::unordered_map<uint32_t, int> index;
  const int faces = static_cast<int>(tri.size() / 3);
  for (int f = 0; f < faces; ++f) {
    areaRest_.push_back(0.5 * norm(faceNormal(rest, &tri[3 * f])));
    for (int k = 0; k < 3; ++k) {
      const int a = std::min(tri[3 * f + k], tri[3 * f + (k + 1) % 3]);
      const int b = std::max(tri[3 * f + k], tri[3 * f + (k + 1) % 3]);
      // Smaller index first, so both triangles of an edge find the same key whichever way they run
      // along it: 5-3 and 3-5 both give 3 * 65536 + 5 = 196613. The shift leaves 16 bits for each
      // index.
      const uint32_t key = static_cast<uint32_t>(a) << 16 | static_cast<uint32_t>(b);
      const auto it = index.find(key);
      if (it != index.end()) {
        edgeFaces_[it->second][1] = f;
        continue;
      }
      index[key] = static_cast<int>(edges_.size());
      edges_.push_back({a, b});
      // The -1 stays if no second triangle turns up, which marks an edge on the border of the
      // sheet.
      edgeFaces_.push_back({f, -1});
      edgeRest_.push_back(norm(rest[a] - rest[b]));
    }
  }
}

// Lengths and areas are taken as ratios to the rest state, so 1 means unstretched and 0.5 means
// shrunk to half. The percentiles show whether an extreme is a lone edge or common.
void MeshMeasure::edges(const std::vector<Vec3>& p, Measures* m) const {
  std::vector<double> ratio;
  for (size_t e = 0; e < edges_.size(); ++e)
    ratio.push_back(norm(p[edges_[e][0]] - p[edges_[e][1]]) / edgeRest_[e]);
  m->edgeMin = *std::min_element(ratio.begin(), ratio.end());
  m->edgeMax = *std::max_element(ratio.begin(), ratio.end());
  m->edgeP1 = percentile(ratio, 0.01);
  m->edgeP95 = percentile(ratio, 0.95);
  m->areaMin = 1e9;
  for (size_t f = 0; f < areaRest_.size(); ++f)
    m->areaMin = std::min(m->areaMin, 0.5 * norm(faceNormal(p, &tri_[3 * f])) / areaRest_[f]);
}

// Tells folds from smooth bending: the share of the bending energy held by the top tenth of the
// inner edges. Energy spread evenly over 100 edges gives 0.1; energy gathered in a few creases
// comes near 1.
double MeshMeasure::bendTopShare(const std::vector<Vec3>& p) const {
  std::vector<double> energy;
  double total = 0;
  for (size_t e = 0; e < edges_.size(); ++e) {
    const int f = edgeFaces_[e][0], g = edgeFaces_[e][1];
    if (g < 0) continue;
    const Vec3 nf = faceNormal(p, &tri_[3 * f]), ng = faceNormal(p, &tri_[3 * g]);
    // Rounding can push the cosine of two parallel normals just past 1, where acos would return
    // NaN; the clamp prevents that.
    const double angle = std::acos(std::clamp(dot(nf, ng) / (norm(nf) * norm(ng)), -1.0, 1.0));
    energy.push_back(norm(p[edges_[e][0]] - p[edges_[e][1]]) * angle * angle);
    total += energy.back();
  }
  // A perfectly flat sheet has no bending energy, and the share would be 0 / 0.
  if (total <= 0) return 0;
  std::sort(energy.begin(), energy.end(), std::greater<double>());
  double top = 0;
  // The integer division rounds the tenth down: 57 edges sum the top 5, and fewer than 10 edges
  // sum none.
  for (size_t i = 0; i < energy.size() / 10; ++i) top += energy[i];
  return top / total;
}

// Shoots evenly spread rays from the mean of the vertices and looks at the outermost triangle on
// each. closure is the share of rays that meet paper at all; frontShare is the share of those hits
// where the front of the page faces outward.
void MeshMeasure::rays(const std::vector<Vec3>& p, Measures* m) const {
  Vec3 centre;
  for (auto& q : p) centre += q * (1.0 / p.size());
  const int n = Goals::kClosureRays;
  int hits = 0, front = 0;
  for (int i = 0; i < n; ++i) {
    const Vec3 d = evenDirection(i, n);
    double far = -1;
    size_t outer = 0;
    for (size_t f = 0; f + 2 < tri_.size(); f += 3) {
      const double t = rayHit(centre, d, p[tri_[f]], p[tri_[f + 1]], p[tri_[f + 2]]);
      // Keeps the farthest hit, since inner layers of the ball cannot be seen from outside.
      // Starting from -1 means far stays negative when nothing is hit.
      if (t > far) {
        far = t;
        outer = f;
      }
    }
    if (far < 0) continue;
    ++hits;
    if (dot(faceNormal(p, &tri_[outer]), d) > 0) ++front;
  }
  m->closure = static_cast<double>(hits) / n;
  m->frontShare = hits > 0 ? static_cast<double>(front) / hits : 0;
}

std::vector<std::pair<int, int>> MeshMeasure::intersectingPairs(const std::vector<Vec3>& p) const {
  // Broad phase: a hashed grid of the triangles' bounding boxes.
  const double cell = 0.06;
  const int faces = static_cast<int>(tri_.size() / 3);
  // floor rather than a plain cast, which rounds toward zero: with cells of 0.06, -0.01 belongs in
  // cell -1, while a cast would put it in cell 0 with the positive values.
  auto cellOf = [&](double v) { return static_cast<int>(std::floor(v / cell)); };
  // Two different cells may hash to the same key. That only adds candidates, because the exact
  // triangle test decides, and no pair is lost, because equal cells give equal keys.
  auto key = [](int x, int y, int z) {
    return static_cast<int64_t>(x) * 73856093 ^ static_cast<int64_t>(y) * 19349663 ^
           static_cast<int64_t>(z) * 83492791;
  };
  std::unordered_map<int64_t, std::vector<int>> grid;
  // Cell range of each triangle's bounding box: entries 0 to 2 are the lowest x, y, z cells and 3
  // to 5 the highest, both inclusive.
  std::vector<std::array<int, 6>> range(faces);
  for (int f = 0; f < faces; ++f) {
    for (int c = 0; c < 3; ++c) {
      const double a = p[tri_[3 * f]][c], b = p[tri_[3 * f + 1]][c], d = p[tri_[3 * f + 2]][c];
      range[f][c] = cellOf(std::min({a, b, d}));
      range[f][c + 3] = cellOf(std::max({a, b, d}));
    }
    for (int x = range[f][0]; x <= range[f][3]; ++x)
      for (int y = range[f][1]; y <= range[f][4]; ++y)
        for (int z = range[f][2]; z <= range[f][5]; ++z) grid[key(x, y, z)].push_back(f);
  }
  // seen[g] holds the last f that g was tested against, so a pair sharing several cells is tested
  // once and the array needs no clearing between triangles.
  std::vector<int> seen(faces, -1);
  std::vector<std::pair<int, int>> pairs;
  for (int f = 0; f < faces; ++f)
    for (int x = range[f][0]; x <= range[f][3]; ++x)
      for (int y = range[f][1]; y <= range[f][4]; ++y)
        for (int z = range[f][2]; z <= range[f][5]; ++z) {
          const auto it = grid.find(key(x, y, z));
          if (it == grid.end()) continue;
          for (int g : it->second) {
            // Taking only g > f reports each pair once, smaller index first, and keeps a triangle
            // from being paired with itself.
            if (g <= f || seen[g] == f) continue;
            seen[g] = f;
            if (!shareVertex(&tri_[3 * f], &tri_[3 * g]) && trianglesIntersect(p, &tri_[3 * f], &tri_[3 * g]))
              pairs.push_back({f, g});
          }
        }
  return pairs;
}

// The box deviation is the worst distance between a side of the sheet's bounding box and the same
// side of target. closure and frontShare are filled in only when withBall is set; otherwise they
// keep their initial values.
Measures MeshMeasure::measure(const std::vector<Vec3>& p, const Box3& target, bool withBall) const {
  Measures m;
  edges(p, &m);
  m.bendTopShare = bendTopShare(p);
  for (int c = 0; c < 3; ++c) {
    double lo = 1e9, hi = -1e9;
    for (auto& q : p) {
      lo = std::min(lo, q[c]);
      hi = std::max(hi, q[c]);
    }
    m.boxDeviation = std::max({m.boxDeviation, std::fabs(lo - target.lo[c]), std::fabs(hi - target.hi[c])});
  }
  m.intersections = static_cast<int>(intersectingPairs(p).size());
  if (withBall) rays(p, &m);
  return m;
}

namespace {

// Appends and never clears, so one string can gather the reasons of several checks.
void need(bool ok, const char* what, std::string* why) {
  if (!ok) *why += std::string(what) + "; ";
}

}  // namespace

// Success means that why did not grow during this call, so text already in it does not count as a
// failure. No check cuts the others short, so every broken limit is listed.
bool holdsAsPaper(const Measures& m, std::string* why) {
  const size_t before = why->size();
  need(m.edgeMin >= Goals::kEdgeMin && m.edgeMax <= Goals::kEdgeMax, "edge ratio out of range", why);
  need(m.edgeP1 >= Goals::kEdgeP1, "1st percentile of the edge ratio too low", why);
  need(m.edgeP95 <= Goals::kEdgeP95, "95th percentile of the edge ratio too high", why);
  need(m.areaMin >= Goals::kAreaMin, "a triangle lost too much area", why);
  need(m.boxDeviation <= Goals::kBoxDeviation, "bounding box off the table", why);
  return why->size() == before;
}

// The fold test starts at kFirstFoldedKeyframe and the two ball tests apply to the last keyframe
// only. When last is true, m must come from measure with withBall set, since only then are closure
// and frontShare filled in.
bool meetsLooks(const Measures& m, int keyframe, bool last, std::string* why) {
  const size_t before = why->size();
  need(m.intersections == 0, "intersecting triangles", why);
  need(keyframe < Goals::kFirstFoldedKeyframe || m.bendTopShare >= Goals::kBendTopShare,
       "bending spread out, not in folds", why);
  need(!last || m.closure >= Goals::kClosure, "ball not closed", why);
  need(!last || (m.frontShare >= Goals::kFrontShareMin && m.frontShare <= Goals::kFrontShareMax),
       "one side of the page dominates the ball", why);
  return why->size() == before;
}

// ---------------------------------------------------------------------------------------
// How the sheet reads as paper.

namespace {

// The convex hull of points, as outward triangles (incremental: each point outside the hull
// so far replaces the faces it sees by a fan from the edge of what it sees).
std::vector<std::array<int, 3>> convexHull(const std::vector<Vec3>& p) {
  // The start tetrahedron is made as large as is easily found: the point of least x, the point
  // farthest from it, then the farthest from their line, then the farthest from their plane. The
  // points must span a volume; in a flat set i3 would stay equal to i0.
  const int n = static_cast<int>(p.size());
  int i0 = 0;
  for (int i = 1; i < n; ++i)
    if (p[i].x < p[i0].x) i0 = i;
  int i1 = i0;
  for (int i = 0; i < n; ++i)
    if (norm(p[i] - p[i0]) > norm(p[i1] - p[i0])) i1 = i;
  int i2 = i0;
  double best = 0;
  for (int i = 0; i < n; ++i) {
    const double d = norm(cross(p[i1] - p[i0], p[i] - p[i0]));
    if (d > best) best = d, i2 = i;
  }
  int i3 = i0;
  best = 0;
  const Vec3 n012 = cross(p[i1] - p[i0], p[i2] - p[i0]);
  for (int i = 0; i < n; ++i) {
    const double d = std::fabs(dot(n012, p[i] - p[i0]));
    if (d > best) best = d, i3 = i;
  }
  std::vector<std::array<int, 3>> faces;
  const int t[4] = {i0, i1, i2, i3};
  for (int k = 0; k < 4; ++k) {
    std::array<int, 3> f = {t[k], t[(k + 1) % 4], t[(k + 2) % 4]};
    const int other = t[(k + 3) % 4];
    // Each starting face leaves out one corner. If that corner lies on the side the normal points
    // to, two indices are swapped so that the normal points outward, which the visibility test
    // below relies on.
    if (dot(cross(p[f[1]] - p[f[0]], p[f[2]] - p[f[0]]), p[other] - p[f[0]]) > 0) std::swap(f[1], f[2]);
    faces.push_back(f);
  }
  for (int i = 0; i < n; ++i) {
    std::vector<char> seen(faces.size(), 0);
    bool any = false;
    for (size_t f = 0; f < faces.size(); ++f) {
      const Vec3& a = p[faces[f][0]];
      const Vec3 nf = cross(p[faces[f][1]] - a, p[faces[f][2]] - a);
      // Scaling by the normal's length makes 1e-12 a distance from the face's plane. Points on the
      // hull, the four starting corners and duplicates among them, are therefore not seen as
      // outside.
      seen[f] = dot(nf, p[i] - a) > 1e-12 * norm(nf);
      any = any || seen[f];
    }
    if (!any) continue;
    std::vector<std::pair<int, int>> rim;
    std::vector<std::pair<int, int>> inner;
    for (size_t f = 0; f < faces.size(); ++f)
      if (seen[f])
        for (int k = 0; k < 3; ++k) inner.push_back({faces[f][k], faces[f][(k + 1) % 3]});
    // Sorted for the binary search below. An edge between two seen faces occurs in both
    // directions; one whose reverse is absent borders a face that stays, so it belongs to the rim.
    std::sort(inner.begin(), inner.end());
    for (auto& e : inner)
      if (!std::binary_search(inner.begin(), inner.end(), std::make_pair(e.second, e.first))) rim.push_back(e);
    std::vector<std::array<int, 3>> kept;
    for (size_t f = 0; f < faces.size(); ++f)
      if (!seen[f]) kept.push_back(faces[f]);
    // Keeping the rim edge's direction gives each new triangle the same outward winding as the
    // face it replaces.
    for (auto& e : rim) kept.push_back({e.first, e.second, i});
    faces.swap(kept);
  }
  return faces;
}

// Eigenvalues of a symmetric 3 x 3 matrix (Jacobi rotations).
std::array<double, 3> eigenvalues(double a[3][3]) {
  for (int sweep = 0; sweep < 50; ++sweep) {
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (std::fabs(a[p][q]) < 1e-18) continue;
        // This angle makes a[p][q] vanish. With both diagonal entries 2 and a[p][q] = 1 it is 45
        // degrees, and the diagonal becomes 1 and 3. A later rotation can refill an entry already
        // cleared, hence the repeated sweeps. The matrix is overwritten in place.
        const double th = 0.5 * std::atan2(2 * a[p][q], a[q][q] - a[p][p]);
        const double c = std::cos(th), s = std::sin(th);
        for (int k = 0; k < 3; ++k) {
          const double kp = a[k][p], kq = a[k][q];
          a[k][p] = c * kp - s * kq;
          a[k][q] = s * kp + c * kq;
        }
        for (int k = 0; k < 3; ++k) {
          const double pk = a[p][k], qk = a[q][k];
          a[p][k] = c * pk - s * qk;
          a[q][k] = s * pk + c * qk;
        }
      }
  }
  std::array<double, 3> e = {a[0][0], a[1][1], a[2][2]};
  // Ascending order is part of the result: the caller divides the last by the first.
  std::sort(e.begin(), e.end());
  return e;
}

double cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

}  // namespace

Look lookOf(const std::vector<Vec3>& p, const std::vector<uint16_t>& tri, const std::vector<double>& restArea,
            bool whole) {
  using G = LookGoals;
  Look look;
  const size_t F = tri.size() / 3;
  // Angles between neighbouring triangles.
  std::vector<Vec3> fn(F);
  for (size_t f = 0; f < F; ++f) {
    const Vec3 c = cross(p[tri[3 * f + 1]] - p[tri[3 * f]], p[tri[3 * f + 2]] - p[tri[3 * f]]);
    // The lower bound avoids dividing by zero. A triangle collapsed to no area gets a zero normal,
    // so it reads as 90 degrees to its neighbours.
    fn[f] = c * (1.0 / std::max(norm(c), 1e-30));
  }
  std::map<std::pair<int, int>, std::vector<int>> edgeFaces;
  for (size_t f = 0; f < F; ++f)
    for (int k = 0; k < 3; ++k) {
      const int a = tri[3 * f + k], b = tri[3 * f + (k + 1) % 3];
      edgeFaces[{std::min(a, b), std::max(a, b)}].push_back(static_cast<int>(f));
    }
  std::vector<double> angles;
  std::vector<char> sharp(F, 0);
  for (auto& [e, fs] : edgeFaces) {
    // Border edges have one triangle and so no angle.
    if (fs.size() != 2) continue;
    const double deg = std::acos(std::clamp(dot(fn[fs[0]], fn[fs[1]]), -1.0, 1.0)) * 180 / M_PI;
    angles.push_back(deg);
    // One sharp edge marks the triangles on both sides, so the flat share counts only triangles
    // with no sharp edge at all, weighted by their area at rest.
    if (deg > G::kFlatNeighbourDeg) sharp[fs[0]] = sharp[fs[1]] = 1;
  }
  std::sort(angles.begin(), angles.end());
  look.medianAngleDeg = angles[angles.size() / 2];
  double flat = 0, all = 0;
  for (size_t f = 0; f < F; ++f) {
    all += restArea[f];
    if (!sharp[f]) flat += restArea[f];
  }
  look.flatShare = flat / all;
  // For a part of a sheet only the angle figures are set; everything below needs a closed hull
  // around the points.
  if (!whole) return look;

  // The hull: its volume, centre and spread (tetrahedra from a point inside to its faces).
  const std::vector<std::array<int, 3>> hull = convexHull(p);
  Vec3 o;
  {
    std::vector<int> used;
    for (auto& f : hull) used.insert(used.end(), f.begin(), f.end());
    // A hull corner belongs to several faces; without removing repeats it would weigh more in the
    // mean. The mean of the corners lies inside the hull, so with outward faces the tetrahedra
    // below have positive volumes.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (int v : used) o += p[v] * (1.0 / used.size());
  }
  double vol = 0, m2[3][3] = {};
  Vec3 centre;
  for (auto& f : hull) {
    const Vec3 v[4] = {o, p[f[0]], p[f[1]], p[f[2]]};
    const double tv = dot(v[1] - o, cross(v[2] - o, v[3] - o)) / 6;
    const Vec3 s = v[0] + v[1] + v[2] + v[3];
    vol += tv;
    centre += s * (tv / 4);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double sum = s[i] * s[j];
        for (int k = 0; k < 4; ++k) sum += v[k][i] * v[k][j];
        // Exact second moment of a solid tetrahedron: volume / 20 times the sum of the corner
        // products plus the product of the corner sums. Dividing by the volume and subtracting the
        // centre's products afterwards gives the spread about the centre.
        m2[i][j] += tv / 20 * sum;
      }
  }
  centre = centre * (1.0 / vol);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m2[i][j] = m2[i][j] / vol - centre[i] * centre[j];
  const std::array<double, 3> ev = eigenvalues(m2);
  // Eigenvalues are squared lengths, hence the root: a solid ellipsoid twice as long as it is
  // thick has a ratio of 4 and an elongation of 2.
  look.elongation = std::sqrt(ev[2] / ev[0]);
  // Diameter of the ball with the hull's volume, from V = pi d^3 / 6. It serves below as the
  // length scale for gap depths.
  const double diameter = std::cbrt(6 * vol / M_PI);
  look.diameter = diameter;

  // Rays from the hull's centre: the outermost paper each meets.
  std::vector<double> outer;
  int missing = 0;
  for (int i = 0; i < G::kRays; ++i) {
    const Vec3 d = evenDirection(i, G::kRays);
    double far = -1;
    for (size_t f = 0; f < F; ++f) far = std::max(far, rayHit(centre, d, p[tri[3 * f]], p[tri[3 * f + 1]], p[tri[3 * f + 2]]));
    if (far < 0)
      ++missing;
    else
      outer.push_back(far);
  }
  std::vector<double> sorted = outer;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  // Rays that meet no paper count as short too, but they are left out of the median.
  int shortRays = missing;
  for (double t : outer)
    if (t < G::kShortRay * median) ++shortRays;
  look.shortRays = static_cast<double>(shortRays) / G::kRays;
  look.medianOuterRadius = median;

  // Orthographic views along the 26 directions to the sides, edges and corners of a cube:
  // the silhouette on a pixel grid, its convex hull, and along the hull's outline how deep
  // the gap to the first paper inward is.
  look.gapWorst = 0;
  look.fillWorst = 1;
  double gapSum = 0;
  int views = 0;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j)
      for (int k = -1; k <= 1; ++k) {
        if (i == 0 && j == 0 && k == 0) continue;
        const Vec3 d = Vec3(i, j, k) * (1.0 / norm(Vec3(i, j, k)));
        // The helper must not be nearly parallel to d, or the cross product would vanish; looking
        // along z it switches to the x axis. u, w and d then form an orthonormal frame.
        const Vec3 helper = std::fabs(d.z) < 0.9 ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
        Vec3 u = cross(helper, d);
        u = u * (1.0 / norm(u));
        const Vec3 w = cross(d, u);
        std::vector<double> px(p.size()), py(p.size());
        double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
        for (size_t v = 0; v < p.size(); ++v) {
          px[v] = dot(p[v], u);
          py[v] = dot(p[v], w);
          lo[0] = std::min(lo[0], px[v]), hi[0] = std::max(hi[0], px[v]);
          lo[1] = std::min(lo[1], py[v]), hi[1] = std::max(hi[1], py[v]);
        }
        const double cell = std::max(hi[0] - lo[0], hi[1] - lo[1]) / G::kPixels;
        // The origin lies one pixel outside the silhouette and the extra pixels leave a margin on
        // the far side, so the half-pixel widening in raster still fits the grid.
        const int nx = static_cast<int>((hi[0] - lo[0]) / cell) + 3, ny = static_cast<int>((hi[1] - lo[1]) / cell) + 3;
        const double ox = lo[0] - cell, oy = lo[1] - cell;
        // Per pixel the highest point along d of the paper and of the hull (-1e9: none).
        std::vector<double> paper(static_cast<size_t>(nx) * ny, -1e9), cover(paper);
        std::vector<double> h(p.size());
        for (size_t v = 0; v < p.size(); ++v) h[v] = dot(p[v], d);
        auto raster = [&](int a, int b, int c, std::vector<double>& top) {
          const double area2 = cross2(px[b] - px[a], py[b] - py[a], px[c] - px[a], py[c] - py[a]);
          if (std::fabs(area2) < 1e-14) return;
          // Takes either winding, since paper seen from behind covers the view just as well.
          const double sg = area2 > 0 ? 1 : -1;
          const int x0 = static_cast<int>((std::min({px[a], px[b], px[c]}) - ox) / cell) - 1;
          const int x1 = static_cast<int>((std::max({px[a], px[b], px[c]}) - ox) / cell) + 1;
          const int y0 = static_cast<int>((std::min({py[a], py[b], py[c]}) - oy) / cell) - 1;
          const int y1 = static_cast<int>((std::max({py[a], py[b], py[c]}) - oy) / cell) + 1;
          const int vs[3] = {a, b, c};
          for (int y = std::max(0, y0); y <= std::min(ny - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(nx - 1, x1); ++x) {
              const double cx = ox + (x + 0.5) * cell, cy = oy + (y + 0.5) * cell;
              bool inside = true;
              double bary[3];
              for (int e = 0; e < 3 && inside; ++e) {
                const int s = vs[e], t = vs[(e + 1) % 3];
                const double ex = px[t] - px[s], ey = py[t] - py[s], el = std::hypot(ex, ey);
                const double side = sg * cross2(ex, ey, cx - px[s], cy - py[s]);
                // side / el is the signed distance from the pixel centre to the edge. Allowing
                // half a pixel outside keeps slivers thinner than a pixel from falling between
                // centres.
                inside = side / el >= -0.5 * cell;
                // The distance from an edge weights the corner opposite it: edge a-b (e = 0) fills
                // bary[2], the weight of c. The three weights sum to 1 and may be slightly
                // negative in the half-pixel margin.
                bary[(e + 2) % 3] = side / std::fabs(area2);
              }
              if (!inside) continue;
              const double at = bary[0] * h[a] + bary[1] * h[b] + bary[2] * h[c];
              double& q = top[static_cast<size_t>(y) * nx + x];
              q = std::max(q, at);
            }
        };
        for (size_t f = 0; f < F; ++f) raster(tri[3 * f], tri[3 * f + 1], tri[3 * f + 2], paper);
        for (auto& f : hull) raster(f[0], f[1], f[2], cover);
        int covered = 0, deep = 0, inked = 0;
        for (size_t q = 0; q < paper.size(); ++q) {
          if (paper[q] > -1e8) ++inked;
          if (cover[q] < -1e8) continue;
          ++covered;
          // Where the hull covers a pixel but no paper does, paper is still -1e9, so the
          // difference is huge and an open notch in the outline counts as deep.
          if (cover[q] - paper[q] > G::kGapDepth * diameter) ++deep;
        }
        const double share = static_cast<double>(deep) / covered;
        gapSum += share;
        look.gapWorst = std::max(look.gapWorst, share);
        ++views;
        // The convex hull of the outline (monotone chain), counter-clockwise.
        std::vector<std::pair<double, double>> pts;
        for (size_t v = 0; v < p.size(); ++v) pts.push_back({px[v], py[v]});
        std::sort(pts.begin(), pts.end());
        std::vector<std::pair<double, double>> hl(2 * pts.size());
        size_t m = 0;
        // Lower chain from left to right, relying on the sort by x and then y. The <= 0 test also
        // drops points on a straight line between their neighbours.
        for (size_t s = 0; s < pts.size(); ++s) {
          while (m >= 2 && cross2(hl[m - 1].first - hl[m - 2].first, hl[m - 1].second - hl[m - 2].second,
                                  pts[s].first - hl[m - 2].first, pts[s].second - hl[m - 2].second) <= 0)
            --m;
          hl[m++] = pts[s];
        }
        // Upper chain from right to left, starting at the last point but one. The bound t keeps it
        // from popping points of the finished lower chain.
        for (size_t s = pts.size() - 1, t = m + 1; s-- > 0;) {
          while (m >= t && cross2(hl[m - 1].first - hl[m - 2].first, hl[m - 1].second - hl[m - 2].second,
                                  pts[s].first - hl[m - 2].first, pts[s].second - hl[m - 2].second) <= 0)
            --m;
          hl[m++] = pts[s];
        }
        // The upper chain ends at the point the lower one began with, so the repeat is dropped.
        hl.resize(m - 1);
        double hullArea = 0;
        for (size_t s = 0; s < hl.size(); ++s) {
          const auto& a = hl[s];
          const auto& b = hl[(s + 1) % hl.size()];
          hullArea += 0.5 * cross2(a.first, a.second, b.first, b.second);
        }
        // The half-pixel widening can lift this ratio a little above 1 for a convex outline;
        // fillWorst starts at 1, so it never exceeds that.
        look.fillWorst = std::min(look.fillWorst, inked * cell * cell / hullArea);
      }
  look.gapMean = gapSum / views;
  return look;
}

}  // namespace tools
