// Frame drawing and texture upload, seen in the framebuffer and the GL state of a real
// Mesa context.
#include <GLES2/gl2.h>
#include <android/log.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "effect/PaperEffect.h"
#include "render/GlState.h"
#include "render/Matrix.h"
#include "tests/support/ArrayAllocations.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderSupport.h"

namespace {

constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kBlue = {0, 0, 255, 255};
constexpr Rgba kOpaqueBlack = {0, 0, 0, 255};
constexpr Rgba kNothing = {0, 0, 0, 0};

// Starts at -1 because a rejected query leaves the variable untouched; 0 would then pass for
// "nothing bound".
GLint integer(GLenum name) {
  GLint value = -1;
  glGetIntegerv(name, &value);
  return value;
}

// Tests stage a bitmap, set up a sheet, draw, then compare pixels read back from the surface. They
// also reach into the effect's own fields and the g_ texture and program names to put it in a
// given state.
class DrawTest : public EffectGlTest {
 protected:
  // The pixel vector dies on return while the upload comes later, so the effect has to work from
  // its own copy. The zero back size and null back pixels stage a front alone. A failed ASSERT
  // here leaves only this helper; the calling test goes on.
  void stagePaper(int width, int height, Rgba colour) {
    std::vector<uint8_t> pixels = solidRgba(width, height, colour);
    ASSERT_EQ(effect->SetPaperBitmap(width, height, kRgba8888, pixels.data(), 0, 0, 0, nullptr), 1);
  }
  void stageShadow(Rgba colour) {
    std::vector<uint8_t> pixels = solidRgba(4, 4, colour);
    ASSERT_EQ(effect->SetShadowBitmap(4, 4, kRgba8888, pixels.data()), 1);
  }
  // Does the uploads by hand so that a test can draw without an animation step from Update. The
  // pending flags drop once a bitmap is uploaded, so a second call without new staging only draws.
  void uploadAndDraw() {
    if (effect->paperBitmapPending.load()) effect->updatePaperBitmap();
    if (effect->shadowBitmapPending.load()) effect->updateShadowBitmap();
    effect->Render();
  }
  // Fills the framebuffer with a colour the effect never draws.
  void paintFramebuffer() {
    // Green tells two outcomes apart: a frame that ran leaves transparent black around the sheet,
    // one that returned early leaves the green.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear colour is lasting GL state, so it goes back to transparent black and the green
    // cannot leak into a later clear.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  }

  LogCapture log;
};

TEST_F(DrawTest, FrontBitmapCoversExactlyTheItemsRectangle) {
  // Fractions of the 128 x 128 view whose edges fall between pixel centres.
  const struct {
    // Each edge is the fraction times 128. In the first row left is 0.25 * 128 = 32 and right is
    // (0.25 + 0.5) * 128 = 96; top is 16 and bottom (0.125 + 0.375) * 128 = 64. Pixel centres lie
    // at halves, so the expected coverage has no rounding doubt.
    float left, top, width, height;
    int x0, y0, x1, y1;
  } rectangles[] = {
      {0.25f, 0.125f, 0.5f, 0.375f, 32, 16, 96, 64},
      {0.0f, 0.0f, 1.0f, 1.0f, 0, 0, 128, 128},
      {0.5f, 0.75f, 0.125f, 0.25f, 64, 96, 80, 128},
  };
  // Staged once for three sheets: the first pass uploads it, the later ones draw from the same
  // texture and so show that a new model set-up keeps it.
  stagePaper(8, 8, kRed);
  for (const auto& r : rectangles) {
    SCOPED_TRACE(r.x0);
    setUpSheet(r.left, r.top, r.width, r.height);
    uploadAndDraw();
    EXPECT_EQ(checkRectangle(r.x0, r.y0, r.x1, r.y1, kRed, kNothing), "");
  }
}

TEST_F(DrawTest, UnitSquareFillsViewportsOfEveryShape) {
  stagePaper(2, 2, kRed);
  const struct {
    int width, height;
    // GL places a viewport from the bottom left, while these rows count from the top. A view 32
    // high therefore covers rows 128 - 32 = 96 up to 128.
    int x0, y0, x1, y1;  // the viewport, top-down, on the 128 x 128 surface
  } views[] = {{128, 64, 0, 64, 128, 128}, {64, 128, 0, 0, 64, 128}, {96, 32, 0, 96, 96, 128}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.width);
    ASSERT_EQ(effect->Initialize(), 1);
    effect->InitView(v.width, v.height, 0, 0, 0);
    // Staged again after Initialize, so each pass uploads its own texture and does not lean on one
    // from the pass before.
    stagePaper(2, 2, kRed);
    setUpSheet(0.0f, 0.0f, 1.0f, 1.0f);
    uploadAndDraw();
    EXPECT_EQ(checkRectangle(v.x0, v.y0, v.x1, v.y1, kRed, kNothing), "");
  }
}

// Sheet and surroundings are both black here, so alpha alone separates them: 255 on the sheet, 0
// around it.
TEST_F(DrawTest, WithoutPaperBitmapFrontFacesAreOpaqueBlack) {
  setUpSheet(0.25f, 0.25f, 0.5f, 0.5f);
  effect->Render();
  EXPECT_EQ(checkRectangle(32, 32, 96, 96, kOpaqueBlack, kNothing), "");
}

TEST_F(DrawTest, BeforeReadinessNothingIsTouched) {
  // The model is ready before the loop starts, so the first two states also need Initialize to
  // withdraw that readiness.
  setUpSheet(0.25f, 0.25f, 0.5f, 0.5f);
  const struct {
    const char* state;
    bool initialize, initView, initModel;
  } states[] = {
      {"after Initialize", true, false, false},
      {"view but no model", true, true, false},
      {"model flag only", false, false, false},
  };
  for (const auto& s : states) {
    SCOPED_TRACE(s.state);
    if (s.initialize) {
      ASSERT_EQ(effect->Initialize(), 1);
    }
    if (s.initView) effect->InitView(kWidth, kHeight, 0, 0, 0);
    if (!s.initialize) {
      // Without Initialize the view from the previous state would still count as ready. The flags
      // are set directly to get a ready model without a ready view.
      effect->viewReady = false;
      effect->modelReady = true;
    }
    paintFramebuffer();
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // A completed frame leaves the array buffer binding at 0, so this buffer still being bound
    // afterwards shows that Render returned before touching GL state.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    effect->Render();
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffer));  // no frame ran
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    // An empty rectangle makes the whole surface "around", so every pixel has to be the painted
    // green.
    EXPECT_EQ(checkRectangle(0, 0, 0, 0, kNothing, {0, 255, 0, 255}), "");
  }
}

// Finalize takes the vertex arrays away from a running delete: until the model is set up
// again a frame step neither writes nor draws, and a bitmap handed over meanwhile waits.
TEST_F(DrawTest, AfterFinalizeFramesDoNothingUntilTheModelIsSetUpAgain) {
  setUpSheet(0.25f, 0.25f, 0.5f, 0.5f);
  effect->StartAnimation(60.0f, 0, 0, 0, 0, 0, 0, 0);
  effect->Update();
  effect->Finalize();
  stagePaper(4, 4, kRed);
  // Taken after Finalize, so the frame counted by the running delete above is already in it.
  const int countedFrames = effect->frameCount;
  const struct {
    const char* after;
    bool initModel;
  } steps[] = {{"Finalize", false}, {"a model set-up without arrays", true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.after);
    if (step.initModel) {
      // The set-up has to report failure with 0 and leave the vertex pointer null; the frame below
      // then checks that it did not make the model ready.
      EXPECT_EQ(effect->InitModel(0.25f, 0.25f, 0.5f, 0.5f, 0, 0, 0, 1, 1, false, 0, 1), 0);
    }
    paintFramebuffer();
    effect->Update();
    effect->Render();
    EXPECT_EQ(checkRectangle(0, 0, 0, 0, kNothing, {0, 255, 0, 255}), "");
    EXPECT_EQ(effect->frameCount, countedFrames);
    EXPECT_TRUE(effect->paperBitmapPending.load());
    EXPECT_EQ(effect->vtxPosition, nullptr);
  }

  // Recovery takes the full order: GL objects, view, then model. The bitmap staged after Finalize
  // is not staged again, so red on the sheet proves that it survived all three calls.
  ASSERT_EQ(effect->Initialize(), 1);
  effect->InitView(kWidth, kHeight, 0, 0, 0);
  setUpSheet(0.25f, 0.25f, 0.5f, 0.5f);
  // Update does the upload here, which shows that the normal frame step picks up the waiting
  // bitmap without help.
  effect->Update();
  effect->Render();
  EXPECT_EQ(checkRectangle(32, 32, 96, 96, kRed, kNothing), "");
}

TEST_F(DrawTest, BitmapHandedOverBeforeTheSetUpWaitsForTheFirstFrameAfterIt) {
  ASSERT_EQ(effect->Initialize(), 1);
  stagePaper(4, 4, kRed);
  // The steps build on each other: the view set in the second is still in place when the third
  // adds the model.
  const struct {
    const char* step;
    bool initView, initModel, uploaded;
  } steps[] = {{"nothing set up", false, false, false},
               {"view only", true, false, false},
               {"view and model", false, true, true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (s.initView) effect->InitView(kWidth, kHeight, 0, 0, 0);
    if (s.initModel) setUpSheet(0.25f, 0.25f, 0.5f, 0.5f);
    effect->Update();
    // Texture name and pending flag have to change in the same step; a flag cleared early would
    // lose the bitmap, since no later frame would upload it.
    EXPECT_EQ(g_frontTexture != 0, s.uploaded);
    EXPECT_EQ(effect->paperBitmapPending.load(), !s.uploaded);
  }
  effect->Render();
  EXPECT_EQ(checkRectangle(32, 32, 96, 96, kRed, kNothing), "");
}

TEST_F(DrawTest, OddWidthRgb565BitmapShowsItsOwnPicture) {
  // Three columns, two rows: a row of 6 bytes is no multiple of 4.
  const uint16_t red = rgb565(31, 0, 0), green = rgb565(0, 63, 0), blue = rgb565(0, 0, 31);
  // Under GL's default row alignment of 4 the second row would be read from byte 8 instead of byte
  // 6. That is the fifth pixel, so the row would begin with red where blue belongs.
  const uint16_t pixels[] = {red, green, blue, blue, red, green};
  ASSERT_EQ(effect->SetPaperBitmap(3, 2, kRgb565, const_cast<uint16_t*>(pixels), 0, 0, 0, nullptr), 1);
  setUpSheet(0.0f, 0.0f, 1.0f, 1.0f);
  uploadAndDraw();
  const Rgba expected[2][3] = {{kRed, {0, 255, 0, 255}, kBlue}, {kBlue, kRed, {0, 255, 0, 255}}};
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      // The pixel nearest the texel's centre; linear filtering takes a little of the next one.
      const int x = (2 * column + 1) * kWidth / 6, y = (2 * row + 1) * kHeight / 4;
      const Rgba actual = pixelAt(x, y);
      for (int c = 0; c < 4; ++c) {
        // The sample in the middle column lies half a pixel off the texel centre. With 128 / 3
        // pixels per texel that mixes in about 1.2 percent of the neighbour, or 3 levels; half a
        // pixel of 64 vertically adds about 2. A tolerance of 8 covers both yet still catches a
        // wrong texel.
        EXPECT_NEAR(actual[c], expected[row][column][c], 8)
            << "texel " << column << "," << row << " channel " << c;
      }
    }
  }
}

TEST_F(DrawTest, PaddedRowsShowTheirOwnPicture) {
  // 3 x 2 pixels in rows 16 bytes apart (RGBA) or 8 bytes apart (565); the padding is white.
  std::vector<uint8_t> rgba(32, 255);
  const Rgba rgbaPixels[2][3] = {{kRed, {0, 255, 0, 255}, kBlue}, {kBlue, kRed, {0, 255, 0, 255}}};
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column)
      std::memcpy(&rgba[row * 16 + column * 4], rgbaPixels[row][column].data(), 4);
  }
  uint16_t rgb[8];
  // White has all three colour channels full and each picture colour has two at zero, so a padding
  // pixel taken for picture fails the comparison.
  for (uint16_t& word : rgb) word = 0xFFFF;
  const uint16_t words[2][3] = {{rgb565(31, 0, 0), rgb565(0, 63, 0), rgb565(0, 0, 31)},
                                {rgb565(0, 0, 31), rgb565(31, 0, 0), rgb565(0, 63, 0)}};
  for (int row = 0; row < 2; ++row) {
    // A row is 4 words: 3 pixels and 1 of padding, which gives the stride of 8 bytes passed below.
    for (int column = 0; column < 3; ++column) rgb[row * 4 + column] = words[row][column];
  }
  const struct {
    const char* name;
    int format;
    void* pixels;
    uint32_t stride;
  } bitmaps[] = {{"RGBA_8888", kRgba8888, rgba.data(), 16}, {"RGB_565", kRgb565, rgb, 8}};
  for (const auto& b : bitmaps) {
    SCOPED_TRACE(b.name);
    // Both formats are held against the same RGBA table, because full 565 channels (31 or 63)
    // expand to exactly 255.
    ASSERT_EQ(effect->SetPaperBitmap(3, 2, b.format, b.pixels, 0, 0, 0, nullptr, b.stride), 1);
    setUpSheet(0.0f, 0.0f, 1.0f, 1.0f);
    uploadAndDraw();
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 3; ++column) {
        const Rgba actual = pixelAt((2 * column + 1) * kWidth / 6, (2 * row + 1) * kHeight / 4);
        for (int c = 0; c < 4; ++c)
          EXPECT_NEAR(actual[c], rgbaPixels[row][column][c], 8) << column << "," << row;
      }
    }
  }
}

TEST_F(DrawTest, BackFaceColourComesFromTheFirstFrontPixel) {
  const uint8_t orange[] = {255, 128, 0, 255};
  const uint16_t red565 = rgb565(31, 0, 0), green565 = rgb565(0, 63, 0);
  const struct {
    const char* name;
    int format;
    const void* pixel;
    float red, green, blue;
  } cases[] = {
      {"RGBA (255, 128, 0, 255)", kRgba8888, orange, 1.0f, static_cast<float>(128 / 255.0), 0.0f},
      {"565 red bits", kRgb565, &red565, 1.0f, 0.0f, 0.0f},
      {"565 green bits", kRgb565, &green565, 0.0f, 1.0f, 0.0f},
  };
  // The colour is read from the program's uniform straight after the upload, with no frame drawn.
  // The comparison is exact, so 128 / 255 is divided in double and then narrowed to float.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(effect->SetPaperBitmap(1, 1, c.format, const_cast<void*>(c.pixel), 0, 0, 0, nullptr), 1);
    effect->updatePaperBitmap();
    GLfloat colour[4] = {};
    glGetUniformfv(g_program, g_uniBackFaceColor, colour);
    EXPECT_EQ(colour[0], c.red);
    EXPECT_EQ(colour[1], c.green);
    EXPECT_EQ(colour[2], c.blue);
    EXPECT_EQ(colour[3], 1.0f);
  }

  // Seen from behind (mirrored about the view's centre) the sheet shows the colour,
  // with a tenth of the picture: here the same colour.
  ASSERT_EQ(effect->SetPaperBitmap(1, 1, kRgba8888, const_cast<uint8_t*>(orange), 0, 0, 0, nullptr), 1);
  setUpSheet(0.25f, 0.25f, 0.5f, 0.5f);
  effect->updatePaperBitmap();
  // Negating one row or column of the matrix flips the sign of its determinant. The triangles'
  // winding reverses, and the faces that pointed away now point at the viewer. The sheet is
  // centred in the view, so it still covers the pixel sampled below.
  for (int i = 0; i < 4; ++i) effect->modelMatrix[i] = -effect->modelMatrix[i];
  effect->Render();
  const Rgba back = pixelAt(64, 64);
  EXPECT_NEAR(back[0], 255, 1);
  EXPECT_NEAR(back[1], 128, 1);
  EXPECT_NEAR(back[2], 0, 1);
  EXPECT_EQ(back[3], 255);
}

TEST_F(DrawTest, UploadSetsClampedLinearTexturesReadFromPackedRows) {
  // Set to a value other than the expected 1, so that finding 1 afterwards can only come from the
  // upload.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  stagePaper(5, 3, kRed);
  effect->updatePaperBitmap();
  EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 1);
  ASSERT_NE(g_frontTexture, 0u);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(g_frontTexture));
  // A 5 x 3 texture has sides that are no powers of two. OpenGL ES 2 samples such a texture only
  // with edge clamping and a filter without mipmaps; otherwise it counts as incomplete and reads
  // as black.
  const struct {
    GLenum name;
    GLint value;
  } parameters[] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                    {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                    {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                    {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}};
  for (const auto& p : parameters) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, p.name, &value);
    EXPECT_EQ(value, p.value) << std::hex << p.name;
  }
  // The staged copy is given up once GL holds the picture, and the cleared flag keeps the next
  // frame from uploading through a null pointer.
  EXPECT_EQ(effect->paperPixels, nullptr);
  EXPECT_FALSE(effect->paperBitmapPending.load());
}

TEST_F(DrawTest, LatestStagingWinsAndReplacesTheTexture) {
  stagePaper(4, 4, kBlue);
  effect->updatePaperBitmap();
  const GLuint first = g_frontTexture;
  // A driver may give the new texture the name of the one deleted before it (Mesa 25
  // does), so the replaced texture shows as a count that does not grow.
  auto liveTextures = [] {
    int n = 0;
    // Counts names below 256 that belong to a texture. A name that was generated but not yet bound
    // does not count.
    for (GLuint name = 1; name < 256; ++name) n += glIsTexture(name) == GL_TRUE;
    return n;
  };
  const int textures = liveTextures();
  stagePaper(4, 4, {9, 9, 9, 255});
  stagePaper(4, 4, kRed);  // releases the grey copy before it is ever uploaded
  setUpSheet(0.25f, 0.25f, 0.5f, 0.5f);
  uploadAndDraw();
  EXPECT_EQ(checkRectangle(32, 32, 96, 96, kRed, kNothing), "");
  EXPECT_EQ(liveTextures(), textures);
  // If the driver reused the name, it now belongs to the new texture and is rightly alive, so the
  // check applies only when the names differ.
  if (g_frontTexture != first) {
    EXPECT_FALSE(glIsTexture(first));
  }
  EXPECT_TRUE(glIsTexture(g_frontTexture));
}

TEST_F(DrawTest, BackBitmapGetsItsOwnTextureButFrontFacesShowTheFront) {
  std::vector<uint8_t> front = solidRgba(2, 2, kRed);
  // The back differs from the front in size and format, so an upload that reused the front's
  // values would not fit it.
  const uint16_t back[] = {rgb565(0, 0, 31), rgb565(0, 0, 31), rgb565(0, 0, 31)};
  ASSERT_EQ(effect->SetPaperBitmap(2, 2, kRgba8888, front.data(), 3, 1, kRgb565, const_cast<uint16_t*>(back)),
            1);
  EXPECT_TRUE(effect->hasBackBitmap);
  setUpSheet(0.25f, 0.25f, 0.5f, 0.5f);
  uploadAndDraw();
  EXPECT_NE(g_backTexture, 0u);
  EXPECT_NE(g_backTexture, g_frontTexture);
  EXPECT_EQ(effect->backPixels, nullptr);
  EXPECT_EQ(checkRectangle(32, 32, 96, 96, kRed, kNothing), "");

  // A front alone later leaves the back texture in place.
  const GLuint backTexture = g_backTexture;
  stagePaper(2, 2, kBlue);
  effect->updatePaperBitmap();
  // The flag describes the latest staging, not whether a back texture exists: here it is false
  // while the old texture name stays.
  EXPECT_FALSE(effect->hasBackBitmap);
  EXPECT_EQ(g_backTexture, backTexture);
}

TEST_F(DrawTest, FramesByStateOfTheAnimation) {
  stagePaper(4, 4, kRed);
  stageShadow(kBlue);
  // Mode 1 rows exercise the normal delete flags, mode 0 rows the crumple and throw flags. The
  // shadow shows only while something moves. In "gone during crumple" the sheet is hidden but the
  // shadow is still drawn, so blue fills the sheet's place too.
  const struct {
    const char* state;
    int mode;
    bool normalDeleteRunning, normalDeleteDone, crumpleRunning, throwRunning, throwDone;
    Rgba sheet, around;
  } states[] = {
      {"normal delete idle", 1, false, false, false, false, false, kRed, kNothing},
      {"normal delete running", 1, true, false, false, false, false, kRed, kBlue},
      {"normal delete done", 1, false, true, false, false, false, kNothing, kNothing},
      {"gesture rest", 0, false, false, false, false, false, kRed, kNothing},
      {"crumpling", 0, false, false, true, false, false, kRed, kBlue},
      {"flying", 0, false, false, false, true, false, kRed, kBlue},
      {"gone during crumple", 0, false, false, true, false, true, kBlue, kBlue},
      {"gone", 0, false, false, false, false, true, kNothing, kNothing},
  };
  for (const auto& s : states) {
    SCOPED_TRACE(s.state);
    setUpSheet(0.25f, 0.25f, 0.5f, 0.5f, s.mode);
    // All five flags are written after the set-up, so each row starts from exactly its own state
    // whatever the previous row left.
    effect->normalDeleteRunning = s.normalDeleteRunning;
    effect->normalDeleteDone = s.normalDeleteDone;
    effect->crumpleRunning = s.crumpleRunning;
    effect->throwRunning = s.throwRunning;
    effect->throwDone = s.throwDone;
    // Either shadow over the whole view at the sheet's depth: the sheet, drawn first, stays in front.
    identityMatrix(effect->shadowModelMatrix);
    paintFramebuffer();
    uploadAndDraw();
    EXPECT_EQ(checkRectangle(32, 32, 96, 96, s.sheet, s.around), "");
    // A frame has to leave both buffer bindings empty, the effect's program current and blending
    // off, in the idle and finished states as well.
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(g_program));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
  }
}

TEST_F(DrawTest, FadingDeleteDarkensSheetAndShadowCopyTogether) {
  stagePaper(4, 4, kRed);
  stageShadow(kBlue);
  setUpSheet(0.25f, 0.25f, 0.5f, 0.5f, 1);
  effect->normalDeleteRunning = true;
  identityMatrix(effect->shadowModelMatrix);
  effect->alpha = 0.5f;
  uploadAndDraw();
  // Premultiplied and written as they are: no blending.
  const Rgba sheet = pixelAt(64, 64), shadow = pixelAt(8, 8);
  // Full red times alpha 0.5 is 127.5, hence 128 within 1, and alpha is the same. Blending by
  // source alpha would halve the colour again, to about 64.
  EXPECT_NEAR(sheet[0], 128, 1);
  EXPECT_NEAR(sheet[3], 128, 1);
  EXPECT_NEAR(shadow[2], 128, 1);
  EXPECT_NEAR(shadow[3], 128, 1);
}

TEST_F(DrawTest, FramesAllocateNothing) {
  stagePaper(4, 4, kRed);
  stageShadow(kBlue);
  setUpSheet(0.25f, 0.25f, 0.5f, 0.5f, 0);
  // Crumpling makes each frame draw both sheet and shadow, so both drawing paths are under watch.
  effect->crumpleRunning = true;
  // The first call uploads both bitmaps, which may allocate; the second finds no pending flag and
  // only draws.
  uploadAndDraw();
  uploadAndDraw();  // the driver has built what it needs
  glFinish();
  allocations::watch(0);
  for (int i = 0; i < 10; ++i) effect->Render();
  // The count is taken before the watch ends and checked after it, so allocations by the test
  // framework stay out of it.
  const int made = allocations::made();
  allocations::stop();
  glFinish();
  EXPECT_EQ(made, 0);
}

}  // namespace
