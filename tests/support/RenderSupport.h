// Helpers of the rendering tests: an effect built on the fixture's Mesa context, and
// small bitmaps made in memory as the app's bitmaps lay them out.
#ifndef DV_TESTS_RENDER_SUPPORT_H
#define DV_TESTS_RENDER_SUPPORT_H

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effect/PaperEffect.h"
#include "tests/support/GlTest.h"

constexpr int kRgba8888 = 1;
constexpr int kRgb565 = 4;

using Rgba = std::array<uint8_t, 4>;

// width x height RGBA_8888 pixels of one colour, rows packed.
std::vector<uint8_t> solidRgba(int width, int height, Rgba colour);
// An RGB_565 word from 5, 6 and 5 bit channels.
uint16_t rgb565(int red5, int green6, int blue5);

// The RGBA bytes of a texture, read back through a framebuffer it is attached to. The
// context's own framebuffer is bound again afterwards.
std::vector<uint8_t> readTexture(GLuint texture, int width, int height);

// A fresh effect on the fixture's context, Initialize'd and with its view set to the
// whole surface. Every GL-side flag the effect shares with other threads starts clear.
class EffectGlTest : public GlTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A flat sheet over the rectangle (fractions of the view, from the top left) showing
  // the whole bitmap, in the given delete mode (1: normal delete, at rest until started).
  void setUpSheet(float left, float top, float width, float height, int mode = 1);
  // The pixels inside [x0, x1) x [y0, y1) (top-down) all equal inside, all equal outside.
  // Returns a description of the first pixel that is not, or "" when all are.
  std::string checkRectangle(int x0, int y0, int x1, int y1, Rgba inside, Rgba outside) const;

  std::unique_ptr<PaperEffect> effect;
};

#endif
