// Host-only JNI face of HostGlContext for the Java frame driver
// (com.mox.android.visualeffect.host.HostGlSurface): an offscreen GLES2 context that
// stands in for the surface of an Android GLSurfaceView. Never part of libDeleteView.
#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gl/HostGlContext.h"

namespace {

HostGlContext* fromHandle(jlong handle) { return reinterpret_cast<HostGlContext*>(handle); }

void throwRuntime(JNIEnv* env, const char* message) {
  jclass failure = env->FindClass("java/lang/RuntimeException");
  if (failure != nullptr) env->ThrowNew(failure, message);
}

}  // namespace

extern "C" {

// Creates the context and makes it current on the calling thread; the handle or an
// exception.
// A context of a factory's (0 for the surface's own) is used, not taken over.
JNIEXPORT jlong JNICALL Java_com_mox_android_visualeffect_host_HostGlSurface_nativeCreate(JNIEnv* env, jclass,
                                                                                          jint width,
                                                                                          jint height,
                                                                                          jlong egl) {
  auto* context = new HostGlContext();
  if (!context->create(width, height, reinterpret_cast<void*>(egl))) {
    const std::string message = "offscreen GL context: " + context->error();
    delete context;
    throwRuntime(env, message.c_str());
    return 0;
  }
  return reinterpret_cast<jlong>(context);
}

// An EGL context sharing its objects with share (0 for none); the handle or an exception.
JNIEXPORT jlong JNICALL Java_com_mox_android_visualeffect_host_HostGlSurface_nativeCreateContext(JNIEnv* env,
                                                                                                 jclass,
                                                                                                 jlong share) {
  std::string error;
  void* context = HostGlContext::newContext(reinterpret_cast<void*>(share), error);
  if (context == nullptr) {
    throwRuntime(env, ("EGL context: " + error).c_str());
    return 0;
  }
  return reinterpret_cast<jlong>(context);
}

JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_host_HostGlSurface_nativeDestroyContext(JNIEnv*, jclass,
                                                                                                 jlong egl) {
  HostGlContext::deleteContext(reinterpret_cast<void*>(egl));
}

JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_host_HostGlSurface_nativeDestroy(JNIEnv*, jclass,
                                                                                          jlong handle) {
  delete fromHandle(handle);
}

// Reads the framebuffer as RGBA straight into rgba (width x height x 4 bytes), rows bottom
// to top as GL reads them, or top to bottom when asked.
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_host_HostGlSurface_nativeReadPixels(
    JNIEnv* env, jclass, jlong handle, jbyteArray rgba, jboolean topRowFirst) {
  const HostGlContext* context = fromHandle(handle);
  const size_t size = static_cast<size_t>(context->width()) * 4 * static_cast<size_t>(context->height());
  if (static_cast<size_t>(env->GetArrayLength(rgba)) != size) {
    throwRuntime(env, "pixel array does not match the surface size");
    return;
  }
  // No JNI call and no wait on a Java thread until it is released.
  auto* pixels = static_cast<uint8_t*>(env->GetPrimitiveArrayCritical(rgba, nullptr));
  if (pixels == nullptr) return;  // OutOfMemoryError pending
  context->readPixels(pixels, topRowFirst == JNI_TRUE);
  env->ReleasePrimitiveArrayCritical(rgba, pixels, 0);
}

}  // extern "C"
