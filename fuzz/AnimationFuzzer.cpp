// The animation API driven by decoded call sequences: view and model set-up, starts,
// clock advances and frames, with any floats and ints, on a Mesa context; set-ups and starts
// also from inside the event handler. ASan and UBSan watch every step; the event stand-in
// checks what reaches the app.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "fuzz/FuzzSupport.h"

namespace {

int32_t orientationFrom(FuzzInput& in) {
  static const int32_t kOrientations[] = {0, 90, 180, 270, -90, 360, std::numeric_limits<int32_t>::min()};
  const uint8_t choice = in.byte();
  if (choice < 7) return kOrientations[choice];
  return static_cast<int32_t>(in.u32());
}

int32_t modeFrom(FuzzInput& in) {
  const uint8_t choice = in.byte();
  if (choice < 0xF0) return choice % 4;  // the two normal deletes and two gesture modes
  return static_cast<int32_t>(in.u32());
}

uint32_t clockStepFrom(FuzzInput& in) {
  const uint8_t choice = in.byte();
  if (choice < 0xF0) return choice * 16u;  // frame-sized steps up to about 4 s
  return in.u32();                         // anything, wrap-around included
}

void initModel(PaperEffect& effect, FuzzInput& in) {
  const float left = in.number(), top = in.number(), width = in.number(), height = in.number();
  const float crumple = in.number();
  const float cl = in.number(), ct = in.number(), cw = in.number(), ch = in.number();
  const bool gesture = in.byte() & 1;
  const int32_t orientation = orientationFrom(in);
  const int32_t mode = modeFrom(in);
  effect.InitModel(left, top, width, height, crumple, cl, ct, cw, ch, gesture, orientation, mode);
}

void startAnimation(PaperEffect& effect, FuzzInput& in) {
  float a[8];
  for (float& value : a) value = in.number();
  effect.StartAnimation(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}

void stageTinyBitmaps(PaperEffect& effect, FuzzInput& in) {
  uint8_t pixels[2 * 2 * 4];
  for (uint8_t& value : pixels) value = in.byte();
  effect.SetPaperBitmap(2, 2, 1, pixels, 1, 1, 4, pixels);
  effect.SetShadowBitmap(2, 2, 4, pixels);
}

// The listener, as an app that starts the next delete when it hears an event: from the
// next event on, each one may set up the model, start an animation, or both, as the input says.
FuzzInput* g_input = nullptr;
bool g_handlerArmed = false;
void startFromHandler(PaperEffect& effect, int) {
  if (!g_handlerArmed) return;
  const uint8_t what = g_input->byte();
  if (what & 1) initModel(effect, *g_input);
  if (what & 2) startAnimation(effect, *g_input);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzSetUpProcess();
  fuzzSetEventHandler(&startFromHandler);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  g_input = &in;
  g_handlerArmed = false;
  auto effect = fuzzNewEffect();
  for (int calls = 0; !in.empty() && calls < 256; ++calls) {
    switch (in.byte() % 11) {
      case 0: {
        const int32_t width = in.size(), height = in.size();
        const float p1 = in.number(), p2 = in.number(), p3 = in.number();
        effect->InitView(width, height, p1, p2, p3);
        break;
      }
      case 1:
        initModel(*effect, in);
        break;
      case 2:
        startAnimation(*effect, in);
        break;
      case 3:
        fuzzAdvanceClock(clockStepFrom(in));
        break;
      case 4:
      case 5:
        fuzzFrameStep(*effect);
        break;
      case 6:
        fuzzDeleteGlObjects();
        effect->Initialize();
        break;
      case 7:
        effect->Finalize();
        break;
      case 8:
        // deleteDestroy, then deleteNewLib and deleteInitialize on the same context.
        effect = fuzzNewEffect();
        break;
      case 9:
        stageTinyBitmaps(*effect, in);
        break;
      case 10:
        g_handlerArmed = true;
        break;
    }
  }
  return 0;
}
