#include <new>

#include "base/Log.h"
#include "effect/PaperEffect.h"
#include "model/CrumpleData.h"
#include "render/GlState.h"
#include "render/Shaders.h"

int PaperEffect::Initialize() {
  // A repeated call replaces the arrays: the old set goes before the new one comes.
  releaseVertexArrays();
  // Inside a JNI call an allocation must not throw: without memory the set-up is
  // refused, and with no arrays the model is gone until an Initialize succeeds.
  vtxPosition = new (std::nothrow) float[3 * nVtx_g0];
  vtxNormal = new (std::nothrow) float[3 * nVtx_g0];
  vtxTexCoord = new (std::nothrow) float[2 * nVtx_g0];
  if (vtxPosition == nullptr || vtxNormal == nullptr || vtxTexCoord == nullptr) {
    releaseVertexArrays();
    modelReady = false;
    LOGE("Initialize: no memory for the vertex arrays");
    return 0;
  }

  GLuint program = createProgram(g_programSources.vertex, g_programSources.fragment);
  if (program == 0) {
    g_program = 0;
    LOGE("Could not create program.");
    return 0;
  }
  g_program = program;
  g_attrPosition = glGetAttribLocation(g_program, "a_vPosition");
  g_attrTexCoord = glGetAttribLocation(g_program, "a_vTexCoord");
  g_attrNormal = glGetAttribLocation(g_program, "a_vNormal");
  g_uniTexture = glGetUniformLocation(g_program, "u_sTexture");
  g_uniModel = glGetUniformLocation(g_program, "u_mModel");
  g_uniViewProj = glGetUniformLocation(g_program, "u_mViewProj");
  g_uniBackFaceColor = glGetUniformLocation(g_program, "u_vBackFaceColor");
  g_uniAlpha = glGetUniformLocation(g_program, "u_fAlpha");

  // Current for good: every later uniform and draw relies on it.
  glUseProgram(g_program);

  glGenBuffers(1, &g_positionBuffer);
  glGenBuffers(1, &g_normalBuffer);
  glGenBuffers(1, &g_texCoordBuffer);
  glGenBuffers(1, &g_indexBuffer);

#ifdef __EMSCRIPTEN__
  // WebGL ties a buffer to the first target it is bound to and refuses it as the element
  // array afterwards: the browser build loads it through the binding it is drawn from.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g_indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, nFace_g0 * 6, mesh_i_g0, GL_STATIC_DRAW);
#else
  // Loaded through the array binding; drawing binds it as the element array.
  glBindBuffer(GL_ARRAY_BUFFER, g_indexBuffer);
  glBufferData(GL_ARRAY_BUFFER, nFace_g0 * 6, mesh_i_g0, GL_STATIC_DRAW);
#endif
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

  // Textures of the earlier set-up are forgotten, not deleted: bitmaps come again.
  g_shadowTexture = 0;
  g_backTexture = 0;
  g_frontTexture = 0;

  viewReady = false;
  modelReady = false;
  return 1;
}
