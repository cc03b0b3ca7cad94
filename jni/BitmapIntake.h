// The two bitmap methods of VEJNILib (UI thread): check each Java bitmap, lock its
// pixels and let the effect stage a copy of them.
#ifndef DV_JNI_BITMAP_INTAKE_H
#define DV_JNI_BITMAP_INTAKE_H

#include <pthread.h>

// Held around the whole work of either method, so one intake finishes its copy before
// the next one starts. Nothing else takes it.
extern pthread_mutex_t g_bitmapMutex;

#endif
