// Small numeric helpers below every folder that needs them.
#ifndef DV_BASE_NUMERIC_H
#define DV_BASE_NUMERIC_H

// The double-precision pi through which every angle in degrees goes to radians.
constexpr double kPi = 3.141592653589793;

// The clamp used throughout the effect. Lower bound tested first; a value that is not a
// number passes through.
inline float cropValue(float value, float min, float max) {
  if (min > value) return min;
  if (max < value) return max;
  return value;
}

#endif
