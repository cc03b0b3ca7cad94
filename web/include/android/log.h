// The browser build's stand-in for the Android log header: the priorities the library
// uses, with Android's values, and the one call. web/src/Core.cpp sends the lines to
// the browser's console.
#ifndef DV_WEB_ANDROID_LOG_H
#define DV_WEB_ANDROID_LOG_H

#ifdef __cplusplus
extern "C" {
#endif

enum { ANDROID_LOG_INFO = 4, ANDROID_LOG_ERROR = 6 };

int __android_log_print(int prio, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

#ifdef __cplusplus
}
#endif

#endif
