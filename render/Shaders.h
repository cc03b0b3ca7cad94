// The one GLSL ES 1.00 program that draws everything, and the two functions that
// build a program from source.
#ifndef DV_RENDER_SHADERS_H
#define DV_RENDER_SHADERS_H

#include <GLES2/gl2.h>

// The sources of the paper program: 395 and 492 characters and their NULs.
extern const char g_vertexShader[396];
extern const char g_fragmentShader[493];

// What Initialize builds its program from: the two sources above. Only tests point
// these elsewhere, to see how a failed build is handled on a real driver.
struct ShaderSources {
  const char* vertex;
  const char* fragment;
};
extern ShaderSources g_programSources;

// A compiled shader of the given type, or 0 (a compile failure logs the driver's text).
GLuint loadShader(GLenum type, const char* source);
// A linked program with both shaders attached, or 0 (a link failure logs the driver's text).
GLuint createProgram(const char* vertexSource, const char* fragmentSource);

#endif
