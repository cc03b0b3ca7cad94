/*
 * Formats each printed line once, then under one mutex echoes it to stderr and passes it to the
 * sink. The setters take the same mutex, so a sink must neither log nor call them.
 */
#include "platform/log/HostLog.h"

#include <android/log.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex g_sinkMutex;
HostLogSink g_sink = nullptr;
void* g_sinkUser = nullptr;
bool g_echo = true;

// The two leading '?' let the priority index the string directly: 3 gives 'D'.
char priorityLetter(int priority) {
  static const char kLetters[] = "??VDIWEF";
  return (priority >= 2 && priority <= 7) ? kLetters[priority] : '?';
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int __android_log_print(int prio, const char* tag,
                                                                          const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  // Measuring consumes an argument list, so it runs on a copy and args stays fresh for the real
  // formatting.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  // "%d" with 42 measures 2 and gets 3 chars; a failed measurement leaves empty text and its
  // negative result is returned.
  std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size(), fmt, args);
  va_end(args);
  if (tag == nullptr) tag = "";

  std::lock_guard<std::mutex> lock(g_sinkMutex);
  if (g_echo) {
    // logcat's brief form; a line that already ends in a newline gets no second one.
    const size_t n = std::strlen(text.data());
    const bool hasNewline = n > 0 && text[n - 1] == '\n';
    std::fprintf(stderr, "%c/%s: %s%s", priorityLetter(prio), tag, text.data(), hasNewline ? "" : "\n");
  }
  if (g_sink != nullptr) g_sink(prio, tag, text.data(), g_sinkUser);
  return length;
}

// Once this returns, the former sink is no longer running and its user data is not used again.
extern "C" void hostLogSetSink(HostLogSink sink, void* user) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  g_sink = sink;
  g_sinkUser = user;
}

extern "C" void hostLogSetEcho(int enabled) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  g_echo = enabled != 0;
}
