// The nine native methods of com.mox.android.visualeffect.jni.VEJNILib, bound by name.
// Each one only unwraps its arguments and forwards them to the single instance; the two
// bitmap methods live in jni/BitmapIntake.cpp.
#include <jni.h>

#include <new>

#include "base/Export.h"
#include "base/Log.h"
#include "effect/PaperEffect.h"
#include "jni/BitmapIntake.h"
#include "jni/EffectInstance.h"
#include "jni/EventCallback.h"

PaperEffect* g_effect = nullptr;
extern "C" {
DV_EXPORT jobject g_obj = nullptr;
}

namespace {

// The three set-up calls tell the app that it skipped deleteNewLib.
bool instanceExists() {
  if (g_effect != nullptr) return true;
  LOGE("CrumplingLib not created");
  return false;
}

// g_obj must outlive the call that handed it over, so it holds a global reference,
// renewed by every deleteNewLib.
void rememberCaller(JNIEnv* env, jobject caller) {
  if (g_obj != nullptr) env->DeleteGlobalRef(g_obj);
  g_obj = caller != nullptr ? env->NewGlobalRef(caller) : nullptr;
}

}  // namespace

extern "C" {

DV_EXPORT JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteNewLib(JNIEnv* env,
                                                                                             jclass caller) {
  {
    // Made under the intake's mutex, so a bitmap handed over meanwhile waits for it. A
    // second call keeps the instance, and whatever it is animating, as it is. Without
    // memory there is none, and the set-up calls say so.
    const BitmapMutexLock lock;
    if (g_effect == nullptr) g_effect = new (std::nothrow) PaperEffect();
  }
  g_env = env;
  rememberCaller(env, caller);
  env->GetJavaVM(&g_vm);
}

DV_EXPORT JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteInitialize(JNIEnv*,
                                                                                                 jclass) {
  if (!instanceExists()) return;
  LOGI("PaperEffect version : 2013.12.09");
  g_effect->Initialize();
}

DV_EXPORT JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteInitView(
    JNIEnv*, jclass, jint width, jint height, jfloat param1, jfloat param2, jfloat param3) {
  if (!instanceExists()) return;
  g_effect->InitView(width, height, param1, param2, param3);
}

DV_EXPORT JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteInitModel(
    JNIEnv*, jclass, jfloat left, jfloat top, jfloat width, jfloat height, jfloat initialCrumpleFraction,
    jfloat contentLeftU, jfloat contentTopV, jfloat contentWidthU, jfloat contentHeightV, jboolean gesture,
    jint orientationDegrees, jint deleteMode) {
  if (!instanceExists()) return;
  g_effect->InitModel(left, top, width, height, initialCrumpleFraction, contentLeftU, contentTopV,
                      contentWidthU, contentHeightV, gesture != JNI_FALSE, orientationDegrees, deleteMode);
}

DV_EXPORT JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteStartAnimation(
    JNIEnv*, jclass, jfloat duration, jfloat ballScaleArg, jfloat dropTimeArg, jfloat flickX, jfloat flickY,
    jfloat depth, jfloat fromFraction, jfloat toFraction) {
  if (g_effect == nullptr) return;
  g_effect->StartAnimation(duration, ballScaleArg, dropTimeArg, flickX, flickY, depth, fromFraction,
                           toFraction);
}

DV_EXPORT JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteStep(JNIEnv* env,
                                                                                           jclass) {
  if (g_effect == nullptr) return;
  g_effect->Update();
  g_effect->Render();
  // An exception from the app's event handler reaches the app as this call returns.
  rethrowPendingJavaException(env);
}

DV_EXPORT JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteDestroy(JNIEnv*,
                                                                                              jclass) {
  // Destroyed under the intake's mutex, so no bitmap is being staged into it. The wait is
  // short and cannot deadlock: an intake holding the mutex waits at most for an upload
  // that is under way, and uploads never take the mutex.
  const BitmapMutexLock lock;
  if (g_effect == nullptr) return;
  delete g_effect;
  g_effect = nullptr;
}

}  // extern "C"
