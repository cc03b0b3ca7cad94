#include "tests/support/LogCapture.h"

#include "platform/log/HostLog.h"

LogCapture::LogCapture() {
  hostLogSetEcho(0);
  hostLogSetSink(&LogCapture::sink, this);
}

LogCapture::~LogCapture() {
  hostLogSetSink(nullptr, nullptr);
  hostLogSetEcho(1);
}

void LogCapture::sink(int priority, const char* tag, const char* text, void* user) {
  auto* self = static_cast<LogCapture*>(user);
  std::lock_guard<std::mutex> lock(self->mutex_);
  self->lines_.push_back({priority, tag, text});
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
