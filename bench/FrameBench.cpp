// The cost of one frame step (Update then Render, finished on the GPU) of a running
// normal delete, and of the keyframe interpolation of each crumple set, which every
// frame of a delete contains. Each is also given as a ratio over what bounds it from
// below, measured in the same run: a frame over a bare clear of the same surface; the
// interpolation over a copy that reads and writes the same bytes and over the fastest
// loop written by hand for the same operations (the floor).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/Float4.h"
#include "bench/DeleteScene.h"
#include "model/CrumpleData.h"

namespace {

constexpr int kSheetFloats = crumple::kVertices * 3;
constexpr size_t kSheetBytes = sizeof(float) * kSheetFloats;

// A scene whose set-up failed is reported as skipped.
bool usable(const DeleteScene& scene, benchmark::State& state) {
  if (!scene.ready()) state.SkipWithError("no GL context or no running delete");
  return scene.ready();
}

void BM_FrameStep(benchmark::State& state) {
  DeleteScene scene(DeleteKind::Mode1, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!usable(scene, state)) return;
  for (auto _ : state) {
    scene.effect().Update();
    scene.effect().Render();
    glFinish();
  }
}
BENCHMARK(BM_FrameStep)->Args({540, 960})->Args({128, 128})->Unit(benchmark::kMicrosecond);

// The floor of any frame on this surface: the clear and the wait for the GPU.
void BM_ClearOnly(benchmark::State& state) {
  DeleteScene scene(DeleteKind::Mode1, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!usable(scene, state)) return;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
  }
}
BENCHMARK(BM_ClearOnly)->Args({540, 960})->Args({128, 128})->Unit(benchmark::kMicrosecond);

// The CPU side of the same step: the animation and the matrices, no drawing.
void BM_UpdateOnly(benchmark::State& state) {
  DeleteScene scene(DeleteKind::Mode1, 16, 16);
  if (!usable(scene, state)) return;
  for (auto _ : state) scene.effect().Update();
}
BENCHMARK(BM_UpdateOnly)->Unit(benchmark::kMicrosecond);

// The fractions every interpolation benchmark walks through, over and over.
float nextFraction(float fraction) { return fraction >= 1.0f ? 0.0f : fraction + 0.01f; }

// The floor: the interpolation written by hand with the library's lookup and
// arithmetic in vectors of four floats, positions then normals.
class BlendFloor {
 public:
  // g1 looks its keyframes up at the fraction times timeScale.
  BlendFloor(const DeleteKindInfo& info, float timeScale)
      : info_(info), timeScale_(std::strcmp(info.set, "g1") == 0 ? timeScale : 1.0f) {}

  void operator()(float fraction, float* position, float* normal) const {
    float t = fraction * timeScale_;
    if (!(t > 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    const int segments = info_.keyframes - 1;
    const float step = 1.0f / static_cast<float>(segments);
    int segment = static_cast<int>(static_cast<float>(segments) * t);
    if (segment > segments - 1) segment = segments - 1;
    const float w = (t - static_cast<float>(segment) * step) / step;
    const float* positions = info_.positions + segment * kSheetFloats;
    const float* normals = info_.normals + segment * kSheetFloats;
    if (info_.shifted) {
      blend<true>(positions, positions + kSheetFloats, position, w);
    } else {
      blend<false>(positions, positions + kSheetFloats, position, w);
    }
    blend<false>(normals, normals + kSheetFloats, normal, w);
  }

 private:
  // One array in vectors of four floats: shifted, four vertices (three vectors) a step
  // with the shift held in three registers, else four vectors a step.
  template <bool kShifted>
  static void blend(const float* from, const float* to, float* out, float w) {
    const Float4 u4 = Float4{} + (1.0f - w);
    const Float4 w4 = Float4{} + w;
    const auto blend4 = [&](int k) { return u4 * load4(from + k) + w4 * load4(to + k); };
    const float sx = crumple::kShiftX;
    const float sy = crumple::kShiftY;
    const float z = -0.0f;  // leaves every float as it is
    int i = 0;
    if (kShifted) {
      const Float4 s0 = {sx, sy, z, sx}, s1 = {sy, z, sx, sy}, s2 = {z, sx, sy, z};
      for (; i + 12 <= kSheetFloats; i += 12) {
        store4(out + i, blend4(i) + s0);
        store4(out + i + 4, blend4(i + 4) + s1);
        store4(out + i + 8, blend4(i + 8) + s2);
      }
    } else {
      for (; i + 16 <= kSheetFloats; i += 16) {
        store4(out + i, blend4(i));
        store4(out + i + 4, blend4(i + 4));
        store4(out + i + 8, blend4(i + 8));
        store4(out + i + 12, blend4(i + 12));
      }
    }
    const float shift[3] = {sx, sy, z};
    for (; i < kSheetFloats; ++i) {
      float v = (1.0f - w) * from[i] + w * to[i];
      if (kShifted) v = v + shift[i % 3];
      out[i] = v;
    }
  }

  const DeleteKindInfo& info_;
  float timeScale_;
};

void BM_VertexAnimation(benchmark::State& state, const DeleteKindInfo* info) {
  DeleteScene scene(info->kind, 16, 16);
  if (!usable(scene, state)) return;
  PaperEffect& effect = scene.effect();
  float fraction = 0.0f;
  for (auto _ : state) {
    effect.vertexAnimation(fraction);
    benchmark::DoNotOptimize(effect.vtxPosition[0]);
    benchmark::ClobberMemory();
    fraction = nextFraction(fraction);
  }
}

// Reads two keyframes of one array and writes one, four floats at a time, with one add
// where the blend has its arithmetic: the blend's memory traffic and nothing more.
void addKeyframes(const float* from, const float* to, float* out) {
  int i = 0;
  for (; i + 4 <= kSheetFloats; i += 4) store4(out + i, load4(from + i) + load4(to + i));
  for (; i < kSheetFloats; ++i) out[i] = from[i] + to[i];
}

// A copy that moves the same bytes as the interpolation: the two neighbouring keyframes'
// positions and normals read, one of each written, the keyframes walked as the fractions
// walk them.
void BM_CopyVertices(benchmark::State& state, const DeleteKindInfo* info) {
  DeleteScene scene(info->kind, 16, 16);
  if (!usable(scene, state)) return;
  PaperEffect& effect = scene.effect();
  const int segments = info->keyframes - 1;
  float fraction = 0.0f;
  for (auto _ : state) {
    int segment = static_cast<int>(static_cast<float>(segments) * fraction);
    if (segment > segments - 1) segment = segments - 1;
    const float* positions = info->positions + segment * kSheetFloats;
    const float* normals = info->normals + segment * kSheetFloats;
    addKeyframes(positions, positions + kSheetFloats, effect.vtxPosition);
    addKeyframes(normals, normals + kSheetFloats, effect.vtxNormal);
    benchmark::DoNotOptimize(effect.vtxPosition[0]);
    benchmark::ClobberMemory();
    fraction = nextFraction(fraction);
  }
}

// The floor gives the interpolation's own bytes at every fraction it is timed at.
bool floorMatches(PaperEffect& effect, const BlendFloor& floor) {
  std::vector<float> position(kSheetFloats), normal(kSheetFloats);
  float fraction = 0.0f;
  do {
    effect.vertexAnimation(fraction);
    floor(fraction, position.data(), normal.data());
    if (std::memcmp(position.data(), effect.vtxPosition, kSheetBytes) != 0 ||
        std::memcmp(normal.data(), effect.vtxNormal, kSheetBytes) != 0) {
      return false;
    }
    fraction = nextFraction(fraction);
  } while (fraction != 0.0f);
  return true;
}

void BM_BlendFloor(benchmark::State& state, const DeleteKindInfo* info) {
  DeleteScene scene(info->kind, 16, 16);
  if (!usable(scene, state)) return;
  PaperEffect& effect = scene.effect();
  const BlendFloor floor(*info, effect.crumpleTimeScale);
  if (!floorMatches(effect, floor)) {
    state.SkipWithError("the floor's output differs from vertexAnimation's");
    return;
  }
  float fraction = 0.0f;
  for (auto _ : state) {
    floor(fraction, effect.vtxPosition, effect.vtxNormal);
    benchmark::DoNotOptimize(effect.vtxPosition[0]);
    benchmark::ClobberMemory();
    fraction = nextFraction(fraction);
  }
}

std::string setBenchmark(const char* name, const DeleteKindInfo* info) {
  return std::string(name) + "/" + info->set;
}

void registerSetBenchmarks() {
  for (const DeleteKindInfo* info : kSetPlayers) {
    benchmark::RegisterBenchmark(setBenchmark("BM_VertexAnimation", info).c_str(), BM_VertexAnimation, info)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(setBenchmark("BM_CopyVertices", info).c_str(), BM_CopyVertices, info)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(setBenchmark("BM_BlendFloor", info).c_str(), BM_BlendFloor, info)
        ->Unit(benchmark::kMicrosecond);
  }
}

// Whether a run measured anything: Google Benchmark 1.8 replaced Run::error_occurred
// with Run::skipped (Debian 12 has 1.7, Debian 13 1.9).
template <typename Run>
auto measured(const Run& run, int) -> decltype(run.skipped, bool()) {
  return !run.skipped;
}
template <typename Run>
bool measured(const Run& run, long) {
  return !run.error_occurred;
}

// Prints, after the table, each measurement over its floors from the same run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (measured(run, 0)) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    printRatio("BM_FrameStep/540/960", "BM_ClearOnly/540/960");
    printRatio("BM_FrameStep/128/128", "BM_ClearOnly/128/128");
    for (const DeleteKindInfo* info : kSetPlayers) {
      printRatio(setBenchmark("BM_VertexAnimation", info), setBenchmark("BM_CopyVertices", info));
      printRatio(setBenchmark("BM_VertexAnimation", info), setBenchmark("BM_BlendFloor", info));
    }
  }

 private:
  // With repetitions, the ratio of the medians.
  double timeOf(const std::string& name) const {
    auto found = times_.find(name + "_median");
    if (found == times_.end()) found = times_.find(name);
    return found == times_.end() ? 0.0 : found->second;
  }
  void printRatio(const std::string& measured, const std::string& floor) const {
    const double m = timeOf(measured);
    const double f = timeOf(floor);
    if (m <= 0 || f <= 0) return;
    std::printf("%-24s %6.2f x %s\n", measured.c_str(), m / f, floor.c_str());
  }

  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  registerSetBenchmarks();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
