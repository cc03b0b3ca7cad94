// Keyframe interpolation: which set plays, exact keyframes at the ends, the clamped
// lookup, and the sizes that shrink the sheet and its shadow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "effect/PaperEffect.h"
#include "model/CrumpleData.h"
#include "model/KeyframeBlend.h"
#include "tests/support/EffectHarness.h"

namespace {

constexpr int kFloats = crumple::kVertices * 3;

struct PlayedSet {
  const char* name;
  int mode;
  bool isDrop;
  const float* positions;
  const float* normals;
  int keyframes;
  bool shifted;
};

const PlayedSet kSets[] = {
    {"n", 1, false, vtx_p_n, vtx_n_n, crumple::kDeleteKeyframes, false},
    {"memo", 2, false, vtx_p_memo, vtx_n_memo, crumple::kDeleteKeyframes, false},
    {"g0", 0, true, vtx_p_g0, vtx_n_g0, crumple::kGestureKeyframes, true},
    {"g1", 7, false, vtx_p_g1, vtx_n_g1, crumple::kGestureKeyframes, true},
};

std::unique_ptr<PaperEffect> effectPlaying(const PlayedSet& set) {
  auto effect = newEffect();
  effect->setProperty();
  effect->mode = set.mode;
  effect->isDrop = set.isDrop;
  effect->gestureMode = true;
  return effect;
}

// Expects the record's arrays to hold keyframe k of the set exactly (with the shift
// undone for the gesture sets).
void expectKeyframe(const PaperEffect& effect, const PlayedSet& set, int k) {
  const float* p = set.positions + k * kFloats;
  const float* n = set.normals + k * kFloats;
  int mismatches = 0;
  for (int i = 0; i < kFloats; ++i) {
    float expected = p[i];
    if (set.shifted && i % 3 == 0) expected = p[i] + crumple::kShiftX;
    if (set.shifted && i % 3 == 1) expected = p[i] + crumple::kShiftY;
    if (effect.vtxPosition[i] != expected || effect.vtxNormal[i] != n[i]) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0) << set.name << " keyframe " << k;
}

TEST(KeyframeAnimation, EndsOfTheRangeGiveFirstAndLastKeyframeExactly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Fractions beyond the range (and NaN) are clamped into it.
  const struct {
    float fraction;
    bool last;
  } cases[] = {{0.0f, false}, {1.0f, true}, {-0.5f, false}, {1.5f, true}, {nan, false}};
  for (const PlayedSet& set : kSets) {
    for (const auto& c : cases) {
      auto effect = effectPlaying(set);
      effect->vertexAnimation(c.fraction);
      expectKeyframe(*effect, set, c.last ? set.keyframes - 1 : 0);
    }
  }
}

TEST(KeyframeAnimation, SegmentStartsAreKeyframesAndMidpointsBlendInOrder) {
  for (const PlayedSet& set : kSets) {
    const int segments = set.keyframes - 1;
    for (int k = 0; k < set.keyframes; ++k) {
      auto effect = effectPlaying(set);
      effect->vertexAnimation(static_cast<float>(k) / static_cast<float>(segments));
      expectKeyframe(*effect, set, k);
    }
    // Halfway through segment 0: (1 - w) * A + w * B with w = 0.5.
    auto effect = effectPlaying(set);
    effect->vertexAnimation(0.5f / static_cast<float>(segments));
    const float* a = set.positions;
    const float* b = set.positions + kFloats;
    float expectedY = 0.5f * a[4] + 0.5f * b[4];
    if (set.shifted) expectedY = expectedY + crumple::kShiftY;
    EXPECT_EQ(effect->vtxPosition[4], expectedY) << set.name;
    EXPECT_EQ(effect->vtxNormal[5], 0.5f * set.normals[5] + 0.5f * set.normals[kFloats + 5]) << set.name;
  }
}

TEST(KeyframeAnimation, DeleteSetsHoldTheirShapeFromOneHalfOn) {
  // Their last two keyframes are equal; a blend of equal values is that value to within
  // the rounding of the blend.
  for (const PlayedSet& set : {kSets[0], kSets[1]}) {
    const float* held = set.positions + kFloats;
    for (float fraction : {0.5f, 0.6f, 0.75f, 0.99f, 1.0f}) {
      auto effect = effectPlaying(set);
      effect->vertexAnimation(fraction);
      float worst = 0.0f;
      for (int i = 0; i < kFloats; ++i) worst = std::max(worst, std::fabs(effect->vtxPosition[i] - held[i]));
      EXPECT_LE(worst, 2e-7f) << set.name << " " << fraction;
    }
  }
}

TEST(KeyframeAnimation, TimeScaleStretchesOnlyTheFlickLookup) {
  // g1 at 0.75 with a time scale of 0.5 looks up 0.375, the start of segment 3; the
  // sizes follow the unscaled 0.75.
  auto flick = effectPlaying(kSets[3]);
  flick->crumpleTimeScale = 0.5f;
  flick->ballScale = 0.5f;
  flick->vertexAnimation(0.75f);
  expectKeyframe(*flick, kSets[3], 3);
  EXPECT_LT(flick->crumpleScale, 1.0f);

  auto drop = effectPlaying(kSets[2]);
  drop->crumpleTimeScale = 0.5f;
  drop->vertexAnimation(0.75f);
  expectKeyframe(*drop, kSets[2], 6);

  // A time scale above 1 would look past the last keyframe: clamped to it.
  auto fast = effectPlaying(kSets[3]);
  fast->crumpleTimeScale = 3.0f;
  fast->vertexAnimation(0.5f);
  expectKeyframe(*fast, kSets[3], crumple::kGestureKeyframes - 1);
}

// The blend as stated, one float at a time: (1 - w) * A + w * B in single precision,
// then the shift on x and y for the gesture sets; z is left as blended.
float referenceElement(float a, float b, float w, bool shifted, int i) {
  float value = (1.0f - w) * a + w * b;
  if (shifted && i % 3 == 0) value = value + crumple::kShiftX;
  if (shifted && i % 3 == 1) value = value + crumple::kShiftY;
  return value;
}

// Index of the first float whose bits differ, or -1.
int firstDifference(const float* actual, const float* expected, int count) {
  for (int i = 0; i < count; ++i) {
    if (std::memcmp(&actual[i], &expected[i], sizeof(float)) != 0) return i;
  }
  return -1;
}

// A NaN that no blend produces, in every float of the arrays before a call.
void poison(float* values, int count) {
  const uint32_t bits = 0x7fbadbadu;
  for (int i = 0; i < count; ++i) std::memcpy(&values[i], &bits, sizeof(float));
}

// Fractions 0 to 1 in steps of 1/1024 (every keyframe boundary of both kinds of set
// among them), each boundary as the division gives it and its neighbours on both
// sides, and a few that fall nowhere in particular.
std::vector<float> blendFractions() {
  std::vector<float> fractions;
  for (int i = 0; i <= 1024; ++i) fractions.push_back(static_cast<float>(i) / 1024.0f);
  for (int segments : {crumple::kGestureKeyframes - 1, crumple::kDeleteKeyframes - 1}) {
    for (int k = 0; k <= segments; ++k) {
      const float boundary = static_cast<float>(k) / static_cast<float>(segments);
      fractions.insert(fractions.end(),
                       {boundary, std::nextafter(boundary, -1.0f), std::nextafter(boundary, 2.0f)});
    }
  }
  fractions.insert(fractions.end(), {1.0f / 3.0f, 0.1f, 0.7f, 0.999f});
  return fractions;
}

TEST(KeyframeAnimation, BlendMatchesTheScalarArithmeticBitForBit) {
  std::vector<float> position(kFloats), normal(kFloats);
  for (const PlayedSet& set : kSets) {
    // g1 looks up the fraction times crumpleTimeScale; the others ignore it.
    for (float timeScale : {1.0f, 0.5f, 1.25f}) {
      auto effect = effectPlaying(set);
      effect->crumpleTimeScale = timeScale;
      const bool scaled = set.mode != 1 && set.mode != 2 && !set.isDrop;
      const int segments = set.keyframes - 1;
      for (float fraction : blendFractions()) {
        // The lookup: t clamped to 0..1, the last segment at weight 1 for t = 1.
        const float t = std::clamp(scaled ? fraction * timeScale : fraction, 0.0f, 1.0f);
        const float step = 1.0f / static_cast<float>(segments);
        const int segment = std::min(static_cast<int>(static_cast<float>(segments) * t), segments - 1);
        const float w = (t - static_cast<float>(segment) * step) / step;
        const float* a = set.positions + segment * kFloats;
        const float* na = set.normals + segment * kFloats;
        for (int i = 0; i < kFloats; ++i) {
          position[i] = referenceElement(a[i], a[kFloats + i], w, set.shifted, i);
          normal[i] = referenceElement(na[i], na[kFloats + i], w, false, i);
        }

        poison(effect->vtxPosition, kFloats);
        poison(effect->vtxNormal, kFloats);
        effect->vertexAnimation(fraction);
        SCOPED_TRACE(testing::Message()
                     << set.name << " fraction " << fraction << " time scale " << timeScale);
        ASSERT_EQ(firstDifference(effect->vtxPosition, position.data(), kFloats), -1);
        ASSERT_EQ(firstDifference(effect->vtxNormal, normal.data(), kFloats), -1);
      }
    }
  }
}

TEST(KeyframeAnimation, BlendKeepsSignedZerosExtremesAndTheArrayEnds) {
  // Keyframes of values the sets may come to hold: signed zeros (a z of -0.0 stays
  // -0.0), the smallest and largest floats, ordinary values of both signs.
  const float specials[] = {-0.0f,
                            0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            -1e-40f,
                            std::numeric_limits<float>::max(),
                            -0.75f,
                            0.3f,
                            1.0f,
                            -1.0f,
                            2.5e-3f,
                            -3.4e-3f};
  constexpr int kVertices = 13;
  constexpr int kCount = kVertices * 3;
  std::vector<float> from(kCount), to(kCount);
  for (int i = 0; i < kCount; ++i) {
    from[i] = specials[i % 11];
    to[i] = specials[(i * 5 + 3) % 11];
  }
  from[2] = to[2] = -0.0f;  // a z of -0.0 in both keyframes
  const keyframe::KeyframePair pair = {from.data(), to.data(), to.data(), from.data()};
  const float weights[] = {0.0f, std::nextafter(0.0f, 1.0f), 0.25f, 0.5f, std::nextafter(1.0f, 0.0f), 1.0f};
  // Every vertex count from 0 to 13 ends the arrays at another place in a group of four.
  for (int vertices = 0; vertices <= kVertices; ++vertices) {
    for (bool shifted : {false, true}) {
      for (float w : weights) {
        std::vector<float> position(kCount + 4), normal(kCount + 4);
        poison(position.data(), kCount + 4);
        poison(normal.data(), kCount + 4);
        std::vector<float> expectedPosition = position, expectedNormal = normal;
        for (int i = 0; i < vertices * 3; ++i) {
          expectedPosition[i] = referenceElement(from[i], to[i], w, shifted, i);
          expectedNormal[i] = referenceElement(to[i], from[i], w, false, i);
        }
        keyframe::blendKeyframePair(pair, vertices, w, shifted, position.data(), normal.data());
        SCOPED_TRACE(testing::Message() << vertices << " vertices, w " << w << (shifted ? ", shifted" : ""));
        EXPECT_EQ(firstDifference(position.data(), expectedPosition.data(), kCount + 4), -1);
        EXPECT_EQ(firstDifference(normal.data(), expectedNormal.data(), kCount + 4), -1);
      }
    }
  }
}

// Fields that the size update writes, filled with values it never produces.
void fillSizes(PaperEffect& e) {
  e.crumpleScale = e.aspectScaleX = e.aspectScaleY = e.depthScale = 42.0f;
  e.planeScaleX = e.planeScaleY = e.planeOffsetX = e.planeOffsetY = 43.0f;
  e.shadowScale = 44.0f;
}

TEST(KeyframeAnimation, WithoutGestureTheSheetStaysWhileTheSizesFollow) {
  auto effect = effectPlaying(kSets[3]);
  effect->gestureMode = false;
  effect->ballScale = 0.5f;
  std::fill(effect->vtxPosition, effect->vtxPosition + kFloats, 7.0f);
  std::fill(effect->vtxNormal, effect->vtxNormal + kFloats, 8.0f);
  fillSizes(*effect);
  effect->vertexAnimation(1.0f);
  EXPECT_EQ(std::count(effect->vtxPosition, effect->vtxPosition + kFloats, 7.0f), kFloats);
  EXPECT_EQ(std::count(effect->vtxNormal, effect->vtxNormal + kFloats, 8.0f), kFloats);
  EXPECT_FLOAT_EQ(effect->crumpleScale, 0.5f);
  EXPECT_EQ(effect->planeScaleX, 1.0f);
  EXPECT_EQ(effect->planeOffsetX, 0.0f);
  EXPECT_EQ(effect->shadowScale, 44.0f);  // 1 is past shadowShrinkEnd
}

TEST(KeyframeAnimation, SheetShrinksOnlyAboveShrinkStart) {
  const struct {
    float fraction;
    bool shrinks;
  } cases[] = {{0.0f, false}, {0.6f, false}, {std::nextafter(0.6f, 1.0f), true}, {0.8f, true}, {0.9f, true}};
  for (const auto& c : cases) {
    auto effect = effectPlaying(kSets[2]);
    effect->ballScale = 0.5f;
    effect->ballScaleX = 0.25f;
    effect->ballScaleY = 2.0f;
    effect->ballSize = 0.75f;
    effect->flatPlaneScaleX = 1.25f;
    effect->flatPlaneScaleY = 1.5f;
    effect->flatPlaneOffsetX = 0.25f;
    effect->flatPlaneOffsetY = -0.5f;
    fillSizes(*effect);
    effect->vertexAnimation(c.fraction);
    if (!c.shrinks) {
      for (float value :
           {effect->crumpleScale, effect->aspectScaleX, effect->aspectScaleY, effect->depthScale}) {
        EXPECT_EQ(value, 1.0f) << c.fraction;
      }
      for (float value :
           {effect->planeScaleX, effect->planeScaleY, effect->planeOffsetX, effect->planeOffsetY}) {
        EXPECT_EQ(value, 43.0f) << c.fraction;  // the plane transform is kept
      }
      continue;
    }
    // 1 - (1 - target) * d / D in double, d the float difference; the plane in float.
    const float d = c.fraction - 0.6f;
    const double range = 1.0 - static_cast<double>(0.6f);
    EXPECT_EQ(effect->crumpleScale, static_cast<float>(1.0 - (0.5 * d) / range)) << c.fraction;
    EXPECT_EQ(effect->aspectScaleX, static_cast<float>(1.0 - (0.75 * d) / range)) << c.fraction;
    EXPECT_EQ(effect->aspectScaleY, static_cast<float>(1.0 - (-1.0 * d) / range)) << c.fraction;
    EXPECT_EQ(effect->depthScale, static_cast<float>(1.0 - (0.25 * d) / range)) << c.fraction;
    const float s = d / (1.0f - 0.6f);
    EXPECT_EQ(effect->planeScaleX, 1.25f * (1.0f - s) + s) << c.fraction;
    EXPECT_EQ(effect->planeScaleY, 1.5f * (1.0f - s) + s) << c.fraction;
    EXPECT_EQ(effect->planeOffsetX, 0.25f * (1.0f - s)) << c.fraction;
    EXPECT_EQ(effect->planeOffsetY, -0.5f * (1.0f - s)) << c.fraction;
  }
}

TEST(KeyframeAnimation, ShadowShrinksAfterItsStartUpToItsEnd) {
  const float untouched = 44.0f;
  const struct {
    float fraction;
    float shadowScale;
  } cases[] = {
      {0.5f, untouched},
      {0.65f, (0.8f - 0.65f) / (0.8f - 0.5f) * (1.4f - 0.7f) + 0.7f},
      {0.8f, 0.7f},
      {std::nextafter(0.8f, 1.0f), untouched},
  };
  for (const auto& c : cases) {
    auto effect = effectPlaying(kSets[3]);
    fillSizes(*effect);
    effect->vertexAnimation(c.fraction);
    EXPECT_EQ(effect->shadowScale, c.shadowScale) << c.fraction;
  }
}

TEST(KeyframeAnimation, FullCrumpleReachesTheBallTargets) {
  auto effect = effectPlaying(kSets[2]);
  effect->ballScale = 0.5f;
  effect->ballScaleX = 0.65625f;
  effect->ballScaleY = 1.18125f;
  effect->ballSize = 0.525f;
  effect->flatPlaneScaleX = 1.25f;
  effect->flatPlaneOffsetX = 0.1f;
  effect->vertexAnimation(1.0f);
  EXPECT_FLOAT_EQ(effect->crumpleScale, 0.5f);
  EXPECT_FLOAT_EQ(effect->aspectScaleX, 0.65625f);
  EXPECT_FLOAT_EQ(effect->aspectScaleY, 1.18125f);
  EXPECT_FLOAT_EQ(effect->depthScale, 0.525f);
  EXPECT_EQ(effect->planeScaleX, 1.0f);
  EXPECT_EQ(effect->planeOffsetX, 0.0f);
}

TEST(KeyframeAnimation, DeleteModesTouchNoSizeField) {
  for (const PlayedSet& set : {kSets[0], kSets[1]}) {
    for (float fraction : {0.0f, 0.55f, 0.7f, 1.0f}) {
      auto effect = effectPlaying(set);
      fillSizes(*effect);
      effect->vertexAnimation(fraction);
      for (float value :
           {effect->crumpleScale, effect->aspectScaleX, effect->aspectScaleY, effect->depthScale}) {
        EXPECT_EQ(value, 42.0f) << set.name << " " << fraction;
      }
      for (float value :
           {effect->planeScaleX, effect->planeScaleY, effect->planeOffsetX, effect->planeOffsetY}) {
        EXPECT_EQ(value, 43.0f) << set.name << " " << fraction;
      }
      EXPECT_EQ(effect->shadowScale, 44.0f) << set.name << " " << fraction;
    }
  }
}

}  // namespace
