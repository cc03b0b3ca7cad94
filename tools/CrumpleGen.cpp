// Offline generator of the embedded crumple data: the shared paper mesh and the
// four crumple sets g0, g1, n and memo, written as model/CrumpleSets.cpp.
//
// Regenerate (deterministic, fixed seeds; g0 and g1 on one thread each):
//   cmake --build <build> --target crumple_data_regen
// which runs
//   <build>/tools/dv_crumple_gen <source>/model/CrumpleSets.cpp
// and prints the report: per set and keyframe every measure of paper (tools/CrumpleMeasures.h)
// beside its goal. It writes nothing if a keyframe misses a goal, and writes through a
// temporary file, so a failed run leaves the committed file as it was. With DV_GEN_DIAG=1
// set it also tells where in the material intersecting triangles lie, and how far each
// simulated keyframe spans beside its box. For g0 and g1 it also reports how they read as
// paper (tools/CrumpleMeasures.h, Look): facets, ridges and, for the ball, how closed it is.
// The output is committed, so a fresh clone builds without running this.
//
// How the data is made:
//  - Mesh: the 120 border vertices in their fixed order, 1449 blue-noise interior points (best
//    candidate sampling), a Bowyer-Watson Delaunay triangulation of the square, twelve rounds
//    of Laplacian smoothing and re-triangulation.
//  - n and memo: closed-form deformations (an in-plane pull; a developable curl of the
//    bottom-left corner about a fold line, with a shallow dent behind it), so they meet their
//    descriptions exactly.
//  - g0 and g1: a paper simulation (tools/CrumpleSim.h) whose container follows the box
//    table, so each snapshot already spans its box; a per-axis affine map then takes up the
//    last fraction of a percent (an affine map with positive scales keeps a sheet free of
//    self-intersection). Its hands turn the closing ball so that the vertices whose last
//    places the description gives (g0's 0, 59 and 120, g1's 0) come there, and hold them;
//    the last keyframe then sets them exactly, with the paper around them.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/CrumpleData.h"
#include "tools/CrumpleMeasures.h"
#include "tools/CrumpleMesh.h"
#include "tools/CrumpleSim.h"

using tools::Box3;
using tools::Rng;
using tools::Vec3;

namespace {

constexpr int kBorder = 120;
constexpr int kV = crumple::kVertices;
constexpr int kF = crumple::kFaces;
constexpr int kGestureK = crumple::kGestureKeyframes;
constexpr int kDeleteK = crumple::kDeleteKeyframes;

// ---------------------------------------------------------------------------------------
// The target bounding boxes of every keyframe (stored values, without the shift).
const Box3 kG0Boxes[kGestureK] = {
    {{-1.0023, -1.0034, 0}, {0.9977, 0.9966, 0}},
    {{-1.0063, -1.0192, 0}, {1.0179, 0.9973, 0}},
    {{-1.0011, -1.0288, -0.1749}, {1.0287, 0.9788, 0.0516}},
    {{-0.9224, -0.9350, -0.3713}, {0.9070, 0.8722, 0.2651}},
    {{-0.8211, -0.8167, -0.5027}, {0.8292, 0.7930, 0.3476}},
    {{-0.5841, -0.6824, -0.4186}, {0.6481, 0.6099, 0.5969}},
    {{-0.4438, -0.5187, -0.2698}, {0.4816, 0.4233, 0.5769}},
    {{-0.4200, -0.4549, -0.2538}, {0.4055, 0.3296, 0.5027}},
    {{-0.3890, -0.4229, -0.2594}, {0.3657, 0.3044, 0.4753}},
};
const Box3 kG1Boxes[kGestureK] = {
    {{-1.0023, -1.0034, 0}, {0.9977, 0.9966, 0}},
    {{-1.0092, -1.0100, 0}, {1.0001, 0.9986, 0}},
    {{-0.9884, -0.9919, -0.1424}, {0.9662, 0.9677, 0.1363}},
    {{-0.8688, -0.9717, -0.4757}, {0.8734, 0.9205, 0.4211}},
    {{-0.8622, -0.8198, -0.5442}, {0.7670, 0.8725, 0.5357}},
    {{-0.7241, -0.8515, -0.4205}, {0.7330, 0.8052, 0.5706}},
    {{-0.6982, -0.7553, -0.2412}, {0.6891, 0.6862, 0.7117}},
    {{-0.6130, -0.6829, -0.2195}, {0.6465, 0.6331, 0.7026}},
    {{-0.5247, -0.6600, -0.2113}, {0.6354, 0.6139, 0.6585}},
};
// Where some vertices are in the last keyframe of the gesture sets (stored values, without
// the shift), as the data's description gives them.
const tools::SimParams::Pin kG0LastRows[] = {
    {0, {0.337368, -0.013012, 0.181471}},
    {59, {0.003007, -0.419472, 0.013958}},
    {120, {0.289965, -0.026690, 0.274693}},
};
const tools::SimParams::Pin kG1LastRows[] = {
    {0, {0.194170, 0.477411, 0.402817}},
};
const Box3 kNBoxes[kDeleteK] = {
    {{-1.0023, -1.0085, 0}, {0.9977, 0.9915, 0}},
    {{-1.1767, -1.0207, 0}, {0.9977, 0.9915, 0}},
    {{-1.1767, -1.0207, 0}, {0.9977, 0.9915, 0}},
};
const Box3 kMemoBoxes[kDeleteK] = {
    {{-1.0023, -1.0034, 0}, {0.9977, 0.9966, 0}},
    {{-1.0027, -1.0034, -0.1356}, {0.9972, 0.9966, 0.6910}},
    {{-1.0027, -1.0034, -0.1356}, {0.9972, 0.9966, 0.6910}},
};

// ---------------------------------------------------------------------------------------
// The mesh.
struct P2 {
  double x, y;
};

// Border vertex i in texture coordinates, in the fixed border order.
P2 borderUV(int i) {
  if (i <= 28) return {(29 - i) / 30.0, 0.0};
  if (i == 29) return {0.0, 0.0};
  if (i <= 58) return {0.0, (i - 29) / 30.0};
  if (i == 59) return {0.0, 1.0};
  if (i <= 88) return {(i - 59) / 30.0, 1.0};
  if (i == 89) return {1.0, 1.0};
  if (i <= 118) return {1.0, (119 - i) / 30.0};
  return {1.0, 0.0};
}

inline double orient(const P2& a, const P2& b, const P2& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

inline double inCircle(const P2& a, const P2& b, const P2& c, const P2& d) {
  const double adx = a.x - d.x, ady = a.y - d.y;
  const double bdx = b.x - d.x, bdy = b.y - d.y;
  const double cdx = c.x - d.x, cdy = c.y - d.y;
  const double ad = adx * adx + ady * ady, bd = bdx * bdx + bdy * bdy, cd = cdx * cdx + cdy * cdy;
  return adx * (bdy * cd - bd * cdy) - ady * (bdx * cd - bd * cdx) + ad * (bdx * cdy - bdy * cdx);
}

// Bowyer-Watson Delaunay triangulation; triangles counter-clockwise. Points are inserted in
// the given order (the border first).
std::vector<std::array<int, 3>> delaunay(const std::vector<P2>& in) {
  std::vector<P2> p = in;
  const int n = static_cast<int>(in.size());
  p.push_back({-200, -200});
  p.push_back({200, -200});
  p.push_back({0, 300});
  struct T {
    int v[3];
    bool alive;
  };
  std::vector<T> t;
  t.push_back({{n, n + 1, n + 2}, true});
  std::vector<int> bad;
  std::vector<std::array<int, 2>> edges;
  for (int i = 0; i < n; ++i) {
    bad.clear();
    for (int k = 0; k < static_cast<int>(t.size()); ++k) {
      if (!t[k].alive) continue;
      if (inCircle(p[t[k].v[0]], p[t[k].v[1]], p[t[k].v[2]], p[i]) > 0) bad.push_back(k);
    }
    edges.clear();
    for (int k : bad) {
      for (int e = 0; e < 3; ++e) edges.push_back({t[k].v[e], t[k].v[(e + 1) % 3]});
      t[k].alive = false;
    }
    for (size_t a = 0; a < edges.size(); ++a) {
      bool shared = false;
      for (size_t b = 0; b < edges.size(); ++b) {
        if (a != b && edges[a][0] == edges[b][1] && edges[a][1] == edges[b][0]) {
          shared = true;
          break;
        }
      }
      if (!shared) t.push_back({{edges[a][0], edges[a][1], i}, true});
    }
    if (t.size() > 8 * static_cast<size_t>(i + 16)) {
      std::vector<T> keep;
      for (auto& x : t)
        if (x.alive) keep.push_back(x);
      t.swap(keep);
    }
  }
  std::vector<std::array<int, 3>> out;
  for (auto& x : t) {
    if (!x.alive || x.v[0] >= n || x.v[1] >= n || x.v[2] >= n) continue;
    if (orient(p[x.v[0]], p[x.v[1]], p[x.v[2]]) <= 0)
      throw std::runtime_error("degenerate triangle in the triangulation");
    out.push_back({x.v[0], x.v[1], x.v[2]});
  }
  return out;
}

double smallestAngleDeg(const std::vector<P2>& p, const std::vector<std::array<int, 3>>& tri) {
  double best = 180;
  for (auto& t : tri) {
    for (int k = 0; k < 3; ++k) {
      const P2 a = p[t[k]], b = p[t[(k + 1) % 3]], c = p[t[(k + 2) % 3]];
      const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
      const double ang = std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy);
      best = std::min(best, ang * 180.0 / M_PI);
    }
  }
  return best;
}

struct Mesh {
  std::vector<P2> uv;    // texture coordinates
  std::vector<P2> rest;  // flat positions, -1..1, y up, without the shift
  std::vector<uint16_t> tri;
  double smallestAngle = 0;
};

Mesh buildMesh() {
  // A fixed seed: the same mesh, and so the same data, on every run.
  Rng rng(0x5eed0001);
  // The edge of an even triangular lattice of kV points over the 2 x 2 sheet: each point of
  // such a lattice takes spacing^2 * sqrt(3) / 2 of the area.
  const double spacing = std::sqrt(4.0 / kV / (std::sqrt(3.0) / 2.0));
  // Model coordinates X = 2u - 1, Y = 1 - 2v.
  std::vector<P2> pts;
  for (int i = 0; i < kBorder; ++i) {
    const P2 t = borderUV(i);
    pts.push_back({2 * t.x - 1, 1 - 2 * t.y});
  }
  // Vertex 120 sits at the telling row's place near the top-right corner.
  const P2 fixed120 = {2 * 0.950001 - 1, 1 - 2 * 0.049999};
  pts.push_back(fixed120);
  // Interior points keep about half an edge from the border, so no sliver forms along it.
  const double margin = 0.45 * spacing;
  while (static_cast<int>(pts.size()) < kV) {
    P2 best{0, 0};
    double bestD = -1;
    // Best of 24 candidates, the one farthest from every point placed: an even spread.
    for (int c = 0; c < 24; ++c) {
      const P2 q = {rng.range(-1 + margin, 1 - margin), rng.range(-1 + margin, 1 - margin)};
      double d = 1e9;
      for (auto& o : pts) d = std::min(d, (o.x - q.x) * (o.x - q.x) + (o.y - q.y) * (o.y - q.y));
      if (d > bestD) {
        bestD = d;
        best = q;
      }
    }
    pts.push_back(best);
  }
  std::vector<std::array<int, 3>> tri;
  // Rounds of triangulation and neighbour averaging even out the triangles; the counts are
  // fixed, as the seed is, so that the mesh never changes.
  for (int round = 0; round < 12; ++round) {
    tri = delaunay(pts);
    std::vector<std::vector<int>> nb(pts.size());
    for (auto& t : tri)
      for (int k = 0; k < 3; ++k) nb[t[k]].push_back(t[(k + 1) % 3]);
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<P2> next = pts;
      for (int v = kBorder + 1; v < kV; ++v) {
        double sx = 0, sy = 0, w = 0;
        for (int o : nb[v]) {
          sx += pts[o].x;
          sy += pts[o].y;
          w += 1;
        }
        if (w == 0) continue;
        next[v] = {std::clamp(sx / w, -1 + margin, 1 - margin), std::clamp(sy / w, -1 + margin, 1 - margin)};
      }
      pts.swap(next);
    }
  }
  tri = delaunay(pts);
  if (static_cast<int>(tri.size()) != kF)
    throw std::runtime_error("triangulation has " + std::to_string(tri.size()) + " triangles, want " +
                             std::to_string(kF));
  const double smallest = smallestAngleDeg(pts, tri);

  // Order: border as laid out; 120 first, then the other interior vertices row by row from
  // the top, each row from right to left (the border also starts at the top right).
  std::vector<int> order(kV);
  for (int i = 0; i < kV; ++i) order[i] = i;
  // A lattice row is spacing * sqrt(3) / 2 (0.87 spacing) high; a band a little higher, 0.9,
  // holds each row of the smoothed points.
  const double rowH = spacing * 0.9;
  auto rowOf = [&](int v) { return static_cast<int>(std::floor((1 - pts[v].y) / rowH)); };
  std::sort(order.begin() + kBorder + 1, order.end(), [&](int a, int b) {
    const int ra = rowOf(a), rb = rowOf(b);
    if (ra != rb) return ra < rb;
    return pts[a].x > pts[b].x;
  });
  std::vector<int> newIndex(kV);
  for (int i = 0; i < kV; ++i) newIndex[order[i]] = i;

  Mesh m;
  m.smallestAngle = smallest;
  m.rest.resize(kV);
  m.uv.resize(kV);
  for (int i = 0; i < kV; ++i) {
    const P2 q = pts[order[i]];
    m.rest[i] = q;
    m.uv[i] = i < kBorder ? borderUV(i) : P2{(q.x + 1) / 2, (1 - q.y) / 2};
  }
  m.uv[120] = {0.950001, 0.049999};
  // Triangles ordered by centroid, the same way as the vertices.
  std::vector<std::array<int, 3>> t2;
  for (auto& t : tri) t2.push_back({newIndex[t[0]], newIndex[t[1]], newIndex[t[2]]});
  auto cen = [&](const std::array<int, 3>& t) {
    return P2{(m.rest[t[0]].x + m.rest[t[1]].x + m.rest[t[2]].x) / 3,
              (m.rest[t[0]].y + m.rest[t[1]].y + m.rest[t[2]].y) / 3};
  };
  // Half a row's height: the triangles pointing up and those pointing down make two bands.
  std::sort(t2.begin(), t2.end(), [&](const std::array<int, 3>& a, const std::array<int, 3>& b) {
    const P2 ca = cen(a), cb = cen(b);
    const int ra = static_cast<int>(std::floor((1 - ca.y) / (rowH * 0.5)));
    const int rb = static_cast<int>(std::floor((1 - cb.y) / (rowH * 0.5)));
    if (ra != rb) return ra < rb;
    return ca.x > cb.x;
  });
  for (auto& t : t2) {
    // Start each triangle at its smallest index, keeping the counter-clockwise order.
    int s = 0;
    for (int k = 1; k < 3; ++k)
      if (t[k] < t[s]) s = k;
    for (int k = 0; k < 3; ++k) m.tri.push_back(static_cast<uint16_t>(t[(s + k) % 3]));
  }
  return m;
}

// ---------------------------------------------------------------------------------------
// Sets.
struct Set {
  std::string name;
  int K = 0;
  std::vector<std::vector<Vec3>> p;  // K x V
  std::vector<std::vector<Vec3>> n;  // K x V
  const Box3* boxes = nullptr;
  bool paper = false;  // held to the goals of paper (the gesture sets)
  // Per pinned vertex: where the simulation left it in the last keyframe, from its place.
  std::vector<std::pair<int, Vec3>> leftFromPlace;
};

// Rounds a keyframe to float precision (what is stored), so every check sees the stored data.
void roundToFloat(std::vector<Vec3>& v) {
  for (auto& q : v)
    // (+ 0.0 turns a negative zero into zero: equal values are stored with equal bits.)
    for (int c = 0; c < 3; ++c) q[c] = static_cast<double>(static_cast<float>(q[c])) + 0.0;
}

// Normals: area-weighted, unit length in double, then rounded to float; flat keyframes get
// exactly (0, 0, 1).
std::vector<Vec3> normalsOf(const std::vector<Vec3>& p, const std::vector<uint16_t>& tri) {
  std::vector<Vec3> n = tools::vertexNormals(p, tri);
  bool flat = true;
  for (auto& q : p) flat = flat && q.z == 0;
  if (flat)
    for (auto& q : n) q = {0, 0, 1};
  roundToFloat(n);
  return n;
}

// Per-axis affine map of a shape onto a box (positive scales).
void fitToBox(std::vector<Vec3>& p, const Box3& b) {
  for (int c = 0; c < 3; ++c) {
    double lo = 1e9, hi = -1e9;
    for (auto& q : p) {
      lo = std::min(lo, q[c]);
      hi = std::max(hi, q[c]);
    }
    if (b.hi[c] == b.lo[c] || hi - lo < 1e-12) {
      for (auto& q : p) q[c] = b.lo[c];
      continue;
    }
    const double s = (b.hi[c] - b.lo[c]) / (hi - lo);
    for (auto& q : p) q[c] = b.lo[c] + (q[c] - lo) * s;
  }
}

// Largest distance of the bounding box of p from b.
double boxOff(const std::vector<Vec3>& p, const Box3& b) {
  double off = 0;
  for (int c = 0; c < 3; ++c) {
    double lo = 1e9, hi = -1e9;
    for (auto& q : p) {
      lo = std::min(lo, q[c]);
      hi = std::max(hi, q[c]);
    }
    off = std::max({off, std::fabs(lo - b.lo[c]), std::fabs(hi - b.hi[c])});
  }
  return off;
}

// The simulation leaves each pinned vertex a little short of its place; the last keyframe
// takes it there exactly, and the paper around it along, less the farther from it in the
// material (over a wide patch, so that no edge changes more than a little). The patches of
// close pins overlap, so the moves are repeated until every pin is in place.
void placePins(std::vector<Vec3>& p, const std::vector<tools::SimParams::Pin>& pins,
               const std::vector<Vec3>& flat) {
  const double radius = 0.3;  // of the patch moved with a pin, in the material (model units)
  // A bound only: the rounds end as soon as every pin is within 1e-9 of its place.
  for (int round = 0; round < 50; ++round) {
    double off = 0;
    for (const auto& pin : pins) {
      const Vec3 d = pin.last - p[pin.vertex];
      off = std::max(off, norm(d));
      for (int v = 0; v < kV; ++v) {
        const double t = 1 - norm(flat[v] - flat[pin.vertex]) / radius;
        if (t > 0) p[v] += d * (t * t * (3 - 2 * t));
      }
    }
    if (off < 1e-9) return;
  }
}

// The reference rows: the keyframe-0 positions of vertices 0, 59 and 120, the texture
// coordinates of 120 and memo's last position of corner 59 are quoted wherever the data is
// described, and readers of the data check it against them. The mesh and the deformations
// bring these vertices within 0.00005 of the quoted values; they are then set to them
// exactly, so the data matches its description to the printed digit.
std::vector<Vec3> flatKeyframe(const Mesh& m) {
  // Stored positions carry the shift that playing the set undoes, taken as the decimals it is
  // written in (0.0023, 0.0034) rather than their nearest floats, so that the rounding of
  // every stored value stays where it has always been.
  const double shiftX = std::round(crumple::kShiftX * 1e7) / 1e7;
  const double shiftY = std::round(crumple::kShiftY * 1e7) / 1e7;
  std::vector<Vec3> p(kV);
  for (int i = 0; i < kV; ++i) p[i] = {m.rest[i].x - shiftX, m.rest[i].y - shiftY, 0};
  p[0] = {0.930990, 0.996591, 0};
  p[59] = {-1.002340, -1.003410, 0};
  p[120] = {0.897658, 0.896593, 0};
  roundToFloat(p);
  return p;
}

// n: keyframe 0 sags by up to 0.018 in y, keyframes 1 and 2 pull the left part outward.
Set buildN(const Mesh& m, const std::vector<Vec3>& flat) {
  Set s;
  s.name = "n";
  s.K = kDeleteK;
  s.boxes = kNBoxes;
  std::vector<Vec3> k0 = flat;
  for (int i = 0; i < kV; ++i) {
    const double u = m.uv[i].x, v = m.uv[i].y;
    // -0.0051 moves the flat sheet's y range (-1.0034 .. 0.9966) to n's (-1.0085 .. 0.9915);
    // the sag adds up to 0.0129 more towards the middle of the left edge: 0.018 in all.
    k0[i].y += -0.0051 - 0.0129 * std::sin(M_PI * v) * (1 - u);
  }
  roundToFloat(k0);
  std::vector<Vec3> k1 = k0;
  for (int i = 0; i < kV; ++i) {
    const double u = m.uv[i].x, v = m.uv[i].y;
    // The pull's shape: it reaches 62 % of the width in from the left edge, outward over a band
    // about the middle (a Gaussian 0.36 of the height wide), downward in the lower half only. Its sizes
    // below bring the left and bottom edges to n's boxes (x from -1.1767, y from -1.0207).
    const double reach = std::max(0.0, 1 - u / 0.62);
    const double wx = reach * reach * std::exp(-std::pow((v - 0.5) / 0.36, 2));
    const double low = std::max(0.0, (v - 0.5) / 0.5);
    const double wy = reach * reach * low * low;
    k1[i].x -= (1.1767 - 1.0023) * wx;
    k1[i].y -= (1.0207 - 1.0085) * wy;
  }
  roundToFloat(k1);
  s.p = {k0, k1, k1};
  return s;
}

// memo: the bottom-left corner curls up around a fold line across the corner, a developable
// (length-keeping) bend that leaves the corner vertex 59 at (-0.774344, -0.774136, 0.691028);
// just behind the fold the sheet sags into a shallow dent down to z = -0.1356 (the give of
// the paper where the corner is pushed in and up). Everything else stays in place; the whole
// sheet moves by -0.0004 in x.
struct Curl {
  double A, B, T;  // bend angle phi = A tau + B tau^2, tau = t / T, t the arc length from the
                   // fold line, T the arc length from the fold line to the corner
};

void curlProfile(const Curl& c, double t, double* horiz, double* z) {
  const int steps = 400;  // midpoint rule for the integral of (cos phi, sin phi)
  double h = 0, zz = 0;
  const double dt = t / steps;
  for (int i = 0; i < steps; ++i) {
    const double tm = (i + 0.5) * dt / c.T;
    const double phi = c.A * tm + c.B * tm * tm;
    h += std::cos(phi) * dt;
    zz += std::sin(phi) * dt;
  }
  *horiz = h;
  *z = zz;
}

Set buildMemo(const std::vector<Vec3>& flat) {
  Set s;
  s.name = "memo";
  s.K = kDeleteK;
  s.boxes = kMemoBoxes;
  const Vec3 corner = flat[59];
  const Vec3 target = {-0.774344 + 0.0004, -0.774136, 0.691028};  // before the sheet's x move
  const double dx = target.x - corner.x, dy = target.y - corner.y;
  const double D = std::sqrt(dx * dx + dy * dy);
  const double ox = -dx / D, oy = -dy / D;  // unit vector toward the corner
  // Newton on (A, B): pull-in of the corner = D, its height = target.z.
  // A starting guess that Newton refines (A, B); T, the arc from the fold line to the corner,
  // stays 1.2.
  Curl c{0.8, 0.3, 1.2};
  auto residual = [&](const Curl& q, double r[2]) {
    double h, z;
    curlProfile(q, q.T, &h, &z);
    r[0] = (q.T - h) - D;
    r[1] = z - target.z;
  };
  for (int it = 0; it < 50; ++it) {
    double r[2];
    residual(c, r);
    if (std::fabs(r[0]) + std::fabs(r[1]) < 1e-12) break;
    const double eps = 1e-7;  // the step of the forward differences
    Curl qa = c, qb = c;
    qa.A += eps;
    qb.B += eps;
    double ra[2], rb[2];
    residual(qa, ra);
    residual(qb, rb);
    const double j00 = (ra[0] - r[0]) / eps, j10 = (ra[1] - r[1]) / eps;
    const double j01 = (rb[0] - r[0]) / eps, j11 = (rb[1] - r[1]) / eps;
    const double det = j00 * j11 - j01 * j10;
    c.A -= (r[0] * j11 - r[1] * j01) / det;
    c.B -= (j00 * r[1] - j10 * r[0]) / det;
  }
  double chk[2];
  residual(c, chk);
  std::printf("memo curl: angle %.4f tau + %.4f tau^2 over %.2f, residuals %.1e %.1e\n", c.A, c.B, c.T,
              chk[0], chk[1]);
  const double sCorner = corner.x * ox + corner.y * oy;
  const double s0 = sCorner - c.T;
  // The dent behind the fold: its length along the fold's normal and its width along the fold
  // (model units); its depth, 0.1356, is memo's lowest z.
  const double dentLen = 0.8, dentWidth = 0.6;
  std::vector<Vec3> k1 = flat;
  std::vector<double> dent(kV, 0.0);
  double deepest = 0;
  for (int i = 0; i < kV; ++i) {
    const double sv = flat[i].x * ox + flat[i].y * oy;
    const double wv = -flat[i].x * oy + flat[i].y * ox;
    if (sv > s0) {
      const double t = sv - s0;
      double h, z;
      curlProfile(c, t, &h, &z);
      k1[i].x -= ox * (t - h);
      k1[i].y -= oy * (t - h);
      k1[i].z = z;
    } else if (sv > s0 - dentLen) {
      const double b = std::sin(M_PI * (s0 - sv) / dentLen);
      dent[i] = b * b * std::exp(-(wv * wv) / (dentWidth * dentWidth));
      deepest = std::max(deepest, dent[i]);
    }
  }
  for (int i = 0; i < kV; ++i) {
    k1[i].z -= 0.1356 * dent[i] / deepest;
    k1[i].x -= 0.0004;
  }
  k1[59] = {-0.774344, -0.774136, 0.691028};
  roundToFloat(k1);
  s.p = {flat, k1, k1};
  return s;
}

// ---------------------------------------------------------------------------------------
// Simulate: the four sets.

// g0 or g1 from the paper simulation. fitOff records, per keyframe, how far the fit onto the
// box is from the identity (largest |scale - 1| over the axes).
Set simulateGesture(const std::string& name, const Box3* boxes, const tools::SimParams& prm,
                    const std::vector<Vec3>& flat, const std::vector<uint16_t>& tri,
                    std::vector<double>* fitOff) {
  Set s;
  s.name = name;
  s.K = kGestureK;
  s.boxes = boxes;
  s.paper = true;
  std::vector<std::vector<Vec3>> raw =
      tools::simulateCrumple(flat, tri, std::vector<Box3>(boxes, boxes + kGestureK), prm);
  s.p.push_back(flat);
  fitOff->assign(kGestureK, 0.0);
  for (int k = 1; k < kGestureK; ++k) {
    for (int c = 0; c < 3; ++c) {
      double lo = 1e9, hi = -1e9;
      for (auto& q : raw[k]) {
        lo = std::min(lo, q[c]);
        hi = std::max(hi, q[c]);
      }
      if (boxes[k].hi[c] > boxes[k].lo[c])
        (*fitOff)[k] = std::max((*fitOff)[k], std::fabs((boxes[k].hi[c] - boxes[k].lo[c]) / (hi - lo) - 1));
      if (std::getenv("DV_GEN_DIAG"))
        std::printf("%s %d axis %d: simulated %.4f..%.4f, box %.4f..%.4f\n", name.c_str(), k, c, lo, hi, boxes[k].lo[c],
                    boxes[k].hi[c]);
    }
    fitToBox(raw[k], boxes[k]);
    if (k == kGestureK - 1) {
      for (const auto& pin : prm.pins) s.leftFromPlace.push_back({pin.vertex, raw[k][pin.vertex] - pin.last});
      placePins(raw[k], prm.pins, flat);
      // Where the paper moved with a pin is the outermost on an axis, the move takes the
      // sheet off its box: fit and place again, in turns, until both hold (each round the
      // outermost paper moves less than the pin did, so the turns settle).
      for (int round = 0; prm.refitPins && round < 400 && boxOff(raw[k], boxes[k]) > 1e-6; ++round) {
        fitToBox(raw[k], boxes[k]);
        placePins(raw[k], prm.pins, flat);
      }
    }
    roundToFloat(raw[k]);
    s.p.push_back(raw[k]);
  }
  return s;
}

struct Sets {
  std::vector<Set> all;           // g0, g1, n, memo
  std::vector<double> fitOff[2];  // of g0 and g1
};

Sets simulate(const Mesh& mesh) {
  const std::vector<Vec3> flat = flatKeyframe(mesh);
  Sets sets;
  sets.all.resize(4);
  // g0 and g1 simulate side by side, one thread each; each run is deterministic on its own.
  tools::SimParams ball = tools::SimParams::ball(), looseBall = tools::SimParams::looseBall();
  ball.pins.assign(std::begin(kG0LastRows), std::end(kG0LastRows));
  looseBall.pins.assign(std::begin(kG1LastRows), std::end(kG1LastRows));
  std::thread g1(
      [&] { sets.all[1] = simulateGesture("g1", kG1Boxes, looseBall, flat, mesh.tri, &sets.fitOff[1]); });
  sets.all[0] = simulateGesture("g0", kG0Boxes, ball, flat, mesh.tri, &sets.fitOff[0]);
  g1.join();
  sets.all[2] = buildN(mesh, flat);
  sets.all[3] = buildMemo(flat);
  for (auto& s : sets.all)
    for (int k = 0; k < s.K; ++k)
      s.n.push_back(k == 0 && s.name != "n" ? normalsOf(flat, mesh.tri) : normalsOf(s.p[k], mesh.tri));
  return sets;
}

// ---------------------------------------------------------------------------------------
// Check: every measure of every keyframe beside its goal.

void printGoals() {
  using G = tools::Goals;
  std::printf("\n%-5s %2s  %8s  %6s  %-11s  %5s  %5s  %5s  %5s  %5s  %5s  %5s\n", "set", "k", "box dev",
              "fit", "edge ratio", "p1", "p95", "area", "bend", "isect", "clos", "front");
  std::printf("%-5s %2s  %8.1e  %6s  %4.2f..%4.2f  %5.2f  %5.2f  %5.2f  %5.2f  %5d  %5.2f  %.1f..%.1f\n",
              "goal", "", G::kBoxDeviation, "", G::kEdgeMin, G::kEdgeMax, G::kEdgeP1, G::kEdgeP95,
              G::kAreaMin, G::kBendTopShare, 0, G::kClosure, G::kFrontShareMin, G::kFrontShareMax);
  std::printf("%-5s %2s  %8s  %6s  %-11s  %5s  %5s  %5s  %5s  %5s  %5s  %5s\n", "", "", "", "", "", "least",
              "most", "least", "k>=4", "", "last", "last");
}

bool unitNormals(const std::vector<Vec3>& n) {
  for (auto& q : n)
    if (std::fabs(norm(q) - 1) >= 1e-6) return false;
  return true;
}

// Where intersecting pairs lie in the material: the distance of their centroids at rest.
void printIntersectionSpread(const std::vector<std::pair<int, int>>& pairs, const std::vector<Vec3>& rest,
                             const std::vector<uint16_t>& tri) {
  if (pairs.empty()) return;
  int near = 0, mid = 0, far = 0;
  for (auto& pr : pairs) {
    Vec3 a, b;
    for (int i = 0; i < 3; ++i) {
      a += rest[tri[3 * pr.first + i]] * (1.0 / 3);
      b += rest[tri[3 * pr.second + i]] * (1.0 / 3);
    }
    const double d = norm(a - b);
    (d < 0.1 ? near : d < 0.2 ? mid : far)++;
  }
  std::printf("      material distance <0.1: %d, <0.2: %d, farther: %d\n", near, mid, far);
}

bool check(const Sets& sets, const Mesh& mesh) {
  printGoals();
  const tools::MeshMeasure measure(sets.all[0].p[0], mesh.tri);
  bool ok = true;
  int missedLooks = 0;
  for (size_t si = 0; si < sets.all.size(); ++si) {
    const Set& s = sets.all[si];
    for (int k = 0; k < s.K; ++k) {
      const tools::Measures m = measure.measure(s.p[k], s.boxes[k], k > 0);
      std::string why;
      bool good = m.boxDeviation <= tools::Goals::kBoxDeviation && unitNormals(s.n[k]);
      if (!good) why = "box or normals off; ";
      if (s.paper) {
        good = tools::holdsAsPaper(m, &why) && good;
        if (!tools::meetsLooks(m, k, k == s.K - 1, &why)) ++missedLooks;
      }
      ok = ok && good;
      char fit[16] = "";
      if (s.paper) std::snprintf(fit, sizeof fit, "%6.4f", sets.fitOff[si][k]);
      std::printf("%-5s %2d  %8.6f  %6s  %5.3f..%5.3f  %5.3f  %5.3f  %5.3f  %5.3f  %5d  %5.3f  %5.3f  %s\n",
                  s.name.c_str(), k, m.boxDeviation, fit, m.edgeMin, m.edgeMax, m.edgeP1, m.edgeP95,
                  m.areaMin, m.bendTopShare, m.intersections, m.closure, m.frontShare, why.c_str());
      if (std::getenv("DV_GEN_DIAG"))
        printIntersectionSpread(measure.intersectingPairs(s.p[k]), s.p[0], mesh.tri);
    }
    if (s.paper) {
      using L = tools::LookGoals;
      const bool isG1 = s.name == "g1";
      std::printf("      look: flat share (goal >= %.2f from k 4) and median angle (last <= %.0f deg):", L::kFlatShare,
                  L::kMedianAngleDeg);
      for (int k = 2; k < s.K; ++k) {
        const tools::Look l = tools::lookOf(s.p[k], mesh.tri, measure.restAreas(), false);
        std::printf(" %d: %.3f %.1f", k, l.flatShare, l.medianAngleDeg);
      }
      const tools::Look l = tools::lookOf(s.p[s.K - 1], mesh.tri, measure.restAreas(), true);
      std::printf(
          "\n      ball: short rays %.3f (<= %.2f), outline gaps mean %.3f (<= %.2f) worst %.3f (<= %.2f), "
          "a1/a3 %.3f, worst fill %.3f, diameter %.3f, median outer radius %.3f\n",
          l.shortRays, L::kShortRays, l.gapMean, L::kGapMean[isG1], l.gapWorst, L::kGapWorst[isG1], l.elongation,
          l.fillWorst, l.diameter, l.medianOuterRadius);
    }
    for (auto& [v, off] : s.leftFromPlace)
      std::printf(
          "      vertex %d: the simulation left it %.6f from its place in the last keyframe (%+.6f %+.6f "
          "%+.6f)\n",
          v, norm(off), off.x, off.y, off.z);
  }
  std::printf(
      "(box dev: largest distance of the bounding box from the table; fit: largest |scale - 1| of the\n"
      " final fit onto the box; edge ratio: edge length over its length in keyframe 0, least..most,\n"
      " p1 and p95 its 1st and 95th percentiles; area: least triangle area over its area in keyframe 0;\n"
      " bend: share of the bending (length x dihedral angle^2) carried by the top 10 %% of inner edges;\n"
      " isect: pairs of non-adjacent triangles that intersect; clos: share of %d evenly spread rays\n"
      " from the vertex mean that meet the sheet; front: share of those whose outermost hit is the\n"
      " front of the page. Goals hold for g0 and g1; the box and unit normals for every set.)\n",
      tools::Goals::kClosureRays);
  // Paper's limits and the box are what the data must keep; the rest is told, not enforced.
  if (missedLooks > 0)
    std::printf("%d keyframes miss a goal beyond the limits of paper (see above)\n", missedLooks);
  return ok;
}

// ---------------------------------------------------------------------------------------
// Write: the source text, then the file through a temporary one. Arrays whose elements
// repeat a run of another array's (all of it, or where one's end is the next one's start)
// share one storage: it is defined once, and each array that lies in it is an alias at its
// offset (model/DataAlias.h), with its own name, size and contents.

// An exported array as written: its element type and the text of each element, so that
// equal texts are equal stored values.
struct WrittenArray {
  std::string type;  // "float" or "uint16_t"
  std::string name;
  std::vector<std::string> elements;
};

std::string floatText(float value) {
  char buf[40];
  float x = value + 0.0f;
  if (x == 0) x = 0;  // no negative zero
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  *r.ptr = 0;
  std::string s = buf;
  if (s.find_first_of(".e") != std::string::npos) s += "f";
  return s;
}

WrittenArray floatArray(const std::string& name, const std::vector<float>& v) {
  WrittenArray a{"float", name, {}};
  for (float value : v) a.elements.push_back(floatText(value));
  return a;
}

WrittenArray indexArray(const std::string& name, const std::vector<uint16_t>& v) {
  WrittenArray a{"uint16_t", name, {}};
  for (uint16_t i : v) a.elements.push_back(std::to_string(i));
  return a;
}

size_t elementBytes(const std::string& type) { return type == "float" ? sizeof(float) : sizeof(uint16_t); }

// Shorter shared runs are left alone: they would save less than an alias costs its reader.
constexpr size_t kMinSharedBytes = 1024;

// Where b can lie in a: inside it (length = b's size), or over a's last `length` elements.
struct Placement {
  size_t offset = 0;
  size_t length = 0;
};
Placement placeIn(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // Knuth-Morris-Pratt: b's prefix function, then a scan of a.
  std::vector<size_t> border(b.size(), 0);
  for (size_t i = 1, k = 0; i < b.size(); ++i) {
    while (k > 0 && b[i] != b[k]) k = border[k - 1];
    if (b[i] == b[k]) ++k;
    border[i] = k;
  }
  size_t k = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    while (k > 0 && a[i] != b[k]) k = border[k - 1];
    if (a[i] == b[k]) ++k;
    if (k == b.size()) return {i + 1 - k, k};
  }
  return {a.size() - k, k};
}

// One storage: its elements, and the arrays that lie in it (index, element offset).
struct Storage {
  std::string type;
  std::vector<std::string> elements;
  std::vector<std::pair<size_t, size_t>> arrays;
};

// Joins storages two at a time, the longest shared run first, until no run of at least
// kMinSharedBytes is left. Ties go to the earlier arrays, so the plan is the same on every run.
std::vector<Storage> shareStorage(const std::vector<WrittenArray>& arrays) {
  std::vector<Storage> storages;
  for (size_t i = 0; i < arrays.size(); ++i)
    storages.push_back({arrays[i].type, arrays[i].elements, {{i, 0}}});
  for (;;) {
    size_t bestA = 0, bestB = 0;
    Placement best;
    for (size_t a = 0; a < storages.size(); ++a) {
      for (size_t b = 0; b < storages.size(); ++b) {
        if (a == b || storages[a].type != storages[b].type) continue;
        const Placement p = placeIn(storages[a].elements, storages[b].elements);
        if (p.length > best.length) {
          best = p;
          bestA = a;
          bestB = b;
        }
      }
    }
    if (best.length * elementBytes(storages[bestA].type) < kMinSharedBytes) return storages;
    Storage& into = storages[bestA];
    Storage& from = storages[bestB];
    into.elements.insert(into.elements.end(),
                         from.elements.begin() + static_cast<std::ptrdiff_t>(best.length),
                         from.elements.end());
    for (const auto& [index, offset] : from.arrays) into.arrays.push_back({index, best.offset + offset});
    std::sort(into.arrays.begin(), into.arrays.end());
    storages.erase(storages.begin() + static_cast<std::ptrdiff_t>(bestB));
  }
}

void appendDefinition(std::string* out, const std::string& type, const std::string& name,
                      const std::vector<std::string>& elements) {
  *out += "const " + type + " " + name + "[" + std::to_string(elements.size()) + "] = {\n";
  std::string line;
  for (const std::string& e : elements) {
    line += e + ",";
    if (line.size() > 100) {
      *out += line + "\n";
      line.clear();
    }
  }
  if (!line.empty()) *out += line + "\n";
  *out += "};\n";
}

// The arrays in the order given, each storage defined where its first array stands:
// under that array's own name when it fills the storage from its start, else under a
// name of its own that is never exported.
std::string arraysText(const std::vector<WrittenArray>& arrays, const std::vector<std::string>& setHeaders) {
  const std::vector<Storage> storages = shareStorage(arrays);
  std::vector<size_t> storageOf(arrays.size()), offsetOf(arrays.size());
  std::vector<std::string> storageName(storages.size());
  int unnamed = 0;
  for (size_t s = 0; s < storages.size(); ++s) {
    for (const auto& [index, offset] : storages[s].arrays) {
      storageOf[index] = s;
      offsetOf[index] = offset;
      if (storageName[s].empty() && offset == 0 &&
          arrays[index].elements.size() == storages[s].elements.size())
        storageName[s] = arrays[index].name;
    }
    if (storageName[s].empty()) storageName[s] = "crumple_shared_" + std::to_string(++unnamed);
  }
  std::string out;
  for (size_t i = 0; i < arrays.size(); ++i) {
    out += setHeaders[i];
    const size_t s = storageOf[i];
    const Storage& storage = storages[s];
    if (storage.arrays.front().first == i) {
      if (storage.arrays.size() > 1) {
        out += "// Storage of";
        for (const auto& member : storage.arrays) out += " " + arrays[member.first].name;
        out += ".\n";
      }
      if (storageName[s] != arrays[i].name) {
        out += "extern DV_DATA_STORAGE const " + storage.type + " " + storageName[s] + "[" +
               std::to_string(storage.elements.size()) + "];\n";
      }
      appendDefinition(&out, storage.type, storageName[s], storage.elements);
    }
    if (storageName[s] != arrays[i].name) {
      const size_t bytes = elementBytes(storage.type);
      out += "DV_DATA_ALIAS(" + arrays[i].name + ", " + storageName[s] + ", " +
             std::to_string(offsetOf[i] * bytes) + ", " + std::to_string(arrays[i].elements.size() * bytes) +
             ");\n";
    }
  }
  return out;
}

std::vector<float> flatten(const std::vector<std::vector<Vec3>>& frames) {
  std::vector<float> out;
  for (auto& fr : frames)
    for (auto& q : fr)
      for (int c = 0; c < 3; ++c) out.push_back(static_cast<float>(q[c]));
  return out;
}

// Texture coordinates; n and memo carry 47 values that differ by about 0.000001.
std::vector<float> textureCoordinates(const Mesh& mesh, bool ofDeletes) {
  std::vector<float> tex;
  for (int i = 0; i < kV; ++i) {
    tex.push_back(static_cast<float>(mesh.uv[i].x));
    tex.push_back(static_cast<float>(mesh.uv[i].y));
  }
  if (!ofDeletes) return tex;
  const std::vector<float> base = tex;
  // The delete sets' own texture coordinates, as the data's description has them: 47 values of
  // inner vertices about 0.000001 away (at most 0.0000011), never vertex 120's; the seed fixes
  // which.
  Rng rng(0x5eed0047);
  int changed = 0;
  while (changed < 47) {
    const size_t i = 2 * kBorder + static_cast<size_t>(rng.uniform() * (2 * kV - 2 * kBorder));
    if (i == 240 || i == 241 || tex[i] != base[i]) continue;  // keep vertex 120's reference row
    tex[i] = static_cast<float>(base[i] + (rng.uniform() < 0.5 ? -1e-6 : 1e-6));
    if (std::fabs(tex[i] - base[i]) > 1.1e-6f || tex[i] == base[i]) {
      tex[i] = base[i];
      continue;
    }
    ++changed;
  }
  return tex;
}

std::string sourceText(const Sets& sets, const Mesh& mesh) {
  const std::vector<float> tex = textureCoordinates(mesh, false),
                           texOfDeletes = textureCoordinates(mesh, true);
  std::string out =
      "// GENERATED by tools/CrumpleGen.cpp -- do not edit. Regenerate with\n"
      "//   cmake --build <build> --target crumple_data_regen\n"
      "// The four embedded crumple sets (read-only data, C linkage). Arrays that repeat another's\n"
      "// elements share its storage (model/DataAlias.h).\n"
      "#include \"model/CrumpleData.h\"\n#include \"model/DataAlias.h\"\n\nextern \"C\" {\n";
  std::vector<WrittenArray> arrays;
  std::vector<std::string> setHeaders;  // what stands before each array
  for (const Set& s : sets.all) {
    std::string header = "\n// Set " + s.name + ": " + std::to_string(s.K) + " keyframes.\n";
    header += "const int32_t nSampling_" + s.name + " = " + std::to_string(s.K) + ";\n";
    header += "const int32_t nVtx_" + s.name + " = " + std::to_string(kV) + ";\n";
    header += "const int32_t nFace_" + s.name + " = " + std::to_string(kF) + ";\n";
    arrays.push_back(floatArray("vtx_p_" + s.name, flatten(s.p)));
    arrays.push_back(floatArray("vtx_n_" + s.name, flatten(s.n)));
    arrays.push_back(floatArray("vtx_t_" + s.name, s.name == "n" || s.name == "memo" ? texOfDeletes : tex));
    arrays.push_back(indexArray("mesh_i_" + s.name, mesh.tri));
    setHeaders.insert(setHeaders.end(), {header, "", "", ""});
  }
  out += arraysText(arrays, setHeaders);
  out += "\n}  // extern \"C\"\n";
  return out;
}

// Writes beside the target and renames over it only once every byte is out, so a failed
// run never leaves a broken file behind.
bool writeThroughTemporary(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    std::perror(tmp.c_str());
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "%s: write failed; %s left as it was\n", tmp.c_str(), path.c_str());
    std::remove(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::perror(path.c_str());
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output CrumpleSets.cpp>\n", argv[0]);
    return 2;
  }
  try {
    const Mesh mesh = buildMesh();
    std::printf("mesh: %d vertices, %zu triangles, smallest angle %.2f deg\n", kV, mesh.tri.size() / 3,
                mesh.smallestAngle);
    const Sets sets = simulate(mesh);
    if (!check(sets, mesh)) {
      std::fprintf(stderr, "a keyframe does not hold as paper or misses its box; nothing written\n");
      return 1;
    }
    if (!writeThroughTemporary(argv[1], sourceText(sets, mesh))) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s; nothing written\n", e.what());
    return 1;
  }
  std::printf("wrote %s\n", argv[1]);
  return 0;
}
