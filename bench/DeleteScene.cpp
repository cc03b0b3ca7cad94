/*
 * Builds a running delete and freezes it mid-way. A constructor replaces the process-wide clock
 * with a settable counter, brings up the context, view, bitmaps and model, starts the animation,
 * then moves the counter on and runs one Update and Render. The order matters: the start time is
 * recorded from whatever the counter holds when the animation starts. Scenes alive together share
 * that one counter.
 */
#include "bench/DeleteScene.h"

#include <GLES2/gl2.h>
#include <android/log.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "effect/Clock.h"
#include "model/CrumpleData.h"
#include "platform/log/LoggerHook.h"

const DeleteKindInfo kDeleteKinds[5] = {
    {DeleteKind::Mode1, "mode 1", "n", vtx_p_n, vtx_n_n, crumple::kDeleteKeyframes, false},
    {DeleteKind::Mode2, "mode 2", "memo", vtx_p_memo, vtx_n_memo, crumple::kDeleteKeyframes, false},
    {DeleteKind::Drop, "drop", "g0", vtx_p_g0, vtx_n_g0, crumple::kGestureKeyframes, true},
    {DeleteKind::Flick, "flick", "g1", vtx_p_g1, vtx_n_g1, crumple::kGestureKeyframes, true},
    {DeleteKind::Partial, "partial", "g1", vtx_p_g1, vtx_n_g1, crumple::kGestureKeyframes, true},
};
// Indexes into the table above, so reordering its rows changes which kind stands for each set.
const DeleteKindInfo* const kSetPlayers[4] = {&kDeleteKinds[2], &kDeleteKinds[3], &kDeleteKinds[0],
                                              &kDeleteKinds[1]};

const DeleteKindInfo* deleteKindNamed(const char* name) {
  for (const DeleteKindInfo& info : kDeleteKinds) {
    if (std::strcmp(info.name, name) == 0) return &info;
  }
  return nullptr;
}

namespace {

constexpr uint32_t kStartMs = 1000;
std::atomic<uint32_t> g_now{kStartMs};
uint32_t sceneNow() { return g_now.load(); }

// StartAnimation's arguments: duration, ball scale, drop time, flick, depth, from, to.
void start(PaperEffect& effect, DeleteKind kind) {
  switch (kind) {
    case DeleteKind::Mode1:
    case DeleteKind::Mode2:
      // For modes 1 and 2 StartAnimation passes on only the duration; the zeros are never read.
      effect.StartAnimation(1.0f, 0, 0, 0, 0, 0, 0, 0);
      break;
    case DeleteKind::Drop:
      effect.StartAnimation(1.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
      break;
    case DeleteKind::Flick:
      // Flick (0.3, 0.4) has length 0.5, giving direction (0.6, 0.8); a drop needs both components
      // inside ±0.05.
      effect.StartAnimation(1.0f, 0.5f, 1.0f, 0.3f, 0.4f, 0.0f, 0.0f, 1.0f);
      break;
    case DeleteKind::Partial:  // stops at 0.8, never released
      effect.StartAnimation(1.0f, 0.5f, 1.0f, 0.3f, 0.4f, 0.0f, 0.0f, 0.8f);
      break;
  }
}

void dropLogLine(int, const char*, const char*) {}

}  // namespace

DeleteScene::QuietLog::QuietLog() { dvlog::setLogger<&dropLogLine>(); }

DeleteScene::DeleteScene(DeleteKind kind, int width, int height) {
  g_now.store(kStartMs);
  setClockSource(&sceneNow);
  // Initialize runs only once a context exists; either failure leaves ready_ false.
  if (!gl_.create(width, height) || effect_.Initialize() != 1) return;
  effect_.InitView(width, height, 0, 0, 0);
  std::vector<uint8_t> pixels(256 * 256 * 4, 200);
  effect_.SetPaperBitmap(256, 256, 1, pixels.data(), 0, 0, 0, nullptr);
  effect_.SetShadowBitmap(256, 256, 1, pixels.data());
  const bool normalDelete = kind == DeleteKind::Mode1 || kind == DeleteKind::Mode2;
  const int mode = kind == DeleteKind::Mode1 ? 1 : kind == DeleteKind::Mode2 ? 2 : 0;
  effect_.InitModel(0.1f, 0.3f, 0.8f, 0.25f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, !normalDelete, 0, mode);
  start(effect_, kind);
  effect_.frameCount = 100;  // past the frame that sends event 1: no Java VM here
  // 1700 - 1000 gives 700 ms elapsed, and later Updates see the same value.
  g_now.store(kStartMs + 700);
  effect_.Update();
  effect_.Render();
  glFinish();
  // A refused start leaves its running flag unset, so the flag doubles as the success check.
  ready_ = normalDelete ? effect_.normalDeleteRunning : effect_.crumpleRunning;
}

DeleteScene::~DeleteScene() { setClockSource(nullptr); }
