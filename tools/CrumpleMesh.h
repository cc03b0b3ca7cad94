// Offline tools only (never linked into the library): small geometry helpers shared by
// the crumple generator, its simulation and the look tool.
#ifndef DV_TOOLS_CRUMPLE_MESH_H
#define DV_TOOLS_CRUMPLE_MESH_H

#include <cmath>
#include <cstdint>
#include <vector>

namespace tools {

struct Vec3 {
  double x = 0, y = 0, z = 0;
  Vec3() = default;
  Vec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

// An axis-aligned box.
struct Box3 {
  double lo[3], hi[3];
};

// Deterministic random numbers (splitmix64), independent of the standard library's
// distributions so the output does not depend on the toolchain.
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed) {}
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double a, double b) { return a + (b - a) * uniform(); }
};

inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }

// Moller-Trumbore: the parameter t > 0 where the ray o + t d meets triangle abc, or -1.
inline double rayHit(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 e1 = b - a, e2 = c - a, h = cross(d, e2);
  const double det = dot(e1, h);
  if (std::fabs(det) < 1e-14) return -1;
  const double inv = 1.0 / det;
  const Vec3 s = o - a;
  const double u = dot(s, h) * inv;
  if (u < 0 || u > 1) return -1;
  const Vec3 q = cross(s, e1);
  const double v = dot(d, q) * inv;
  if (v < 0 || u + v > 1) return -1;
  const double t = dot(e2, q) * inv;
  return t > 0 ? t : -1;
}

// Direction i of n spread evenly over the sphere (a Fibonacci spiral: equal areas each).
inline Vec3 evenDirection(int i, int n) {
  const double golden = M_PI * (3 - std::sqrt(5.0));
  const double z = 1 - (2 * i + 1.0) / n, r = std::sqrt(1 - z * z), phi = golden * i;
  return {r * std::cos(phi), r * std::sin(phi), z};
}

// Area-weighted vertex normals of a triangle list (counter-clockwise = front), unit length.
inline std::vector<Vec3> vertexNormals(const std::vector<Vec3>& p, const std::vector<uint16_t>& tri) {
  std::vector<Vec3> n(p.size());
  for (size_t f = 0; f + 2 < tri.size(); f += 3) {
    const Vec3 fn = cross(p[tri[f + 1]] - p[tri[f]], p[tri[f + 2]] - p[tri[f]]);
    for (int k = 0; k < 3; ++k) n[tri[f + k]] += fn;
  }
  for (auto& v : n) {
    const double l = norm(v);
    v = l > 0 ? v * (1.0 / l) : Vec3(0, 0, 1);
  }
  return n;
}

}  // namespace tools

#endif
