// How long a call from the UI thread takes while the GL thread draws frames: the app's
// renderer runs a crumple in a host GL view, its GL thread stepping frames back to back
// (UiCallLoad.java), and this thread makes the call of each touch move of a drag, paced as
// touches come. Reported per run: the call's median and worst, beside the frame's own
// median and worst on the GL thread, and the call's worst over the frame's median. With a
// lost context every 60 frames, some frames also set everything up again, as the first
// frame of a delete does.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

JNIEnv* g_env = nullptr;
jclass g_load = nullptr;

bool startJvm() {
  if (g_env != nullptr) return true;
  std::string classPath = std::string("-Djava.class.path=") + DV_BENCH_CLASSPATH;
  std::string libraryPath = std::string("-Djava.library.path=") + DV_BENCH_LIBRARY_PATH;
  JavaVMOption options[3];
  options[0].optionString = const_cast<char*>(classPath.c_str());
  options[1].optionString = const_cast<char*>(libraryPath.c_str());
  options[2].optionString = const_cast<char*>("-Djava.awt.headless=true");
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = 3;
  args.options = options;
  JavaVM* vm = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&g_env), &args) != JNI_OK) return false;
  jclass local = g_env->FindClass("com/mox/android/visualeffect/bench/UiCallLoad");
  if (local == nullptr) {
    g_env->ExceptionDescribe();
    return false;
  }
  g_load = static_cast<jclass>(g_env->NewGlobalRef(local));
  return true;
}

bool callStatic(const char* name, const char* signature, ...) {
  jmethodID method = g_env->GetStaticMethodID(g_load, name, signature);
  if (method == nullptr) {
    g_env->ExceptionDescribe();
    return false;
  }
  va_list args;
  va_start(args, signature);
  g_env->CallStaticVoidMethodV(g_load, method, args);
  va_end(args);
  if (g_env->ExceptionCheck()) {
    g_env->ExceptionDescribe();
    return false;
  }
  return true;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

// One UI call, timed, while the load runs; the load is started by `start` and the call is `callName`.
void measureUiCall(benchmark::State& state, const char* start, const char* callName) {
  if (!startJvm()) {
    state.SkipWithError("no JVM or no benchmark classes");
    return;
  }
  const int lossEvery = static_cast<int>(state.range(0));
  if (!callStatic(start, "(III)V", 540, 960, lossEvery)) {
    state.SkipWithError("the renderer did not start");
    return;
  }
  jmethodID call = g_env->GetStaticMethodID(g_load, callName, "()V");
  std::vector<double> calls;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    g_env->CallStaticVoidMethod(g_load, call);
    auto end = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(end - begin).count();
    state.SetIterationTime(seconds);
    calls.push_back(seconds * 1e6);
    // Touch moves come a few milliseconds apart.
    std::this_thread::sleep_for(std::chrono::microseconds(1500));
  }
  jmethodID times = g_env->GetStaticMethodID(g_load, "frameTimes", "()[J");
  auto array = static_cast<jlongArray>(g_env->CallStaticObjectMethod(g_load, times));
  std::vector<double> frames;
  if (array != nullptr) {
    jsize n = g_env->GetArrayLength(array);
    std::vector<jlong> raw(static_cast<size_t>(n));
    g_env->GetLongArrayRegion(array, 0, n, raw.data());
    for (jlong v : raw) frames.push_back(static_cast<double>(v) / 1e3);
    g_env->DeleteLocalRef(array);
  }
  callStatic("stop", "()V");
  double frameMedian = percentile(frames, 0.5);
  state.counters["call_median_us"] = percentile(calls, 0.5);
  state.counters["call_worst_us"] = percentile(calls, 1.0);
  state.counters["frame_median_us"] = frameMedian;
  state.counters["frame_worst_us"] = percentile(frames, 1.0);
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["call_worst_over_frame"] = frameMedian > 0.0 ? percentile(calls, 1.0) / frameMedian : 0.0;
}
// A running crumple: the call is continueCrumple (ignored while it runs, as a drag's calls
// were between two rests). Frames only; and with a new context's set-up every 60 frames.
void BM_UiCallWhileFrames(benchmark::State& state) { measureUiCall(state, "start", "continueCrumple"); }
BENCHMARK(BM_UiCallWhileFrames)->Arg(0)->Arg(60)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A lifted sheet held by the finger: the call is the follow of each touch move, every frame
// setting the sheet up again where it is held.
void BM_FollowWhileFrames(benchmark::State& state) { measureUiCall(state, "startLifted", "follow"); }
BENCHMARK(BM_FollowWhileFrames)->Arg(0)->Arg(60)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
