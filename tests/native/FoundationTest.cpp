// The effect record's defaults and lifecycle, and the host GL context.
#include <GLES2/gl2.h>
#include <android/log.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "effect/Clock.h"
#include "effect/PaperEffect.h"
#include "jni/EventCallback.h"
#include "render/GlState.h"
#include "tests/support/ArrayAllocations.h"
#include "tests/support/GlTest.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool isIdentity(const float* m) {
  for (int i = 0; i < 16; ++i) {
    if (m[i] != kIdentity[i]) return false;
  }
  return true;
}

using NewInstanceTest = GlTest;

// A new instance owns nothing and its gates are shut: until Initialize, InitView and
// InitModel have run, a frame step neither counts, nor writes, nor draws.
TEST_F(NewInstanceTest, StepsAndDrawsNothingUntilSetUp) {
  PaperEffect effect;
  EXPECT_EQ(effect.vtxPosition, nullptr);
  EXPECT_EQ(effect.paperPixels, nullptr);
  EXPECT_TRUE(isIdentity(effect.modelMatrix));
  EXPECT_TRUE(isIdentity(effect.viewProjMatrix));

  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  for (int i = 0; i < 3; ++i) {
    effect.Update();
    effect.Render();
  }
  ASSERT_EQ(effect.Initialize(), 1);
  effect.Update();
  effect.Render();

  EXPECT_EQ(effect.frameCount, 0);
  EXPECT_EQ(pixelAt(kWidth / 2, kHeight / 2), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(EffectRecord, ConstructionForgetsGlNamesWithoutTouchingTheShadowTexture) {
  g_program = 7;
  g_indexBuffer = g_normalBuffer = g_texCoordBuffer = g_positionBuffer = 3;
  g_attrTexCoord = g_attrNormal = g_attrPosition = 2;
  g_uniViewProj = g_uniModel = g_uniTexture = g_uniBackFaceColor = g_uniAlpha = 5;
  g_frontTexture = g_backTexture = 9;
  g_shadowTexture = 11;
  g_paperUploading = true;
  g_shadowUploading = true;

  PaperEffect effect;
  const GLuint resetNames[] = {g_program,        g_indexBuffer,  g_normalBuffer, g_texCoordBuffer,
                               g_positionBuffer, g_frontTexture, g_backTexture};
  for (GLuint name : resetNames) EXPECT_EQ(name, 0u);
  const GLint resetLocations[] = {g_attrTexCoord, g_attrNormal, g_attrPosition,     g_uniViewProj,
                                  g_uniModel,     g_uniTexture, g_uniBackFaceColor, g_uniAlpha};
  for (GLint location : resetLocations) EXPECT_EQ(location, 0);
  EXPECT_FALSE(g_paperUploading.load());
  EXPECT_FALSE(g_shadowUploading.load());
  EXPECT_EQ(g_shadowTexture, 11u);
  g_shadowTexture = 0;
}

TEST(EffectLifecycle, LogsOneLinePerConstructionAndDestruction) {
  LogCapture log;
  { PaperEffect effect; }
  EXPECT_EQ(log.count("PaperEffect initialize", ANDROID_LOG_INFO), 1);
  EXPECT_EQ(log.count("PaperEffect Finalize", ANDROID_LOG_INFO), 1);
  for (const LogLine& line : log.lines()) EXPECT_EQ(line.tag, "libDeleteView");
}

TEST(EffectLifecycle, FinalizeReleasesTheVertexArraysOnceAndLeavesTheInstance) {
  LogCapture log;
  auto effect = std::make_unique<PaperEffect>();
  effect->vtxPosition = new float[3];
  effect->vtxNormal = new float[3];
  effect->vtxTexCoord = new float[2];
  effect->Finalize();
  EXPECT_EQ(effect->vtxPosition, nullptr);
  EXPECT_EQ(effect->vtxNormal, nullptr);
  EXPECT_EQ(effect->vtxTexCoord, nullptr);
  effect.reset();  // a second release would be a double free under the sanitizers and valgrind
  EXPECT_EQ(log.count("PaperEffect Finalize"), 2);
}

// Counted by the test allocator in every build; the sanitizer build runs this binary
// (which starts no JVM) with leak detection on as well, so a leak fails it twice.
TEST(EffectLifecycle, DestructionReleasesBitmapsStillStaged) {
  auto effect = std::make_unique<PaperEffect>();
  allocations::watch(16);
  effect->paperPixels = new unsigned char[16];
  effect->backPixels = new unsigned char[16];
  effect->shadowPixels = new unsigned char[16];
  ASSERT_EQ(allocations::made(), 3);
  effect.reset();
  EXPECT_EQ(allocations::live(), 0);
  allocations::stop();
}

TEST(EventCallbackWithoutVm, DropsTheEventWithAnErrorLine) {
  // This binary starts no JVM: an instance driven before any deleteNewLib has no VM.
  LogCapture log;
  callback_from_native_to_java(1);
  EXPECT_EQ(log.count("callback_from_native_to_java::env is not initialized", ANDROID_LOG_ERROR), 1);
}

// --- Host GL context ---

using HostGlContextTest = GlTest;

TEST_F(HostGlContextTest, RendererAnswersAndReadsBackWhatWasCleared) {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ASSERT_NE(renderer, nullptr);
  EXPECT_STRNE(renderer, "");
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  EXPECT_NE(std::string(version).find("OpenGL ES"), std::string::npos) << version;

  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_GT(depthBits, 0);

  // Red everywhere, then green in the bottom half: readPixels lists rows top first.
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, kWidth, kHeight / 2);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  const std::vector<uint8_t> pixels = gl.readPixels();
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
  const uint8_t* top = &pixels[0];
  const uint8_t* bottom = &pixels[static_cast<size_t>((kHeight - 1) * kWidth * 4)];
  EXPECT_EQ(top[0], 255);
  EXPECT_EQ(top[1], 0);
  EXPECT_EQ(bottom[0], 0);
  EXPECT_EQ(bottom[1], 255);
  EXPECT_EQ(bottom[3], 255);
}

}  // namespace
