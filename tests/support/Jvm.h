// One embedded JVM per test binary, with the project's classes on its class path and
// -Xcheck:jni on. Created on first use; attached to the calling thread.
#ifndef DV_TESTS_JVM_H
#define DV_TESTS_JVM_H

#include <jni.h>

JavaVM* testJavaVm();
// The environment of the calling thread (attached on first use).
JNIEnv* testJniEnv();

#endif
