// A fixture with a fresh Mesa OpenGL ES 2.0 context current on the test's thread.
#ifndef DV_TESTS_GL_TEST_H
#define DV_TESTS_GL_TEST_H

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/gl/HostGlContext.h"

class GlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 128;
  static constexpr int kHeight = 128;

  void SetUp() override { ASSERT_TRUE(gl.create(kWidth, kHeight)) << gl.error(); }
  void TearDown() override { gl.destroy(); }

  // RGBA of the pixel at (x, y), y counted from the top row.
  std::array<uint8_t, 4> pixelAt(int x, int y) const {
    uint8_t rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, gl.height() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }

  HostGlContext gl;
};

#endif
