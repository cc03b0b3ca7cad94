// GCC's and Clang's vector of four floats: SSE on x86-64, NEON on arm64. Element-wise
// arithmetic on it is the scalar arithmetic, lane by lane.
#ifndef DV_BASE_FLOAT4_H
#define DV_BASE_FLOAT4_H

#include <cstring>

using Float4 = float __attribute__((vector_size(16)));

// Unaligned loads and stores of four floats.
inline Float4 load4(const float* p) {
  Float4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store4(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }

#endif
