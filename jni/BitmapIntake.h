// The two bitmap methods of VEJNILib (UI thread): check each Java bitmap, lock its
// pixels and let the effect stage a copy of them.
#ifndef DV_JNI_BITMAP_INTAKE_H
#define DV_JNI_BITMAP_INTAKE_H

#include <pthread.h>

// Held around the whole work of either method, so one intake finishes its copy before
// the next one starts, and around the creation and destruction of the instance, so an
// intake never meets an instance that is being made or destroyed.
extern pthread_mutex_t g_bitmapMutex;

// Holds g_bitmapMutex for its scope.
class BitmapMutexLock {
 public:
  BitmapMutexLock() { pthread_mutex_lock(&g_bitmapMutex); }
  ~BitmapMutexLock() { pthread_mutex_unlock(&g_bitmapMutex); }
  BitmapMutexLock(const BitmapMutexLock&) = delete;
  BitmapMutexLock& operator=(const BitmapMutexLock&) = delete;
};

#endif
