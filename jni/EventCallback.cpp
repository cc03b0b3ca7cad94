#include "jni/EventCallback.h"

#include "base/Log.h"

JavaVM* g_vm = nullptr;
extern "C" {
DV_EXPORT JNIEnv* g_env = nullptr;
}

namespace {

const char kListenerClass[] = "com/mox/android/visualeffect/delete/DeleteView";
const char kCallbackName[] = "callbackFromNative";
const char kCallbackSignature[] = "(I)V";

// The first exception of the current frame step, as a global reference, or null. Only
// the frame-step thread touches it.
jthrowable g_heldException = nullptr;

// Takes a pending exception off env so that JNI may be used again: the first one is kept
// for rethrowPendingJavaException, later ones are dropped.
void takePendingException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return;
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionClear();
  if (g_heldException == nullptr) {
    g_heldException = static_cast<jthrowable>(env->NewGlobalRef(thrown));
  }
  env->DeleteLocalRef(thrown);
}

// Android's jni.h declares AttachCurrentThread(JNIEnv**, void*), the JDK's
// AttachCurrentThread(void**, void*); this converts &g_env to whichever is declared.
struct EnvSlot {
  JNIEnv** env;
  operator JNIEnv**() const { return env; }
  operator void**() const { return reinterpret_cast<void**>(env); }
};

}  // namespace

void callback_from_native_to_java(int code) {
  // On the already attached frame thread this only stores its environment. Without a
  // VM (an instance driven before any deleteNewLib) there is no environment either.
  if (g_vm != nullptr) g_vm->AttachCurrentThread(EnvSlot{&g_env}, nullptr);
  if (g_vm == nullptr || g_env == nullptr) {
    LOGE("callback_from_native_to_java::env is not initialized");
    return;
  }
  // An exception left by an earlier event of this step would forbid the lookups.
  takePendingException(g_env);

  // Nothing is cached: class and method are looked up on every call, and the class's
  // local reference is deleted again, so a frame step leaves none per event.
  jclass listenerClass = g_env->FindClass(kListenerClass);
  if (listenerClass == nullptr) {
    LOGE("callback_from_native_to_java::Failed to find class in Java");
    takePendingException(g_env);
    return;
  }
  jmethodID callback = g_env->GetStaticMethodID(listenerClass, kCallbackName, kCallbackSignature);
  if (callback == nullptr) {
    LOGE("callback_from_native_to_java::Failed to find callback function in Java");
    takePendingException(g_env);
    g_env->DeleteLocalRef(listenerClass);
    return;
  }
  g_env->CallStaticVoidMethod(listenerClass, callback, code);
  takePendingException(g_env);
  g_env->DeleteLocalRef(listenerClass);
}

void rethrowPendingJavaException(JNIEnv* env) {
  if (g_heldException == nullptr) return;
  if (!env->ExceptionCheck()) env->Throw(g_heldException);
  env->DeleteGlobalRef(g_heldException);
  g_heldException = nullptr;
}
