// Offline tools only: see CrumpleMeasures.h.
#include "tools/CrumpleMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <unordered_map>

namespace tools {

namespace {

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5));
  return v[i];
}

Vec3 faceNormal(const std::vector<Vec3>& p, const uint16_t* t) {
  return cross(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]);
}

bool segmentHitsTriangle(const Vec3& p, const Vec3& q, const Vec3& a, const Vec3& b, const Vec3& c) {
  const double t = rayHit(p, q - p, a, b, c);
  return t >= 0 && t <= 1;
}

bool shareVertex(const uint16_t* a, const uint16_t* b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a[i] == b[j]) return true;
  return false;
}

bool trianglesIntersect(const std::vector<Vec3>& p, const uint16_t* a, const uint16_t* b) {
  for (int k = 0; k < 3; ++k) {
    if (segmentHitsTriangle(p[a[k]], p[a[(k + 1) % 3]], p[b[0]], p[b[1]], p[b[2]])) return true;
    if (segmentHitsTriangle(p[b[k]], p[b[(k + 1) % 3]], p[a[0]], p[a[1]], p[a[2]])) return true;
  }
  return false;
}

}  // namespace

MeshMeasure::MeshMeasure(const std::vector<Vec3>& rest, const std::vector<uint16_t>& tri) : tri_(tri) {
  std::unordered_map<uint32_t, int> index;
  const int faces = static_cast<int>(tri.size() / 3);
  for (int f = 0; f < faces; ++f) {
    areaRest_.push_back(0.5 * norm(faceNormal(rest, &tri[3 * f])));
    for (int k = 0; k < 3; ++k) {
      const int a = std::min(tri[3 * f + k], tri[3 * f + (k + 1) % 3]);
      const int b = std::max(tri[3 * f + k], tri[3 * f + (k + 1) % 3]);
      const uint32_t key = static_cast<uint32_t>(a) << 16 | static_cast<uint32_t>(b);
      const auto it = index.find(key);
      if (it != index.end()) {
        edgeFaces_[it->second][1] = f;
        continue;
      }
      index[key] = static_cast<int>(edges_.size());
      edges_.push_back({a, b});
      edgeFaces_.push_back({f, -1});
      edgeRest_.push_back(norm(rest[a] - rest[b]));
    }
  }
}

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

double MeshMeasure::bendTopShare(const std::vector<Vec3>& p) const {
  std::vector<double> energy;
  double total = 0;
  for (size_t e = 0; e < edges_.size(); ++e) {
    const int f = edgeFaces_[e][0], g = edgeFaces_[e][1];
    if (g < 0) continue;
    const Vec3 nf = faceNormal(p, &tri_[3 * f]), ng = faceNormal(p, &tri_[3 * g]);
    const double angle = std::acos(std::clamp(dot(nf, ng) / (norm(nf) * norm(ng)), -1.0, 1.0));
    energy.push_back(norm(p[edges_[e][0]] - p[edges_[e][1]]) * angle * angle);
    total += energy.back();
  }
  if (total <= 0) return 0;
  std::sort(energy.begin(), energy.end(), std::greater<double>());
  double top = 0;
  for (size_t i = 0; i < energy.size() / 10; ++i) top += energy[i];
  return top / total;
}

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
  auto cellOf = [&](double v) { return static_cast<int>(std::floor(v / cell)); };
  auto key = [](int x, int y, int z) {
    return static_cast<int64_t>(x) * 73856093 ^ static_cast<int64_t>(y) * 19349663 ^
           static_cast<int64_t>(z) * 83492791;
  };
  std::unordered_map<int64_t, std::vector<int>> grid;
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
  std::vector<int> seen(faces, -1);
  std::vector<std::pair<int, int>> pairs;
  for (int f = 0; f < faces; ++f)
    for (int x = range[f][0]; x <= range[f][3]; ++x)
      for (int y = range[f][1]; y <= range[f][4]; ++y)
        for (int z = range[f][2]; z <= range[f][5]; ++z) {
          const auto it = grid.find(key(x, y, z));
          if (it == grid.end()) continue;
          for (int g : it->second) {
            if (g <= f || seen[g] == f) continue;
            seen[g] = f;
            if (!shareVertex(&tri_[3 * f], &tri_[3 * g]) && trianglesIntersect(p, &tri_[3 * f], &tri_[3 * g]))
              pairs.push_back({f, g});
          }
        }
  return pairs;
}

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

void need(bool ok, const char* what, std::string* why) {
  if (!ok) *why += std::string(what) + "; ";
}

}  // namespace

bool holdsAsPaper(const Measures& m, std::string* why) {
  const size_t before = why->size();
  need(m.edgeMin >= Goals::kEdgeMin && m.edgeMax <= Goals::kEdgeMax, "edge ratio out of range", why);
  need(m.edgeP1 >= Goals::kEdgeP1, "1st percentile of the edge ratio too low", why);
  need(m.edgeP95 <= Goals::kEdgeP95, "95th percentile of the edge ratio too high", why);
  need(m.areaMin >= Goals::kAreaMin, "a triangle lost too much area", why);
  need(m.boxDeviation <= Goals::kBoxDeviation, "bounding box off the table", why);
  return why->size() == before;
}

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

}  // namespace tools
