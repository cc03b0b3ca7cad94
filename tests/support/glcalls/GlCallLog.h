// The GL calls made on the test's thread while a GlCallLog is open, by name and in
// order, as the generated definitions of the GL entry points report them.
#ifndef DV_TESTS_GLCALLS_GL_CALL_LOG_H
#define DV_TESTS_GLCALLS_GL_CALL_LOG_H

#include <string>
#include <vector>

// At most one log is open at a time.
class GlCallLog {
 public:
  GlCallLog();
  ~GlCallLog();
  GlCallLog(const GlCallLog&) = delete;
  GlCallLog& operator=(const GlCallLog&) = delete;

  // The calls since the log was opened or last taken, and a fresh start.
  std::vector<std::string> take();
};

// For the generated definitions: the entry point of that name that the GL library
// defines (aborts if there is none), and the record of one call.
void* nextGlEntryPoint(const char* name);
void logGlCall(const char* name);

#endif
