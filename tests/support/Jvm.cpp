/*
 * Starts the JVM under call_once, so that threads asking at the same time get the same one, and
 * looks up the JNIEnv on each request, as it is valid only on its own thread.
 */
#include "tests/support/Jvm.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

JavaVM* g_testVm = nullptr;

void createVm() {
  // Set by each test's environment (tests/CMakeLists.txt), so that one build serves any class path.
  const char* classes = std::getenv("DV_TEST_CLASSPATH");
  if (classes == nullptr) {
    std::fprintf(stderr, "DV_TEST_CLASSPATH is not set: run the test through ctest\n");
    std::abort();
  }
  std::string classPath = std::string("-Djava.class.path=") + classes;
  JavaVMOption options[2];
  options[0].optionString = const_cast<char*>(classPath.c_str());
  options[1].optionString = const_cast<char*>("-Xcheck:jni");
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = 2;
  args.options = options;
  // An option the JVM does not know makes its creation fail instead of being dropped silently.
  args.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&g_testVm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    std::fprintf(stderr, "JNI_CreateJavaVM failed\n");
    std::abort();
  }
}

}  // namespace

JavaVM* testJavaVm() {
  static std::once_flag once;
  std::call_once(once, createVm);
  return g_testVm;
}

JNIEnv* testJniEnv() {
  JavaVM* vm = testJavaVm();
  JNIEnv* env = nullptr;
  // GetEnv fails on a thread that is not attached yet; the one that created the JVM already is.
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK) {
    vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
  }
  return env;
}
