// The GL calls of every frame step (Update, then Render) in each state of the effect,
// seen through the test's own definitions of all OpenGL ES 2.0 entry points, which log
// each call and pass it on to Mesa: exactly the drawing of that state, in its order.
// No frame may query the GL (glGet*, glGetError): a query waits for the GPU.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "effect/PaperEffect.h"
#include "tests/support/EffectHarness.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderSupport.h"
#include "tests/support/glcalls/GlCallLog.h"

namespace {

using Calls = std::vector<std::string>;

Calls operator+(Calls a, const Calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The sheet from the vertex buffers, re-specified in full, with the front texture.
const Calls kPaper = {
    "glUniformMatrix4fv",
    "glUniform1f",
    "glEnableVertexAttribArray",
    "glBindBuffer",
    "glBufferData",
    "glVertexAttribPointer",
    "glEnableVertexAttribArray",
    "glBindBuffer",
    "glBufferData",
    "glVertexAttribPointer",
    "glActiveTexture",
    "glUniform1i",
    "glEnableVertexAttribArray",
    "glBindBuffer",
    "glBufferData",
    "glBindTexture",
    "glVertexAttribPointer",
    "glBindBuffer",
    "glDrawElements",
};
// The same mesh again, under the shadow's matrix and texture.
const Calls kMeshShadow = {"glUniformMatrix4fv", "glBindTexture", "glDrawElements"};
// The six-vertex plane from client memory.
const Calls kPlaneShadow = {
    "glBindBuffer",          "glBindBuffer",
    "glUniformMatrix4fv",    "glEnableVertexAttribArray",
    "glVertexAttribPointer", "glEnableVertexAttribArray",
    "glVertexAttribPointer", "glActiveTexture",
    "glUniform1i",           "glEnableVertexAttribArray",
    "glBindTexture",         "glVertexAttribPointer",
    "glDrawArrays",
};
const Calls kClear = {"glClear"};
const Calls kUnbind = {"glBindBuffer", "glBindBuffer"};

// What a frame draws in each state.
const struct {
  const char* state;
  Calls calls;
} kFrames[] = {
    {"not ready", {}},
    {"normal delete idle", kClear + kPaper + kUnbind},
    {"normal delete running", kClear + kPaper + kMeshShadow + kUnbind},
    {"normal delete done", kClear + kUnbind},
    {"rest", kClear + kPaper + kUnbind},
    {"crumpling", kClear + kPaper + kPlaneShadow + kUnbind},
    {"crumpling in flight", kClear + kPaper + kPlaneShadow + kUnbind},
    {"flying", kClear + kPaper + kPlaneShadow + kUnbind},
    {"gone during crumple", kClear + kPlaneShadow + kUnbind},
    {"gone", kClear + kUnbind},
};

// The state by the record's flags after the frame's Update.
std::string stateOf(const PaperEffect& e) {
  if (!e.viewReady || !e.modelReady) return "not ready";
  if (e.mode == 1 || e.mode == 2) {
    if (e.normalDeleteRunning) return "normal delete running";
    return e.normalDeleteDone ? "normal delete done" : "normal delete idle";
  }
  if (e.throwDone) return e.crumpleRunning ? "gone during crumple" : "gone";
  if (e.crumpleRunning) return e.throwRunning ? "crumpling in flight" : "crumpling";
  return e.throwRunning ? "flying" : "rest";
}

class GlCallsTest : public EffectGlTest {
 protected:
  // Runs `frames` frame steps `stepMs` apart and checks the calls of each.
  void runFrames(int frames, uint32_t stepMs = 20) {
    for (int i = 0; i < frames; ++i) {
      clock.advance(stepMs);
      calls.take();
      effect->Update();
      effect->Render();
      const Calls made = calls.take();
      const std::string state = stateOf(*effect);
      seen.insert(state);
      for (const std::string& call : made) {
        ASSERT_NE(call.rfind("glGet", 0), 0u) << "a frame in state " << state << " queries the GL: " << call;
      }
      for (const auto& frame : kFrames) {
        if (state == frame.state) {
          ASSERT_EQ(made, frame.calls) << state;
        }
      }
    }
  }
  // StartAnimation's arguments: duration, ball scale, drop time, flick, depth, from, to.
  void startGesture(float duration, float flickX, float flickY, float from, float to) {
    effect->StartAnimation(duration, 0.5f, 1.0f, flickX, flickY, 0.0f, from, to);
  }

  LogCapture log;  // the events find no Java VM here
  TestClock clock;
  GlCallLog calls;
  std::set<std::string> seen;
};

TEST_F(GlCallsTest, EveryFrameMakesExactlyTheDrawingCallsOfItsState) {
  runFrames(2);  // no model yet
  for (int mode : {1, 2}) {
    setUpSheet(0.25f, 0.25f, 0.5f, 0.5f, mode);
    runFrames(2);
    effect->StartAnimation(0.5f, 0, 0, 0, 0, 0, 0, 0);
    runFrames(30);  // past its end
  }
  const struct {
    float duration, flickX, flickY, from, to;
  } gestures[] = {
      {1.0f, 0.3f, 0.4f, 0.0f, 1.0f},   // a flick through the whole crumple, out of view
      {1.0f, 0.0f, 0.0f, 0.0f, 1.0f},   // a drop
      {0.5f, 0.3f, 0.4f, 0.0f, 0.4f},   // a crumple that stops part-way
      {0.5f, 0.3f, 0.4f, 0.8f, 0.0f},   // one back to the flat sheet
      {10.0f, 3.0f, 4.0f, 0.0f, 1.0f},  // a slow one whose ball leaves before it is crumpled
  };
  for (const auto& g : gestures) {
    ASSERT_EQ(effect->InitModel(0.25f, 0.25f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, true, 0, 0), 1);
    runFrames(2);
    startGesture(g.duration, g.flickX, g.flickY, g.from, g.to);
    runFrames(300);
  }
  std::set<std::string> all;
  for (const auto& frame : kFrames) all.insert(frame.state);
  EXPECT_EQ(seen, all);
}

}  // namespace
