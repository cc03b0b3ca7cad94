// The staging arithmetic: which bitmaps are refused before any byte is copied, and how
// padded rows are packed. Needs neither GL nor a JVM, so it also runs on 32-bit and
// 64-bit ARM (scripts/test-arm.sh), where size_t differs.
#include <android/log.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "base/BitmapBytes.h"
#include "effect/PaperEffect.h"
#include "render/GlState.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr int kRgba8888 = kFormatRgba8888;
constexpr int kRgb565 = 4;

class StagingTest : public ::testing::Test {
 protected:
  PaperEffect effect;
  LogCapture log;
};

TEST_F(StagingTest, UnusableBitmapsAreRefusedAndNothingIsStaged) {
  std::vector<uint8_t> pixels(4 * 4 * 4, 0x7f);
  uint8_t* p = pixels.data();
  const struct {
    const char* name;
    int width, height, format;
    void* pixels;
    uint32_t stride;
    int backWidth;
    void* back;
  } cases[] = {
      {"null pixels", 4, 4, kRgba8888, nullptr, 0, 0, nullptr},
      {"zero width", 0, 4, kRgba8888, p, 0, 0, nullptr},
      {"zero height", 4, 0, kRgb565, p, 0, 0, nullptr},
      {"negative width", -4, 4, kRgba8888, p, 0, 0, nullptr},
      {"byte size beyond any bitmap", INT_MAX, INT_MAX, kRgba8888, p, 0, 0, nullptr},
      {"rows shorter than their pixels", 4, 4, kRgba8888, p, 12, 0, nullptr},
      {"stride x height beyond any bitmap", 4, 2, kRgba8888, p, UINT32_MAX, 0, nullptr},
      {"empty back bitmap", 4, 4, kRgba8888, p, 0, 0, p},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    EXPECT_EQ(effect.SetPaperBitmap(c.width, c.height, c.format, c.pixels, c.backWidth, 4, kRgba8888, c.back,
                                    c.stride),
              0);
    EXPECT_EQ(
        effect.SetShadowBitmap(c.width, c.height, c.format, c.back == nullptr ? c.pixels : nullptr, c.stride),
        0);
    EXPECT_FALSE(effect.paperBitmapPending.load());
    EXPECT_FALSE(effect.shadowBitmapPending.load());
    EXPECT_EQ(effect.paperPixels, nullptr);
    EXPECT_EQ(effect.backPixels, nullptr);
    EXPECT_EQ(effect.shadowPixels, nullptr);
    EXPECT_EQ(effect.paperWidth, 0);
    EXPECT_EQ(log.count("Bitmap Data not available", ANDROID_LOG_ERROR), 1);
    EXPECT_EQ(log.count("Shadow Bitmap Data not available", ANDROID_LOG_ERROR), 1);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_FALSE(g_paperStaging.load());
    EXPECT_FALSE(g_shadowStaging.load());
  }
}

TEST_F(StagingTest, PaddedRowsAreStagedPackedAndNothingBeyondIsRead) {
  // Three RGB_565 rows of 3 pixels (6 bytes) each, 8 bytes apart; the padding of the
  // last row is not there at all.
  const std::vector<uint8_t> rows = {1,  2,  3,  4,    5,    6,  0xee, 0xee, 7,  8,  9,
                                     10, 11, 12, 0xee, 0xee, 13, 14,   15,   16, 17, 18};
  std::vector<uint8_t> source(rows);
  ASSERT_EQ(effect.SetShadowBitmap(3, 3, kRgb565, source.data(), 8), 1);
  ASSERT_NE(effect.shadowPixels, nullptr);
  const std::vector<uint8_t> staged(effect.shadowPixels, effect.shadowPixels + 18);
  EXPECT_EQ(staged, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_TRUE(effect.shadowBitmapPending.load());
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
