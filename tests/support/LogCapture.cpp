#include "tests/support/LogCapture.h"

#include "platform/log/LoggerHook.h"

namespace {

// liblog's logger takes no user pointer: the capture in scope is reached through this.
std::mutex g_currentMutex;
LogCapture* g_current = nullptr;

}  // namespace

// liblog calls the logger under a lock of its own, which __android_log_set_logger takes
// too; the logger then takes g_currentMutex. So the logger is never swapped while
// g_currentMutex is held: the other order could deadlock with a thread that logs.
LogCapture::LogCapture() {
  {
    std::lock_guard<std::mutex> lock(g_currentMutex);
    g_current = this;
  }
  dvlog::setLogger<&LogCapture::logger>();
}

LogCapture::~LogCapture() {
  // liblog's default on Linux; no call of our logger runs once this has returned.
  dvlog::setStderrLogger();
  std::lock_guard<std::mutex> lock(g_currentMutex);
  g_current = nullptr;
}

void LogCapture::logger(int priority, const char* tag, const char* text) {
  std::lock_guard<std::mutex> currentLock(g_currentMutex);
  if (g_current == nullptr) return;
  std::lock_guard<std::mutex> lock(g_current->mutex_);
  g_current->lines_.push_back({priority, tag != nullptr ? tag : "", text != nullptr ? text : ""});
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  for (const LogLine& line : lines()) out.push_back(line.text);
  return out;
}

int LogCapture::count(const std::string& text, int priority) const {
  int n = 0;
  for (const LogLine& line : lines()) {
    if (line.text == text && (priority < 0 || line.priority == priority)) ++n;
  }
  return n;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}
