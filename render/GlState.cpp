/*
 * Defines the GL names, locations and staging flags that the rendering code shares, and the reset
 * that a new instance needs.
 */
#include "render/GlState.h"

GLuint g_program = 0;
GLint g_attrPosition = 0;
GLint g_attrTexCoord = 0;
GLint g_attrNormal = 0;
GLint g_uniTexture = 0;
GLint g_uniModel = 0;
GLint g_uniViewProj = 0;
GLint g_uniBackFaceColor = 0;
GLint g_uniAlpha = 0;
GLuint g_positionBuffer = 0;
GLuint g_normalBuffer = 0;
GLuint g_texCoordBuffer = 0;
GLuint g_indexBuffer = 0;

GLuint g_frontTexture = 0;
GLuint g_backTexture = 0;
GLuint g_shadowTexture = 0;

std::atomic<bool> g_paperStaging{false};
std::atomic<bool> g_shadowStaging{false};
std::atomic<bool> g_paperUploading{false};
std::atomic<bool> g_shadowUploading{false};

// Zero means no object for a program, buffer or texture, but it is a valid location, so it cannot
// mark a missing attribute or uniform. The staging flags keep their values.
void forgetGlNames() {
  g_indexBuffer = 0;
  g_normalBuffer = 0;
  g_texCoordBuffer = 0;
  g_positionBuffer = 0;
  g_program = 0;
  g_attrTexCoord = 0;
  g_attrNormal = 0;
  g_attrPosition = 0;
  g_uniViewProj = 0;
  g_uniModel = 0;
  g_uniTexture = 0;
  g_uniBackFaceColor = 0;
  g_backTexture = 0;
  g_frontTexture = 0;
  g_uniAlpha = 0;
  g_paperUploading.store(false);
  g_shadowUploading.store(false);
}
