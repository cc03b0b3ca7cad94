// Host-only JNI face of liblog's logger for Java tests and tools
// (com.mox.android.visualeffect.host.HostLog): collects every line the library logs,
// through the logger hook an app has on a recent Android, to be drained from Java. Lines
// are kept natively because a line may be logged while a Java exception is pending, when
// no JNI call may be made.
#include <jni.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/log/LoggerHook.h"

namespace {

struct Line {
  int priority;
  std::string tag;
  std::string text;
};

std::mutex g_linesMutex;
std::vector<Line> g_lines;
bool g_echo = true;

void collect(int priority, const char* tag, const char* text) {
  bool echo;
  {
    std::lock_guard<std::mutex> lock(g_linesMutex);
    g_lines.push_back(Line{priority, tag != nullptr ? tag : "", text != nullptr ? text : ""});
    echo = g_echo;
  }
  if (echo) dvlog::writeToStderr(priority, tag, text);
}

// NewStringUTF takes modified UTF-8; the library's lines are ASCII, anything else
// (a driver's message) is shown as '?'.
jstring asciiString(JNIEnv* env, const std::string& text) {
  std::string ascii(text);
  for (char& c : ascii) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') c = '?';
  }
  return env->NewStringUTF(ascii.c_str());
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_host_HostLog_nativeCapture(JNIEnv*, jclass,
                                                                                    jboolean on,
                                                                                    jboolean echo) {
  {
    std::lock_guard<std::mutex> lock(g_linesMutex);
    g_lines.clear();
    g_echo = echo != JNI_FALSE;
  }
  // Without a capture, lines go to liblog's stderr logger, its default on Linux.
  if (on) {
    dvlog::setLogger<&collect>();
  } else {
    dvlog::setStderrLogger();
  }
}

// The lines collected since the last drain, three strings each: priority, tag, text.
JNIEXPORT jobjectArray JNICALL Java_com_mox_android_visualeffect_host_HostLog_nativeDrain(JNIEnv* env,
                                                                                          jclass) {
  std::vector<Line> lines;
  {
    std::lock_guard<std::mutex> lock(g_linesMutex);
    lines.swap(g_lines);
  }
  jclass stringClass = env->FindClass("java/lang/String");
  if (stringClass == nullptr) return nullptr;
  jobjectArray result = env->NewObjectArray(static_cast<jsize>(lines.size() * 3), stringClass, nullptr);
  if (result == nullptr) return nullptr;
  jsize at = 0;
  for (const Line& line : lines) {
    const std::string fields[3] = {std::to_string(line.priority), line.tag, line.text};
    for (const std::string& field : fields) {
      jstring value = asciiString(env, field);
      if (value == nullptr) return nullptr;
      env->SetObjectArrayElement(result, at++, value);
      env->DeleteLocalRef(value);
    }
  }
  return result;
}

}  // extern "C"
