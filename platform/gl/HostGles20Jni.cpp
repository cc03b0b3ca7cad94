// Host-only JNI face of the few android.opengl.GLES20 calls that the app sources make
// (java/host/src/android/opengl/GLES20.java), forwarded to Mesa's OpenGL ES in the
// context current on the calling thread. Never part of libDeleteView.
#include <GLES2/gl2.h>
#include <jni.h>

namespace {

void throwIllegalArgument(JNIEnv* env, const char* message) {
  jclass failure = env->FindClass("java/lang/IllegalArgumentException");
  if (failure != nullptr) env->ThrowNew(failure, message);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_android_opengl_GLES20_glClear(JNIEnv*, jclass, jint mask) {
  glClear(static_cast<GLbitfield>(mask));
}

JNIEXPORT void JNICALL Java_android_opengl_GLES20_glClearColor(JNIEnv*, jclass, jfloat red, jfloat green,
                                                               jfloat blue, jfloat alpha) {
  glClearColor(red, green, blue, alpha);
}

JNIEXPORT void JNICALL Java_android_opengl_GLES20_glFlush(JNIEnv*, jclass) { glFlush(); }

JNIEXPORT void JNICALL Java_android_opengl_GLES20_glEnable(JNIEnv*, jclass, jint cap) {
  glEnable(static_cast<GLenum>(cap));
}

JNIEXPORT void JNICALL Java_android_opengl_GLES20_glUseProgram(JNIEnv*, jclass, jint program) {
  glUseProgram(static_cast<GLuint>(program));
}

JNIEXPORT void JNICALL Java_android_opengl_GLES20_glBindTexture(JNIEnv*, jclass, jint target, jint texture) {
  glBindTexture(static_cast<GLenum>(target), static_cast<GLuint>(texture));
}

JNIEXPORT jboolean JNICALL Java_android_opengl_GLES20_glIsProgram(JNIEnv*, jclass, jint program) {
  return glIsProgram(static_cast<GLuint>(program)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_android_opengl_GLES20_glIsShader(JNIEnv*, jclass, jint shader) {
  return glIsShader(static_cast<GLuint>(shader)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_android_opengl_GLES20_glIsBuffer(JNIEnv*, jclass, jint buffer) {
  return glIsBuffer(static_cast<GLuint>(buffer)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_android_opengl_GLES20_glIsTexture(JNIEnv*, jclass, jint texture) {
  return glIsTexture(static_cast<GLuint>(texture)) ? JNI_TRUE : JNI_FALSE;
}

// Android's checks and messages; the query goes into a buffer large enough for any name,
// of which the first value is handed back.
JNIEXPORT void JNICALL Java_android_opengl_GLES20_glGetIntegerv(JNIEnv* env, jclass, jint pname,
                                                                jintArray params, jint offset) {
  if (params == nullptr) {
    throwIllegalArgument(env, "params == null");
    return;
  }
  if (offset < 0) {
    throwIllegalArgument(env, "offset < 0");
    return;
  }
  if (env->GetArrayLength(params) - offset < 1) {
    throwIllegalArgument(env, "length - offset < needed");
    return;
  }
  GLint values[16] = {};
  glGetIntegerv(static_cast<GLenum>(pname), values);
  const jint first = values[0];
  env->SetIntArrayRegion(params, offset, 1, &first);
}

}  // extern "C"
