// The single effect instance of the process and the JNI globals kept next to it.
#ifndef DV_JNI_EFFECT_INSTANCE_H
#define DV_JNI_EFFECT_INSTANCE_H

#include <jni.h>

#include "base/Export.h"

class PaperEffect;

// Created by deleteNewLib, destroyed by deleteDestroy; null when none exists.
extern PaperEffect* g_effect;

extern "C" {
// The class (the Java methods are static) of the last deleteNewLib call, as a global
// reference; exported under this name, read by nothing in the library.
extern DV_EXPORT jobject g_obj;
}

#endif
