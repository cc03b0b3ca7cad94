// Offline tools only: see CrumpleSim.h.
#include "tools/CrumpleSim.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/CrumpleMeasures.h"

namespace tools {

// g0, the tight ball: thinner layers and firmer creases let the paper pack into its small
// box; the edges settle both before and after the collisions. Packed that tight, layers are
// watched for passing through each other.
SimParams SimParams::ball() {
  SimParams p;
  p.seed = 0x6734cb4c;  // fixed: the data is this run's ball, the same on every run
  p.droop = 0.001;
  p.droopKeyframes = 2;
  p.untangleEvery = 20;
  p.exponent[2] = 40;  // keyframe 2 spans more than the sheet: no squeeze at the corners
  p.thickness = 0.013;
  p.exclusion = 0.045;
  p.bendStiffness = 0.4;
  p.settleIterations = 4;
  p.afterIterations = 2;
  p.closeSpeed = {0, 0, 0, 0, 0, 0, 0.0003, 0.0008, 0.0008};  // fast enough to close while it turns
  p.carefulLevels = 4;
  return p;
}

// g1, the larger loose ball: the edges have the last word in every step. Rounder hands close
// it fast, over narrow gaps first (a wide fold would wrap one side of the page all around),
// and watch its layers.
SimParams SimParams::looseBall() {
  SimParams p;
  p.seed = 0x67310002;  // fixed, as g0's: the same ball on every run
  p.exponent[7] = p.exponent[8] = 2;
  p.closeSpeed = {0, 0, 0, 0, 0, 0, 0.0015, 0.0015, 0.0015};
  p.closeAngle = {0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.4, 0.4, 0.8};
  p.untangleEvery = 20;
  p.turnRate = 0.0015;
  p.holdSpeed = 0.0002;
  return p;
}

SimParams SimParams::looseBallClosed() {
  SimParams p = looseBall();
  p.closeShort = 0.8;
  p.closeShortFrom = 8;
  p.closeSpeed = {0, 0, 0, 0, 0, 0, 0.0015, 0.0015, 0.0012};
  p.closeAngle = {0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.4, 0.4, 0.4};
  p.dentDepth = {0, 0, 0, 0.05, 0.10, 0.15, 0.15, 0.10, 0};  // no fingers in the last: no new notches
  p.fitMax = 1.2;
  p.pinsInBox = true;
  p.firmHands = true;
  p.holdSpeed = 0.001;
  p.refitPins = true;
  return p;
}

namespace {

// A full turn, to the digits the random phases and directions have always been drawn with.
constexpr double kTurn = 6.2832;

// Uniform grid hashed into a fixed table; entries are filled by counting sort. Buckets may
// mix cells: every candidate is tested by distance anyway.
class Grid {
 public:
  explicit Grid(double cell) : cell_(cell), start_(kBuckets + 1), stamp_() {}
  int cellOf(double v) const { return static_cast<int>(std::floor(v / cell_)); }
  static uint32_t bucket(int x, int y, int z) {
    const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                       static_cast<uint32_t>(z) * 83492791u;
    return h & (kBuckets - 1);
  }
  // Items with their cell ranges [lo, hi] (inclusive) per axis.
  void build(const std::vector<std::array<int, 6>>& ranges) {
    std::fill(start_.begin(), start_.end(), 0);
    for (auto& r : ranges)
      for (int x = r[0]; x <= r[3]; ++x)
        for (int y = r[1]; y <= r[4]; ++y)
          for (int z = r[2]; z <= r[5]; ++z) ++start_[bucket(x, y, z) + 1];
    for (uint32_t b = 0; b < kBuckets; ++b) start_[b + 1] += start_[b];
    items_.assign(start_[kBuckets], 0);
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (int i = 0; i < static_cast<int>(ranges.size()); ++i) {
      auto& r = ranges[i];
      for (int x = r[0]; x <= r[3]; ++x)
        for (int y = r[1]; y <= r[4]; ++y)
          for (int z = r[2]; z <= r[5]; ++z) items_[fill[bucket(x, y, z)]++] = i;
    }
    if (stamp_.size() < ranges.size()) stamp_.assign(ranges.size(), 0);
  }
  // Calls f(item) once for each item in the cells of the range.
  template <typename F>
  void query(const std::array<int, 6>& r, F&& f) {
    ++tick_;
    for (int x = r[0]; x <= r[3]; ++x)
      for (int y = r[1]; y <= r[4]; ++y)
        for (int z = r[2]; z <= r[5]; ++z) {
          const uint32_t b = bucket(x, y, z);
          for (int k = start_[b]; k < start_[b + 1]; ++k) {
            const int i = items_[k];
            if (stamp_[i] == tick_) continue;
            stamp_[i] = tick_;
            f(i);
          }
        }
  }

 private:
  static constexpr uint32_t kBuckets = 1u << 16;
  double cell_;
  std::vector<int> start_;
  std::vector<int> items_;
  std::vector<uint32_t> stamp_;
  uint32_t tick_ = 0;
};

// Dents in the container, as fingers pressing: a smooth random function of the direction
// from the centre, 0 to 1.
struct Dents {
  struct Wave {
    Vec3 u;
    double k, ph;
  };
  std::vector<Wave> waves;
  double at(const Vec3& d) const {
    double s = 0;
    for (auto& w : waves) s += 0.5 + 0.5 * std::cos(w.k * dot(d, w.u) + w.ph);
    const double b = s / waves.size();
    return b * b;
  }
};

struct Container {
  double c[3], a[3], p;
  const Dents* from = nullptr;  // the dents blend from one set to the next
  const Dents* to = nullptr;
  double blend = 0, depth = 0;  // depth: how far the dents press in, of the radius
  // The hands close on a core this wide (model units); a core as wide as the box is none.
  double core = 0;
  bool cored = false;  // the keyframe's hands close on a core
};

Container lerp(const Container& x, const Container& y, double t) {
  Container r;
  for (int i = 0; i < 3; ++i) {
    r.c[i] = x.c[i] + (y.c[i] - x.c[i]) * t;
    r.a[i] = x.a[i] + (y.a[i] - x.a[i]) * t;
  }
  r.p = x.p + (y.p - x.p) * t;
  r.core = x.core + (y.core - x.core) * t;
  r.cored = y.cored;
  r.from = x.from;
  r.to = x.to;
  r.blend = x.blend;
  r.depth = x.depth;
  return r;
}

// Closest point on triangle abc to p, as barycentric weights (Ericson, Real-Time Collision
// Detection, 5.1.5).
void closestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c, double w[3]) {
  const Vec3 ab = b - a, ac = c - a, ap = p - a;
  const double d1 = dot(ab, ap), d2 = dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) {
    w[0] = 1;
    w[1] = 0;
    w[2] = 0;
    return;
  }
  const Vec3 bp = p - b;
  const double d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) {
    w[0] = 0;
    w[1] = 1;
    w[2] = 0;
    return;
  }
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    const double v = d1 / (d1 - d3);
    w[0] = 1 - v;
    w[1] = v;
    w[2] = 0;
    return;
  }
  const Vec3 cp = p - c;
  const double d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) {
    w[0] = 0;
    w[1] = 0;
    w[2] = 1;
    return;
  }
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    const double v = d2 / (d2 - d6);
    w[0] = 1 - v;
    w[1] = 0;
    w[2] = v;
    return;
  }
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    const double v = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    w[0] = 0;
    w[1] = 1 - v;
    w[2] = v;
    return;
  }
  const double denom = 1.0 / (va + vb + vc);
  const double v = vb * denom, ww = vc * denom;
  w[0] = 1 - v - ww;
  w[1] = v;
  w[2] = ww;
}

// Closest points of segments p1q1 and p2q2: parameters s, t (Ericson 5.1.9).
void closestSegments(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, double* s, double* t) {
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
  const double c = dot(d1, r), b = dot(d1, d2);
  const double denom = a * e - b * b;
  double ss = denom > 1e-14 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
  double tt = (b * ss + f) / e;
  if (tt < 0) {
    tt = 0;
    ss = std::clamp(-c / a, 0.0, 1.0);
  } else if (tt > 1) {
    tt = 1;
    ss = std::clamp((b - c) / a, 0.0, 1.0);
  }
  *s = ss;
  *t = tt;
}

class Sheet {
 public:
  // last: the last target box, to which the pins' places are relative.
  Sheet(const std::vector<Vec3>& rest, const std::vector<uint16_t>& tri, const SimParams& prm,
        const Box3& last)
      : prm_(prm),
        last_(last),
        rest_(rest),
        tri_(tri),
        n_(static_cast<int>(rest.size())),
        grid_(prm.gridCell),
        edgeGrid_(prm.gridCell) {
    x_ = rest;
    prev_ = rest;
    // Edges and the bends across interior edges.
    std::vector<std::array<int, 4>> half;  // a, b (a < b), face, opposite vertex
    const int F = static_cast<int>(tri.size() / 3);
    for (int f = 0; f < F; ++f)
      for (int k = 0; k < 3; ++k) {
        int a = tri[3 * f + k], b = tri[3 * f + (k + 1) % 3];
        const int o = tri[3 * f + (k + 2) % 3];
        if (a > b) std::swap(a, b);
        half.push_back({a, b, f, o});
      }
    std::sort(half.begin(), half.end());
    for (size_t i = 0; i < half.size(); ++i) {
      const bool pair = i + 1 < half.size() && half[i][0] == half[i + 1][0] && half[i][1] == half[i + 1][1];
      edges_.push_back({half[i][0], half[i][1]});
      edgeRest_.push_back(norm(rest[half[i][0]] - rest[half[i][1]]));
      if (pair) {
        bends_.push_back({half[i][3], half[i + 1][3]});
        bendFaces_.push_back({half[i][2], half[i + 1][2]});
        const double d = norm(rest[half[i][3]] - rest[half[i + 1][3]]);
        bendFlat_.push_back(d);
        bendRest_.push_back(d);
        ++i;
      }
    }
    // Pairs that are close in the material never collide: within the sheet they are kept
    // apart by the edges (which barely shrink), and out of the plane their side would be a
    // guess.
    const double rEx = prm.exclusion;
    exVT_.resize(n_);
    for (int v = 0; v < n_; ++v)
      for (int f = 0; f < F; ++f) {
        const Vec3 &a = rest[tri[3 * f]], &b = rest[tri[3 * f + 1]], &c = rest[tri[3 * f + 2]];
        const Vec3& p = rest[v];
        if (p.x < std::min({a.x, b.x, c.x}) - rEx || p.x > std::max({a.x, b.x, c.x}) + rEx) continue;
        if (p.y < std::min({a.y, b.y, c.y}) - rEx || p.y > std::max({a.y, b.y, c.y}) + rEx) continue;
        double w[3];
        closestOnTriangle(p, a, b, c, w);
        if (norm(p - (a * w[0] + b * w[1] + c * w[2])) < rEx) exVT_[v].push_back(f);
      }
    const int E = static_cast<int>(edges_.size());
    exEE_.resize(E);
    for (int e = 0; e < E; ++e)
      for (int g = e + 1; g < E; ++g) {
        const Vec3 &a = rest[edges_[e][0]], &b = rest[edges_[e][1]];
        const Vec3 &c = rest[edges_[g][0]], &d = rest[edges_[g][1]];
        if (std::min(a.x, b.x) > std::max(c.x, d.x) + rEx || std::min(c.x, d.x) > std::max(a.x, b.x) + rEx)
          continue;
        if (std::min(a.y, b.y) > std::max(c.y, d.y) + rEx || std::min(c.y, d.y) > std::max(a.y, b.y) + rEx)
          continue;
        double ss, tt;
        closestSegments(a, b, c, d, &ss, &tt);
        if (norm((a * (1 - ss) + b * ss) - (c * (1 - tt) + d * tt)) < rEx) {
          exEE_[e].push_back(g);
          exEE_[g].push_back(e);
        }
      }
    for (auto& l : exEE_) std::sort(l.begin(), l.end());
    for (int c = 0; c < 3; ++c) fit_[c] = 1.0;
    held_.assign(n_, 0);
    for (auto& pin : prm.pins) held_[pin.vertex] = 1;
    // The paper around a reaching corner, within reachRadius in the material, leaves the core.
    reachWeight_.assign(n_, 0.0);
    reacher_.assign(n_, 0);
    for (const auto& r : prm.reaches) reacher_[r.vertex] = 1;
    std::vector<int> outward;
    for (const auto& r : prm.reaches) outward.push_back(r.vertex);
    // A pinned vertex's place may lie out of the core too: the paper around it stays out.
    if (prm.pinsReach && !prm.reaches.empty())
      for (const auto& pin : prm.pins) outward.push_back(pin.vertex);
    for (int o : outward)
      for (int v = 0; v < n_; ++v)
        reachWeight_[v] = std::max(reachWeight_[v], 1 - norm(rest[v] - rest[o]) / prm.reachRadius);
  }

  void addNoise(Rng& rng) {
    // A few smooth random modes in z, so the sheet can leave its plane.
    for (int m = 0; m < prm_.noiseModes; ++m) {
      const double k = rng.range(prm_.noiseWaveMin, prm_.noiseWaveMax), th = rng.range(0, kTurn),
                   ph = rng.range(0, kTurn);
      const double a = prm_.noise * rng.range(prm_.noiseShareMin, 1.0);
      for (int i = 0; i < n_; ++i)
        x_[i].z += a * std::sin(k * std::cos(th) * rest_[i].x + k * std::sin(th) * rest_[i].y + ph);
    }
    prev_ = x_;
  }

  std::vector<Vec3> normals() const { return vertexNormals(x_, tri_); }

  // A kick: a smooth random velocity along the normals, a few material wavelengths across.
  void kick(Rng& rng) {
    const std::vector<Vec3> nv = normals();
    for (int m = 0; m < prm_.kickModes; ++m) {
      const double th = rng.range(0, kTurn), k = rng.range(prm_.kickWaveMin, prm_.kickWaveMax),
                   ph = rng.range(0, kTurn);
      const double kx = k * std::cos(th), ky = k * std::sin(th), a = prm_.kick * rng.range(-1, 1);
      for (int i = 0; i < n_; ++i) prev_[i] -= nv[i] * (a * std::sin(kx * rest_[i].x + ky * rest_[i].y + ph));
    }
  }

  // Keyframe 2 of g0: the top of the sheet (in the material) droops, turning about a line
  // across it, and the bottom edge lifts a little the same way: two hinge-like bends, each
  // spread over a narrow band, until the sheet spans the target's depth.
  void droop(const Container& target) {
    const double rate = prm_.droop, band = prm_.hingeBand;
    double lo[3], hi[3];
    extents(lo, hi);
    const bool down = lo[2] > target.c[2] - target.a[2], up = hi[2] < target.c[2] + target.a[2];
    auto turn = [&](int i, double yh, double a) {
      const double dy = x_[i].y - yh, dz = x_[i].z, c = std::cos(a), sn = std::sin(a);
      x_[i].y = yh + dy * c + dz * sn;
      x_[i].z = -dy * sn + dz * c;
    };
    for (int i = 0; i < n_; ++i) {
      const double ry = rest_[i].y;
      if (down && ry > prm_.droopHinge) {
        const double t = std::min(1.0, (ry - prm_.droopHinge) / band);
        turn(i, prm_.droopHinge, rate * t * t * (3 - 2 * t));
      }
      if (up && ry < prm_.liftHinge) {
        const double t = std::min(1.0, (prm_.liftHinge - ry) / band);
        turn(i, prm_.liftHinge, rate * prm_.liftShare * t * t * (3 - 2 * t));
      }
    }
  }

  // What the hands do in one step besides holding the container.
  struct Hands {
    bool pull = false;      // draw the outermost parts out to the box
    bool droop = false;     // the top of the flat sheet droops
    double close = 0;       // speed of folding paper over the gaps (model units per step)
    double closeAngle = 0;  // of the paper folded toward a gap (radians)
    int careful = 0;        // level of care against layers passing through (SimParams::carefulLevels)
    bool turn = false;      // turn the ball toward where the pinned vertices belong
    bool hold = false;      // hold the pinned vertices and draw them to where they belong
    bool reach = false;     // draw the reaching corners out to the box's faces
    double pinShare = 0;    // how far along their ways the pinned vertices belong (0 to 1)
    bool shortGaps = false;  // a gap is also a notch (SimParams::closeShort)
  };

  void step(const Container& target, const Hands& hands) {
    // The container follows the target box, widened or narrowed per axis until the sheet's
    // extent matches the box (the sheet presses on the walls that squeeze it).
    Container box = target, outer = target;
    for (int c = 0; c < 3; ++c) outer.a[c] = target.a[c] * fit_[c];
    if (target.cored || hands.reach) {
      // The reaching corners go out to the box's faces, its edges and corners too: their
      // hands are box-like and press no dents.
      outer.p = std::max(outer.p, prm_.reachExponent);
      outer.depth = 0;
    }
    for (int c = 0; c < 3; ++c)
      box.a[c] = target.cored ? std::min(target.a[c], 0.5 * target.core)
                              : std::min(target.a[c] * fit_[c], 0.5 * target.core);
    const double care = 1.0 / (1 << hands.careful);  // the hands slow down too
    if (hands.turn) turnToPins(target, hands.pinShare, care);
    if (hands.turn && prm_.pinsInBox) centre(target);
    for (int i = 0; i < n_; ++i) {
      const Vec3 v = (x_[i] - prev_[i]) * prm_.damping;
      prev_[i] = x_[i];
      x_[i] += v;
    }
    holding_ = hands.hold;
    if (hands.hold) drawPins(target, hands.pinShare, care);
    if (hands.droop) droop(target);
    reaching_ = hands.reach;
    if (hands.reach) drawReaches(target, care);
    if (hands.pull && !target.cored) pullToBox(target, hands.droop);
    shortGaps_ = hands.shortGaps;
    if (hands.close > 0) closeGaps(hands.close, hands.closeAngle);
    for (int it = 0; it < prm_.iterations; ++it) {
      if (it < prm_.containIterations) contain(box, outer);
      solveEdges();
      solveBends();
      solveFacets();
    }
    for (int it = 0; it < prm_.settleIterations; ++it) solveEdges();
    limitMoves(care);
    for (int pass = 0; pass <= hands.careful; ++pass) {
      if (pass > 0)
        for (int it = 0; it < prm_.afterIterations; ++it) solveEdges();
      collide();
    }
    for (int it = 0; it < prm_.afterIterations; ++it) {
      solveFacets();
      solveEdges();
    }
    ++stepCount_;
    creaseUpdate();
    if (!target.cored || prm_.reachFit) adaptFit(target);
  }

  const std::vector<Vec3>& positions() const { return x_; }

  // Where a pinned vertex is in the sheet's present extent, as a share of it per axis (0 at
  // the low side, 1 at the high one).
  Vec3 shareOf(const Vec3& p, const double lo[3], const double hi[3]) const {
    Vec3 q;
    for (int c = 0; c < 3; ++c) q[c] = hi[c] > lo[c] ? (p[c] - lo[c]) / (hi[c] - lo[c]) : 0.5;
    return q;
  }

  // Cuts the largest pieces in two until there are `count` of them (the first cuts first);
  // every cut made before stays.
  void cutFacets(int count, double stiffness, Rng& rng) {
    facetStiffness_ = stiffness;
    const int F = static_cast<int>(tri_.size() / 3);
    if (faceCell_.empty()) {
      faceCell_.assign(F, 0);
      cellCount_ = 1;
      for (double y : prm_.firstCuts)
        for (int c = 0, n = cellCount_; c < n; ++c) cut(c, Vec3(0, y, 0), 0);
    }
    for (int tries = 0; cellCount_ < count && tries < 50 * count; ++tries) {
      std::vector<double> area(cellCount_, 0.0);
      std::vector<Vec3> middle(cellCount_);
      for (int f = 0; f < F; ++f) {
        const Vec3 &a = rest_[tri_[3 * f]], &b = rest_[tri_[3 * f + 1]], &c = rest_[tri_[3 * f + 2]];
        const double w = 0.5 * norm(cross(b - a, c - a));
        area[faceCell_[f]] += w;
        middle[faceCell_[f]] += (a + b + c) * (w / 3);
      }
      const int largest = static_cast<int>(std::max_element(area.begin(), area.end()) - area.begin());
      const Vec3 m = middle[largest] * (1.0 / area[largest]);
      // Across the piece's length (its long axis in the material), give or take a random
      // turn, so that pieces stay compact enough to fit the shrinking ball.
      double sxx = 0, sxy = 0, syy = 0;
      for (int f = 0; f < F; ++f) {
        if (faceCell_[f] != largest) continue;
        const Vec3 q = (rest_[tri_[3 * f]] + rest_[tri_[3 * f + 1]] + rest_[tri_[3 * f + 2]]) * (1.0 / 3) - m;
        sxx += q.x * q.x, sxy += q.x * q.y, syy += q.y * q.y;
      }
      const double longAxis = 0.5 * std::atan2(2 * sxy, sxx - syy);
      cut(largest, m, longAxis + M_PI / 2 + rng.range(-prm_.cutTurn, prm_.cutTurn));
    }
    cells_.clear();
    cells_.resize(cellCount_);
    // A vertex on a crease lies in every piece it touches.
    std::vector<std::vector<int>> pieces(n_);
    for (int f = 0; f < F; ++f)
      for (int k = 0; k < 3; ++k) {
        auto& of = pieces[tri_[3 * f + k]];
        if (std::find(of.begin(), of.end(), faceCell_[f]) == of.end()) of.push_back(faceCell_[f]);
      }
    // A vertex on a crease belongs to no piece: it is the hinge between them (a crease that
    // zigzags along the triangles would otherwise lock the pieces against each other).
    for (int v = 0; v < n_; ++v)
      if (pieces[v].size() == 1) cells_[pieces[v][0]].v.push_back(v);
    for (auto& cell : cells_) {
      Vec3 m;
      for (int v : cell.v) m += rest_[v] * (1.0 / cell.v.size());
      cell.q.clear();
      for (int v : cell.v) cell.q.push_back(rest_[v] - m);
    }
    bendInCell_.assign(bends_.size(), 0);
    for (size_t e = 0; e < bends_.size(); ++e)
      bendInCell_[e] = faceCell_[bendFaces_[e][0]] == faceCell_[bendFaces_[e][1]];
  }

  // The pinned vertices' starting shares of the extent: the way to their places starts here.
  void startPins() {
    double lo[3], hi[3];
    extents(lo, hi);
    pinStart_.clear();
    for (auto& pin : prm_.pins) pinStart_.push_back(shareOf(x_[pin.vertex], lo, hi));
  }

 private:
  void solveEdges() {
    for (size_t e = 0; e < edges_.size(); ++e) {
      const int a = edges_[e][0], b = edges_[e][1];
      Vec3 d = x_[b] - x_[a];
      const double l = norm(d);
      if (l < 1e-12) continue;
      const double l0 = edgeRest_[e];
      const double lo = l0 * (1 - prm_.compressLimit), hi = l0 * (1 + prm_.stretchLimit);
      double c;
      if (l > hi)
        c = (l - hi) / l * 0.5;
      else if (l < lo)
        c = (l - lo) / l * 0.5;
      else
        c = (l - l0) / l * 0.5 * prm_.edgeStiffness;
      move(a, b, d * c);
    }
  }

  // Whether the collisions leave a vertex in the hands where it is.
  bool firm(int v) const { return prm_.firmHands && inHand(v); }

  // A pinned vertex while the hands hold it, a reaching corner while they draw it out.
  bool inHand(int v) const { return (holding_ && held_[v]) || (reaching_ && reacher_[v]); }

  // Moves a by dc and b by -dc; a vertex in a hand stays, and the other moves the whole way.
  void move(int a, int b, const Vec3& dc) {
    const bool ha = inHand(a), hb = inHand(b);
    if (!ha && !hb) {
      x_[a] += dc;
      x_[b] -= dc;
    } else if (!ha) {
      x_[a] += dc * 2;
    } else if (!hb) {
      x_[b] -= dc * 2;
    }
  }

  void solveBends() {
    for (size_t e = 0; e < bends_.size(); ++e) {
      const int a = bends_[e][0], b = bends_[e][1];
      Vec3 d = x_[b] - x_[a];
      const double l = norm(d);
      if (l < 1e-12) continue;
      // Below the fold limit the bend is hard: neighbouring triangles never fold through.
      const double limit = prm_.foldLimit * bendFlat_[e];
      const double c = l < limit ? (l - limit) / l * 0.5 : (l - bendRest_[e]) / l * 0.5 * prm_.bendStiffness;
      move(a, b, d * c);
    }
  }

  // Cuts piece c along the line through p at angle a (in the material); a side with too few
  // triangles to be a facet leaves the piece whole.
  void cut(int c, const Vec3& p, double a) {
    const int F = static_cast<int>(tri_.size() / 3);
    const Vec3 normal(-std::sin(a), std::cos(a), 0);
    std::vector<int> side;
    int in = 0;
    for (int f = 0; f < F; ++f) {
      if (faceCell_[f] != c) continue;
      ++in;
      const Vec3 m = (rest_[tri_[3 * f]] + rest_[tri_[3 * f + 1]] + rest_[tri_[3 * f + 2]]) * (1.0 / 3);
      if (dot(m - p, normal) > 0) side.push_back(f);
    }
    const int least = 12;
    if (static_cast<int>(side.size()) < least || in - static_cast<int>(side.size()) < least) return;
    for (int f : side) faceCell_[f] = cellCount_;
    ++cellCount_;
  }

  // Each piece takes up a share of the way to the rigid fit of its flat rest shape (the
  // polar part of its covariance with the rest shape, whose third column is zero).
  void solveFacets() {
    if (facetStiffness_ <= 0 || cellCount_ < 2) return;
    for (auto& cell : cells_) {
      const size_t n = cell.v.size();
      if (n < 3) continue;
      Vec3 m;
      for (int v : cell.v) m += x_[v] * (1.0 / n);
      Vec3 a1, a2;
      for (size_t i = 0; i < n; ++i) {
        const Vec3 d = x_[cell.v[i]] - m;
        a1 += d * cell.q[i].x;
        a2 += d * cell.q[i].y;
      }
      const double s11 = dot(a1, a1), s12 = dot(a1, a2), s22 = dot(a2, a2);
      const double det = s11 * s22 - s12 * s12;
      if (det <= 1e-30) continue;
      const double sd = std::sqrt(det), t = std::sqrt(s11 + s22 + 2 * sd);
      const double r11 = (s11 + sd) / t, r12 = s12 / t, r22 = (s22 + sd) / t;
      const double rd = r11 * r22 - r12 * r12;
      const double i11 = r22 / rd, i12 = -r12 / rd, i22 = r11 / rd;
      const Vec3 e1 = a1 * i11 + a2 * i12, e2 = a1 * i12 + a2 * i22;
      for (size_t i = 0; i < n; ++i) {
        const int v = cell.v[i];
        if (inHand(v)) continue;
        x_[v] += (m + e1 * cell.q[i].x + e2 * cell.q[i].y - x_[v]) * facetStiffness_;
      }
    }
  }

  // Plasticity: a bend beyond the yield becomes the new rest shape of that crease. Within a
  // facet the paper stays flat.
  void creaseUpdate() {
    for (size_t e = 0; e < bends_.size(); ++e) {
      if (!bendInCell_.empty() && bendInCell_[e] && cellCount_ >= 2 && facetStiffness_ > 0) {
        bendRest_[e] = bendFlat_[e];
        continue;
      }
      const double l = norm(x_[bends_[e][1]] - x_[bends_[e][0]]);
      const double r = bendRest_[e], y = prm_.bendYield * bendFlat_[e];
      if (l < r - y)
        bendRest_[e] = std::max(l + y, prm_.foldLimit * bendFlat_[e]);
      else if (l > r + y)
        bendRest_[e] = std::min(bendFlat_[e], l - y);
    }
  }

  // outer: the container of the paper that reaches out past the core.
  void contain(const Container& core, const Container& outer) {
    for (int i = 0; i < n_; ++i) {
      if (holding_ && held_[i]) continue;  // in a hand, not against the container
      const Container& box = reaching_ && reachWeight_[i] > 0 ? outer : core;
      const Vec3 c0(box.c[0], box.c[1], box.c[2]);
      const Vec3 q = x_[i] - c0;
      double s = 0;
      for (int c = 0; c < 3; ++c) s += std::pow(std::fabs(q[c] / box.a[c]), box.p);
      double g = 1;
      if (box.depth > 0 && s > prm_.dentFrom) {
        const Vec3 d = q * (1.0 / std::max(norm(q), 1e-9));
        g = 1 - box.depth * ((1 - box.blend) * box.from->at(d) + box.blend * box.to->at(d));
      }
      s = std::pow(s, 1.0 / box.p);
      if (s <= g) continue;
      const double share = core.cored ? 1.0 : prm_.containShare;
      if (share >= 1)
        x_[i] = c0 + q * (g / s);
      else
        x_[i] += (c0 + q * (g / s) - x_[i]) * share;
    }
  }

  void extents(double lo[3], double hi[3]) const {
    for (int c = 0; c < 3; ++c) lo[c] = 1e9, hi[c] = -1e9;
    for (auto& q : x_)
      for (int c = 0; c < 3; ++c) {
        lo[c] = std::min(lo[c], q[c]);
        hi[c] = std::max(hi[c], q[c]);
      }
  }

  void adaptFit(const Container& target) {
    double lo[3], hi[3];
    extents(lo, hi);
    for (int c = 0; c < 3; ++c) {
      const double ratio = 2 * target.a[c] / std::max(hi[c] - lo[c], 1e-6);
      fit_[c] = std::clamp(fit_[c] * (1 + prm_.fitRate * (ratio - 1)), prm_.fitMin, prm_.fitMax);
    }
  }

  // The hands fold paper over the gaps: directions from the centre in which no paper lies
  // draw the paper around them toward them, along the sphere about the centre (paper far
  // from every gap stays). The gaps are searched every few steps.
  void closeGaps(double speed, double angle) {
    Vec3 centre;
    if (shortGaps_) {
      // The middle of the extent: a notch in the ball pulls the vertex mean towards the
      // paper across from it, and from there the notch looks covered.
      double lo[3], hi[3];
      extents(lo, hi);
      for (int c = 0; c < 3; ++c) centre[c] = 0.5 * (lo[c] + hi[c]);
    } else {
      for (auto& q : x_) centre += q * (1.0 / n_);
    }
    if (stepCount_ % prm_.closeEvery == 0) findGaps(centre);
    const double cosA = std::cos(angle);
    for (int i = 0; i < n_ && !gaps_.empty(); ++i) {
      if (inHand(i)) continue;
      const Vec3 r = x_[i] - centre;
      const double len = norm(r);
      if (len < 1e-9) continue;
      const Vec3 u = r * (1.0 / len);
      Vec3 push;
      for (auto& g : gaps_) {
        const double cg = dot(u, g);
        if (cg <= cosA) continue;
        const Vec3 t = g - u * cg;
        const double lt = norm(t);
        if (lt > 1e-9) push += t * ((cg - cosA) / (1 - cosA) / lt);
      }
      const double lp = norm(push);
      if (lp > 0) x_[i] += push * (speed / std::max(lp, 1.0));
    }
  }

  void findGaps(const Vec3& centre) {
    gaps_.clear();
    if (shortGaps_) {
      // Also a gap: a direction whose outermost paper lies well inside the ball's outline
      // (a notch, or a wall curled over a hollow).
      std::vector<double> far(prm_.closeRays, -1);
      std::vector<double> hits;
      for (int i = 0; i < prm_.closeRays; ++i) {
        const Vec3 d = evenDirection(i, prm_.closeRays);
        for (size_t f = 0; f + 2 < tri_.size(); f += 3)
          far[i] = std::max(far[i], rayHit(centre, d, x_[tri_[f]], x_[tri_[f + 1]], x_[tri_[f + 2]]));
        if (far[i] > 0) hits.push_back(far[i]);
      }
      std::sort(hits.begin(), hits.end());
      const double median = hits.empty() ? 0 : hits[hits.size() / 2];
      for (int i = 0; i < prm_.closeRays; ++i)
        if (far[i] <= 0 || far[i] < prm_.closeShort * median)
          gaps_.push_back(evenDirection(i, prm_.closeRays));
      return;
    }
    for (int i = 0; i < prm_.closeRays; ++i) {
      const Vec3 d = evenDirection(i, prm_.closeRays);
      bool hit = false;
      for (size_t f = 0; f + 2 < tri_.size() && !hit; f += 3)
        hit = rayHit(centre, d, x_[tri_[f]], x_[tri_[f + 1]], x_[tri_[f + 2]]) > 0;
      if (!hit) gaps_.push_back(d);
    }
  }

  // Along any axis where the sheet falls well short of the target box, draws its outermost
  // parts outward (as hands pulling at the paper would); the rest follows through the edges.
  void pullToBox(const Container& box, bool planeOnly) {
    double lo[3], hi[3];
    extents(lo, hi);
    for (int c = 0; c < (planeOnly ? 2 : 3); ++c) {
      const double want = 2 * box.a[c], have = hi[c] - lo[c];
      if (have >= want * prm_.pullBelow) continue;
      const double band = prm_.pullBand * have, step = std::min(prm_.pullMax, prm_.pullRate * (want - have));
      for (auto& q : x_) {
        if (q[c] > hi[c] - band) q[c] += step * (q[c] - (hi[c] - band)) / band;
        if (q[c] < lo[c] + band) q[c] -= step * ((lo[c] + band) - q[c]) / band;
      }
    }
  }

  // Where pinned vertex i belongs now: on the way (share 0 to 1) from its starting share of
  // the extent to its place's share of the last box, scaled into the present extent.
  Vec3 placeOf(size_t i, double share, const double lo[3], const double hi[3]) const {
    const Vec3 last = shareOf(prm_.pins[i].last, last_.lo, last_.hi);
    const Vec3 q = pinStart_[i] + (last - pinStart_[i]) * share;
    Vec3 p;
    for (int c = 0; c < 3; ++c) p[c] = lo[c] + q[c] * (hi[c] - lo[c]);
    return p;
  }

  // The hands turn the sheet as a whole about the centre of its extent, by no more than the
  // turn rate, about the axis along which the pinned vertices swing toward their places
  // fastest. The last step's positions turn with it: the paper keeps its motion and the
  // sides its collisions see.
  void turnToPins(const Container& target, double share, double care) {
    double lo[3], hi[3];
    pinFrame(target, lo, hi);
    const Vec3 c(0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2]));
    Vec3 axis;
    double spread = 0;
    for (size_t i = 0; i < prm_.pins.size(); ++i) {
      const Vec3 q = x_[prm_.pins[i].vertex] - c;
      axis += cross(q, placeOf(i, share, lo, hi) - c);
      spread += dot(q, q);
    }
    const double l = norm(axis);
    if (l < 1e-12 || spread < 1e-12) return;
    const Vec3 k = axis * (1.0 / l);
    const double angle = std::min(prm_.turnRate * care, l / spread);  // about the turn still wanted
    const double cs = std::cos(angle), sn = std::sin(angle);
    auto turn = [&](Vec3& p) {
      const Vec3 v = p - c;
      p = c + v * cs + cross(k, v) * sn + k * (dot(k, v) * (1 - cs));
    };
    for (auto& p : x_) turn(p);
    for (auto& p : prev_) turn(p);
  }

  // What the pinned vertices' ways are shares of: the sheet's present extent, or the box the
  // hands hold it in (then they keep the sheet centred in it). A pinned vertex that is itself
  // the outermost paper on an axis drags the extent along with it and never reaches its share.
  void pinFrame(const Container& target, double lo[3], double hi[3]) const {
    if (!prm_.pinsInBox) {
      extents(lo, hi);
      return;
    }
    for (int c = 0; c < 3; ++c) {
      lo[c] = target.c[c] - target.a[c];
      hi[c] = target.c[c] + target.a[c];
    }
  }

  // The hands keep the sheet's extent about the middle of the box, so that the fit onto the
  // box, which moves the sheet as a whole, takes no pinned vertex off its place.
  void centre(const Container& target) {
    double lo[3], hi[3];
    extents(lo, hi);
    Vec3 d;
    for (int c = 0; c < 3; ++c) d[c] = prm_.fitRate * (target.c[c] - 0.5 * (lo[c] + hi[c]));
    for (int i = 0; i < n_; ++i) {
      x_[i] += d;
      prev_[i] += d;
    }
  }

  // The hands draw each reaching corner out to its face of the box, along that axis only.
  void drawReaches(const Container& box, double care) {
    for (const auto& r : prm_.reaches) {
      const double face = box.c[r.axis] + (r.high ? 1 : -1) * box.a[r.axis];
      double& q = x_[r.vertex][r.axis];
      q += std::clamp(face - q, -prm_.reachSpeed * care, prm_.reachSpeed * care);
    }
  }

  // The hands draw each pinned vertex toward where it belongs; the paper around follows
  // through the edges.
  void drawPins(const Container& target, double share, double care) {
    double lo[3], hi[3];
    pinFrame(target, lo, hi);
    for (size_t i = 0; i < prm_.pins.size(); ++i) {
      const Vec3 d = placeOf(i, share, lo, hi) - x_[prm_.pins[i].vertex];
      const double l = norm(d);
      if (l < 1e-12) continue;
      x_[prm_.pins[i].vertex] += d * (care * std::min(prm_.holdSpeed, l) / l);
    }
  }

  // No vertex moves farther in a step than the collisions can see, so no layer passes
  // through another between two steps.
  // share: of the farthest move, less when taking more care.
  void limitMoves(double share) {
    const double most = prm_.maxMove * share;
    for (int i = 0; i < n_; ++i) {
      const Vec3 d = x_[i] - prev_[i];
      const double l = norm(d);
      if (l > most) x_[i] = prev_[i] + d * (most / l);
    }
  }

  void collide() {
    const double h = prm_.thickness;
    std::vector<std::array<int, 6>> vr(n_);
    for (int i = 0; i < n_; ++i)
      for (int c = 0; c < 3; ++c) vr[i][c] = vr[i][c + 3] = grid_.cellOf(x_[i][c]);
    grid_.build(vr);
    const int F = static_cast<int>(tri_.size() / 3);
    for (int f = 0; f < F; ++f) {
      const int ia = tri_[3 * f], ib = tri_[3 * f + 1], ic = tri_[3 * f + 2];
      double blo[3], bhi[3];
      std::array<int, 6> r;
      for (int c = 0; c < 3; ++c) {
        blo[c] = std::min({x_[ia][c], x_[ib][c], x_[ic][c]}) - h;
        bhi[c] = std::max({x_[ia][c], x_[ib][c], x_[ic][c]}) + h;
        r[c] = grid_.cellOf(blo[c]);
        r[c + 3] = grid_.cellOf(bhi[c]);
      }
      grid_.query(r, [&](int v) {
        for (int k = 0; k < 3; ++k)
          if (x_[v][k] < blo[k] || x_[v][k] > bhi[k]) return;
        if (std::binary_search(exVT_[v].begin(), exVT_[v].end(), f)) return;
        double w[3];
        closestOnTriangle(x_[v], x_[ia], x_[ib], x_[ic], w);
        const Vec3 cp = x_[ia] * w[0] + x_[ib] * w[1] + x_[ic] * w[2];
        const Vec3 d = x_[v] - cp;
        if (dot(d, d) >= h * h) return;
        // The side comes from the previous step.
        const Vec3 np = cross(prev_[ib] - prev_[ia], prev_[ic] - prev_[ia]);
        const Vec3 cpp = prev_[ia] * w[0] + prev_[ib] * w[1] + prev_[ic] * w[2];
        double side = dot(prev_[v] - cpp, np);
        Vec3 nc = cross(x_[ib] - x_[ia], x_[ic] - x_[ia]);
        const double ln = norm(nc);
        if (ln < 1e-14) return;
        nc = nc * (1.0 / ln);
        if (side == 0) side = dot(d, nc);
        const double sg = side >= 0 ? 1 : -1;
        const double sd = dot(d, nc) * sg;  // signed distance on the right side
        if (sd >= h) return;
        const double denom = 1 + w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
        const double lam = (h - sd) / denom;
        // A vertex in a hand stays; the other side moves the more.
        const bool hv = firm(v), ht = firm(ia) || firm(ib) || firm(ic);
        const double sv = hv ? 0 : (ht ? 2 : 1), st = ht ? 0 : (hv ? 2 : 1);
        x_[v] += nc * (sg * lam * sv);
        x_[ia] -= nc * (sg * lam * w[0] * st);
        x_[ib] -= nc * (sg * lam * w[1] * st);
        x_[ic] -= nc * (sg * lam * w[2] * st);
      });
    }
    const int E = static_cast<int>(edges_.size());
    std::vector<std::array<int, 6>> er(E);
    for (int e = 0; e < E; ++e) {
      const Vec3& a = x_[edges_[e][0]];
      const Vec3& b = x_[edges_[e][1]];
      for (int c = 0; c < 3; ++c) {
        er[e][c] = edgeGrid_.cellOf(std::min(a[c], b[c]) - 0.5 * h);
        er[e][c + 3] = edgeGrid_.cellOf(std::max(a[c], b[c]) + 0.5 * h);
      }
    }
    edgeGrid_.build(er);
    for (int e = 0; e < E; ++e) {
      const int a = edges_[e][0], b = edges_[e][1];
      edgeGrid_.query(er[e], [&](int g) {
        if (g <= e) return;
        const int c = edges_[g][0], d = edges_[g][1];
        for (int k = 0; k < 3; ++k) {
          if (std::min(x_[a][k], x_[b][k]) > std::max(x_[c][k], x_[d][k]) + h) return;
          if (std::min(x_[c][k], x_[d][k]) > std::max(x_[a][k], x_[b][k]) + h) return;
        }
        if (std::binary_search(exEE_[e].begin(), exEE_[e].end(), g)) return;
        double s, t;
        closestSegments(x_[a], x_[b], x_[c], x_[d], &s, &t);
        const Vec3 p = x_[a] * (1 - s) + x_[b] * s, q = x_[c] * (1 - t) + x_[d] * t;
        const Vec3 dd = p - q;
        if (dot(dd, dd) >= h * h) return;
        Vec3 dir = (prev_[a] * (1 - s) + prev_[b] * s) - (prev_[c] * (1 - t) + prev_[d] * t);
        double ld = norm(dir);
        if (ld < 1e-9) {
          dir = dd;
          ld = norm(dir);
          if (ld < 1e-12) return;
        }
        dir = dir * (1.0 / ld);
        const double sd = dot(dd, dir);
        if (sd >= h) return;
        const double wa = 1 - s, wb = s, wc = 1 - t, wd = t;
        const double denom = wa * wa + wb * wb + wc * wc + wd * wd;
        const double lam = (h - sd) / denom;
        x_[a] += dir * (lam * wa);
        x_[b] += dir * (lam * wb);
        x_[c] -= dir * (lam * wc);
        x_[d] -= dir * (lam * wd);
      });
    }
  }

  SimParams prm_;
  Box3 last_;
  std::vector<Vec3> rest_;
  std::vector<uint16_t> tri_;
  int n_;
  std::vector<Vec3> x_, prev_;
  std::vector<std::array<int, 2>> edges_;
  std::vector<double> edgeRest_;
  std::vector<std::array<int, 2>> bends_;
  std::vector<double> bendFlat_, bendRest_;
  std::vector<std::array<int, 2>> bendFaces_;  // the two triangles either side
  // The pieces: per triangle its piece; per piece its vertices and their rest offsets from
  // the piece's middle.
  struct Cell {
    std::vector<int> v;
    std::vector<Vec3> q;
  };
  std::vector<int> faceCell_;
  int cellCount_ = 1;
  double facetStiffness_ = 0;  // this keyframe's
  std::vector<Cell> cells_;
  std::vector<char> bendInCell_;
  std::vector<std::vector<int>> exVT_, exEE_;
  double fit_[3];
  std::vector<Vec3> gaps_;      // directions from the centre that meet no paper
  std::vector<char> held_;      // a pinned vertex
  bool holding_ = false;        // the hands hold the pinned vertices this step
  bool reaching_ = false;       // the hands draw the reaching corners out this step
  bool shortGaps_ = false;      // the hands close over short rays too this step
  std::vector<double> reachWeight_;
  std::vector<char> reacher_;
  std::vector<Vec3> pinStart_;  // the pinned vertices' shares of the extent when their way starts
  long stepCount_ = 0;
  Grid grid_, edgeGrid_;
};

// The state a stretch of steps starts from, to run it again; clean: no layer through another.
struct Checkpoint {
  Sheet sheet;
  Rng rng;
  int step;
  bool clean;
};

Dents randomDents(Rng& rng, const SimParams& prm) {
  Dents d;
  for (int m = 0; m < prm.dentModes; ++m) {
    const double z = rng.range(-1, 1), th = rng.range(0, kTurn), r = std::sqrt(1 - z * z);
    Dents::Wave w;
    w.u = Vec3(r * std::cos(th), r * std::sin(th), z);
    w.k = rng.range(prm.dentWaveMin, prm.dentWaveMax);
    w.ph = rng.range(0, kTurn);
    d.waves.push_back(w);
  }
  return d;
}

Container containerOf(const Box3& b, double p, double fitMax) {
  Container c;
  for (int i = 0; i < 3; ++i) {
    c.c[i] = 0.5 * (b.lo[i] + b.hi[i]);
    c.a[i] = std::max(0.5 * (b.hi[i] - b.lo[i]), 1e-3);
  }
  c.p = p;
  c.core = 2 * fitMax * std::max({c.a[0], c.a[1], c.a[2]});  // wider than any container of the box
  return c;
}

void checkPerKeyframe(size_t entries, size_t targets, const char* name) {
  if (entries != targets)
    throw std::invalid_argument(std::string("SimParams::") + name + " has " + std::to_string(entries) +
                                " entries for " + std::to_string(targets) + " keyframes");
}

}  // namespace

std::vector<std::vector<Vec3>> simulateCrumple(const std::vector<Vec3>& rest,
                                               const std::vector<uint16_t>& tri,
                                               const std::vector<Box3>& targets, const SimParams& prm) {
  checkPerKeyframe(prm.exponent.size(), targets.size(), "exponent");
  checkPerKeyframe(prm.dentDepth.size(), targets.size(), "dentDepth");
  checkPerKeyframe(prm.kicksPerPhase.size(), targets.size(), "kicksPerPhase");
  checkPerKeyframe(prm.closeSpeed.size(), targets.size(), "closeSpeed");
  checkPerKeyframe(prm.closeAngle.size(), targets.size(), "closeAngle");
  if (targets.size() < 3) throw std::invalid_argument("the simulation needs at least 3 target boxes");
  checkPerKeyframe(prm.facets.size(), targets.size(), "facets");
  checkPerKeyframe(prm.core.size(), targets.size(), "core");
  checkPerKeyframe(prm.facetStiffness.size(), targets.size(), "facetStiffness");
  Rng rng(prm.seed);
  Rng cuts(prm.seed ^ 0xc075c075c075c075ull);  // its own stream: the cuts change nothing else's draws
  Sheet sheet(rest, tri, prm, targets.back());
  const MeshMeasure measure(rest, tri);
  std::vector<std::vector<Vec3>> out = {rest, rest};
  sheet.addNoise(rng);
  // Keyframe 1's container: its own box in x and y (the flat sheet fits), keyframe 2's slab in z.
  Container from = containerOf(targets[1], prm.exponent[1], prm.fitMax);
  from.c[2] = 0.5 * (targets[2].lo[2] + targets[2].hi[2]);
  from.a[2] = 0.5 * (targets[2].hi[2] - targets[2].lo[2]);
  Dents dents[2];
  for (size_t k = 2; k < targets.size(); ++k) {
    Container to = containerOf(targets[k], prm.exponent[k], prm.fitMax);
    if (prm.core[k] > 0) {
      to.core = prm.core[k];
      to.cored = true;
    }
    const int total = prm.approachSteps + prm.relaxSteps;
    dents[k % 2] = randomDents(rng, prm);
    const Dents* dentsFrom = k == 2 ? &dents[0] : &dents[(k + 1) % 2];
    const bool droop = k < 2 + static_cast<size_t>(prm.droopKeyframes) && prm.droop > 0;
    const bool kicks = prm.kicksPerPhase[k] > 0 && !(droop && k == 2);  // the first droop is smooth
    sheet.cutFacets(prm.facets[k], prm.facetStiffness[k], cuts);
    Checkpoint taken{sheet, rng, 0, measure.intersectingPairs(sheet.positions()).empty()};
    int careful = 0;
    for (int s = 0; s <= total; ++s) {
      // Looked at every few steps and at the end of the stretch to the snapshot.
      if (prm.untangleEvery > 0 && s > taken.step && (s % prm.untangleEvery == 0 || s == total)) {
        const bool clean = measure.intersectingPairs(sheet.positions()).empty();
        if (!clean && taken.clean && careful < prm.carefulLevels) {
          sheet = taken.sheet;  // run the stretch again, with more care
          rng = taken.rng;
          s = taken.step;
          ++careful;
        } else {
          taken = {sheet, rng, s, clean};
          careful = 0;
        }
      }
      if (s == total) break;
      if (kicks && s < prm.approachSteps && s % (prm.approachSteps / prm.kicksPerPhase[k]) == 0)
        sheet.kick(rng);
      double t = std::min(1.0, s / static_cast<double>(prm.approachSteps));
      t = t * t * (3 - 2 * t);
      Container box = lerp(from, to, t);
      box.from = dentsFrom;
      box.to = &dents[k % 2];
      box.blend = t;
      box.depth = prm.dentDepth[k - 1] + (prm.dentDepth[k] - prm.dentDepth[k - 1]) * t;
      Sheet::Hands hands;
      hands.pull = s >= prm.approachSteps / 2;
      hands.droop = droop;
      hands.close = prm.closeSpeed[k];
      hands.closeAngle = prm.closeAngle[k];
      hands.shortGaps = prm.closeShort > 0 && k >= static_cast<size_t>(prm.closeShortFrom);
      hands.careful = careful;
      hands.reach = !prm.reaches.empty() && k >= static_cast<size_t>(prm.reachFrom);
      if (!prm.pins.empty() && k >= static_cast<size_t>(prm.turnFrom)) {
        if (k == static_cast<size_t>(prm.turnFrom) && s == 0) sheet.startPins();
        hands.turn = true;
        hands.hold = k > static_cast<size_t>(prm.holdFrom) ||
                     (k == static_cast<size_t>(prm.holdFrom) && s >= prm.approachSteps);
        hands.pinShare = std::clamp((static_cast<double>(k) - prm.turnFrom +
                                     std::min(1.0, s / static_cast<double>(prm.approachSteps))) /
                                        (static_cast<double>(targets.size()) - prm.turnFrom),
                                    0.0, 1.0);
      }
      sheet.step(box, hands);
    }
    // The hands hold still until the paper has settled clean: no layer through another.
    Container hold = to;
    hold.from = hold.to = &dents[k % 2];
    hold.blend = 1;
    hold.depth = prm.dentDepth[k];
    Sheet::Hands still;  // what they hold, they keep holding
    still.reach = !prm.reaches.empty() && k >= static_cast<size_t>(prm.reachFrom);
    still.hold = prm.firmHands && !prm.pins.empty() && k >= static_cast<size_t>(prm.holdFrom);
    still.pinShare = std::clamp((static_cast<double>(k) + 1 - prm.turnFrom) /
                                    (static_cast<double>(targets.size()) - prm.turnFrom),
                                0.0, 1.0);
    for (int extra = 0; extra < prm.settleSteps; extra += prm.settleCheckEvery) {
      if (measure.intersectingPairs(sheet.positions()).empty()) break;
      for (int s = 0; s < prm.settleCheckEvery; ++s) sheet.step(hold, still);
    }
    out.push_back(sheet.positions());
    from = to;
  }
  return out;
}

}  // namespace tools
