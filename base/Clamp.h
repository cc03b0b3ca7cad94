// The clamp used throughout the effect, below every folder that needs it.
#ifndef DV_BASE_CLAMP_H
#define DV_BASE_CLAMP_H

// Lower bound tested first; a value that is not a number passes through.
inline float cropValue(float value, float min, float max) {
  if (min > value) return min;
  if (max < value) return max;
  return value;
}

#endif
