// Where the frame step sends its events to the app. The effect only declares it; the JNI
// layer implements it (jni/EventCallback.cpp), so the effect never includes the layer above.
#ifndef DV_EFFECT_EVENT_SINK_H
#define DV_EFFECT_EVENT_SINK_H

// Delivers one event code and returns when the app's handler has returned.
void callback_from_native_to_java(int code);

#endif
