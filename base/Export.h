// Marks the few symbols that libDeleteView.so exports; everything else is hidden.
// The version script (jni/libDeleteView.map) lists the same names.
#ifndef DV_BASE_EXPORT_H
#define DV_BASE_EXPORT_H

#define DV_EXPORT __attribute__((visibility("default")))

#endif
