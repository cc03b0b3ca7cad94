// Offline generator of the embedded crumple data: the shared paper mesh and the
// four crumple sets g0, g1, n and memo, written as model/CrumpleSets.cpp.
//
// Regenerate (deterministic, fixed seeds; about 35 s, g0 and g1 on one thread each):
//   cmake --build <build> --target crumple_data_regen
// which runs
//   <build>/tools/dv_crumple_gen <source>/model/CrumpleSets.cpp
// and prints the report: per set and keyframe the bounding box beside the target table
// and the largest deviation, the 95th percentile of edge length over rest length, the median
// dihedral angle and the number of intersecting pairs of triangles (with DV_GEN_DIAG=1 set,
// also where in the material those pairs lie). It writes nothing if a box or a normal is off.
// The output is committed, so a fresh clone builds without running this.
//
// How the data is made:
//  - Mesh: the 120 border vertices in their fixed order, 1449 blue-noise interior points (best
//    candidate sampling), a Bowyer-Watson Delaunay triangulation of the square, twelve rounds
//    of Laplacian smoothing and re-triangulation.
//  - n and memo: closed-form deformations (an in-plane pull; a developable curl of the
//    bottom-left corner about a fold line, with a shallow dent behind it), so they meet their
//    descriptions exactly.
//  - g0 and g1: a paper simulation (tools/CrumpleSim.h) squeezed by a container that follows
//    the box table; each snapshot is then fitted to its box by a per-axis affine map (an
//    affine map with positive scales keeps a sheet free of self-intersection).
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "tools/CrumpleMesh.h"
#include "tools/CrumpleSim.h"

using tools::Rng;
using tools::Vec3;

namespace {

constexpr int kBorder = 120;
constexpr int kV = 1569;
constexpr int kF = 3016;
constexpr double kShiftX = -0.0023;
constexpr double kShiftY = -0.0034;

// ---------------------------------------------------------------------------------------
// The target bounding boxes of every keyframe (stored values, without the shift).
struct Box {
  double lo[3], hi[3];
};

const Box kG0Boxes[9] = {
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
const Box kG1Boxes[9] = {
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
const Box kNBoxes[3] = {
    {{-1.0023, -1.0085, 0}, {0.9977, 0.9915, 0}},
    {{-1.1767, -1.0207, 0}, {0.9977, 0.9915, 0}},
    {{-1.1767, -1.0207, 0}, {0.9977, 0.9915, 0}},
};
const Box kMemoBoxes[3] = {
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
    if (orient(p[x.v[0]], p[x.v[1]], p[x.v[2]]) <= 0) {
      std::fprintf(stderr, "degenerate triangle in the triangulation\n");
      std::exit(1);
    }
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
  Rng rng(0x5eed0001);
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
  const double margin = 0.45 * spacing;
  while (static_cast<int>(pts.size()) < kV) {
    P2 best{0, 0};
    double bestD = -1;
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
  if (static_cast<int>(tri.size()) != kF) {
    std::fprintf(stderr, "triangulation has %zu triangles, want %d\n", tri.size(), kF);
    std::exit(1);
  }
  const double smallest = smallestAngleDeg(pts, tri);

  // Order: border as laid out; 120 first, then the other interior vertices row by row from
  // the top, each row from right to left (the border also starts at the top right).
  std::vector<int> order(kV);
  for (int i = 0; i < kV; ++i) order[i] = i;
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
  const Box* boxes = nullptr;
};

// Rounds a keyframe to float precision (what is stored), so every check sees the stored data.
void roundToFloat(std::vector<Vec3>& v) {
  for (auto& q : v)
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
void fitToBox(std::vector<Vec3>& p, const Box& b) {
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

std::vector<Vec3> flatKeyframe(const Mesh& m) {
  std::vector<Vec3> p(kV);
  for (int i = 0; i < kV; ++i) p[i] = {m.rest[i].x + kShiftX, m.rest[i].y + kShiftY, 0};
  // The reference rows of the data (within the 0.00005 of the texture-coordinate relation).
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
  s.K = 3;
  s.boxes = kNBoxes;
  std::vector<Vec3> k0 = flat;
  for (int i = 0; i < kV; ++i) {
    const double u = m.uv[i].x, v = m.uv[i].y;
    k0[i].y += -0.0051 - 0.0129 * std::sin(M_PI * v) * (1 - u);
  }
  roundToFloat(k0);
  std::vector<Vec3> k1 = k0;
  for (int i = 0; i < kV; ++i) {
    const double u = m.uv[i].x, v = m.uv[i].y;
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
  s.K = 3;
  s.boxes = kMemoBoxes;
  const Vec3 corner = flat[59];
  const Vec3 target = {-0.774344 + 0.0004, -0.774136, 0.691028};  // before the sheet's x move
  const double dx = target.x - corner.x, dy = target.y - corner.y;
  const double D = std::sqrt(dx * dx + dy * dy);
  const double ox = -dx / D, oy = -dy / D;  // unit vector toward the corner
  // Newton on (A, B): pull-in of the corner = D, its height = target.z.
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
    const double eps = 1e-7;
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
// Checks and realism figures.
struct Topology {
  std::vector<std::array<int, 2>> edges;
  std::vector<std::array<int, 2>> edgeFaces;  // -1 when on the border
};

Topology topologyOf(const std::vector<uint16_t>& tri) {
  Topology t;
  std::unordered_map<uint32_t, int> idx;
  for (int f = 0; f < kF; ++f) {
    for (int k = 0; k < 3; ++k) {
      int a = tri[3 * f + k], b = tri[3 * f + (k + 1) % 3];
      if (a > b) std::swap(a, b);
      const uint32_t key = static_cast<uint32_t>(a) * 65536u + static_cast<uint32_t>(b);
      auto it = idx.find(key);
      if (it == idx.end()) {
        idx[key] = static_cast<int>(t.edges.size());
        t.edges.push_back({a, b});
        t.edgeFaces.push_back({f, -1});
      } else {
        t.edgeFaces[it->second][1] = f;
      }
    }
  }
  return t;
}

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5));
  return v[i];
}

double stretchP95(const std::vector<Vec3>& p, const std::vector<Vec3>& rest, const Topology& t) {
  std::vector<double> r;
  for (auto& e : t.edges) r.push_back(norm(p[e[0]] - p[e[1]]) / norm(rest[e[0]] - rest[e[1]]));
  return percentile(r, 0.95);
}

double dihedralMedianDeg(const std::vector<Vec3>& p, const std::vector<uint16_t>& tri, const Topology& t) {
  std::vector<double> a;
  for (size_t e = 0; e < t.edges.size(); ++e) {
    const int f = t.edgeFaces[e][0], g = t.edgeFaces[e][1];
    if (g < 0) continue;
    const Vec3 nf = cross(p[tri[3 * f + 1]] - p[tri[3 * f]], p[tri[3 * f + 2]] - p[tri[3 * f]]);
    const Vec3 ng = cross(p[tri[3 * g + 1]] - p[tri[3 * g]], p[tri[3 * g + 2]] - p[tri[3 * g]]);
    const double c = dot(nf, ng) / (norm(nf) * norm(ng));
    a.push_back(std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / M_PI);
  }
  return percentile(a, 0.5);
}

bool segmentHitsTriangle(const Vec3& p, const Vec3& q, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 d = q - p, e1 = b - a, e2 = c - a;
  const Vec3 h = cross(d, e2);
  const double det = dot(e1, h);
  if (std::fabs(det) < 1e-14) return false;
  const double inv = 1.0 / det;
  const Vec3 s = p - a;
  const double u = dot(s, h) * inv;
  if (u < 0 || u > 1) return false;
  const Vec3 qq = cross(s, e1);
  const double v = dot(d, qq) * inv;
  if (v < 0 || u + v > 1) return false;
  const double t = dot(e2, qq) * inv;
  return t >= 0 && t <= 1;
}

// Pairs of triangles that share no vertex and intersect.
int intersectingPairs(const std::vector<Vec3>& p, const std::vector<uint16_t>& tri,
                      std::vector<std::pair<int, int>>* pairs = nullptr) {
  Vec3 lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
  for (auto& q : p)
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], q[c]);
      hi[c] = std::max(hi[c], q[c]);
    }
  const double cell = 0.06;
  auto key = [](int x, int y, int z) {
    return (static_cast<int64_t>(x) * 73856093) ^ (static_cast<int64_t>(y) * 19349663) ^
           (static_cast<int64_t>(z) * 83492791);
  };
  std::unordered_map<int64_t, std::vector<int>> grid;
  std::vector<std::array<int, 6>> range(kF);
  for (int f = 0; f < kF; ++f) {
    Vec3 a(1e9, 1e9, 1e9), b(-1e9, -1e9, -1e9);
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) {
        a[c] = std::min(a[c], p[tri[3 * f + k]][c]);
        b[c] = std::max(b[c], p[tri[3 * f + k]][c]);
      }
    for (int c = 0; c < 3; ++c) {
      range[f][c] = static_cast<int>(std::floor((a[c] - lo[c]) / cell));
      range[f][c + 3] = static_cast<int>(std::floor((b[c] - lo[c]) / cell));
    }
    for (int x = range[f][0]; x <= range[f][3]; ++x)
      for (int y = range[f][1]; y <= range[f][4]; ++y)
        for (int z = range[f][2]; z <= range[f][5]; ++z) grid[key(x, y, z)].push_back(f);
  }
  std::vector<int> seen(kF, -1);
  int count = 0;
  for (int f = 0; f < kF; ++f) {
    const uint16_t* tf = &tri[3 * f];
    for (int x = range[f][0]; x <= range[f][3]; ++x)
      for (int y = range[f][1]; y <= range[f][4]; ++y)
        for (int z = range[f][2]; z <= range[f][5]; ++z) {
          auto it = grid.find(key(x, y, z));
          if (it == grid.end()) continue;
          for (int g : it->second) {
            if (g <= f || seen[g] == f) continue;
            seen[g] = f;
            const uint16_t* tg = &tri[3 * g];
            bool share = false;
            for (int i = 0; i < 3; ++i)
              for (int j = 0; j < 3; ++j) share = share || tf[i] == tg[j];
            if (share) continue;
            bool hit = false;
            for (int k = 0; k < 3 && !hit; ++k) {
              hit = segmentHitsTriangle(p[tf[k]], p[tf[(k + 1) % 3]], p[tg[0]], p[tg[1]], p[tg[2]]) ||
                    segmentHitsTriangle(p[tg[k]], p[tg[(k + 1) % 3]], p[tf[0]], p[tf[1]], p[tf[2]]);
            }
            if (hit) {
              ++count;
              if (pairs) pairs->push_back({f, g});
            }
          }
        }
  }
  return count;
}

// ---------------------------------------------------------------------------------------
// Output.
void writeFloats(FILE* f, const char* type, const std::string& name, const std::vector<float>& v) {
  std::fprintf(f, "const %s %s[%zu] = {\n", type, name.c_str(), v.size());
  std::string line;
  for (size_t i = 0; i < v.size(); ++i) {
    char buf[40];
    float x = v[i] + 0.0f;
    if (x == 0) x = 0;  // no negative zero
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    *r.ptr = 0;
    std::string s = buf;
    if (s.find_first_of(".e") != std::string::npos) s += "f";
    line += s;
    line += ",";
    if (line.size() > 100) {
      std::fprintf(f, "%s\n", line.c_str());
      line.clear();
    }
  }
  if (!line.empty()) std::fprintf(f, "%s\n", line.c_str());
  std::fprintf(f, "};\n");
}

void writeIndices(FILE* f, const std::string& name, const std::vector<uint16_t>& v) {
  std::fprintf(f, "const uint16_t %s[%zu] = {\n", name.c_str(), v.size());
  std::string line;
  for (size_t i = 0; i < v.size(); ++i) {
    line += std::to_string(v[i]) + ",";
    if (line.size() > 100) {
      std::fprintf(f, "%s\n", line.c_str());
      line.clear();
    }
  }
  if (!line.empty()) std::fprintf(f, "%s\n", line.c_str());
  std::fprintf(f, "};\n");
}

std::vector<float> flatten(const std::vector<std::vector<Vec3>>& frames) {
  std::vector<float> out;
  for (auto& fr : frames)
    for (auto& q : fr)
      for (int c = 0; c < 3; ++c) out.push_back(static_cast<float>(q[c]));
  return out;
}

void writeSet(FILE* f, const Set& s, const std::vector<float>& tex, const std::vector<uint16_t>& tri) {
  std::fprintf(f, "\n// Set %s: %d keyframes.\n", s.name.c_str(), s.K);
  std::fprintf(f, "const int32_t nSampling_%s = %d;\n", s.name.c_str(), s.K);
  std::fprintf(f, "const int32_t nVtx_%s = %d;\n", s.name.c_str(), kV);
  std::fprintf(f, "const int32_t nFace_%s = %d;\n", s.name.c_str(), kF);
  writeFloats(f, "float", "vtx_p_" + s.name, flatten(s.p));
  writeFloats(f, "float", "vtx_n_" + s.name, flatten(s.n));
  writeFloats(f, "float", "vtx_t_" + s.name, tex);
  writeIndices(f, "mesh_i_" + s.name, tri);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output CrumpleSets.cpp>\n", argv[0]);
    return 2;
  }
  const Mesh mesh = buildMesh();
  const Topology topo = topologyOf(mesh.tri);
  std::printf("mesh: %d vertices, %zu triangles, %zu edges, V-E+F = %d, smallest angle %.2f deg\n", kV,
              mesh.tri.size() / 3, topo.edges.size(), kV - static_cast<int>(topo.edges.size()) + kF,
              mesh.smallestAngle);

  const std::vector<Vec3> flat = flatKeyframe(mesh);
  std::vector<Vec3> rest(kV);
  for (int i = 0; i < kV; ++i) rest[i] = {mesh.rest[i].x, mesh.rest[i].y, 0};

  std::vector<Set> sets(4);
  // g0 and g1 simulate side by side, one thread each (each run is deterministic on its own).
  std::vector<std::vector<Vec3>> raws[2];
  std::vector<std::thread> runs;
  for (int g = 0; g < 2; ++g) {
    Set& s = sets[g];
    s.name = g == 0 ? "g0" : "g1";
    s.K = 9;
    s.boxes = g == 0 ? kG0Boxes : kG1Boxes;
    runs.emplace_back([&, g] {
      const tools::SimParams prm = g == 0 ? tools::SimParams::ball() : tools::SimParams::looseBall();
      std::vector<tools::Box3> targets;
      for (int k = 0; k < 9; ++k) {
        tools::Box3 b;
        for (int c = 0; c < 3; ++c) {
          b.lo[c] = sets[g].boxes[k].lo[c];
          b.hi[c] = sets[g].boxes[k].hi[c];
        }
        targets.push_back(b);
      }
      raws[g] = tools::simulateCrumple(rest, mesh.tri, targets, prm);
    });
  }
  for (auto& r : runs) r.join();
  for (int g = 0; g < 2; ++g) {
    Set& s = sets[g];
    const std::vector<std::vector<Vec3>>& raw = raws[g];
    s.p.push_back(flat);
    for (int k = 1; k < 9; ++k) {
      std::vector<Vec3> q = raw[k];
      fitToBox(q, s.boxes[k]);
      roundToFloat(q);
      s.p.push_back(q);
    }
  }
  sets[2] = buildN(mesh, flat);
  sets[3] = buildMemo(flat);
  for (auto& s : sets) {
    s.n.clear();
    for (int k = 0; k < s.K; ++k)
      s.n.push_back(k == 0 && s.name != "n" ? normalsOf(flat, mesh.tri) : normalsOf(s.p[k], mesh.tri));
  }

  // Report.
  std::printf("\n%-5s %2s  %-42s  %-42s  %9s  %7s  %8s  %5s\n", "set", "k", "box (x, y, z lo..hi)", "table",
              "max dev", "p95 e/l", "dihedral", "isect");
  bool ok = true;
  for (auto& s : sets) {
    for (int k = 0; k < s.K; ++k) {
      double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
      for (auto& q : s.p[k])
        for (int c = 0; c < 3; ++c) {
          lo[c] = std::min(lo[c], q[c]);
          hi[c] = std::max(hi[c], q[c]);
        }
      double dev = 0;
      for (int c = 0; c < 3; ++c)
        dev = std::max({dev, std::fabs(lo[c] - s.boxes[k].lo[c]), std::fabs(hi[c] - s.boxes[k].hi[c])});
      ok = ok && dev <= 0.0005;
      double nerr = 0;
      for (auto& q : s.n[k]) nerr = std::max(nerr, std::fabs(norm(q) - 1));
      ok = ok && nerr < 1e-6;
      char box[100], tab[100];
      std::snprintf(box, sizeof box, "%.4f..%.4f %.4f..%.4f %.4f..%.4f", lo[0], hi[0], lo[1], hi[1], lo[2],
                    hi[2]);
      const Box& b = s.boxes[k];
      std::snprintf(tab, sizeof tab, "%.4f..%.4f %.4f..%.4f %.4f..%.4f", b.lo[0], b.hi[0], b.lo[1], b.hi[1],
                    b.lo[2], b.hi[2]);
      std::printf("%-5s %2d  %-42s  %-42s  %9.6f  %7.4f  %8.3f  %5d\n", s.name.c_str(), k, box, tab, dev,
                  stretchP95(s.p[k], rest, topo), dihedralMedianDeg(s.p[k], mesh.tri, topo),
                  intersectingPairs(s.p[k], mesh.tri));
      if (std::getenv("DV_GEN_DIAG")) {
        // Where the intersecting pairs lie in the material: distance of the centroids.
        std::vector<std::pair<int, int>> pairs;
        intersectingPairs(s.p[k], mesh.tri, &pairs);
        int near = 0, mid = 0, far = 0;
        for (auto& pr : pairs) {
          Vec3 centroidA, centroidB;
          for (int i = 0; i < 3; ++i) {
            centroidA += rest[mesh.tri[3 * pr.first + i]] * (1.0 / 3);
            centroidB += rest[mesh.tri[3 * pr.second + i]] * (1.0 / 3);
          }
          const double d = norm(centroidA - centroidB);
          (d < 0.1 ? near : d < 0.2 ? mid : far)++;
        }
        if (!pairs.empty())
          std::printf("      material distance <0.1: %d, <0.2: %d, farther: %d\n", near, mid, far);
      }
    }
  }
  std::printf(
      "(max dev: largest deviation of the box from the table; p95 e/l: 95th percentile of edge length\n"
      " over rest length; dihedral: median angle between neighbouring triangles, degrees; isect: pairs of\n"
      " non-adjacent triangles that intersect)\n");
  if (!ok) {
    std::fprintf(stderr, "box or normal check failed; nothing written\n");
    return 1;
  }

  // Texture coordinates; n and memo carry 47 values that differ by about 0.000001.
  std::vector<float> tex, texNM;
  for (int i = 0; i < kV; ++i) {
    tex.push_back(static_cast<float>(mesh.uv[i].x));
    tex.push_back(static_cast<float>(mesh.uv[i].y));
  }
  texNM = tex;
  {
    Rng rng(0x5eed0047);
    int changed = 0;
    while (changed < 47) {
      const size_t i = 2 * kBorder + static_cast<size_t>(rng.uniform() * (2 * kV - 2 * kBorder));
      if (i == 240 || i == 241 || texNM[i] != tex[i]) continue;  // keep vertex 120's telling row
      texNM[i] = static_cast<float>(tex[i] + (rng.uniform() < 0.5 ? -1e-6 : 1e-6));
      if (std::fabs(texNM[i] - tex[i]) > 1.1e-6f || texNM[i] == tex[i]) {
        texNM[i] = tex[i];
        continue;
      }
      ++changed;
    }
  }

  FILE* f = std::fopen(argv[1], "w");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(f,
               "// GENERATED by tools/CrumpleGen.cpp -- do not edit. Regenerate with\n"
               "//   cmake --build <build> --target crumple_data_regen\n"
               "// The four embedded crumple sets (read-only data, C linkage).\n"
               "#include \"model/CrumpleData.h\"\n\nextern \"C\" {\n");
  for (auto& s : sets) writeSet(f, s, (s.name == "n" || s.name == "memo") ? texNM : tex, mesh.tri);
  std::fprintf(f, "\n}  // extern \"C\"\n");
  std::fclose(f);
  std::printf("wrote %s\n", argv[1]);
  return 0;
}
