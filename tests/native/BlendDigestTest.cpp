// The keyframe blend gives the same bits on every target: one digest of what
// vertexAnimation writes, over every crumple set and 129 fractions, pinned to the value
// it has on x86-64. scripts/test-arm.sh runs it on 32-bit and 64-bit ARM as well. The digest
// covers the crumple data too: a regeneration of model/CrumpleSets.cpp sets it anew.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <memory>

#include "effect/PaperEffect.h"
#include "model/CrumpleData.h"

namespace {

// FNV-1a over 32-bit words, fed by value so that byte order does not matter.
class Digest {
 public:
  void add(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8) {
      hash_ = (hash_ ^ ((bits >> shift) & 0xffu)) * 0x100000001b3ull;
    }
  }
  void add(const float* values, int count) {
    for (int i = 0; i < count; ++i) add(values[i]);
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

struct Configuration {
  const char* set;
  int mode;
  bool gesture;
  bool drop;
};

TEST(BlendDigest, EverySetAtEveryFractionGivesTheBitsOfX8664) {
  const Configuration configurations[] = {
      {"n", 1, false, false}, {"memo", 2, false, false}, {"g0", 0, true, true},
      {"g1", 0, true, false}, {"flat", 0, false, false},
  };
  auto positions = std::make_unique<float[]>(3 * nVtx_g0);
  auto normals = std::make_unique<float[]>(3 * nVtx_g0);
  auto texCoords = std::make_unique<float[]>(2 * nVtx_g0);
  Digest digest;
  for (const Configuration& c : configurations) {
    SCOPED_TRACE(c.set);
    PaperEffect effect;
    effect.vtxPosition = positions.get();
    effect.vtxNormal = normals.get();
    effect.vtxTexCoord = texCoords.get();
    ASSERT_EQ(effect.InitModel(0.1f, 0.2f, 0.8f, 0.25f, 0, 0.05f, 0.05f, 0.9f, 0.9f, c.gesture, 0, c.mode),
              1);
    effect.isDrop = c.drop;
    effect.ballScale = 0.4f;
    for (int k = 0; k <= 128; ++k) {
      effect.vertexAnimation(static_cast<float>(k) / 128.0f);
      digest.add(effect.vtxPosition, 3 * nVtx_g0);
      digest.add(effect.vtxNormal, 3 * nVtx_g0);
      for (float field : {effect.crumpleScale, effect.aspectScaleX, effect.aspectScaleY, effect.depthScale,
                          effect.planeScaleX, effect.planeScaleY, effect.planeOffsetX, effect.planeOffsetY,
                          effect.shadowScale}) {
        digest.add(field);
      }
    }
    // The arrays belong to the test.
    effect.vtxPosition = effect.vtxNormal = effect.vtxTexCoord = nullptr;
  }
  EXPECT_EQ(digest.value(), 0x5398ae77f0acc730ull) << "digest 0x" << std::hex << digest.value();
}

}  // namespace
