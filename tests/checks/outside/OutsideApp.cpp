// An app's own native code that reaches one of the library's entry points: it links only
// if the target brings the library, and runs only if the library loads.
#include <jni.h>

#include <cstdio>

extern "C" JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteStep(JNIEnv*, jclass);

int main() {
  // Through a volatile pointer, so that the reference stays in the binary.
  void (*volatile step)(JNIEnv*, jclass) = &Java_com_mox_android_visualeffect_jni_VEJNILib_deleteStep;
  if (step == nullptr) return 1;
  std::puts("libDeleteView.so linked and loaded");
  return 0;
}
