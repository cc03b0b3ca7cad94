// Bitmap staging on one thread and upload on the GL thread: refusals, failures, the
// two-flag handshake, and a UI thread that never stops handing over bitmaps.
#include <GLES2/gl2.h>
#include <android/log.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "effect/PaperEffect.h"
#include "render/GlState.h"
#include "render/Matrix.h"
#include "tests/support/ArrayAllocations.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderSupport.h"

namespace {

constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kBlue = {0, 0, 255, 255};

class TextureTest : public EffectGlTest {
 protected:
  LogCapture log;
};

TEST_F(TextureTest, RefusalLeavesTheEarlierStagingPending) {
  std::vector<uint8_t> pixels = solidRgba(2, 2, kRed);
  ASSERT_EQ(effect->SetPaperBitmap(2, 2, kRgba8888, pixels.data(), 0, 0, 0, nullptr), 1);
  // Only the address is kept: finding the same pointer and the old width of 2 afterwards shows
  // that the call with width 0 backed out before it touched the fields of the earlier copy.
  const unsigned char* staged = effect->paperPixels;
  EXPECT_EQ(effect->SetPaperBitmap(0, 2, kRgba8888, pixels.data(), 0, 0, 0, nullptr), 0);
  EXPECT_TRUE(effect->paperBitmapPending.load());
  EXPECT_EQ(effect->paperPixels, staged);
  EXPECT_EQ(effect->paperWidth, 2);
}

TEST_F(TextureTest, UploadWithoutItsStagingBufferLogsAndClearsItsFlags) {
  std::vector<uint8_t> pixels = solidRgba(2, 2, kRed);
  const struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"front", "front texture data null"},
      {"back", "back texture data null"},
      {"shadow", "shadow texture data null"},
  };
  // The order of the cases counts: the back case ends with g_frontTexture set, the front case
  // expects it to be 0, and nothing in the loop resets it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    const std::string kind = c.name;
    if (kind == "shadow") {
      effect->shadowBitmapPending.store(true);
      effect->updateShadowBitmap();
    } else {
      if (kind == "back") {
        // A back bitmap announced whose copy is gone: the front still goes up.
        ASSERT_EQ(effect->SetPaperBitmap(2, 2, kRgba8888, pixels.data(), 2, 2, kRgba8888, pixels.data()), 1);
        delete[] effect->backPixels;
        // Nulled as well as freed, so that the upload meets a missing buffer and not a dangling
        // pointer.
        effect->backPixels = nullptr;
      } else {
        effect->paperBitmapPending.store(true);
      }
      effect->updatePaperBitmap();
      EXPECT_EQ(g_frontTexture != 0, kind == "back");
      EXPECT_EQ(effect->paperPixels, nullptr);
    }
    EXPECT_EQ(log.count(c.line, ANDROID_LOG_ERROR), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(effect->paperBitmapPending.load());
    EXPECT_FALSE(effect->shadowBitmapPending.load());
    EXPECT_FALSE(g_paperUploading.load());
    EXPECT_FALSE(g_shadowUploading.load());
  }
}

// For each kind: its staging call, its upload, and its flags.
struct Kind {
  const char* name;
  int (*stage)(PaperEffect&, void* pixels);
  void (*upload)(PaperEffect&);
  std::atomic<bool>* staging;
  std::atomic<bool>* uploading;
  // A pointer to member, because this flag belongs to the effect of the running test, while the
  // other two are globals whose addresses can stand in the table.
  std::atomic<bool> PaperEffect::*pending;
  GLuint* texture;
};

const Kind kKinds[] = {
    {"paper", [](PaperEffect& e, void* p) { return e.SetPaperBitmap(2, 2, kRgba8888, p, 0, 0, 0, nullptr); },
     [](PaperEffect& e) { e.updatePaperBitmap(); }, &g_paperStaging, &g_paperUploading,
     &PaperEffect::paperBitmapPending, &g_frontTexture},
    {"shadow", [](PaperEffect& e, void* p) { return e.SetShadowBitmap(2, 2, kRgba8888, p); },
     [](PaperEffect& e) { e.updateShadowBitmap(); }, &g_shadowStaging, &g_shadowUploading,
     &PaperEffect::shadowBitmapPending, &g_shadowTexture},
};

TEST_F(TextureTest, UploadMeetingAStagingWaitsForTheNextFrameAndLosesNothing) {
  std::vector<uint8_t> pixels = solidRgba(2, 2, kRed);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    log.clear();
    ASSERT_EQ(kind.stage(*effect, pixels.data()), 1);
    kind.staging->store(true);  // the UI thread is in the middle of its next staging
    kind.upload(*effect);
    EXPECT_EQ(*kind.texture, 0u);
    EXPECT_TRUE(((*effect).*kind.pending).load());  // still owed: retried next frame
    // An upload that backs off must lower its own flag too; left up, it would hold back the next
    // staging of this kind.
    EXPECT_FALSE(kind.uploading->load());
    kind.staging->store(false);
    kind.upload(*effect);
    EXPECT_NE(*kind.texture, 0u);
    EXPECT_FALSE(((*effect).*kind.pending).load());
    EXPECT_TRUE(log.lines().empty());
  }
}

TEST_F(TextureTest, StagingDuringAnUploadReturnsOnlyAfterItAndOnlyForItsKind) {
  std::vector<uint8_t> pixels = solidRgba(2, 2, kRed);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const Kind& other = &kind == &kKinds[0] ? kKinds[1] : kKinds[0];
    kind.uploading->store(true);  // the GL thread is uploading this kind
    std::atomic<bool> returned{false};
    std::thread stager([&] {
      EXPECT_EQ(kind.stage(*effect, pixels.data()), 1);
      returned.store(true);
    });
    // The other kind is not held up meanwhile.
    EXPECT_EQ(other.stage(*effect, pixels.data()), 1);
    // The stager is watched for 30 ms and must not return in that time; a slow start of its thread
    // cannot fail the test, as it then only returns later.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    while (std::chrono::steady_clock::now() < until) {
      ASSERT_FALSE(returned.load());
      std::this_thread::yield();
    }
    EXPECT_FALSE(((*effect).*kind.pending).load());
    kind.uploading->store(false);  // the upload ends
    stager.join();
    EXPECT_TRUE(returned.load());
    EXPECT_TRUE(((*effect).*kind.pending).load());
    EXPECT_FALSE(kind.staging->load());
    kind.upload(*effect);
    // Both kinds are uploaded, since the next round swaps their roles and expects the pending flag
    // of its own kind to start out false.
    other.upload(*effect);
  }
}

// A UI thread hands over uniform bitmaps of ever new colours while the GL thread draws.
TEST_F(TextureTest, UiThreadHandingOverBitmapsDuringFramesNeverTearsAnUpload) {
  constexpr int kSide = 64;
  // On a 128-pixel side the sheet runs from 0.25 * 128 = 32 to (0.25 + 0.5) * 128 = 96, the
  // rectangle checked below.
  setUpSheet(0.25f, 0.25f, 0.5f, 0.5f, 0);
  effect->crumpleRunning = true;  // the shadow plane shows around the sheet
  identityMatrix(effect->shadowModelMatrix);

  std::mutex mutex;
  std::set<uint32_t> handedOver;
  // Red and green carry the low 16 bits of n, so colours repeat only after 65536 values; blue
  // stays within 128 to 191, so none is black. For n = 300 this gives {44, 1, 172, 255}.
  auto colourOf = [](uint32_t n) -> Rgba {
    return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(128 + (n & 63)), 255};
  };
  // Packs red, green and blue into one number and leaves alpha out: {44, 1, 172} becomes 44 + 256
  // + 11272192 = 11272492.
  auto key = [](const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16; };

  std::vector<uint8_t> paper(kSide * kSide * 4), shadow(kSide * kSide * 4);
  // Armed after the two source buffers exist and before the thread starts, so of the blocks of 64
  // * 64 * 4 = 16384 bytes the staged copies are counted and the sources are not.
  allocations::watch(paper.size());
  std::atomic<bool> stop{false};
  std::thread ui([&] {
    for (uint32_t n = 1; !stop.load(); n += 2) {
      const Rgba a = colourOf(n), b = colourOf(n + 1);
      // The same two buffers are overwritten in every round, so a staging has to finish copying
      // before its call returns.
      for (size_t i = 0; i < paper.size(); ++i) {
        paper[i] = a[i % 4];
        shadow[i] = b[i % 4];
      }
      {
        // Recorded before the staging calls: the GL thread could otherwise draw a colour that is
        // not in the set yet.
        std::lock_guard<std::mutex> lock(mutex);
        handedOver.insert(key(a.data()));
        handedOver.insert(key(b.data()));
      }
      effect->SetPaperBitmap(kSide, kSide, kRgba8888, paper.data(), 0, 0, 0, nullptr);
      effect->SetShadowBitmap(kSide, kSide, kRgba8888, shadow.data());
    }
  });

  std::set<GLuint> textures;
  std::set<uint32_t> papersSeen;
  int frames = 0;
  // Runs on until both hold: at least 300 frames drawn and at least 20 different paper colours
  // seen, so that many uploads have taken place between stagings.
  for (; frames < 300 || papersSeen.size() < 20; ++frames) {
    // What the frame update does with them, then the frame.
    if (effect->paperBitmapPending.load(std::memory_order_acquire)) effect->updatePaperBitmap();
    if (effect->shadowBitmapPending.load(std::memory_order_acquire)) effect->updateShadowBitmap();
    effect->Render();
    textures.insert(g_frontTexture);
    textures.insert(g_shadowTexture);
    if (g_frontTexture == 0 || g_shadowTexture == 0) continue;

    const std::vector<uint8_t> frame = gl.readPixels();
    const uint8_t* sheet = &frame[(64 * kWidth + 64) * 4];
    const uint8_t* around = &frame[(4 * kWidth + 4) * 4];
    // The sampled colours serve as the expected ones for the whole areas, so an upload mixing two
    // bitmaps shows as a second colour within one area.
    ASSERT_EQ(checkRectangle(32, 32, 96, 96, {sheet[0], sheet[1], sheet[2], sheet[3]},
                             {around[0], around[1], around[2], around[3]}),
              "")
        << "frame " << frames;
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(handedOver.count(key(sheet)), 1u) << "frame " << frames;
    ASSERT_EQ(handedOver.count(key(around)), 1u) << "frame " << frames;
    papersSeen.insert(key(sheet));
  }
  stop.store(true);
  // Once the thread has ended, no staging can cross the last uploads, so these are not put off to
  // a later frame.
  ui.join();

  // The last stagings go up too; then no copy is left and every replaced texture is gone.
  effect->updatePaperBitmap();
  effect->updateShadowBitmap();
  EXPECT_EQ(effect->paperPixels, nullptr);
  EXPECT_EQ(effect->shadowPixels, nullptr);
  EXPECT_EQ(allocations::live(), 0);
  allocations::stop();
  // glIsTexture is false for a deleted name; 0, left from frames before the first upload, and the
  // two textures still in use are skipped.
  for (GLuint texture : textures) {
    if (texture != 0 && texture != g_frontTexture && texture != g_shadowTexture) {
      EXPECT_FALSE(glIsTexture(texture)) << texture;
    }
  }
  EXPECT_GE(papersSeen.size(), 20u);
}

}  // namespace
