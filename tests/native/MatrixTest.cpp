// The matrix builders, their product, the log form and the clamp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/Matrix.h"
#include "tests/support/LogCapture.h"

namespace {

// Matrices here are flat arrays of 16 floats in column-major order, so row r of column c sits at
// index 4 * c + r and a translation ends up in elements 12 to 14. The tests fill arrays with the
// builders, multiply them and compare the result with literals or with another builder's output.
// This helper compares bit-exact values and names the failing element; results that pass through
// sines and cosines are mostly checked with a tolerance instead.
void expectMatrixEq(const float* actual, const float* expected) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(actual[i], expected[i]) << "element " << i;
}

TEST(Matrix, BuildersFillTheColumnMajorLayout) {
  float m[16];
  translationMatrix(m, 2, 3, 4);
  const float translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1};
  expectMatrixEq(m, translation);
  scalingMatrix(m, 2, 3, 4);
  const float scaling[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
  expectMatrixEq(m, scaling);
  float copy[16];
  copyMatrix(copy, scaling);
  expectMatrixEq(copy, scaling);
}

TEST(Matrix, ProductAppliesTheRightOperandFirst) {
  // A projection times a view translation: only the fourth column changes, to P * (0, 0, -d, 1).
  const float d = 7.5957560539245605f;
  float projection[16] = {};
  projection[0] = d;
  projection[5] = 7.5957536697387695f;
  projection[10] = -1.0001999139785767f;
  projection[11] = -1.0f;
  projection[14] = -0.20002000033855438f;
  float view[16];
  translationMatrix(view, 0, 0, -d);
  float product[16];
  matrixMultiply(product, projection, view);
  // The view's first three columns are those of the identity, so the product must hand the
  // projection's columns through without rounding.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(product[i], projection[i]) << i;
  EXPECT_EQ(product[12], 0.0f);
  EXPECT_EQ(product[13], 0.0f);
  // Row 2 of P * (0, 0, -d, 1) is P[10] * -d + P[14]; row 3 is P[11] * -d, which is d because
  // P[11] is -1.
  EXPECT_EQ(product[14], -d * -1.0001999139785767f + -0.20002000033855438f);
  EXPECT_EQ(product[15], d);

  // Translation then scale differs from scale then translation.
  float scale[16], move[16], scaleThenMove[16];
  scalingMatrix(scale, 2, 2, 2);
  translationMatrix(move, 1, 0, 0);
  matrixMultiply(scaleThenMove, move, scale);
  EXPECT_EQ(scaleThenMove[0], 2.0f);
  // The translation stays 1 because the scale acts first. With the operands swapped, the scale
  // would also act on the move and element 12 would be 2.
  EXPECT_EQ(scaleThenMove[12], 1.0f);
}

TEST(Matrix, IdentityOnEitherSideKeepsTheOtherOperand) {
  float identity[16], a[16], result[16];
  identityMatrix(identity);
  // Sixteen different values from -2 to about 3.55, so a transposed or skipped element cannot go
  // unnoticed.
  for (int i = 0; i < 16; ++i) a[i] = static_cast<float>(i) * 0.37f - 2.0f;
  matrixMultiply(result, identity, a);
  expectMatrixEq(result, a);
  matrixMultiply(result, a, identity);
  expectMatrixEq(result, a);
}

TEST(Matrix, RotationNormalisesItsAxis) {
  float unit[16], doubled[16];
  rotationMatrix(unit, 0, 0, 1, 90);
  rotationMatrix(doubled, 0, 0, 2, 90);
  // An axis of length 2 divides to exactly (0, 0, 1), which is why bit equality can be asked for
  // here.
  expectMatrixEq(doubled, unit);
  EXPECT_NEAR(unit[1], 1.0f, 1e-6f);
  EXPECT_NEAR(unit[4], -1.0f, 1e-6f);
  EXPECT_NEAR(unit[0], 0.0f, 1e-6f);
  EXPECT_NEAR(unit[5], 0.0f, 1e-6f);
  // The angle goes to radians through a double-precision pi, rounded once to float.
  EXPECT_EQ(unit[0], cosf(static_cast<float>(static_cast<double>(90.0f / 180.0f) * 3.141592653589793)));
  EXPECT_EQ(unit[15], 1.0f);
}

TEST(Matrix, RotationByZeroIsTheIdentityForAnyAxis) {
  const float axes[][3] = {{1, 0, 0}, {0, 1, 0}, {1, 2, 3}, {-0.3f, 0.2f, 2.9f}};
  for (const auto& axis : axes) {
    float m[16], identity[16];
    rotationMatrix(m, axis[0], axis[1], axis[2], 0);
    identityMatrix(identity);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], identity[i], 1e-6f) << "element " << i;
  }
}

TEST(Matrix, RotationTurnsCounterClockwiseAboutAnAxisPointingAtTheViewer) {
  float m[16];
  rotationMatrix(m, 0, 0, -1, 90);  // as the picture is turned by 90 degrees: +x goes to -y
  EXPECT_NEAR(m[0], 0.0f, 1e-6f);
  EXPECT_NEAR(m[1], -1.0f, 1e-6f);
}

TEST(Matrix, LogPrintsOneColumnPerLine) {
  LogCapture log;
  float m[16];
  identityMatrix(m);
  // Element 12 heads the fourth column. It must open the fourth line; a row-wise print would put
  // it at the end of the first.
  m[12] = -2.5f;
  logMatrix(m);
  const std::vector<LogLine> lines = log.lines();
  ASSERT_EQ(lines.size(), 4u);
  const char* expected[] = {"\t1.000000 0.000000 0.000000 0.000000", "\t0.000000 1.000000 0.000000 0.000000",
                            "\t0.000000 0.000000 1.000000 0.000000",
                            "\t-2.500000 0.000000 0.000000 1.000000"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].text, expected[i]);
    // Priority 4 is ANDROID_LOG_INFO.
    EXPECT_EQ(lines[i].priority, 4);
    EXPECT_EQ(lines[i].tag, "libDeleteView");
  }
}

TEST(CropValue, TestsTheLowerBoundFirst) {
  const struct {
    float value, min, max, expected;
  } cases[] = {
      {-0.5f, 0, 1, 0}, {1.5f, 0, 1, 1}, {0.25f, 0, 1, 0.25f},
      {0, 0, 1, 0},     {1, 0, 1, 1},    {4, 5, 3, 5},  // min above max: a value below min gives min
      {6, 5, 3, 3},                                     // ... any other value the smaller of max and value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cropValue(c.value, c.min, c.max), c.expected) << c.value << " in " << c.min << ".." << c.max;
  }
  // NaN compares false with both bounds and so comes back unchanged. It also differs from itself,
  // hence isnan rather than EXPECT_EQ.
  EXPECT_TRUE(std::isnan(cropValue(std::numeric_limits<float>::quiet_NaN(), 0, 1)));
}

}  // namespace
