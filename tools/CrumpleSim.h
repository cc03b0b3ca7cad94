// Offline tools only: the paper simulation that makes the gesture sets g0 and g1.
#ifndef DV_TOOLS_CRUMPLE_SIM_H
#define DV_TOOLS_CRUMPLE_SIM_H

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/CrumpleMesh.h"

namespace tools {

struct Box3 {
  double lo[3], hi[3];
};

struct SimParams {
  uint64_t seed = 1;
  static SimParams ball() { SimParams p; p.seed = 0x6700; return p; }
  static SimParams looseBall() { SimParams p; p.seed = 0x6701; return p; }
};

// Returns one raw shape per target box (index 0 the rest shape); the caller fits each to its
// box. Placeholder: a smooth height field of growing amplitude.
inline std::vector<std::vector<Vec3>> simulateCrumple(const std::vector<Vec3>& rest,
                                                      const std::vector<uint16_t>& /*tri*/,
                                                      const std::vector<Box3>& targets,
                                                      const SimParams& prm) {
  std::vector<std::vector<Vec3>> out;
  const double ph = static_cast<double>(prm.seed & 0xff);
  for (size_t k = 0; k < targets.size(); ++k) {
    std::vector<Vec3> p = rest;
    for (auto& q : p) {
      q.z = k < 2 ? 0.0
                  : std::sin(3 * q.x + ph) * std::cos(2 * q.y - ph) +
                        0.5 * std::sin(5 * q.y + 2 * q.x + 1.3 * k);
    }
    out.push_back(p);
  }
  return out;
}

}  // namespace tools

#endif
