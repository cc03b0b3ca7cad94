// The shader program and GPU resources, built on a real Mesa context.
#include <GLES2/gl2.h>
#include <android/log.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effect/PaperEffect.h"
#include "model/CrumpleData.h"
#include "render/GlState.h"
#include "render/Shaders.h"
#include "tests/support/ArrayAllocations.h"
#include "tests/support/GlTest.h"
#include "tests/support/LogCapture.h"

namespace {

// Swaps in other shader sources for one test and puts the program's own back.
class SourcesOverride {
 public:
  SourcesOverride(const char* vertex, const char* fragment) { g_programSources = {vertex, fragment}; }
  // Runs even when a failed ASSERT returns from the test early, so later tests compile the usual
  // sources again. It puts back the program's own pair, not whatever was set before, so overrides
  // cannot be nested.
  ~SourcesOverride() { g_programSources = {g_vertexShader, g_fragmentShader}; }
};

// Invalid for either shader type, so one text can stand in for the vertex or the fragment source.
const char kBrokenShader[] = "void main() { this is not glsl; }\n";

// The driver's own compile log for a source, as the library should quote it.
std::string driverCompileLog(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string text(static_cast<size_t>(length), '\0');
  glGetShaderInfoLog(shader, length, nullptr, &text[0]);
  glDeleteShader(shader);
  // GL's length counts the terminating NUL, which would otherwise stay in the string and spoil the
  // comparison with the logged text.
  text.resize(std::strlen(text.c_str()));
  return text;
}

GLint integer(GLenum name) {
  // If the query fails, GL leaves the value alone, and -1 then differs from the 0 that means
  // "nothing bound".
  GLint value = -1;
  glGetIntegerv(name, &value);
  return value;
}

class ProgramTest : public GlTest {
 protected:
  // Each test gets a new effect without arrays, but the g_ variables are globals that carry over
  // from one test to the next.
  PaperEffect effect;
  LogCapture log;
};

TEST_F(ProgramTest, InitializeBuildsTheProgramAndLeavesNothingBound) {
  // Stand for names left over from an earlier context. Initialize has to zero them along with the
  // two ready flags, because a name is meaningless in a new context.
  g_frontTexture = 5;
  g_backTexture = 6;
  g_shadowTexture = 7;
  effect.viewReady = true;
  effect.modelReady = true;

  ASSERT_EQ(effect.Initialize(), 1);

  ASSERT_NE(g_program, 0u);
  EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(g_program));
  // A buffer left bound would make later attribute or index pointers count as offsets into it.
  EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), 0);
  EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const struct {
    const char* name;
    GLint stored;
    bool attribute;
  } locations[] = {
      {"a_vPosition", g_attrPosition, true},
      {"a_vTexCoord", g_attrTexCoord, true},
      {"a_vNormal", g_attrNormal, true},
      {"u_sTexture", g_uniTexture, false},
      {"u_mModel", g_uniModel, false},
      {"u_mViewProj", g_uniViewProj, false},
      {"u_vBackFaceColor", g_uniBackFaceColor, false},
      {"u_fAlpha", g_uniAlpha, false},
  };
  for (const auto& l : locations) {
    const GLint actual =
        l.attribute ? glGetAttribLocation(g_program, l.name) : glGetUniformLocation(g_program, l.name);
    EXPECT_EQ(l.stored, actual) << l.name;
    // GL returns -1 for a name it does not find, so two matching -1 values would satisfy the
    // comparison above; this check rules that out.
    EXPECT_GE(l.stored, 0) << l.name;
  }

  const GLuint buffers[] = {g_positionBuffer, g_normalBuffer, g_texCoordBuffer, g_indexBuffer};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(buffers[i], 0u) << i;
    // Comparing with the earlier entries covers each pair once.
    for (int j = 0; j < i; ++j) EXPECT_NE(buffers[i], buffers[j]) << i << " " << j;
  }
  // The index list is in its buffer; the other three wait for the first frame.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g_indexBuffer);
  GLint indexBytes = 0;
  glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &indexBytes);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  // Six bytes a face: three indices of two bytes each.
  EXPECT_EQ(indexBytes, nFace_g0 * 6);

  EXPECT_EQ(g_frontTexture, 0u);
  EXPECT_EQ(g_backTexture, 0u);
  EXPECT_EQ(g_shadowTexture, 0u);
  EXPECT_FALSE(effect.viewReady);
  EXPECT_FALSE(effect.modelReady);
  EXPECT_NE(effect.vtxPosition, nullptr);
  EXPECT_NE(effect.vtxNormal, nullptr);
  EXPECT_NE(effect.vtxTexCoord, nullptr);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ProgramTest, TheDriverCompilesTheExactSourcesOfTheProgram) {
  ASSERT_EQ(effect.Initialize(), 1);
  GLuint shaders[2] = {};
  GLsizei count = 0;
  glGetAttachedShaders(g_program, 2, &count, shaders);
  ASSERT_EQ(count, 2);
  // The lengths count the terminating NUL, as GL reports them.
  const struct {
    GLenum type;
    const char* text;
    // Without the NUL the sources are 395 and 492 characters long. Editing a shader means updating
    // its number here.
    GLint length;
  } expected[] = {{GL_VERTEX_SHADER, g_vertexShader, 396}, {GL_FRAGMENT_SHADER, g_fragmentShader, 493}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.length);
    GLuint shader = 0;
    for (GLuint s : shaders) {
      GLint type = 0;
      glGetShaderiv(s, GL_SHADER_TYPE, &type);
      // GL does not promise an order for attached shaders, so they are matched by type.
      if (static_cast<GLenum>(type) == e.type) shader = s;
    }
    ASSERT_NE(shader, 0u);
    GLint length = 0;
    glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
    EXPECT_EQ(length, e.length);
    std::string source(static_cast<size_t>(length), '\0');
    glGetShaderSource(shader, length, nullptr, &source[0]);
    EXPECT_STREQ(source.c_str(), e.text);
  }
}

TEST_F(ProgramTest, SecondInitializeKeepsOneSetOfArraysAndMakesNewObjects) {
  // Positions and normals are 3 x nVtx_g0 floats each, texture coordinates 2 x nVtx_g0.
  const struct {
    size_t bytes;
    // Positions and normals have the same byte size and the counter goes by size, so it sees two
    // allocations per set there and one for the texture coordinates.
    int perSet;
  } sizes[] = {{sizeof(float) * 3 * nVtx_g0, 2}, {sizeof(float) * 2 * nVtx_g0, 1}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.bytes);
    // Drops the arrays of the previous round before counting starts, so that both counts belong to
    // the two Initialize calls below.
    effect.Finalize();
    allocations::watch(size.bytes);
    ASSERT_EQ(effect.Initialize(), 1);
    const GLuint firstProgram = g_program;
    const GLuint firstIndexBuffer = g_indexBuffer;
    ASSERT_EQ(effect.Initialize(), 1);
    const int made = allocations::made();
    const int live = allocations::live();
    allocations::stop();
    // Two calls make two sets: four allocations of the larger size with two still live, or two of
    // the smaller size with one live.
    EXPECT_EQ(made, 2 * size.perSet);
    EXPECT_EQ(live, size.perSet);  // the first set was released
    EXPECT_NE(g_program, firstProgram);
    EXPECT_NE(g_indexBuffer, firstIndexBuffer);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(g_program));
  }
}

// Inside a JNI call a failed allocation refuses the set-up instead of ending the app;
// the model set up before is gone with its arrays, so frame steps do nothing.
TEST_F(ProgramTest, InitializeWithoutMemoryForAnArrayRefusesAndLeavesNoModel) {
  const size_t arrayBytes[] = {sizeof(float) * 3 * nVtx_g0, sizeof(float) * 2 * nVtx_g0};
  for (size_t bytes : arrayBytes) {
    SCOPED_TRACE(bytes);
    // Every round starts from a complete model, so the cleared pointers and flag below are the
    // work of the failed call.
    ASSERT_EQ(effect.Initialize(), 1);
    effect.InitView(kWidth, kHeight, 0, 0, 0);
    ASSERT_EQ(effect.InitModel(0, 0, 1, 1, 0, 0, 0, 1, 1, false, 0, 1), 1);
    const GLuint program = g_program;
    log.clear();
    // Makes an allocation of this size fail, once for the position and normal size and once for
    // the texture size. In both cases all three pointers must end up null.
    allocations::failNext(bytes);
    EXPECT_EQ(effect.Initialize(), 0);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Initialize: no memory for the vertex arrays"});
    EXPECT_EQ(log.count("Initialize: no memory for the vertex arrays", ANDROID_LOG_ERROR), 1);
    EXPECT_EQ(effect.vtxPosition, nullptr);
    EXPECT_EQ(effect.vtxNormal, nullptr);
    EXPECT_EQ(effect.vtxTexCoord, nullptr);
    EXPECT_FALSE(effect.modelReady);
    // Memory is obtained before any shader is compiled, so the earlier program name survives.
    EXPECT_EQ(g_program, program);  // nothing was built
    // With the arrays gone, both steps must return early; reading a vertex would crash the test.
    effect.Update();
    effect.Render();
  }
  // Leaves no failure armed for the tests that follow.
  allocations::failNext(0);
}

TEST_F(ProgramTest, ErrorQueuedBeforeTheBuildIsReportedOnceAndDoesNotFailIt) {
  glEnable(0x1234);  // not a capability: GL_INVALID_ENUM waits in the queue
  ASSERT_EQ(effect.Initialize(), 1);
  EXPECT_NE(g_program, 0u);
  const std::vector<LogLine> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].priority, ANDROID_LOG_INFO);
  EXPECT_EQ(lines[0].tag, "libDeleteView");
  // The text names the place where the error queue is first read, not the call that caused the
  // error; 0x500 is GL_INVALID_ENUM. Reading the queue empties it, hence a single line.
  EXPECT_EQ(lines[0].text, "after glAttachShader() glError (0x500)\n");
}

TEST_F(ProgramTest, ShaderThatFailsToCompileFailsInitializeWithTheDriversText) {
  const struct {
    const char* vertex;
    const char* fragment;
    GLenum failing;
    // The shader type as the log prints it, in decimal: GL_FRAGMENT_SHADER is 35632 and
    // GL_VERTEX_SHADER 35633.
    int typeNumber;
  } cases[] = {
      {g_vertexShader, kBrokenShader, GL_FRAGMENT_SHADER, 35632},
      {kBrokenShader, g_fragmentShader, GL_VERTEX_SHADER, 35633},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typeNumber);
    log.clear();
    // A good build first, so that there is a program to lose and a position buffer that must
    // survive the failure.
    ASSERT_EQ(effect.Initialize(), 1);
    const GLuint positionBuffer = g_positionBuffer;
    // The wording differs between drivers, so it is asked for at run time rather than written
    // down.
    const std::string driverText = driverCompileLog(c.failing, kBrokenShader);
    ASSERT_FALSE(driverText.empty());
    log.clear();
    {
      SourcesOverride broken(c.vertex, c.fragment);
      EXPECT_EQ(effect.Initialize(), 0);
    }
    // The failed build replaces the good program's name with 0 instead of keeping the old one.
    EXPECT_EQ(g_program, 0u);
    EXPECT_EQ(g_positionBuffer, positionBuffer);  // the rest stays as it was
    EXPECT_NE(effect.vtxPosition, nullptr);       // the new arrays stay allocated
    const std::vector<LogLine> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].priority, ANDROID_LOG_ERROR);
    EXPECT_EQ(lines[0].text,
              "Could not compile shader " + std::to_string(c.typeNumber) + ":\n" + driverText + "\n");
    EXPECT_EQ(lines[1].priority, ANDROID_LOG_ERROR);
    EXPECT_EQ(lines[1].text, "Could not create program.");
  }
}

TEST_F(ProgramTest, ProgramThatFailsToLinkLogsTheLinkerAndFailsInitialize) {
  // Compiles alone; the fragment shader reads a varying the vertex shader never declares.
  const char vertex[] = "void main() { gl_Position = vec4(0.0); }\n";
  const char fragment[] =
      "precision mediump float;\n"
      "varying vec2 v_vMissing;\n"
      "void main() { gl_FragColor = vec4(v_vMissing, 0.0, 1.0); }\n";
  SourcesOverride mismatched(vertex, fragment);
  EXPECT_EQ(effect.Initialize(), 0);
  EXPECT_EQ(g_program, 0u);
  const std::vector<LogLine> lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].priority, ANDROID_LOG_ERROR);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(lines[0].text.rfind("Could not link program:\n", 0), 0u) << lines[0].text;
  // The literal is the prefix plus the closing newline; anything longer proves that the linker's
  // own text was included.
  EXPECT_GT(lines[0].text.size(), std::strlen("Could not link program:\n\n"));
  EXPECT_EQ(lines[1].text, "Could not create program.");
}

TEST_F(ProgramTest, CreateProgramBuildsAnyPairAndReturnsZeroForABrokenOne) {
  const GLuint program = createProgram(g_vertexShader, g_fragmentShader);
  ASSERT_NE(program, 0u);
  GLint attached = 0;
  glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
  EXPECT_EQ(attached, 2);  // the shaders stay attached
  // A source that fails to compile yields 0, the name GL never gives to a shader, so callers can
  // test for it.
  EXPECT_EQ(loadShader(GL_FRAGMENT_SHADER, kBrokenShader), 0u);
  EXPECT_NE(loadShader(GL_VERTEX_SHADER, g_vertexShader), 0u);
}

}  // namespace
