// Collects the library's log lines while in scope (one capture at a time), as liblog's
// logger; stderr's logger comes back when it goes.
#ifndef DV_TESTS_LOG_CAPTURE_H
#define DV_TESTS_LOG_CAPTURE_H

#include <mutex>
#include <string>
#include <vector>

struct LogLine {
  int priority;
  std::string tag;
  std::string text;
};

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  std::vector<std::string> texts() const;
  // How many lines have exactly this text (and, when priority >= 0, this priority).
  int count(const std::string& text, int priority = -1) const;
  void clear();

 private:
  static void logger(int priority, const char* tag, const char* text);
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

#endif
