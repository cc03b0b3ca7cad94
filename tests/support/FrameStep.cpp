/*
 * Runs one update of an effect and turns the Java exception it leaves behind, if any, into text.
 */
#include <cstdlib>

#include "jni/EventCallback.h"
#include "tests/support/EffectHarness.h"
#include "tests/support/Jvm.h"

std::string stepFrame(PaperEffect& effect) {
  JNIEnv* env = testJniEnv();
  env->PushLocalFrame(16);
  effect.Update();
  rethrowPendingJavaException(env);
  std::string arrived;
  if (env->ExceptionCheck()) {
    jthrowable thrown = env->ExceptionOccurred();
    // FindClass and the calls after it are not allowed while an exception is pending, so it is
    // cleared first; the local reference keeps the object alive.
    env->ExceptionClear();
    jclass throwableClass = env->FindClass("java/lang/Throwable");
    jmethodID toString = env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    if (env->ExceptionCheck()) std::abort();
    const char* chars = env->GetStringUTFChars(text, nullptr);
    arrived = chars;
    env->ReleaseStringUTFChars(text, chars);
  }
  env->PopLocalFrame(nullptr);
  return arrived;
}
