// liblog's logger hook in one form for the host code that captures or silences the log.
// liblog has declared it in two forms: the released one, also the NDK's (one
// __android_log_message holding the text), and the pre-release one of older host builds
// (Debian 12's: __android_logger_data and the text apart). CMake finds which one
// android/log.h declares (cmake/LoggerForm.cmake) and sets DV_LOG_MESSAGE_LOGGER.
#ifndef DV_PLATFORM_LOG_LOGGER_HOOK_H
#define DV_PLATFORM_LOG_LOGGER_HOOK_H

#include <android/log.h>

#ifndef DV_LOG_MESSAGE_LOGGER
#error "DV_LOG_MESSAGE_LOGGER is set by the build (cmake/LoggerForm.cmake)"
#endif

namespace dvlog {

// Receives every logged line; tag and text may be null.
using LineSink = void (*)(int priority, const char* tag, const char* text);

#if DV_LOG_MESSAGE_LOGGER
template <LineSink sink>
void hook(const __android_log_message* message) {
  sink(message->priority, message->tag, message->message);
}

// Hands one line to a logger of either form, as liblog does.
inline void callLogger(__android_logger_function logger, int priority, const char* tag, const char* text) {
  __android_log_message message{sizeof(__android_log_message), -1, priority, tag, nullptr, 0, text};
  logger(&message);
}
#else
template <LineSink sink>
void hook(const __android_logger_data* data, const char* text) {
  sink(data->priority, data->tag, text);
}

inline void callLogger(__android_logger_function logger, int priority, const char* tag, const char* text) {
  __android_logger_data data{sizeof(__android_logger_data), -1, priority, tag, nullptr, 0};
  logger(&data, text);
}
#endif

// Makes sink liblog's logger: every line from then on goes to it alone.
template <LineSink sink>
void setLogger() {
  __android_log_set_logger(&hook<sink>);
}

// liblog's default on Linux: each line to stderr.
inline void setStderrLogger() { __android_log_set_logger(&__android_log_stderr_logger); }

inline void writeToStderr(int priority, const char* tag, const char* text) {
  callLogger(&__android_log_stderr_logger, priority, tag, text);
}

}  // namespace dvlog

#endif
