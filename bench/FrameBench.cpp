// The cost of one frame step (Update then Render, finished on the GPU) of a running
// normal delete, and of the keyframe interpolation alone, which every frame contains.
// Each is also given as a ratio over its floor measured in the same run: a frame over a
// bare clear of the same surface, the interpolation over a plain copy of its arrays.
#include <GLES2/gl2.h>
#include <android/log.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "effect/Clock.h"
#include "effect/PaperEffect.h"
#include "platform/gl/HostGlContext.h"

namespace {

std::atomic<uint32_t> g_now{1000};
uint32_t benchNow() { return g_now.load(); }

// An effect in the middle of a one-second mode-1 delete, with its bitmaps uploaded.
// The clock stands still, so every frame does the same work.
struct RunningDelete {
  HostGlContext gl;
  PaperEffect effect;
  bool ready = false;

  RunningDelete(int width, int height) {
    __android_log_set_minimum_priority(ANDROID_LOG_SILENT);  // the library's lines would drown the report
    setClockSource(&benchNow);
    if (!gl.create(width, height) || effect.Initialize() != 1) return;
    effect.InitView(width, height, 0, 0, 0);
    std::vector<uint8_t> pixels(256 * 256 * 4, 200);
    effect.SetPaperBitmap(256, 256, 1, pixels.data(), 0, 0, 0, nullptr);
    effect.SetShadowBitmap(256, 256, 1, pixels.data());
    effect.InitModel(0.1f, 0.3f, 0.8f, 0.25f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, false, 0, 1);
    effect.StartAnimation(1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    g_now.store(1000 + 400);  // progress 0.4: crumpling, sliding, shadow copy drawn
    effect.frameCount = 100;  // past the frame that sends event 1: no Java VM here
    effect.Update();
    effect.Render();
    glFinish();
    ready = effect.normalDeleteRunning;
  }
  ~RunningDelete() { setClockSource(nullptr); }
};

// A benchmark whose scene could not be set up is reported as skipped.
bool usable(const RunningDelete& scene, benchmark::State& state) {
  if (!scene.ready) state.SkipWithError("no GL context or no running delete");
  return scene.ready;
}

void BM_FrameStep(benchmark::State& state) {
  RunningDelete scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!usable(scene, state)) return;
  for (auto _ : state) {
    scene.effect.Update();
    scene.effect.Render();
    glFinish();
  }
}
BENCHMARK(BM_FrameStep)->Args({540, 960})->Args({128, 128})->Unit(benchmark::kMicrosecond);

// The floor of any frame on this surface: the clear and the wait for the GPU.
void BM_ClearOnly(benchmark::State& state) {
  RunningDelete scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!usable(scene, state)) return;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
  }
}
BENCHMARK(BM_ClearOnly)->Args({540, 960})->Args({128, 128})->Unit(benchmark::kMicrosecond);

// The CPU side of the same step: the animation and the matrices, no drawing.
void BM_UpdateOnly(benchmark::State& state) {
  RunningDelete scene(16, 16);
  if (!usable(scene, state)) return;
  for (auto _ : state) scene.effect.Update();
}
BENCHMARK(BM_UpdateOnly)->Unit(benchmark::kMicrosecond);

void BM_VertexAnimation(benchmark::State& state) {
  RunningDelete scene(16, 16);
  if (!usable(scene, state)) return;
  float fraction = 0.0f;
  for (auto _ : state) {
    scene.effect.vertexAnimation(fraction);
    benchmark::DoNotOptimize(scene.effect.vtxPosition[0]);
    fraction = fraction >= 1.0f ? 0.0f : fraction + 0.01f;
  }
}
BENCHMARK(BM_VertexAnimation)->Unit(benchmark::kMicrosecond);

// The floor of the interpolation: copying one keyframe's positions and normals.
void BM_CopyVertices(benchmark::State& state) {
  RunningDelete scene(16, 16);
  if (!usable(scene, state)) return;
  const size_t bytes = 3 * sizeof(float) * 1569;
  std::vector<float> positions(scene.effect.vtxPosition, scene.effect.vtxPosition + 3 * 1569);
  std::vector<float> normals(scene.effect.vtxNormal, scene.effect.vtxNormal + 3 * 1569);
  for (auto _ : state) {
    std::memcpy(scene.effect.vtxPosition, positions.data(), bytes);
    std::memcpy(scene.effect.vtxNormal, normals.data(), bytes);
    benchmark::DoNotOptimize(scene.effect.vtxPosition[0]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyVertices)->Unit(benchmark::kMicrosecond);

// Prints, after the table, each measurement over its floor from the same run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const char* pairs[][2] = {{"BM_FrameStep/540/960", "BM_ClearOnly/540/960"},
                              {"BM_FrameStep/128/128", "BM_ClearOnly/128/128"},
                              {"BM_VertexAnimation", "BM_CopyVertices"}};
    for (const auto& pair : pairs) {
      const auto measured = times_.find(pair[0]);
      const auto floor = times_.find(pair[1]);
      if (measured == times_.end() || floor == times_.end() || floor->second <= 0) continue;
      std::printf("%-22s %6.2f x %s\n", pair[0], measured->second / floor->second, pair[1]);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
