// The part of liblog that the library and the log capture of the tests use, for the ARM
// test binaries: Debian builds AOSP's liblog for the host only. Same names, signatures
// and behaviour (one logger, stderr by default) as liblog's.
#include <android/log.h>

#include <cstdarg>
#include <cstdio>

namespace {

__android_logger_function g_logger = &__android_log_stderr_logger;

}  // namespace

extern "C" {

void __android_log_set_logger(__android_logger_function logger) { g_logger = logger; }

void __android_log_stderr_logger(const struct __android_logger_data* data, const char* message) {
  std::fprintf(stderr, "%s %d %s\n", data->tag != nullptr ? data->tag : "", data->priority, message);
}

int __android_log_print(int priority, const char* tag, const char* format, ...) {
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  __android_logger_data data{sizeof(__android_logger_data), -1, priority, tag, nullptr, 0};
  g_logger(&data, message);
  return 1;
}

}  // extern "C"
