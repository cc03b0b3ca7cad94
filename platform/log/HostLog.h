// Host-only: lets tests and tools see every line the library logs.
#ifndef DV_PLATFORM_HOST_LOG_H
#define DV_PLATFORM_HOST_LOG_H

#ifdef __cplusplus
extern "C" {
#endif

// Receives each line as (priority, tag, formatted text). Called on the logging thread.
typedef void (*HostLogSink)(int priority, const char* tag, const char* text, void* user);

// Installs a sink (null removes it). While a sink is installed, lines still go to
// stderr unless echo is turned off.
__attribute__((visibility("default"))) void hostLogSetSink(HostLogSink sink, void* user);
__attribute__((visibility("default"))) void hostLogSetEcho(int enabled);

#ifdef __cplusplus
}
#endif

#endif
