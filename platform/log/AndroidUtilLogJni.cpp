// Host-only JNI face of the android.util.Log stand-in: its lines go to liblog, as on a
// device, so that the logger hook of HostLogJni.cpp collects them beside the library's.
#include <android/log.h>
#include <jni.h>

extern "C" {

JNIEXPORT jint JNICALL Java_android_util_Log_println_1native(JNIEnv* env, jclass, jint priority, jstring tag,
                                                             jstring msg) {
  if (msg == nullptr) {
    jclass failure = env->FindClass("java/lang/NullPointerException");
    if (failure != nullptr) env->ThrowNew(failure, "println needs a message");
    return 0;
  }
  const char* tagText = tag != nullptr ? env->GetStringUTFChars(tag, nullptr) : nullptr;
  const char* msgText = env->GetStringUTFChars(msg, nullptr);
  jint written = 0;
  if (msgText != nullptr && (tag == nullptr || tagText != nullptr)) {
    written = __android_log_write(priority, tagText, msgText);
  }
  if (msgText != nullptr) env->ReleaseStringUTFChars(msg, msgText);
  if (tagText != nullptr) env->ReleaseStringUTFChars(tag, tagText);
  return written;
}

}  // extern "C"
