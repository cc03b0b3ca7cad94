/*
 * Makes bitmaps in memory, reads textures back as RGBA bytes and gives a GL test its own effect.
 * SetUp has to succeed before setUpSheet, which passes one sheet to that effect; checkRectangle
 * then compares the fixture's frame pixel by pixel.
 */
#include "tests/support/RenderSupport.h"

#include <sstream>
#include <string>

#include "render/GlState.h"

std::vector<uint8_t> solidRgba(int width, int height, Rgba colour) {
  // The cast comes first so that the whole product is computed in size_t, not int.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    for (int c = 0; c < 4; ++c) pixels[i + c] = colour[c];
  }
  return pixels;
}

uint16_t rgb565(int red5, int green6, int blue5) {
  // Red lands in bits 11-15, green in 5-10, blue in 0-4, so (31, 0, 0) gives 0xF800. Nothing is
  // masked: too large a value spills into its neighbour.
  return static_cast<uint16_t>((red5 << 11) | (green6 << 5) | blue5);
}

std::vector<uint8_t> readTexture(GLuint texture, int width, int height) {
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  } else {
    // An empty result marks an unreadable texture, distinct from one that is all zero.
    pixels.clear();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &framebuffer);
  return pixels;
}

void EffectGlTest::SetUp() {
  GlTest::SetUp();
  // These flags outlive a test, so values left by an earlier one must go before the effect is
  // built.
  g_paperStaging.store(false);
  g_shadowStaging.store(false);
  g_paperUploading.store(false);
  g_shadowUploading.store(false);
  effect = std::make_unique<PaperEffect>();
  ASSERT_EQ(effect->Initialize(), 1);
  ASSERT_EQ(effect->InitView(kWidth, kHeight, 0.0f, 0.0f, 0.0f), 1);
}

void EffectGlTest::TearDown() {
  // Reverse of SetUp: the effect's destructor runs while the base fixture is still up.
  effect.reset();
  GlTest::TearDown();
}

void EffectGlTest::setUpSheet(float left, float top, float width, float height, int mode) {
  ASSERT_EQ(effect->InitModel(left, top, width, height, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, false, 0, mode), 1);
}

std::string EffectGlTest::checkRectangle(int x0, int y0, int x1, int y1, Rgba inside, Rgba outside) const {
  const std::vector<uint8_t> frame = gl.readPixels();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
      const Rgba& expected = in ? inside : outside;
      const uint8_t* p = &frame[(static_cast<size_t>(y) * kWidth + x) * 4];
      if (p[0] != expected[0] || p[1] != expected[1] || p[2] != expected[2] || p[3] != expected[3]) {
        std::ostringstream out;
        // int{} makes the bytes print as numbers rather than characters.
        out << "pixel (" << x << ", " << y << ") " << (in ? "inside" : "outside") << " is (" << int{p[0]}
            << ", " << int{p[1]} << ", " << int{p[2]} << ", " << int{p[3]} << ")";
        return out.str();
      }
    }
  }
  return "";
}
