// Host-only JNI face of HostGlContext for the Java frame driver
// (com.mox.android.visualeffect.host.HostGlSurface): an offscreen GLES2 context that
// stands in for the surface of an Android GLSurfaceView. Never part of libDeleteView.
#include <jni.h>

#include <vector>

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
JNIEXPORT jlong JNICALL Java_com_mox_android_visualeffect_host_HostGlSurface_nativeCreate(JNIEnv* env, jclass,
                                                                                          jint width,
                                                                                          jint height) {
  auto* context = new HostGlContext();
  if (!context->create(width, height)) {
    const std::string message = "offscreen GL context: " + context->error();
    delete context;
    throwRuntime(env, message.c_str());
    return 0;
  }
  return reinterpret_cast<jlong>(context);
}

JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_host_HostGlSurface_nativeDestroy(JNIEnv*, jclass,
                                                                                          jlong handle) {
  delete fromHandle(handle);
}

// Copies the framebuffer, RGBA rows top to bottom, into rgba (width x height x 4 bytes).
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_host_HostGlSurface_nativeReadPixels(
    JNIEnv* env, jclass, jlong handle, jbyteArray rgba) {
  const std::vector<uint8_t> pixels = fromHandle(handle)->readPixels();
  if (env->GetArrayLength(rgba) != static_cast<jsize>(pixels.size())) {
    throwRuntime(env, "pixel array does not match the surface size");
    return;
  }
  env->SetByteArrayRegion(rgba, 0, static_cast<jsize>(pixels.size()),
                          reinterpret_cast<const jbyte*>(pixels.data()));
}

}  // extern "C"
