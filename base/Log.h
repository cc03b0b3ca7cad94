// The one way out to the Android log for every part of the library: one tag, and only
// the info and error priorities.
#ifndef DV_BASE_LOG_H
#define DV_BASE_LOG_H

#include <android/log.h>

#define DV_LOG_TAG "libDeleteView"

// Progress and debugging lines.
#define LOGI(...) ((void)__android_log_print(ANDROID_LOG_INFO, DV_LOG_TAG, __VA_ARGS__))
// Refusals and failures.
#define LOGE(...) ((void)__android_log_print(ANDROID_LOG_ERROR, DV_LOG_TAG, __VA_ARGS__))

#endif
