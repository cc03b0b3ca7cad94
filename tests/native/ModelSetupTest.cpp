// Model set-up: placement and ball targets, the picture mapping and its turns, the
// tuning defaults, the refusals, and the first model matrix.
#include <android/log.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "effect/PaperEffect.h"
#include "model/CrumpleData.h"
#include "render/Matrix.h"
#include "tests/support/EffectHarness.h"
#include "tests/support/LogCapture.h"

namespace {

// Runs InitModel on effects from the harness and reads the resulting fields straight from the
// record. InitModel turns an item rectangle, a picture rectangle, an orientation and a mode into
// placement, ball targets, plane and texture mappings, vertex arrays and a first model matrix. The
// vertex arrays must exist before the call, or it returns 0. An accepted call returns 1 and resets
// tuning values and animation state, so tests that change fields do so after it; a refused call
// must leave every byte as it was.
constexpr int kVertices = crumple::kVertices;

// A gesture-mode set-up of the whole picture over the item (0.1, 0.2, 0.8, 0.25).
int initGesture(PaperEffect& e, float contentLeft = 0, float contentTop = 0, float contentWidth = 1,
                float contentHeight = 1, int orientation = 0, int mode = 0) {
  // The fifth argument is the initial crumple, and 0 leaves the sheet flat. Mode 0 is the one that
  // honours the orientation, unlike modes 1 and 2.
  return e.InitModel(0.1f, 0.2f, 0.8f, 0.25f, 0.0f, contentLeft, contentTop, contentWidth, contentHeight,
                     true, orientation, mode);
}

TEST(ModelSetup, ContentRectanglesGiveMarginsPlaneAndPictureMapping) {
  const struct {
    float left, top, width, height;
    // Margins are what the picture rectangle leaves free on each side, cut to 0..0.12. In the
    // fourth case the right margin is 1 - 0.05 - 0.9 = 0.05, while the bottom one would be 0.3 and
    // becomes 0.12.
    float marginLeft, marginRight, marginTop, marginBottom;
  } cases[] = {
      {0.0f, 0.0f, 1.0f, 1.0f, 0, 0, 0, 0},
      {0.1f, 0.1f, 0.8f, 0.8f, 0.1f, 0.1f, 0.1f, 0.1f},
      {0.2f, 0.2f, 0.6f, 0.6f, 0.12f, 0.12f, 0.12f, 0.12f},  // cropped to maxPaperMargin
      {0.05f, 0.0f, 0.9f, 0.7f, 0.05f, 0.05f, 0.0f, 0.12f},
      {-0.1f, 0.3f, 1.2f, 0.5f, 0.0f, 0.0f, 0.12f, 0.12f},  // outside 0..1: cropped to 0
  };
  for (const auto& c : cases) {
    auto effect = newEffect();
    ASSERT_EQ(initGesture(*effect, c.left, c.top, c.width, c.height), 1);
    const PaperEffect& e = *effect;
    // The sheet spans 2 units and its part inside the margins 2 * (1 - left - right), so this
    // factor stretches that part back to the full span. Margins of 0.1 give 1 / 0.8 = 1.25.
    const float sx = 1.0f / (1.0f - (c.marginLeft + c.marginRight));
    const float sy = 1.0f / (1.0f - (c.marginTop + c.marginBottom));
    EXPECT_FLOAT_EQ(e.flatPlaneScaleX, sx) << c.left;
    EXPECT_FLOAT_EQ(e.flatPlaneScaleY, sy) << c.top;
    // The live plane transform starts flat.
    EXPECT_EQ(e.planeScaleX, e.flatPlaneScaleX);
    EXPECT_EQ(e.planeScaleY, e.flatPlaneScaleY);
    EXPECT_EQ(e.planeOffsetX, e.flatPlaneOffsetX);
    EXPECT_EQ(e.planeOffsetY, e.flatPlaneOffsetY);
    // The sheet inside the margins maps onto -1..1 ...
    EXPECT_NEAR(e.flatPlaneScaleX * (-1.0f + 2.0f * c.marginLeft) + e.flatPlaneOffsetX, -1.0f, 1e-6f);
    EXPECT_NEAR(e.flatPlaneScaleX * (1.0f - 2.0f * c.marginRight) + e.flatPlaneOffsetX, 1.0f, 1e-6f);
    // Texture v runs down and mesh y runs up, so the top margin belongs to the +1 edge.
    EXPECT_NEAR(e.flatPlaneScaleY * (1.0f - 2.0f * c.marginTop) + e.flatPlaneOffsetY, 1.0f, 1e-6f);
    EXPECT_NEAR(e.flatPlaneScaleY * (-1.0f + 2.0f * c.marginBottom) + e.flatPlaneOffsetY, -1.0f, 1e-6f);
    // ... and shows exactly the picture rectangle of the bitmap.
    EXPECT_NEAR(c.marginLeft * e.texScaleU + e.texOffsetU, c.left, 1e-6f);
    // For the 0.2 case the scale is 0.6 / 0.76, about 0.789, and the offset about 0.105. The mesh
    // coordinate 0.12 then lands on 0.2 and 0.88 lands on 0.8, the edges of the picture.
    EXPECT_NEAR((1.0f - c.marginRight) * e.texScaleU + e.texOffsetU, c.left + c.width, 1e-6f);
    EXPECT_NEAR(c.marginTop * e.texScaleV + e.texOffsetV, c.top, 1e-6f);
    EXPECT_NEAR((1.0f - c.marginBottom) * e.texScaleV + e.texOffsetV, c.top + c.height, 1e-6f);
    for (int v : {0, 59, 120, kVertices - 1}) {
      // The expected value repeats the same float multiplication and addition, so exact equality
      // is demanded.
      EXPECT_EQ(e.vtxTexCoord[2 * v], vtx_t_g0[2 * v] * e.texScaleU + e.texOffsetU);
      EXPECT_EQ(e.vtxTexCoord[2 * v + 1], vtx_t_g0[2 * v + 1] * e.texScaleV + e.texOffsetV);
    }
  }
}

TEST(ModelSetup, StatedContentCases) {
  auto whole = newEffect();
  initGesture(*whole);
  EXPECT_EQ(whole->flatPlaneScaleX, 1.0f);
  EXPECT_EQ(whole->flatPlaneOffsetX, 0.0f);
  EXPECT_EQ(whole->flatPlaneOffsetY, 0.0f);
  EXPECT_EQ(whole->texScaleU, 1.0f);
  EXPECT_EQ(whole->texOffsetV, 0.0f);
  // With scale 1 and offset 0 the coordinates must come out bit for bit as in the mesh table.
  EXPECT_EQ(std::memcmp(whole->vtxTexCoord, vtx_t_g0, sizeof(float) * 2 * kVertices), 0);

  auto border = newEffect();
  initGesture(*border, 0.1f, 0.1f, 0.8f, 0.8f);
  EXPECT_FLOAT_EQ(border->flatPlaneScaleX, 1.25f);
  EXPECT_NEAR(border->flatPlaneOffsetX, 0.0f, 1e-6f);
  // The margins equal the picture's own border here, so mesh and bitmap already agree and the
  // texture needs no stretch: 0.8 / 0.8 = 1.
  EXPECT_FLOAT_EQ(border->texScaleU, 1.0f);
  EXPECT_NEAR(border->texOffsetU, 0.0f, 1e-6f);

  auto cropped = newEffect();
  initGesture(*cropped, 0.2f, 0.2f, 0.6f, 0.6f);
  EXPECT_FLOAT_EQ(cropped->flatPlaneScaleX, 1.0f / 0.76f);
  EXPECT_FLOAT_EQ(cropped->texScaleU, 0.6f / 0.76f);
  // The offset moves the cropped margin back to the picture's edge: 0.2 - 0.12 * 0.789 is about
  // 0.105.
  EXPECT_FLOAT_EQ(cropped->texOffsetU, 0.2f - 0.12f / 0.76f * 0.6f);
}

TEST(ModelSetup, PlacementAndBallTargets) {
  auto quarter = newEffect();
  ASSERT_EQ(quarter->InitModel(0, 0, 0.5f, 0.5f, 0, 0, 0, 1, 1, false, 0, 0), 1);
  // The base is the item's centre, taken from 0..1 with y down to -1..1 with y up. The centre
  // (0.25, 0.25) becomes (-0.5, 0.5).
  EXPECT_EQ(quarter->baseX, -0.5f);
  EXPECT_EQ(quarter->baseY, 0.5f);
  EXPECT_EQ(quarter->ballSize, 0.5f);

  const struct {
    int viewWidth, viewHeight;
    // The scales turn the item into a ball that is round in pixels, so the view's longer side gets
    // the smaller share. For 1080 x 1920 the item is 0.8 * 0.65625 * 1080 = 567 pixels wide and
    // 0.25 * 1.18125 * 1920 = 567 high.
    float ballScaleX, ballScaleY;
  } views[] = {
      {1080, 1920, 0.65625f, 1.18125f},
      {1920, 1080, 0.525f / 0.8f * 1080.0f / 1920.0f, 2.1f},
      {1000, 1000, 0.65625f, 2.1f},
      {0, 0, 0.65625f, 2.1f},  // view size not known yet: as for a square view
  };
  for (const auto& v : views) {
    auto effect = newEffect(v.viewWidth, v.viewHeight);
    ASSERT_EQ(effect->InitModel(0.1f, 0.3f, 0.8f, 0.25f, 0, 0, 0, 1, 1, false, 0, 0), 1);
    // For both items in this test the size is the mean of width and height: (0.8 + 0.25) / 2 =
    // 0.525.
    EXPECT_FLOAT_EQ(effect->ballSize, 0.525f);
    EXPECT_FLOAT_EQ(effect->ballScaleX, v.ballScaleX) << v.viewWidth << "x" << v.viewHeight;
    EXPECT_FLOAT_EQ(effect->ballScaleY, v.ballScaleY) << v.viewWidth << "x" << v.viewHeight;
  }
}

TEST(ModelSetup, OrientationTurnsTheTextureInItsTestOrder) {
  using Turn = std::pair<float, float> (*)(float, float);
  const struct {
    int orientation;
    // Maps a mesh coordinate to the expected texture coordinate. At 90 the corner (0, 0) reads the
    // bitmap at (1, 0). Values other than 90, 180 and 270, such as 45 and -90, leave the
    // coordinates alone.
    Turn turn;
  } cases[] = {
      {0, [](float u, float v) { return std::make_pair(u, v); }},
      {90, [](float u, float v) { return std::make_pair(1.0f - v, u); }},
      {180, [](float u, float v) { return std::make_pair(1.0f - u, 1.0f - v); }},
      {270, [](float u, float v) { return std::make_pair(v, 1.0f - u); }},
      {45, [](float u, float v) { return std::make_pair(u, v); }},
      {-90, [](float u, float v) { return std::make_pair(u, v); }},
  };
  for (const auto& c : cases) {
    auto effect = newEffect();
    ASSERT_EQ(initGesture(*effect, 0, 0, 1, 1, c.orientation), 1);
    // The number is stored as passed, even when it turns nothing.
    EXPECT_EQ(effect->orientation, c.orientation);
    // Mismatches are counted, so a wrong turn gives one failure with its orientation instead of
    // one for each vertex.
    int mismatches = 0;
    for (int v = 0; v < kVertices; ++v) {
      const auto expected = c.turn(vtx_t_g0[2 * v], vtx_t_g0[2 * v + 1]);
      if (effect->vtxTexCoord[2 * v] != expected.first || effect->vtxTexCoord[2 * v + 1] != expected.second) {
        ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0) << c.orientation;
  }
}

TEST(ModelSetup, NormalDeleteModesStoreNoTurnAndNoInitialCrumple) {
  for (int mode : {1, 2}) {
    auto effect = newEffect();
    // A crumple of 0.9 and an orientation of 90 are passed on purpose: both modes must drop them,
    // leaving a flat, unturned sheet.
    ASSERT_EQ(effect->InitModel(0.1f, 0.2f, 0.8f, 0.25f, 0.9f, 0, 0, 1, 1, true, 90, mode), 1);
    EXPECT_EQ(effect->orientation, 0);
    EXPECT_EQ(std::memcmp(effect->vtxTexCoord, vtx_t_g0, sizeof(float) * 2 * kVertices), 0);
    EXPECT_EQ(effect->deleteShadowScale, 1.0f);
    EXPECT_EQ(effect->deleteShadowOffsetX, 0.0f);
    EXPECT_EQ(effect->deleteShadowOffsetY, 0.0f);
    EXPECT_EQ(effect->deleteShadowOffsetZ, 0.0f);
    EXPECT_EQ(effect->crumpleScale, 1.0f);
    EXPECT_EQ(effect->vtxPosition[0], vtx_p_g0[0] + crumple::kShiftX);  // flat
  }
}

TEST(ModelSetup, InitialCrumpleShrinksTheSheetButKeepsItsPlaneFlat) {
  auto effect = newEffect();
  ASSERT_EQ(effect->InitModel(0.1f, 0.2f, 0.8f, 0.25f, 0.7f, 0.1f, 0.1f, 0.8f, 0.8f, true, 0, 0), 1);
  EXPECT_LT(effect->aspectScaleX, 1.0f);  // toward ballScaleX 0.65625
  // A flat sheet has a shadow scale of 1.4 and a ball 0.7, so a partly crumpled one must already
  // be below 1.4.
  EXPECT_LT(effect->shadowScale, 1.4f);
  // The crumple changes the vertices and the aspect, but the plane transform that hides the
  // margins must remain exactly the flat one.
  EXPECT_EQ(effect->planeScaleX, effect->flatPlaneScaleX);
  EXPECT_EQ(effect->planeOffsetY, effect->flatPlaneOffsetY);
  EXPECT_NE(effect->vtxPosition[0], vtx_p_g0[0] + crumple::kShiftX);  // g1 shape, not flat
}

TEST(ModelSetup, SetUpRestoresDefaultsAndClearsEarlierAnimations) {
  auto effect = newEffect();
  initGesture(*effect);
  // From here on the record is dirtied by hand, as if animations had run, so that anything the
  // second set-up forgets to reset shows up below.
  effect->crumpleRunning = effect->throwRunning = effect->throwDone = true;
  effect->normalDeleteRunning = effect->normalDeleteDone = effect->isDrop = true;
  effect->frameCount = 9;
  effect->moveX = effect->moveY = effect->moveZ = effect->moveXAtDepth = 3.0f;
  effect->spinAngle = 30.0f;
  effect->alpha = 0.0f;
  effect->releaseThreshold = 1.0f;
  effect->spinFactor = 0.0f;
  std::fill(effect->vtxPosition, effect->vtxPosition + 3 * kVertices, 5.0f);
  std::fill(effect->shadowPlaneVertices, effect->shadowPlaneVertices + 48, 5.0f);

  ASSERT_EQ(initGesture(*effect), 1);
  const PaperEffect& e = *effect;
  EXPECT_TRUE(e.modelReady);
  for (bool flag :
       {e.crumpleRunning, e.throwRunning, e.throwDone, e.normalDeleteRunning, e.normalDeleteDone, e.isDrop}) {
    EXPECT_FALSE(flag);
  }
  EXPECT_EQ(e.frameCount, 0);
  for (float zero : {e.moveX, e.moveY, e.moveZ, e.moveXAtDepth, e.spinAngle, e.spinSpeed, e.velocityX}) {
    EXPECT_EQ(zero, 0.0f);
  }
  for (float one : {e.crumpleScale, e.aspectScaleX, e.aspectScaleY, e.depthScale, e.spinAxisX, e.spinAxisY,
                    e.spinAxisZ, e.gravity, e.alpha}) {
    EXPECT_EQ(one, 1.0f);
  }
  EXPECT_EQ(e.shadowScale, 1.4f);
  // This list and the next are paired by position, and the loop takes its length from the second.
  // A new default must be added to both at the same place.
  const float defaults[] = {e.crumpleTimeScale,  e.shadowDepth,     e.releaseThreshold, e.shrinkStart,
                            e.shadowShrinkStart, e.shadowShrinkEnd, e.shadowScaleFlat,  e.shadowScaleBall,
                            e.shadowOffsetX,     e.shadowOffsetY,   e.throwSpeedFactor, e.spinFactor,
                            e.flightBounds,      e.maxPaperMargin,  e.fadeStart};
  const float expected[] = {1.0f,  -0.3f, 0.5f, 0.6f,  0.5f, 0.8f,  1.4f, 0.7f,
                            0.03f, 0.04f, 0.7f, 0.08f, 2.0f, 0.12f, 0.5f};
  for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
    EXPECT_EQ(defaults[i], expected[i]) << i;
  EXPECT_EQ(e.backColorPixelIndex, 0);

  int notFlat = 0;
  // The index steps over x, y and z together. Flat means the g0 shape shifted in x and y, its z
  // untouched, with normals of (0, 0, 1).
  for (int i = 0; i < 3 * kVertices; i += 3) {
    if (e.vtxPosition[i] != vtx_p_g0[i] + crumple::kShiftX ||
        e.vtxPosition[i + 1] != vtx_p_g0[i + 1] + crumple::kShiftY ||
        e.vtxPosition[i + 2] != vtx_p_g0[i + 2] || e.vtxNormal[i] != 0.0f || e.vtxNormal[i + 1] != 0.0f ||
        e.vtxNormal[i + 2] != 1.0f) {
      ++notFlat;
    }
  }
  EXPECT_EQ(notFlat, 0);
  EXPECT_EQ(std::memcmp(e.shadowPlaneVertices, g_staticPlane, sizeof(g_staticPlane)), 0);
}

TEST(ModelSetup, GestureOverrideChangesOnlyReleaseAndSpin) {
  auto effect = newEffect();
  initGesture(*effect);
  // This has to follow InitModel, which puts the threshold and the spin factor back to 0.5 and
  // 0.08.
  effect->setPropertyGesture();
  EXPECT_EQ(effect->releaseThreshold, 1.0f);
  EXPECT_EQ(effect->spinFactor, 0.0f);
  EXPECT_EQ(effect->shrinkStart, 0.6f);
  EXPECT_EQ(effect->throwSpeedFactor, 0.7f);
}

// The record and its arrays, byte for byte.
std::vector<unsigned char> snapshot(const PaperEffect& e) {
  // The record holds just the addresses of its vertex arrays, so their contents are appended to
  // make changes inside them visible. Padding bytes are copied too, so compare snapshots of the
  // same object, not of two objects.
  std::vector<unsigned char> bytes(sizeof(PaperEffect));
  std::memcpy(bytes.data(), static_cast<const void*>(&e), sizeof(PaperEffect));
  auto append = [&bytes](const float* data, size_t count) {
    // Before Initialize the array pointers are null, and the snapshot is then the record alone.
    if (data == nullptr) return;
    const auto* raw = reinterpret_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), raw, raw + count * sizeof(float));
  };
  append(e.vtxPosition, 3 * kVertices);
  append(e.vtxNormal, 3 * kVertices);
  append(e.vtxTexCoord, 2 * kVertices);
  return bytes;
}

TEST(ModelSetup, RefusedRectanglesLogAndChangeNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    // NaN compares false with everything, so a test for width <= 0 would let it through. An
    // infinite width is refused as well.
    float width, height;
  } cases[] = {{0.0f, 0.5f}, {0.5f, 0.0f}, {-0.5f, 0.5f}, {0.5f, -1.0f},
               {nan, 0.5f},  {0.5f, nan},  {inf, 0.5f}};
  for (const auto& c : cases) {
    auto effect = newEffect();
    // The accepted set-up differs from the refused one in rectangle, crumple, orientation and
    // mode, so even a partial write changes the snapshot.
    ASSERT_EQ(effect->InitModel(0.1f, 0.2f, 0.8f, 0.25f, 0.3f, 0, 0, 1, 1, true, 90, 7), 1);
    const auto before = snapshot(*effect);
    LogCapture log;
    EXPECT_EQ(effect->InitModel(0.3f, 0.3f, c.width, c.height, 0.0f, 0.2f, 0.2f, 0.6f, 0.6f, false, 0, 1), 0);
    EXPECT_EQ(snapshot(*effect), before) << c.width << " " << c.height;
    const auto lines = log.lines();
    // The capture starts after the accepted call. The mode line comes first, so it is logged even
    // for a call that is then refused.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].priority, ANDROID_LOG_INFO);
    EXPECT_EQ(lines[0].text, "InitModel mode 1");
    EXPECT_EQ(lines[1].priority, ANDROID_LOG_ERROR);
    EXPECT_EQ(lines[1].text, "Model width and height should be positive");
  }
}

TEST(ModelSetup, SetUpBeforeTheVertexArraysExistIsRefused) {
  // Built directly rather than through newEffect, so nothing has allocated its arrays.
  PaperEffect effect;
  const auto before = snapshot(effect);
  LogCapture log;
  EXPECT_EQ(effect.InitModel(0.1f, 0.2f, 0.8f, 0.25f, 0, 0, 0, 1, 1, false, 0, 0), 0);
  EXPECT_EQ(snapshot(effect), before);
  EXPECT_FALSE(effect.modelReady);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "InitModel mode 0");
  EXPECT_EQ(log.lines()[1].priority, ANDROID_LOG_ERROR);
}

// x' of the column vector (x, y, z, w) under m.
void apply(const float* m, const float in[4], float out[4]) {
  // Row r takes one element from each column, four places apart.
  for (int r = 0; r < 4; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

TEST(ModelSetup, FirstModelMatrixPlacesTheSheetOnTheItem) {
  for (int orientation : {0, 90, 180, 270}) {
    auto effect = newEffect();
    ASSERT_EQ(initGesture(*effect, 0.1f, 0.1f, 0.8f, 0.8f, orientation), 1);
    const PaperEffect& e = *effect;
    float t[16], s[16], po[16], ps[16], turn[16], ts[16], plane0[16], plane[16], expected[16];
    translationMatrix(t, e.baseX, e.baseY, 0.0f);
    scalingMatrix(s, e.modelWidth, e.modelHeight, 1.0f);
    translationMatrix(po, e.planeOffsetX, e.planeOffsetY, 0.0f);
    scalingMatrix(ps, e.planeScaleX, e.planeScaleY, 1.0f);
    rotationMatrix(turn, 0.0f, 0.0f, -1.0f, static_cast<float>(orientation));
    matrixMultiply(plane0, po, ps);
    matrixMultiply(plane, plane0, turn);
    matrixMultiply(ts, t, s);
    // Read from right to left: the mesh is turned, stretched and shifted within its plane, then
    // sized to the item and moved to its base. The plane scale must come after the turn, or at 90
    // and 270 it would stretch the wrong axis.
    matrixMultiply(expected, ts, plane);
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(e.modelMatrix[i], expected[i], 1e-6f) << orientation << " [" << i << "]";
  }

  // Turned by 90 the mesh's +x points down the screen.
  auto turned = newEffect();
  initGesture(*turned, 0, 0, 1, 1, 90);
  // With w = 0 this is a direction, so the translation in the matrix has no effect.
  const float plusX[4] = {1, 0, 0, 0};
  float direction[4];
  apply(turned->modelMatrix, plusX, direction);
  EXPECT_NEAR(direction[0], 0.0f, 1e-6f);
  // The turn sends +x to -y, after which the item's height scales it: the direction is (0, -0.25),
  // not one of length 0.8.
  EXPECT_FLOAT_EQ(direction[1], -turned->modelHeight);
}

}  // namespace
