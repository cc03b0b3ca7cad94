// The calls whose instructions bench/callgrind_counts.sh counts: it runs this program
// under callgrind collecting only inside countedBlends or countedUpdates, so that the
// set-up (Mesa, the shader program, the bitmaps) is left out.
//   bench_calls blend <set> <calls>     vertexAnimation over fractions 0 to 1, again and again
//   bench_calls update <kind> <calls>   Update of a delete held at 70 % of its run
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/DeleteScene.h"

[[gnu::noinline]] void countedBlends(PaperEffect& effect, int calls) {
  float fraction = 0.0f;
  for (int i = 0; i < calls; ++i) {
    effect.vertexAnimation(fraction);
    fraction = fraction >= 1.0f ? 0.0f : fraction + 0.01f;
  }
}

[[gnu::noinline]] void countedUpdates(PaperEffect& effect, int calls) {
  for (int i = 0; i < calls; ++i) effect.Update();
}

namespace {

const DeleteKindInfo* kindPlaying(const char* set) {
  for (const DeleteKindInfo* info : kSetPlayers) {
    if (std::strcmp(info->set, set) == 0) return info;
  }
  return nullptr;
}

int usage() {
  std::fprintf(stderr,
               "usage: bench_calls blend g0|g1|n|memo <calls>\n"
               "       bench_calls update 'mode 1'|'mode 2'|drop|flick|partial <calls>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return usage();
  const bool blend = std::strcmp(argv[1], "blend") == 0;
  if (!blend && std::strcmp(argv[1], "update") != 0) return usage();
  const DeleteKindInfo* info = blend ? kindPlaying(argv[2]) : deleteKindNamed(argv[2]);
  const int calls = std::atoi(argv[3]);
  if (info == nullptr || calls <= 0) return usage();

  DeleteScene scene(info->kind, 16, 16);
  if (!scene.ready()) {
    std::fprintf(stderr, "bench_calls: no GL context or no running delete\n");
    return 1;
  }
  if (blend) {
    countedBlends(scene.effect(), calls);
  } else {
    countedUpdates(scene.effect(), calls);
  }
  return 0;
}
