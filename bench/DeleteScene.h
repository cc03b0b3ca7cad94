// The deletes that the benchmark and the instruction counts measure: an effect on its
// own Mesa context, set up and started through its real entry points, held in the
// middle of its animation by a clock that stands still, so that every frame does the
// same work.
#ifndef DV_BENCH_DELETE_SCENE_H
#define DV_BENCH_DELETE_SCENE_H

#include "effect/PaperEffect.h"
#include "platform/gl/HostGlContext.h"

// The five kinds of delete, each with the crumple set it plays.
enum class DeleteKind { Mode1, Mode2, Drop, Flick, Partial };

struct DeleteKindInfo {
  DeleteKind kind;
  const char* name;  // as the reports print it
  const char* set;   // the crumple set it plays
  const float* positions;
  const float* normals;
  int keyframes;
  bool shifted;  // g0 and g1 store the sheet shifted
};
extern const DeleteKindInfo kDeleteKinds[5];
// The kind that plays each set first (g0: drop, g1: flick, n: mode 1, memo: mode 2).
extern const DeleteKindInfo* const kSetPlayers[4];
// The kind of the given name, or null.
const DeleteKindInfo* deleteKindNamed(const char* name);

class DeleteScene {
 public:
  // A width x height surface with 256 x 256 paper and shadow bitmaps uploaded; the
  // delete at 70 % of its one second (a gesture is then released and in flight, mode 1
  // fades). ready() is false when the context or the start failed.
  DeleteScene(DeleteKind kind, int width, int height);
  ~DeleteScene();
  DeleteScene(const DeleteScene&) = delete;
  DeleteScene& operator=(const DeleteScene&) = delete;

  bool ready() const { return ready_; }
  PaperEffect& effect() { return effect_; }

 private:
  HostGlContext gl_;  // declared first: the context outlives the effect
  PaperEffect effect_;
  bool ready_ = false;
};

#endif
