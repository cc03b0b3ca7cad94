// 4x4 single-precision matrices, column-major (element of row r, column c at 4c + r),
// handed to the GL untransposed. All work in caller storage and allocate nothing.
#ifndef DV_RENDER_MATRIX_H
#define DV_RENDER_MATRIX_H

#include "base/Numeric.h"

// result = a * b (b applies first). result must not alias a or b.
void matrixMultiply(float* result, const float* a, const float* b);
void identityMatrix(float* m);
void translationMatrix(float* m, float x, float y, float z);
void scalingMatrix(float* m, float x, float y, float z);
// Right-handed rotation by angle degrees about (x, y, z), which must not be zero.
void rotationMatrix(float* m, float x, float y, float z, float angle);
void copyMatrix(float* destination, const float* source);
// Four info lines, one column each.
void logMatrix(const float* m);

#endif
