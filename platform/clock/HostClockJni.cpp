// Host-only JNI face of the host clock (com.mox.android.visualeffect.host.HostClock), for
// the Java frame driver, the preview tool and the Java tests. Never part of libDeleteView.
#include <jni.h>

#include "platform/clock/HostClock.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_host_HostClock_nativeSetVirtual(JNIEnv*, jclass,
                                                                                         jlong milliseconds) {
  hostClockSetVirtual(static_cast<uint32_t>(milliseconds));
}

JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_host_HostClock_nativeUseReal(JNIEnv*, jclass) {
  hostClockUseReal();
}

}  // extern "C"
