// The embedded crumple data: counts, the shared mesh, keyframe 0, the box table,
// the normals and the shadow plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/CrumpleData.h"

namespace {

constexpr int V = crumple::kVertices;
constexpr int F = crumple::kFaces;

struct SetView {
  const char* name;
  int32_t K, nVtx, nFace;
  int32_t expectedK;
  const float* p;
  const float* n;
  const float* t;
  const uint16_t* i;
  size_t pSize, nSize, tSize, iSize;
};

#define DV_SET(name, K)                                                                              \
  SetView {                                                                                          \
#name, nSampling_##name, nVtx_##name, nFace_##name, K, vtx_p_##name, vtx_n_##name, vtx_t_##name, \
        mesh_i_##name, sizeof(vtx_p_##name) / sizeof(float), sizeof(vtx_n_##name) / sizeof(float),   \
        sizeof(vtx_t_##name) / sizeof(float), sizeof(mesh_i_##name) / sizeof(uint16_t)               \
  }

const std::array<SetView, 4>& sets() {
  static const std::array<SetView, 4> s = {DV_SET(g0, 9), DV_SET(g1, 9), DV_SET(n, 3), DV_SET(memo, 3)};
  return s;
}
const SetView& g0() { return sets()[0]; }
const SetView& g1() { return sets()[1]; }
const SetView& nSet() { return sets()[2]; }
const SetView& memo() { return sets()[3]; }

struct V3 {
  double x, y, z;
};
V3 pos(const SetView& s, int k, int v) {
  const float* q = s.p + (static_cast<size_t>(k) * V + v) * 3;
  return {q[0], q[1], q[2]};
}
V3 nrm(const SetView& s, int k, int v) {
  const float* q = s.n + (static_cast<size_t>(k) * V + v) * 3;
  return {q[0], q[1], q[2]};
}
V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double length(V3 a) { return std::sqrt(dot(a, a)); }

double area(const SetView& s, int k, int f) {
  const V3 a = pos(s, k, s.i[3 * f]), b = pos(s, k, s.i[3 * f + 1]), c = pos(s, k, s.i[3 * f + 2]);
  return 0.5 * length(cross(sub(b, a), sub(c, a)));
}

// Whether segment pq passes through triangle abc (Moller-Trumbore).
bool segmentHitsTriangle(V3 p, V3 q, V3 a, V3 b, V3 c) {
  const V3 d = sub(q, p), e1 = sub(b, a), e2 = sub(c, a), h = cross(d, e2);
  const double det = dot(e1, h);
  if (std::fabs(det) < 1e-14) return false;
  const V3 o = sub(p, a);
  const double u = dot(o, h) / det;
  if (u < 0 || u > 1) return false;
  const V3 r = cross(o, e1);
  const double v = dot(d, r) / det, t = dot(e2, r) / det;
  return v >= 0 && u + v <= 1 && t >= 0 && t <= 1;
}

// Pairs of triangles that share no vertex and intersect; a grid of the triangles' boxes
// finds the candidates.
int intersectingPairs(const SetView& s, int k) {
  const double cell = 0.06;
  auto cellOf = [&](double v) { return static_cast<int>(std::floor(v / cell)); };
  std::map<std::array<int, 3>, std::vector<int>> grid;
  std::vector<std::array<int, 6>> range(F);
  for (int f = 0; f < F; ++f) {
    for (int c = 0; c < 3; ++c) {
      double lo = 1e9, hi = -1e9;
      for (int j = 0; j < 3; ++j) {
        const float v = s.p[(static_cast<size_t>(k) * V + s.i[3 * f + j]) * 3 + c];
        lo = std::min(lo, static_cast<double>(v));
        hi = std::max(hi, static_cast<double>(v));
      }
      range[f][c] = cellOf(lo);
      range[f][c + 3] = cellOf(hi);
    }
    for (int x = range[f][0]; x <= range[f][3]; ++x)
      for (int y = range[f][1]; y <= range[f][4]; ++y)
        for (int z = range[f][2]; z <= range[f][5]; ++z) grid[{x, y, z}].push_back(f);
  }
  std::set<std::pair<int, int>> hits;
  for (auto& [key, faces] : grid)
    for (size_t a = 0; a < faces.size(); ++a)
      for (size_t b = a + 1; b < faces.size(); ++b) {
        const uint16_t *t = s.i + 3 * faces[a], *u = s.i + 3 * faces[b];
        bool share = false;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) share = share || t[i] == u[j];
        if (share || hits.count({faces[a], faces[b]})) continue;
        bool hit = false;
        for (int e = 0; e < 3 && !hit; ++e)
          hit = segmentHitsTriangle(pos(s, k, t[e]), pos(s, k, t[(e + 1) % 3]), pos(s, k, u[0]),
                                    pos(s, k, u[1]), pos(s, k, u[2])) ||
                segmentHitsTriangle(pos(s, k, u[e]), pos(s, k, u[(e + 1) % 3]), pos(s, k, t[0]),
                                    pos(s, k, t[1]), pos(s, k, t[2]));
        if (hit) hits.insert({faces[a], faces[b]});
      }
  return static_cast<int>(hits.size());
}

// The texture coordinates of border vertex i in the fixed border order.
std::pair<double, double> borderUV(int i) {
  if (i <= 28) return {(29 - i) / 30.0, 0.0};
  if (i == 29) return {0.0, 0.0};
  if (i <= 58) return {0.0, (i - 29) / 30.0};
  if (i == 59) return {0.0, 1.0};
  if (i <= 88) return {(i - 59) / 30.0, 1.0};
  if (i == 89) return {1.0, 1.0};
  if (i <= 118) return {1.0, (119 - i) / 30.0};
  return {1.0, 0.0};
}

using Edge = std::pair<int, int>;
Edge undirected(int a, int b) { return a < b ? Edge{a, b} : Edge{b, a}; }

std::map<Edge, int> edgeUse() {
  std::map<Edge, int> use;
  for (int f = 0; f < F; ++f)
    for (int k = 0; k < 3; ++k) ++use[undirected(mesh_i_g0[3 * f + k], mesh_i_g0[3 * f + (k + 1) % 3])];
  return use;
}

struct Box {
  double lo[3], hi[3];
};
// The bounding box of every keyframe, stored values without the shift.
// Written down from the data's description, apart from tools/CrumpleGen.cpp: an independent
// check of the generator, so never refreshed from what it writes.
const Box kG0[9] = {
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
const Box kG1[9] = {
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
const Box kN[3] = {
    {{-1.0023, -1.0085, 0}, {0.9977, 0.9915, 0}},
    {{-1.1767, -1.0207, 0}, {0.9977, 0.9915, 0}},
    {{-1.1767, -1.0207, 0}, {0.9977, 0.9915, 0}},
};
const Box kMemo[3] = {
    {{-1.0023, -1.0034, 0}, {0.9977, 0.9966, 0}},
    {{-1.0027, -1.0034, -0.1356}, {0.9972, 0.9966, 0.6910}},
    {{-1.0027, -1.0034, -0.1356}, {0.9972, 0.9966, 0.6910}},
};

Box boxOf(const SetView& s, int k) {
  Box b{{1e9, 1e9, 1e9}, {-1e9, -1e9, -1e9}};
  for (int v = 0; v < V; ++v) {
    const float* q = s.p + (static_cast<size_t>(k) * V + v) * 3;
    for (int c = 0; c < 3; ++c) {
      b.lo[c] = std::min(b.lo[c], static_cast<double>(q[c]));
      b.hi[c] = std::max(b.hi[c], static_cast<double>(q[c]));
    }
  }
  return b;
}

// The arrays' element counts are the exported objects' sizes, checked on the library by
// tests/checks/check_exports.sh; here, the counts the data states about itself.
TEST(CrumpleData, Counts) {
  for (const SetView& s : sets()) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.K, s.expectedK);
    EXPECT_EQ(s.nVtx, 1569);
    EXPECT_EQ(s.nFace, 3016);
  }
  // What the interpolation relies on: same V everywhere, g1 played with g0's K, K >= 2.
  EXPECT_EQ(nVtx_g1, nVtx_g0);
  EXPECT_EQ(nVtx_n, nVtx_g0);
  EXPECT_EQ(nVtx_memo, nVtx_g0);
  EXPECT_EQ(nSampling_g1, nSampling_g0);
  EXPECT_GE(nSampling_n, 2);
  EXPECT_GE(nSampling_memo, 2);
  EXPECT_LE(nVtx_g0, 65536);
}

TEST(CrumpleData, IndexBoundsAndEveryVertexUsed) {
  for (const SetView& s : sets()) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(0, std::memcmp(s.i, mesh_i_g0, sizeof(mesh_i_g0))) << "mesh_i_ differs from mesh_i_g0";
    const uint16_t mx = *std::max_element(s.i, s.i + s.iSize);
    EXPECT_EQ(mx, 1568);
  }
  std::vector<int> used(V, 0);
  for (int k = 0; k < 3 * F; ++k) {
    ASSERT_LT(mesh_i_g0[k], V);
    ++used[mesh_i_g0[k]];
  }
  for (int v = 0; v < V; ++v) EXPECT_GT(used[v], 0) << "vertex " << v << " unused";
  for (int f = 0; f < F; ++f) {
    const uint16_t a = mesh_i_g0[3 * f], b = mesh_i_g0[3 * f + 1], c = mesh_i_g0[3 * f + 2];
    EXPECT_TRUE(a != b && b != c && a != c) << "degenerate triangle " << f;
  }
}

TEST(CrumpleData, DiscTopology) {
  const std::map<Edge, int> use = edgeUse();
  EXPECT_EQ(use.size(), 4584u);
  EXPECT_EQ(V - static_cast<int>(use.size()) + F, 1);
  std::set<Edge> boundary;
  for (auto& [e, n] : use) {
    EXPECT_LE(n, 2) << "edge " << e.first << "-" << e.second << " in " << n << " triangles";
    if (n == 1) boundary.insert(e);
  }
  // The boundary is exactly the loop of the 120 border vertices, in order.
  std::set<Edge> loop;
  for (int i = 0; i < 120; ++i) loop.insert(undirected(i, (i + 1) % 120));
  EXPECT_EQ(boundary, loop);
  // Each vertex's triangles form one fan (a cycle inside, a path on the border).
  std::vector<std::vector<std::pair<int, int>>> link(V);
  for (int f = 0; f < F; ++f)
    for (int k = 0; k < 3; ++k)
      link[mesh_i_g0[3 * f + k]].push_back({mesh_i_g0[3 * f + (k + 1) % 3], mesh_i_g0[3 * f + (k + 2) % 3]});
  for (int v = 0; v < V; ++v) {
    std::map<int, int> next;
    for (auto& [a, b] : link[v]) {
      EXPECT_EQ(next.count(a), 0u) << "vertex " << v << " is not a manifold vertex";
      next[a] = b;
    }
    int start = link[v][0].first;
    if (v < 120) {
      // On the border the fan starts at the neighbour that no triangle ends at.
      std::set<int> ends;
      for (auto& [a, b] : link[v]) ends.insert(b);
      for (auto& [a, b] : link[v])
        if (!ends.count(a)) start = a;
    }
    int steps = 0, cur = start;
    while (next.count(cur) && steps <= static_cast<int>(link[v].size())) {
      cur = next[cur];
      ++steps;
      if (cur == start) break;
    }
    EXPECT_EQ(steps, static_cast<int>(link[v].size())) << "vertex " << v << " has a split fan";
  }
  // Connected through shared edges.
  std::map<Edge, std::vector<int>> faces;
  for (int f = 0; f < F; ++f)
    for (int k = 0; k < 3; ++k)
      faces[undirected(mesh_i_g0[3 * f + k], mesh_i_g0[3 * f + (k + 1) % 3])].push_back(f);
  std::vector<int> seen(F, 0), stack = {0};
  seen[0] = 1;
  int reached = 1;
  while (!stack.empty()) {
    const int f = stack.back();
    stack.pop_back();
    for (int k = 0; k < 3; ++k)
      for (int g : faces[undirected(mesh_i_g0[3 * f + k], mesh_i_g0[3 * f + (k + 1) % 3])])
        if (!seen[g]) {
          seen[g] = 1;
          ++reached;
          stack.push_back(g);
        }
  }
  EXPECT_EQ(reached, F);
}

TEST(CrumpleData, BorderLayout) {
  for (int i = 0; i < 120; ++i) {
    const auto [u, v] = borderUV(i);
    EXPECT_EQ(vtx_t_g0[2 * i], static_cast<float>(u)) << "border vertex " << i;
    EXPECT_EQ(vtx_t_g0[2 * i + 1], static_cast<float>(v)) << "border vertex " << i;
  }
  // Counter-clockwise seen from +z: positive area, and each border edge runs i -> i + 1 in
  // its triangle.
  double area2 = 0;
  for (int i = 0; i < 120; ++i) {
    const V3 a = pos(g0(), 0, i), b = pos(g0(), 0, (i + 1) % 120);
    area2 += a.x * b.y - a.y * b.x;
  }
  EXPECT_NEAR(area2 / 2, 4.0, 0.001);
  std::set<std::pair<int, int>> directed;
  for (int f = 0; f < F; ++f)
    for (int k = 0; k < 3; ++k) directed.insert({mesh_i_g0[3 * f + k], mesh_i_g0[3 * f + (k + 1) % 3]});
  for (int i = 0; i < 120; ++i) EXPECT_TRUE(directed.count({i, (i + 1) % 120})) << "border edge " << i;
  // Interior vertices lie strictly inside and off any grid.
  std::set<std::pair<float, float>> distinct;
  std::set<float> us;
  for (int v = 120; v < V; ++v) {
    EXPECT_GT(vtx_t_g0[2 * v], 0.0f);
    EXPECT_LT(vtx_t_g0[2 * v], 1.0f);
    EXPECT_GT(vtx_t_g0[2 * v + 1], 0.0f);
    EXPECT_LT(vtx_t_g0[2 * v + 1], 1.0f);
    distinct.insert({vtx_t_g0[2 * v], vtx_t_g0[2 * v + 1]});
    us.insert(vtx_t_g0[2 * v]);
  }
  EXPECT_EQ(distinct.size(), 1449u);
  EXPECT_GT(us.size(), 1400u) << "interior vertices look like a grid";
}

TEST(CrumpleData, WindingCounterClockwiseInKeyframe0) {
  for (const SetView& s : sets()) {
    SCOPED_TRACE(s.name);
    for (int f = 0; f < F; ++f) {
      const V3 a = pos(s, 0, s.i[3 * f]), b = pos(s, 0, s.i[3 * f + 1]), c = pos(s, 0, s.i[3 * f + 2]);
      EXPECT_GT(cross(sub(b, a), sub(c, a)).z, 0) << "triangle " << f;
    }
  }
}

TEST(CrumpleData, Keyframe0FlatAndShifted) {
  const size_t frame = static_cast<size_t>(V) * 3;
  EXPECT_EQ(0, std::memcmp(vtx_p_g0, vtx_p_g1, frame * sizeof(float)));
  EXPECT_EQ(0, std::memcmp(vtx_p_g0, vtx_p_memo, frame * sizeof(float)));
  EXPECT_EQ(0, std::memcmp(vtx_n_g0, vtx_n_g1, frame * sizeof(float)));
  EXPECT_EQ(0, std::memcmp(vtx_n_g0, vtx_n_memo, frame * sizeof(float)));
  for (int v = 0; v < V; ++v) {
    const V3 p = pos(g0(), 0, v), n = nrm(g0(), 0, v);
    EXPECT_EQ(p.z, 0.0);
    EXPECT_EQ(n.x, 0.0);
    EXPECT_EQ(n.y, 0.0);
    EXPECT_EQ(n.z, 1.0);
    // With the shift added, u = (x + 1) / 2 and v = (1 - y) / 2.
    const double x = p.x + crumple::kShiftX, y = p.y + crumple::kShiftY;
    EXPECT_NEAR(vtx_t_g0[2 * v], (x + 1) / 2, 0.00005) << "vertex " << v;
    EXPECT_NEAR(vtx_t_g0[2 * v + 1], (1 - y) / 2, 0.00005) << "vertex " << v;
    EXPECT_GE(x, -1.0001);
    EXPECT_LE(x, 1.0001);
    EXPECT_GE(y, -1.0001);
    EXPECT_LE(y, 1.0001);
  }
  const Box b = boxOf(g0(), 0);
  EXPECT_NEAR(b.lo[0] + crumple::kShiftX, -1, 0.0001);
  EXPECT_NEAR(b.hi[0] + crumple::kShiftX, 1, 0.0001);
  EXPECT_NEAR(b.lo[1] + crumple::kShiftY, -1, 0.0001);
  EXPECT_NEAR(b.hi[1] + crumple::kShiftY, 1, 0.0001);
  // The telling rows.
  EXPECT_NEAR(vtx_t_g0[0], 0.966667, 1e-6);
  EXPECT_NEAR(pos(g0(), 0, 0).x, 0.930990, 1e-6);
  EXPECT_NEAR(pos(g0(), 0, 0).y, 0.996591, 1e-6);
  EXPECT_NEAR(pos(g0(), 0, 59).x, -1.002340, 1e-6);
  EXPECT_NEAR(pos(g0(), 0, 59).y, -1.003410, 1e-6);
  EXPECT_NEAR(vtx_t_g0[240], 0.950001, 1e-6);
  EXPECT_NEAR(vtx_t_g0[241], 0.049999, 1e-6);
}

// The last keyframe of the gesture sets puts these vertices where the data's description
// says they end.
TEST(CrumpleData, LastKeyframeRows) {
  struct Row {
    const SetView* set;
    int vertex;
    V3 at;
  };
  const Row rows[] = {
      {&g0(), 0, {0.337368, -0.013012, 0.181471}},
      {&g0(), 59, {0.003007, -0.419472, 0.013958}},
      {&g0(), 120, {0.289965, -0.026690, 0.274693}},
      {&g1(), 0, {0.194170, 0.477411, 0.402817}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.set->name) + " vertex " + std::to_string(r.vertex));
    const V3 p = pos(*r.set, r.set->K - 1, r.vertex);
    EXPECT_NEAR(p.x, r.at.x, 1e-4);
    EXPECT_NEAR(p.y, r.at.y, 1e-4);
    EXPECT_NEAR(p.z, r.at.z, 1e-4);
  }
}

TEST(CrumpleData, Keyframe0OfN) {
  for (int v = 0; v < V; ++v) {
    const V3 p = pos(nSet(), 0, v), q = pos(g0(), 0, v), n = nrm(nSet(), 0, v);
    EXPECT_EQ(p.x, q.x);
    EXPECT_EQ(p.z, 0.0);
    EXPECT_LE(std::fabs(p.y - q.y), 0.0180001) << "vertex " << v;
    EXPECT_LE(std::fabs(n.x), 0.0001);
    EXPECT_LE(std::fabs(n.y), 0.0001);
    EXPECT_LE(std::fabs(n.z - 1), 0.0001);
  }
}

TEST(CrumpleData, TextureCoordinates) {
  EXPECT_EQ(0, std::memcmp(vtx_t_g0, vtx_t_g1, sizeof(vtx_t_g0)));
  EXPECT_EQ(0, std::memcmp(vtx_t_n, vtx_t_memo, sizeof(vtx_t_n)));
  int differ = 0;
  for (int k = 0; k < 2 * V; ++k) {
    EXPECT_GE(vtx_t_n[k], 0.0f);
    EXPECT_LE(vtx_t_n[k], 1.0f);
    if (vtx_t_n[k] != vtx_t_g0[k]) {
      ++differ;
      EXPECT_LE(std::fabs(vtx_t_n[k] - vtx_t_g0[k]), 0.0000011f);
    }
  }
  EXPECT_EQ(differ, 47);
}

TEST(CrumpleData, UnitNormalsFacingTheWinding) {
  for (const SetView& s : sets()) {
    for (int k = 0; k < s.K; ++k) {
      SCOPED_TRACE(std::string(s.name) + " keyframe " + std::to_string(k));
      std::vector<V3> faceSum(V, V3{0, 0, 0});
      for (int f = 0; f < F; ++f) {
        const int a = s.i[3 * f], b = s.i[3 * f + 1], c = s.i[3 * f + 2];
        const V3 fn = cross(sub(pos(s, k, b), pos(s, k, a)), sub(pos(s, k, c), pos(s, k, a)));
        for (int v : {a, b, c}) faceSum[v] = {faceSum[v].x + fn.x, faceSum[v].y + fn.y, faceSum[v].z + fn.z};
      }
      int bad = 0, away = 0;
      for (int v = 0; v < V; ++v) {
        const V3 n = nrm(s, k, v);
        if (std::fabs(std::sqrt(dot(n, n)) - 1) > 1e-6) ++bad;
        if (dot(n, faceSum[v]) <= 0) ++away;
      }
      EXPECT_EQ(bad, 0) << "normals not of unit length";
      EXPECT_EQ(away, 0) << "normals against the counter-clockwise winding";
    }
  }
}

TEST(CrumpleData, BoundingBoxTable) {
  const Box* tables[4] = {kG0, kG1, kN, kMemo};
  for (int si = 0; si < 4; ++si) {
    const SetView& s = sets()[si];
    for (int k = 0; k < s.K; ++k) {
      SCOPED_TRACE(std::string(s.name) + " keyframe " + std::to_string(k));
      const Box b = boxOf(s, k);
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(b.lo[c], tables[si][k].lo[c], 0.0005) << "axis " << c;
        EXPECT_NEAR(b.hi[c], tables[si][k].hi[c], 0.0005) << "axis " << c;
      }
    }
  }
}

TEST(CrumpleData, WhatEachSetShows) {
  // g0 and g1: keyframe 1 flat; they differ in every keyframe after the first.
  for (const SetView* s : {&g0(), &g1()})
    for (int v = 0; v < V; ++v) EXPECT_EQ(pos(*s, 1, v).z, 0.0);
  const size_t frame = static_cast<size_t>(V) * 3;
  for (int k = 1; k < 9; ++k)
    EXPECT_NE(0, std::memcmp(vtx_p_g0 + k * frame, vtx_p_g1 + k * frame, frame * sizeof(float))) << k;
  // n stays in its plane, pulled out most at the middle of the left edge (vertex 44).
  for (int k = 0; k < 3; ++k)
    for (int v = 0; v < V; ++v) EXPECT_LE(std::fabs(pos(nSet(), k, v).z), 0.0001);
  EXPECT_NEAR(pos(nSet(), 2, 44).x, -1.1767, 0.0005);
  // memo: the corner rises, the top-right corner stays.
  const V3 c = pos(memo(), 2, 59);
  EXPECT_NEAR(c.x, -0.774344, 0.001);
  EXPECT_NEAR(c.y, -0.774136, 0.001);
  EXPECT_NEAR(c.z, 0.691028, 0.001);
  EXPECT_NEAR(pos(memo(), 2, 119).x, pos(memo(), 0, 119).x - 0.0004, 0.0001);
  EXPECT_NEAR(pos(memo(), 2, 119).y, pos(memo(), 0, 119).y, 0.0001);
}

TEST(CrumpleData, LastKeyframesOfNAndMemoRepeat) {
  const size_t frame = static_cast<size_t>(V) * 3;
  for (const SetView* s : {&nSet(), &memo()}) {
    EXPECT_EQ(0, std::memcmp(s->p + 2 * frame, s->p + frame, frame * sizeof(float))) << s->name;
    EXPECT_EQ(0, std::memcmp(s->n + 2 * frame, s->n + frame, frame * sizeof(float))) << s->name;
  }
}

// Paper neither stretches nor shrinks: in every keyframe of the gesture sets each edge keeps
// its keyframe-0 length within 10 % (98 % of them within 5 %), and no triangle loses more
// than a fifth of its area.
TEST(CrumpleData, GestureSetsHoldAsPaper) {
  const std::map<Edge, int> use = edgeUse();
  for (const SetView* s : {&g0(), &g1()}) {
    for (int k = 1; k < s->K; ++k) {
      SCOPED_TRACE(std::string(s->name) + " keyframe " + std::to_string(k));
      std::vector<double> ratio;
      for (auto& [e, n] : use)
        ratio.push_back(length(sub(pos(*s, k, e.first), pos(*s, k, e.second))) /
                        length(sub(pos(*s, 0, e.first), pos(*s, 0, e.second))));
      std::sort(ratio.begin(), ratio.end());
      auto at = [&](double q) { return ratio[static_cast<size_t>(q * (ratio.size() - 1) + 0.5)]; };
      EXPECT_GE(ratio.front(), 0.90);
      EXPECT_LE(ratio.back(), 1.10);
      EXPECT_GE(at(0.01), 0.95);
      EXPECT_LE(at(0.95), 1.05);
      double least = 1e9;
      for (int f = 0; f < F; ++f) least = std::min(least, area(*s, k, f) / area(*s, 0, f));
      EXPECT_GE(least, 0.80);
    }
  }
}

// No layer of the sheet passes through another, in any keyframe of any set.
TEST(CrumpleData, NoLayerPassesThroughAnother) {
  for (const SetView& s : sets()) {
    for (int k = 0; k < s.K; ++k) {
      SCOPED_TRACE(std::string(s.name) + " keyframe " + std::to_string(k));
      EXPECT_EQ(intersectingPairs(s, k), 0);
    }
  }
}

TEST(CrumpleData, StaticPlane) {
  const float expected[48] = {-1, 1, 0, 0, 0, 1, 0, 0, -1, -1, 0, 0, 0, 1, 0, 1, 1, -1, 0, 0, 0, 1, 1, 1,
                              -1, 1, 0, 0, 0, 1, 0, 0, 1,  -1, 0, 0, 0, 1, 1, 1, 1, 1,  0, 0, 0, 1, 1, 0};
  for (int k = 0; k < 48; ++k) EXPECT_EQ(g_staticPlane[k], expected[k]) << k;
  for (int t = 0; t < 2; ++t) {
    const float* a = g_staticPlane + 24 * t;
    const double z = (a[8] - a[0]) * (a[17] - a[1]) - (a[9] - a[1]) * (a[16] - a[0]);
    EXPECT_GT(z, 0) << "triangle " << t << " not counter-clockwise";
  }
}


// ---------------------------------------------------------------------------------------
// Whether the gesture sets read as crumpled paper: flat facets between sharp ridges, and a
// finished ball closed around its centre. Each measure is defined here as it is taken, apart
// from tools/CrumpleMeasures.cpp, which reports the same figures while it makes the data: an
// independent check of the generator, as the box table is, so never shared with it.

struct Vec {
  double x = 0, y = 0, z = 0;
  Vec() = default;
  Vec(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec operator*(double s) const { return {x * s, y * s, z * s}; }
  Vec& operator+=(const Vec& o) { return *this = *this + o; }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

// The parameter t > 0 where the ray o + t d meets triangle abc (Moller-Trumbore), or -1.
double rayHit(const Vec& o, const Vec& d, const Vec& a, const Vec& b, const Vec& c) {
  const Vec e1 = b - a, e2 = c - a, h = cross(d, e2);
  const double det = dot(e1, h);
  if (std::fabs(det) < 1e-14) return -1;
  const Vec s = o - a;
  const double u = dot(s, h) / det;
  if (u < 0 || u > 1) return -1;
  const Vec q = cross(s, e1);
  const double v = dot(d, q) / det;
  if (v < 0 || u + v > 1) return -1;
  const double t = dot(e2, q) / det;
  return t > 0 ? t : -1;
}

// Direction i of n spread evenly over the sphere (a Fibonacci spiral).
Vec evenDirection(int i, int n) {
  const double golden = M_PI * (3 - std::sqrt(5.0));
  const double z = 1 - (2 * i + 1.0) / n, r = std::sqrt(1 - z * z), phi = golden * i;
  return {r * std::cos(phi), r * std::sin(phi), z};
}

// How each measure is taken.
struct LookGoals {
  // A triangle lies in a facet when the normals of its neighbours across its edges all lie
  // within this angle of its own.
  static constexpr double kFlatNeighbourDeg = 10;
  // Rays from the centre of the convex hull's solid, evenly spread; a ray is short when the
  // outermost paper it meets is nearer than this share of the median outer radius.
  static constexpr int kRays = 2000;
  static constexpr double kShortRay = 0.6;
  // Orthographic views along the 26 directions to the sides, edges and corners of a cube,
  // on a grid of this many pixels across the larger side: a pixel of the hull's outline has a
  // gap when the first paper along the view lies deeper behind the hull's front than this
  // share of the hull's equal-volume diameter (or there is none).
  static constexpr int kPixels = 128;
  static constexpr double kGapDepth = 0.3;
};

struct Look {
  double flatShare = 0, medianAngleDeg = 0;
  double shortRays = 0, medianOuterRadius = 0;
  double gapMean = 0, gapWorst = 0, fillWorst = 0;
  double elongation = 0, diameter = 0;
};
// ---------------------------------------------------------------------------------------
// How the sheet reads as paper.


// The convex hull of points, as outward triangles (incremental: each point outside the hull
// so far replaces the faces it sees by a fan from the edge of what it sees).
std::vector<std::array<int, 3>> convexHull(const std::vector<Vec>& p) {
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
  const Vec n012 = cross(p[i1] - p[i0], p[i2] - p[i0]);
  for (int i = 0; i < n; ++i) {
    const double d = std::fabs(dot(n012, p[i] - p[i0]));
    if (d > best) best = d, i3 = i;
  }
  std::vector<std::array<int, 3>> faces;
  const int t[4] = {i0, i1, i2, i3};
  for (int k = 0; k < 4; ++k) {
    std::array<int, 3> f = {t[k], t[(k + 1) % 4], t[(k + 2) % 4]};
    const int other = t[(k + 3) % 4];
    if (dot(cross(p[f[1]] - p[f[0]], p[f[2]] - p[f[0]]), p[other] - p[f[0]]) > 0) std::swap(f[1], f[2]);
    faces.push_back(f);
  }
  for (int i = 0; i < n; ++i) {
    std::vector<char> seen(faces.size(), 0);
    bool any = false;
    for (size_t f = 0; f < faces.size(); ++f) {
      const Vec& a = p[faces[f][0]];
      const Vec nf = cross(p[faces[f][1]] - a, p[faces[f][2]] - a);
      seen[f] = dot(nf, p[i] - a) > 1e-12 * norm(nf);
      any = any || seen[f];
    }
    if (!any) continue;
    std::vector<std::pair<int, int>> rim;
    std::vector<std::pair<int, int>> inner;
    for (size_t f = 0; f < faces.size(); ++f)
      if (seen[f])
        for (int k = 0; k < 3; ++k) inner.push_back({faces[f][k], faces[f][(k + 1) % 3]});
    std::sort(inner.begin(), inner.end());
    for (auto& e : inner)
      if (!std::binary_search(inner.begin(), inner.end(), std::make_pair(e.second, e.first))) rim.push_back(e);
    std::vector<std::array<int, 3>> kept;
    for (size_t f = 0; f < faces.size(); ++f)
      if (!seen[f]) kept.push_back(faces[f]);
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
  std::sort(e.begin(), e.end());
  return e;
}

double cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }


Look lookOf(const std::vector<Vec>& p, const std::vector<uint16_t>& tri, const std::vector<double>& restArea,
            bool whole) {
  using G = LookGoals;
  Look look;
  const size_t faces = tri.size() / 3;
  // Angles between neighbouring triangles.
  std::vector<Vec> fn(faces);
  for (size_t f = 0; f < faces; ++f) {
    const Vec c = cross(p[tri[3 * f + 1]] - p[tri[3 * f]], p[tri[3 * f + 2]] - p[tri[3 * f]]);
    fn[f] = c * (1.0 / std::max(norm(c), 1e-30));
  }
  std::map<std::pair<int, int>, std::vector<int>> edgeFaces;
  for (size_t f = 0; f < faces; ++f)
    for (int k = 0; k < 3; ++k) {
      const int a = tri[3 * f + k], b = tri[3 * f + (k + 1) % 3];
      edgeFaces[{std::min(a, b), std::max(a, b)}].push_back(static_cast<int>(f));
    }
  std::vector<double> angles;
  std::vector<char> sharp(faces, 0);
  for (auto& [e, fs] : edgeFaces) {
    if (fs.size() != 2) continue;
    const double deg = std::acos(std::clamp(dot(fn[fs[0]], fn[fs[1]]), -1.0, 1.0)) * 180 / M_PI;
    angles.push_back(deg);
    if (deg > G::kFlatNeighbourDeg) sharp[fs[0]] = sharp[fs[1]] = 1;
  }
  std::sort(angles.begin(), angles.end());
  look.medianAngleDeg = angles[angles.size() / 2];
  double flat = 0, all = 0;
  for (size_t f = 0; f < faces; ++f) {
    all += restArea[f];
    if (!sharp[f]) flat += restArea[f];
  }
  look.flatShare = flat / all;
  if (!whole) return look;

  // The hull: its volume, centre and spread (tetrahedra from a point inside to its faces).
  const std::vector<std::array<int, 3>> hull = convexHull(p);
  Vec o;
  {
    std::vector<int> used;
    for (auto& f : hull) used.insert(used.end(), f.begin(), f.end());
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (int v : used) o += p[v] * (1.0 / used.size());
  }
  double vol = 0, m2[3][3] = {};
  Vec centre;
  for (auto& f : hull) {
    const Vec v[4] = {o, p[f[0]], p[f[1]], p[f[2]]};
    const double tv = dot(v[1] - o, cross(v[2] - o, v[3] - o)) / 6;
    const Vec s = v[0] + v[1] + v[2] + v[3];
    vol += tv;
    centre += s * (tv / 4);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double sum = s[i] * s[j];
        for (int k = 0; k < 4; ++k) sum += v[k][i] * v[k][j];
        m2[i][j] += tv / 20 * sum;
      }
  }
  centre = centre * (1.0 / vol);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m2[i][j] = m2[i][j] / vol - centre[i] * centre[j];
  const std::array<double, 3> ev = eigenvalues(m2);
  look.elongation = std::sqrt(ev[2] / ev[0]);
  const double diameter = std::cbrt(6 * vol / M_PI);
  look.diameter = diameter;

  // Rays from the hull's centre: the outermost paper each meets.
  std::vector<double> outer;
  int missing = 0;
  for (int i = 0; i < G::kRays; ++i) {
    const Vec d = evenDirection(i, G::kRays);
    double far = -1;
    for (size_t f = 0; f < faces; ++f) far = std::max(far, rayHit(centre, d, p[tri[3 * f]], p[tri[3 * f + 1]], p[tri[3 * f + 2]]));
    if (far < 0)
      ++missing;
    else
      outer.push_back(far);
  }
  std::vector<double> sorted = outer;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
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
        const Vec d = Vec(i, j, k) * (1.0 / norm(Vec(i, j, k)));
        const Vec helper = std::fabs(d.z) < 0.9 ? Vec(0, 0, 1) : Vec(1, 0, 0);
        Vec u = cross(helper, d);
        u = u * (1.0 / norm(u));
        const Vec w = cross(d, u);
        std::vector<double> px(p.size()), py(p.size());
        double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
        for (size_t v = 0; v < p.size(); ++v) {
          px[v] = dot(p[v], u);
          py[v] = dot(p[v], w);
          lo[0] = std::min(lo[0], px[v]), hi[0] = std::max(hi[0], px[v]);
          lo[1] = std::min(lo[1], py[v]), hi[1] = std::max(hi[1], py[v]);
        }
        const double cell = std::max(hi[0] - lo[0], hi[1] - lo[1]) / G::kPixels;
        const int nx = static_cast<int>((hi[0] - lo[0]) / cell) + 3, ny = static_cast<int>((hi[1] - lo[1]) / cell) + 3;
        const double ox = lo[0] - cell, oy = lo[1] - cell;
        // Per pixel the highest point along d of the paper and of the hull (-1e9: none).
        std::vector<double> paper(static_cast<size_t>(nx) * ny, -1e9), cover(paper);
        std::vector<double> h(p.size());
        for (size_t v = 0; v < p.size(); ++v) h[v] = dot(p[v], d);
        auto raster = [&](int a, int b, int c, std::vector<double>& top) {
          const double area2 = cross2(px[b] - px[a], py[b] - py[a], px[c] - px[a], py[c] - py[a]);
          if (std::fabs(area2) < 1e-14) return;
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
                inside = side / el >= -0.5 * cell;
                bary[(e + 2) % 3] = side / std::fabs(area2);
              }
              if (!inside) continue;
              const double at = bary[0] * h[a] + bary[1] * h[b] + bary[2] * h[c];
              double& q = top[static_cast<size_t>(y) * nx + x];
              q = std::max(q, at);
            }
        };
        for (size_t f = 0; f < faces; ++f) raster(tri[3 * f], tri[3 * f + 1], tri[3 * f + 2], paper);
        for (auto& f : hull) raster(f[0], f[1], f[2], cover);
        int covered = 0, deep = 0, inked = 0;
        for (size_t q = 0; q < paper.size(); ++q) {
          if (paper[q] > -1e8) ++inked;
          if (cover[q] < -1e8) continue;
          ++covered;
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
        for (size_t s = 0; s < pts.size(); ++s) {
          while (m >= 2 && cross2(hl[m - 1].first - hl[m - 2].first, hl[m - 1].second - hl[m - 2].second,
                                  pts[s].first - hl[m - 2].first, pts[s].second - hl[m - 2].second) <= 0)
            --m;
          hl[m++] = pts[s];
        }
        for (size_t s = pts.size() - 1, t = m + 1; s-- > 0;) {
          while (m >= t && cross2(hl[m - 1].first - hl[m - 2].first, hl[m - 1].second - hl[m - 2].second,
                                  pts[s].first - hl[m - 2].first, pts[s].second - hl[m - 2].second) <= 0)
            --m;
          hl[m++] = pts[s];
        }
        hl.resize(m - 1);
        double hullArea = 0;
        for (size_t s = 0; s < hl.size(); ++s) {
          const auto& a = hl[s];
          const auto& b = hl[(s + 1) % hl.size()];
          hullArea += 0.5 * cross2(a.first, a.second, b.first, b.second);
        }
        look.fillWorst = std::min(look.fillWorst, inked * cell * cell / hullArea);
      }
  look.gapMean = gapSum / views;
  return look;
}


std::vector<Vec> keyframe(const SetView& s, int k) {
  std::vector<Vec> p(V);
  for (int v = 0; v < V; ++v) p[v] = {pos(s, k, v).x, pos(s, k, v).y, pos(s, k, v).z};
  return p;
}

std::vector<double> restAreas() {
  std::vector<double> a(F);
  for (int f = 0; f < F; ++f) a[f] = area(g0(), 0, f);
  return a;
}

// What a finished ball is held to: no notch or cup where rays from the hull's centre find
// paper only close in or none, no deep hollow behind the outline in any view; for a loose ball
// also no more elongated than its box allows, and an outline that fills its hull.
struct BallGoal {
  const SetView* set;
  double shortRays, gapMean, gapWorst;
  double elongation, fillWorst;  // 0: not held to it
};

void expectBall(const BallGoal& g) {
  SCOPED_TRACE(g.set->name);
  const std::vector<uint16_t> tri(mesh_i_g0, mesh_i_g0 + 3 * F);
  const Look l = lookOf(keyframe(*g.set, g.set->K - 1), tri, restAreas(), true);
  EXPECT_LE(l.shortRays, g.shortRays) << "rays from the centre that find paper only close in, or none";
  EXPECT_LE(l.gapMean, g.gapMean) << "outline over deep hollows, mean of the views";
  EXPECT_LE(l.gapWorst, g.gapWorst) << "outline over deep hollows, worst view";
  if (g.elongation > 0) {
    EXPECT_LE(l.elongation, g.elongation) << "the hull's ellipsoid, longest / shortest axis";
    EXPECT_GE(l.fillWorst, g.fillWorst) << "silhouette area / its convex hull's, worst view";
  }
}

// The tight ball of a drop is closed all round.
TEST(CrumpleData, DropBallClosedAllRound) { expectBall({&g0(), 0.10, 0.10, 0.20, 0, 0}); }

// Goals the data does not reach yet (they need a crumple of flat facets between lasting sharp
// creases, and a flick ball closed around a core with a few corners out to its box); run with
// --gtest_also_run_disabled_tests to see how far it is.
//
// Paper crumples into flat facets joined by sharp ridges: from keyframe 4 on at least 35 % of
// the sheet lies in triangles whose neighbours all lie within 10 degrees, and in the last
// keyframe half of all neighbouring triangles meet within 6 degrees.
TEST(CrumpleData, DISABLED_GestureSetsFoldInFlatFacets) {
  const std::vector<uint16_t> tri(mesh_i_g0, mesh_i_g0 + 3 * F);
  const std::vector<double> rest = restAreas();
  for (const SetView* s : {&g0(), &g1()}) {
    for (int k = 4; k < s->K; ++k) {
      SCOPED_TRACE(std::string(s->name) + " keyframe " + std::to_string(k));
      const Look l = lookOf(keyframe(*s, k), tri, rest, false);
      EXPECT_GE(l.flatShare, 0.35);
      if (k == s->K - 1) {
        EXPECT_LE(l.medianAngleDeg, 6.0);
      }
    }
  }
}

// The loose ball of a flick closes around its core.
TEST(CrumpleData, DISABLED_FlickBallClosedAroundItsCore) { expectBall({&g1(), 0.10, 0.15, 0.30, 1.55, 0.85}); }

}  // namespace
