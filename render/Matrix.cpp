/*
 * Builds and combines 4x4 matrices in arrays of 16 floats that the caller provides. The builders
 * write all 16 elements, so their target may start uninitialised. Translation starts from the
 * identity, while scaling and rotation fill in their own zeros and final 1.
 */
#include "render/Matrix.h"

#include <cmath>

#include "base/Log.h"

// Elements of a and b are still read after the first results are written, which is why result must
// be separate storage.
void matrixMultiply(float* result, const float* a, const float* b) {
  // Unrolled on purpose: each element is the left-to-right sum of its four products.
  result[0] = b[0] * a[0] + b[1] * a[4] + b[2] * a[8] + b[3] * a[12];
  result[1] = b[0] * a[1] + b[1] * a[5] + b[2] * a[9] + b[3] * a[13];
  result[2] = b[0] * a[2] + b[1] * a[6] + b[2] * a[10] + b[3] * a[14];
  result[3] = b[0] * a[3] + b[1] * a[7] + b[2] * a[11] + b[3] * a[15];
  result[4] = b[4] * a[0] + b[5] * a[4] + b[6] * a[8] + b[7] * a[12];
  result[5] = b[4] * a[1] + b[5] * a[5] + b[6] * a[9] + b[7] * a[13];
  result[6] = b[4] * a[2] + b[5] * a[6] + b[6] * a[10] + b[7] * a[14];
  result[7] = b[4] * a[3] + b[5] * a[7] + b[6] * a[11] + b[7] * a[15];
  result[8] = b[8] * a[0] + b[9] * a[4] + b[10] * a[8] + b[11] * a[12];
  result[9] = b[8] * a[1] + b[9] * a[5] + b[10] * a[9] + b[11] * a[13];
  result[10] = b[8] * a[2] + b[9] * a[6] + b[10] * a[10] + b[11] * a[14];
  result[11] = b[8] * a[3] + b[9] * a[7] + b[10] * a[11] + b[11] * a[15];
  // With a moving by 5 in x and b by 2, this gives 2 * 1 + 0 + 0 + 1 * 5 = 7.
  result[12] = b[12] * a[0] + b[13] * a[4] + b[14] * a[8] + b[15] * a[12];
  result[13] = b[12] * a[1] + b[13] * a[5] + b[14] * a[9] + b[15] * a[13];
  result[14] = b[12] * a[2] + b[13] * a[6] + b[14] * a[10] + b[15] * a[14];
  result[15] = b[12] * a[3] + b[13] * a[7] + b[14] * a[11] + b[15] * a[15];
}

void identityMatrix(float* m) {
  for (int i = 0; i < 16; ++i) m[i] = 0.0f;
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void translationMatrix(float* m, float x, float y, float z) {
  identityMatrix(m);
  m[12] = x;
  m[13] = y;
  m[14] = z;
}

void scalingMatrix(float* m, float x, float y, float z) {
  for (int i = 0; i < 16; ++i) m[i] = 0.0f;
  m[0] = x;
  m[5] = y;
  m[10] = z;
  m[15] = 1.0f;
}

void rotationMatrix(float* m, float x, float y, float z, float angle) {
  // The axis may have any length but zero: it is normalised here, because the terms below hold
  // only for a unit vector, and a zero one would divide by zero.
  const float length = static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y + z * z)));
  x = x / length;
  y = y / length;
  z = z / length;
  // The division is done in float and the product with pi in double: 90 degrees gives 0.5, then
  // about 1.5708.
  const float radians = static_cast<float>(static_cast<double>(angle / 180.0f) * kPi);
  const float c = cosf(radians);
  const float s = sinf(radians);
  const float t = 1.0f - c;
  // Diagonal terms as the own square plus the other two squares times c.
  m[0] = x * x + (y * y + z * z) * c;
  // For 90 degrees about z, s is 1 and c about 0, so m[1] is 1 and m[4] is -1: the x axis turns
  // onto y.
  m[1] = x * y * t + z * s;
  m[2] = x * z * t - y * s;
  m[3] = 0.0f;
  m[4] = x * y * t - z * s;
  m[5] = y * y + (x * x + z * z) * c;
  m[6] = y * z * t + x * s;
  m[7] = 0.0f;
  m[8] = x * z * t + y * s;
  m[9] = y * z * t - x * s;
  m[10] = z * z + (x * x + y * y) * c;
  m[11] = 0.0f;
  m[12] = 0.0f;
  m[13] = 0.0f;
  m[14] = 0.0f;
  m[15] = 1.0f;
}

void copyMatrix(float* destination, const float* source) {
  for (int i = 0; i < 16; ++i) destination[i] = source[i];
}

void logMatrix(const float* m) {
  for (int i = 0; i < 4; ++i) {
    // Each line prints four consecutive elements, so the matrix appears transposed: a translation
    // shows in the last line.
    LOGI("\t%2.6f %2.6f %2.6f %2.6f", static_cast<double>(m[4 * i]), static_cast<double>(m[4 * i + 1]),
         static_cast<double>(m[4 * i + 2]), static_cast<double>(m[4 * i + 3]));
  }
}
