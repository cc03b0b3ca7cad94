// Events from the frame step to the app: one static Java method with an int code.
//
// Runs on the thread of the frame step, inside Update. A Java exception raised by a
// lookup or by the app's handler is taken and cleared at once, so that the later events
// of the same step can still be delivered; the first one is thrown again by
// rethrowPendingJavaException when the step returns to Java.
#ifndef DV_JNI_EVENT_CALLBACK_H
#define DV_JNI_EVENT_CALLBACK_H

#include <jni.h>

#include "base/Export.h"
#include "effect/EventSink.h"

// Set by deleteNewLib; the event delivery overwrites g_env with the calling thread's.
extern JavaVM* g_vm;
extern "C" {
extern DV_EXPORT JNIEnv* g_env;
}

// callback_from_native_to_java (effect/EventSink.h) calls DeleteView.callbackFromNative(code).

// Throws, on env, the first exception taken by the event deliveries since the last call,
// and forgets it. Call it at the end of the frame step, after Render. If an exception is
// already pending on env, that one stands and the taken one is dropped.
void rethrowPendingJavaException(JNIEnv* env);

#endif
