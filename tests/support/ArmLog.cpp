// The part of liblog that the library and the log capture of the tests use, for the ARM
// test binaries: Debian builds AOSP's liblog for the host only. Same names, signatures
// (in the form the header declares) and behaviour (one logger, stderr by default) as liblog's.
#include <cstdarg>
#include <cstdio>

#include "platform/log/LoggerHook.h"

namespace {

__android_logger_function g_logger = &__android_log_stderr_logger;

void printLine(int priority, const char* tag, const char* text) {
  std::fprintf(stderr, "%s %d %s\n", tag != nullptr ? tag : "", priority, text != nullptr ? text : "");
}

}  // namespace

extern "C" {

void __android_log_set_logger(__android_logger_function logger) { g_logger = logger; }

#if DV_LOG_MESSAGE_LOGGER
void __android_log_stderr_logger(const struct __android_log_message* message) {
  printLine(message->priority, message->tag, message->message);
}
#else
void __android_log_stderr_logger(const struct __android_logger_data* data, const char* message) {
  printLine(data->priority, data->tag, message);
}
#endif

int __android_log_print(int priority, const char* tag, const char* format, ...) {
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  dvlog::callLogger(g_logger, priority, tag, message);
  return 1;
}

}  // extern "C"
