// The bitmap path from the intake down to the texture upload: decoded bitmaps of any
// size, stride and format, null or unlockable ones, with and without a back bitmap,
// handed over through the two native intake methods (the Android bitmap interface is
// answered here, so no JVM is needed) or straight to the staging calls, interleaved with
// frames that upload them on a Mesa context. Besides ASan and UBSan, every hand-over is
// checked against the rule of what is staged, and every frame against the rule that a
// frame uploads whatever is pending, row for row (RGBA textures are read back), and
// releases it.
#include <android/bitmap.h>
#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "effect/PaperEffect.h"
#include "fuzz/FuzzSupport.h"
#include "jni/EffectInstance.h"
#include "render/GlState.h"

extern "C" {
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetPaperTexture(JNIEnv*, jclass,
                                                                                            jobject, jobject);
JNIEXPORT void JNICALL Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetShadowTexture(JNIEnv*, jclass,
                                                                                             jobject);
}

namespace {

// Larger bitmaps are cut to 1x1 so that every one the library may read is backed by
// memory; sizes the library must refuse keep their values and get a small buffer.
constexpr uint64_t kMaxBackedBytes = 1 << 20;
constexpr uint64_t kMaxBitmapBytes = INT32_MAX;
constexpr uint64_t kRefusedBufferBytes = 64;

// A bitmap as the intake and the staging calls see it. For the intake, jobject handles
// are pointers to these.
struct FuzzBitmap {
  int64_t width = 0;
  int64_t height = 0;
  int32_t format = 0;
  uint32_t stride = 0;  // the intake's row bytes; for the staging calls, 0 is packed
  bool infoFails = false;
  bool lockFails = false;
  bool nullPixels = false;
  bool intake = false;  // handed to the intake (else to the staging calls)
  bool usable = false;  // what the library must accept
  std::vector<uint8_t> pixels;
  int locks = 0;

  jobject handle() { return reinterpret_cast<jobject>(this); }
  void* address() { return nullPixels || pixels.empty() ? nullptr : pixels.data(); }
  uint64_t rowBytes() const;
  uint64_t sourceStride() const { return !intake && stride == 0 ? rowBytes() : stride; }
};

FuzzBitmap* fromHandle(jobject bitmap) { return reinterpret_cast<FuzzBitmap*>(bitmap); }

uint64_t bytesPerPixel(int32_t format) { return format == ANDROID_BITMAP_FORMAT_RGBA_8888 ? 4 : 2; }

uint64_t FuzzBitmap::rowBytes() const {
  return static_cast<uint64_t>(width < 0 ? 0 : width) * bytesPerPixel(format);
}

int32_t formatFrom(FuzzInput& in) {
  static const int32_t kFormats[] = {ANDROID_BITMAP_FORMAT_RGBA_8888, ANDROID_BITMAP_FORMAT_RGB_565,
                                     ANDROID_BITMAP_FORMAT_A_8, ANDROID_BITMAP_FORMAT_RGBA_4444,
                                     ANDROID_BITMAP_FORMAT_NONE};
  const uint8_t choice = in.byte();
  if (choice < 0xF0) return kFormats[choice % 5];
  return static_cast<int32_t>(in.u32());
}

// Row bytes: packed, padded, one byte short, or anything.
uint32_t strideFrom(FuzzInput& in, uint64_t packedRow) {
  const uint8_t choice = in.byte();
  switch (choice % 4) {
    case 0:
      return static_cast<uint32_t>(packedRow);
    case 1:
      return static_cast<uint32_t>(packedRow + 1 + choice / 4 % 16);
    case 2:
      return static_cast<uint32_t>(packedRow - 1);
    default:
      return in.u32();
  }
}

// The acceptance rule of both paths: a format the path takes, both sides positive, rows
// at least one packed row apart and no more than kMaxBitmapBytes under the rows.
bool acceptable(const FuzzBitmap& b) {
  if (b.intake && b.format != ANDROID_BITMAP_FORMAT_RGBA_8888 && b.format != ANDROID_BITMAP_FORMAT_RGB_565) {
    return false;
  }
  if (b.width <= 0 || b.height <= 0) return false;
  return b.rowBytes() <= b.sourceStride() &&
         b.sourceStride() * static_cast<uint64_t>(b.height) <= kMaxBitmapBytes;
}

// Bytes from the first pixel to the last one's end.
uint64_t extentBytes(const FuzzBitmap& b) {
  if (b.width <= 0 || b.height <= 0) return 0;
  return b.sourceStride() * static_cast<uint64_t>(b.height - 1) + b.rowBytes();
}

// intake: sizes as the bitmap interface reports them (unsigned), else as ints.
std::unique_ptr<FuzzBitmap> bitmapFrom(FuzzInput& in, bool intake) {
  auto b = std::make_unique<FuzzBitmap>();
  b->intake = intake;
  b->format = formatFrom(in);
  const int32_t width = in.size(), height = in.size();
  b->width = intake ? static_cast<uint32_t>(width) : width;
  b->height = intake ? static_cast<uint32_t>(height) : height;
  b->stride = strideFrom(in, b->rowBytes());
  if (!intake && (in.byte() & 3) == 0) b->stride = 0;
  const uint8_t faults = in.byte();
  b->infoFails = intake && (faults & 0x1F) == 1;
  b->lockFails = intake && (faults & 0x1F) == 2;
  b->nullPixels = (faults & 0x1F) == 3;

  b->usable = acceptable(*b);
  if (b->usable && extentBytes(*b) > kMaxBackedBytes) {
    b->width = b->height = 1;
    b->stride = static_cast<uint32_t>(bytesPerPixel(b->format));
  }
  const uint64_t extent = extentBytes(*b);
  b->pixels.resize(b->usable ? extent : (extent < kRefusedBufferBytes ? extent : kRefusedBufferBytes) + 1);
  const uint8_t seed = in.byte();
  for (size_t i = 0; i < b->pixels.size(); ++i) b->pixels[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

[[noreturn]] void fail(const char* what) { fuzzFail("bitmap rule broken: %s", what); }

// What the latest staging of one kind must show once uploaded: its rows, packed.
struct ExpectedTexture {
  int width = 0;
  int height = 0;
  int32_t format = 0;
  std::vector<uint8_t> pixels;
};
ExpectedTexture g_expectedFront;
ExpectedTexture g_expectedBack;
ExpectedTexture g_expectedShadow;

ExpectedTexture expectedFrom(const FuzzBitmap& b) {
  ExpectedTexture expected{static_cast<int>(b.width), static_cast<int>(b.height), b.format, {}};
  for (int64_t row = 0; row < b.height; ++row) {
    const auto first = b.pixels.begin() + static_cast<ptrdiff_t>(row * b.sourceStride());
    expected.pixels.insert(expected.pixels.end(), first, first + static_cast<ptrdiff_t>(b.rowBytes()));
  }
  return expected;
}

// RGBA_8888 textures read back byte for byte (RGB_565 ones would be widened by the driver).
void checkTexture(unsigned texture, const ExpectedTexture& expected, const char* what) {
  constexpr int kLargestChecked = 4096;
  if (expected.format != ANDROID_BITMAP_FORMAT_RGBA_8888 || expected.width > kLargestChecked ||
      expected.height > kLargestChecked) {
    return;
  }
  const std::vector<uint8_t> uploaded = fuzzReadTexture(texture, expected.width, expected.height);
  if (!uploaded.empty() && uploaded != expected.pixels) {
    fuzzFail("%s texture %dx%d differs from the bitmap's rows", what, expected.width, expected.height);
  }
}

// What one paper hand-over left staged, seen from the record.
struct Staged {
  const unsigned char* front;
  const unsigned char* back;
};
Staged stagedOf(const PaperEffect& effect) { return {effect.paperPixels, effect.backPixels}; }

// A front (and back) bitmap is staged exactly when usable with pixels; a back bitmap
// that cannot be read refuses the pair, one without pixels leaves the front alone.
void checkPaperHandOver(const PaperEffect& effect, Staged before, FuzzBitmap* front, FuzzBitmap* back,
                        bool backRefusesPair) {
  const bool frontStaged = front != nullptr && front->usable && !front->infoFails && !front->lockFails &&
                           front->address() != nullptr &&
                           (back == nullptr || !backRefusesPair || (back->usable && !back->infoFails));
  const bool backStaged = frontStaged && back != nullptr && back->usable && !back->infoFails &&
                          !back->lockFails && back->address() != nullptr;
  const Staged after = stagedOf(effect);
  if ((after.front != before.front) != frontStaged) fail("front staged against the rule");
  if ((after.back != before.back) != backStaged) fail("back staged against the rule");
  if (frontStaged && effect.hasBackBitmap != backStaged) fail("hasBackBitmap against the rule");
  if (frontStaged) g_expectedFront = expectedFrom(*front);
  if (backStaged) g_expectedBack = expectedFrom(*back);
}

void checkShadowHandOver(const PaperEffect& effect, const unsigned char* before, FuzzBitmap* shadow) {
  const bool staged = shadow != nullptr && shadow->usable && !shadow->infoFails && !shadow->lockFails &&
                      shadow->address() != nullptr;
  if ((effect.shadowPixels != before) != staged) fail("shadow staged against the rule");
  if (staged) g_expectedShadow = expectedFrom(*shadow);
}

void checkLocksBalanced(const FuzzBitmap* b) {
  if (b != nullptr && b->locks != 0) fail("pixels left locked");
}

void intakePaper(PaperEffect& effect, FuzzInput& in, bool withBack) {
  const bool nullFront = (in.byte() & 7) == 0;
  auto front = bitmapFrom(in, true);
  auto back = withBack ? bitmapFrom(in, true) : nullptr;
  FuzzBitmap* frontArg = nullFront ? nullptr : front.get();
  const Staged before = stagedOf(effect);
  Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetPaperTexture(
      nullptr, nullptr, frontArg == nullptr ? nullptr : front->handle(), back ? back->handle() : nullptr);
  checkPaperHandOver(effect, before, frontArg, back.get(), true);
  checkLocksBalanced(front.get());
  checkLocksBalanced(back.get());
}

void intakeShadow(PaperEffect& effect, FuzzInput& in) {
  const bool nullShadow = (in.byte() & 7) == 0;
  auto shadow = bitmapFrom(in, true);
  const unsigned char* before = effect.shadowPixels;
  Java_com_mox_android_visualeffect_jni_VEJNILib_deleteSetShadowTexture(
      nullptr, nullptr, nullShadow ? nullptr : shadow->handle());
  checkShadowHandOver(effect, before, nullShadow ? nullptr : shadow.get());
  checkLocksBalanced(shadow.get());
}

void stagePaper(PaperEffect& effect, FuzzInput& in) {
  auto front = bitmapFrom(in, false);
  auto back = (in.byte() & 1) ? bitmapFrom(in, false) : nullptr;
  const Staged before = stagedOf(effect);
  effect.SetPaperBitmap(static_cast<int>(front->width), static_cast<int>(front->height), front->format,
                        front->address(), back ? static_cast<int>(back->width) : 0,
                        back ? static_cast<int>(back->height) : 0, back ? back->format : 0,
                        back ? back->address() : nullptr, front->stride, back ? back->stride : 0);
  // Below the intake, a back bitmap with pixels that cannot be staged refuses the pair.
  const bool backRefuses = back != nullptr && back->address() != nullptr;
  checkPaperHandOver(effect, before, front.get(), back.get(), backRefuses);
}

void stageShadow(PaperEffect& effect, FuzzInput& in) {
  auto shadow = bitmapFrom(in, false);
  const unsigned char* before = effect.shadowPixels;
  effect.SetShadowBitmap(static_cast<int>(shadow->width), static_cast<int>(shadow->height), shadow->format,
                         shadow->address(), shadow->stride);
  checkShadowHandOver(effect, before, shadow.get());
}

// A frame with the view and the model set up uploads whatever was pending, as it was
// handed over, and keeps no staging copy.
void frame(PaperEffect& effect) {
  const bool paperPending = effect.paperBitmapPending.load();
  const bool withBack = effect.hasBackBitmap;
  const bool shadowPending = effect.shadowBitmapPending.load();
  fuzzFrameStep(effect);
  if (!effect.viewReady || !effect.modelReady) return;
  if (paperPending) checkTexture(g_frontTexture, g_expectedFront, "front");
  if (paperPending && withBack) checkTexture(g_backTexture, g_expectedBack, "back");
  if (shadowPending) checkTexture(g_shadowTexture, g_expectedShadow, "shadow");
  if (effect.paperBitmapPending.load() || effect.shadowBitmapPending.load()) fail("pending after a frame");
  if (effect.paperPixels != nullptr || effect.shadowPixels != nullptr) fail("staging copy kept");
  if (effect.hasBackBitmap && effect.backPixels != nullptr) fail("back staging copy kept");
  if (g_paperStaging.load() || g_paperUploading.load() || g_shadowStaging.load() ||
      g_shadowUploading.load()) {
    fail("a handshake flag left raised");
  }
}

void setUpSheet(PaperEffect& effect, FuzzInput& in) {
  effect.InitView(64 + in.byte() % 8, 64, 0.0f, 0.0f, 0.0f);
  effect.InitModel(0.25f, 0.25f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, false, 0, 1 + in.byte() % 3);
}

}  // namespace

// The Android bitmap interface, answered from the FuzzBitmap behind each handle.
extern "C" int AndroidBitmap_getInfo(JNIEnv*, jobject bitmap, AndroidBitmapInfo* info) {
  FuzzBitmap* b = fromHandle(bitmap);
  if (b->infoFails) return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
  info->width = static_cast<uint32_t>(b->width);
  info->height = static_cast<uint32_t>(b->height);
  info->stride = b->stride;
  info->format = b->format;
  info->flags = 0;
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

extern "C" int AndroidBitmap_lockPixels(JNIEnv*, jobject bitmap, void** address) {
  FuzzBitmap* b = fromHandle(bitmap);
  if (b->lockFails) return ANDROID_BITMAP_RESULT_ALLOCATION_FAILED;
  ++b->locks;
  *address = b->address();
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

extern "C" int AndroidBitmap_unlockPixels(JNIEnv*, jobject bitmap) {
  FuzzBitmap* b = fromHandle(bitmap);
  if (b->locks == 0) fail("unlock without lock");
  --b->locks;
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzSetUpProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  auto effect = fuzzNewEffect();
  g_effect = effect.get();
  g_expectedFront = g_expectedBack = g_expectedShadow = {};
  for (int calls = 0; !in.empty() && calls < 64; ++calls) {
    switch (in.byte() % 8) {
      case 0:
        intakePaper(*effect, in, false);
        break;
      case 1:
        intakePaper(*effect, in, true);
        break;
      case 2:
        intakeShadow(*effect, in);
        break;
      case 3:
        stagePaper(*effect, in);
        break;
      case 4:
        stageShadow(*effect, in);
        break;
      case 5:
      case 6:
        frame(*effect);
        break;
      case 7:
        setUpSheet(*effect, in);
        break;
    }
  }
  g_effect = nullptr;
  return 0;
}
