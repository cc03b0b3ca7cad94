#include "render/Shaders.h"

#include <cstdlib>

#include "base/Log.h"

const char g_vertexShader[] =
    "attribute highp vec3 a_vPosition;\n"
    "attribute highp vec3 a_vNormal;\n"
    "attribute highp vec2 a_vTexCoord;\n"
    "uniform mediump mat4 u_mViewProj;\n"
    "uniform mediump mat4 u_mModel;\n"
    "varying mediump vec2 v_vTexCoord;\n"
    "varying mediump float v_fIntensity;\n"
    "void main() {\n"
    "  gl_Position = u_mViewProj * u_mModel * vec4(a_vPosition, 1.0);\n"
    "  v_vTexCoord = a_vTexCoord.st;\n"
    "  v_fIntensity = abs(a_vNormal.z) * 0.2 + 0.8;\n"
    "}\n";

// Back faces take the back-face colour with a tenth of the picture showing through;
// the output is premultiplied by u_fAlpha, as no blending is ever enabled.
const char g_fragmentShader[] =
    "precision mediump float;\n"
    "uniform sampler2D u_sTexture;\n"
    "uniform mediump vec4 u_vBackFaceColor;\n"
    "uniform mediump float u_fAlpha;\n"
    "varying mediump vec2 v_vTexCoord;\n"
    "varying mediump float v_fIntensity;\n"
    "void main() {\n"
    "  vec4 vTexColor = texture2D(u_sTexture, v_vTexCoord);\n"
    "  if (gl_FrontFacing) gl_FragColor = vTexColor;\n"
    "  else gl_FragColor = (u_vBackFaceColor * 0.9 + vTexColor * 0.1);\n"
    "  gl_FragColor.rgb = gl_FragColor.rgb * v_fIntensity * u_fAlpha;\n"
    "  gl_FragColor.a = gl_FragColor.a * u_fAlpha;\n"
    "}\n";

ShaderSources g_programSources = {g_vertexShader, g_fragmentShader};

namespace {

// Reports every error the GL has queued, so that one left over from the app's own
// calls shows up in the log without failing the build.
void drainGlErrors(const char* operation) {
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    LOGI("after %s() glError (0x%x)\n", operation, error);
  }
}

}  // namespace

GLuint loadShader(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  if (shader == 0) return 0;

  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != 0) return shader;

  GLint logLength = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
  if (logLength != 0) {
    char* text = static_cast<char*>(malloc(static_cast<size_t>(logLength)));
    if (text != nullptr) {
      glGetShaderInfoLog(shader, logLength, nullptr, text);
      LOGE("Could not compile shader %d:\n%s\n", static_cast<int>(type), text);
      free(text);
    }
  }
  glDeleteShader(shader);
  return 0;
}

GLuint createProgram(const char* vertexSource, const char* fragmentSource) {
  GLuint vertexShader = loadShader(GL_VERTEX_SHADER, vertexSource);
  if (vertexShader == 0) return 0;
  GLuint fragmentShader = loadShader(GL_FRAGMENT_SHADER, fragmentSource);
  if (fragmentShader == 0) {
    glDeleteShader(vertexShader);
    return 0;
  }

  // Shaders of a failed build are deleted with it: nothing else would ever name them.
  GLuint program = glCreateProgram();
  if (program == 0) {
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return 0;
  }
  glAttachShader(program, vertexShader);
  drainGlErrors("glAttachShader");
  glAttachShader(program, fragmentShader);
  drainGlErrors("glAttachShader");

  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return program;

  GLint logLength = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
  if (logLength != 0) {
    char* text = static_cast<char*>(malloc(static_cast<size_t>(logLength)));
    if (text != nullptr) {
      glGetProgramInfoLog(program, logLength, nullptr, text);
      LOGE("Could not link program:\n%s\n", text);
      free(text);
    }
  }
  glDeleteProgram(program);
  glDeleteShader(vertexShader);
  glDeleteShader(fragmentShader);
  return 0;
}
