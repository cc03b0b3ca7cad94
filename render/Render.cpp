#include "effect/PaperEffect.h"
#include "model/CrumpleData.h"
#include "render/GlState.h"

namespace {

// The shadow plane's interleaved vertex: position, normal, texture coordinates.
constexpr GLsizei kPlaneStride = 8 * sizeof(float);
constexpr int kPlaneNormal = 3;
constexpr int kPlaneTexCoord = 6;

// The mesh's triangles from the index buffer bound to GL_ELEMENT_ARRAY_BUFFER.
void drawMeshTriangles() { glDrawElements(GL_TRIANGLES, nFace_g0 * 3, GL_UNSIGNED_SHORT, nullptr); }

}  // namespace

void PaperEffect::Render() {
  if (!viewReady || !modelReady) return;

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const bool paperShown = !normalDeleteDone && !throwDone;
  if (paperShown) {
    glUniformMatrix4fv(g_uniModel, 1, GL_FALSE, modelMatrix);
    glUniform1f(g_uniAlpha, alpha);

    // The whole mesh goes up every frame: the crumple rewrites it on the CPU.
    glEnableVertexAttribArray(g_attrPosition);
    glBindBuffer(GL_ARRAY_BUFFER, g_positionBuffer);
    glBufferData(GL_ARRAY_BUFFER, nVtx_g0 * 12, vtxPosition, GL_STATIC_DRAW);
    glVertexAttribPointer(g_attrPosition, 3, GL_FLOAT, GL_FALSE, 0, nullptr);

    glEnableVertexAttribArray(g_attrNormal);
    glBindBuffer(GL_ARRAY_BUFFER, g_normalBuffer);
    glBufferData(GL_ARRAY_BUFFER, nVtx_g0 * 12, vtxNormal, GL_STATIC_DRAW);
    glVertexAttribPointer(g_attrNormal, 3, GL_FLOAT, GL_FALSE, 0, nullptr);

    glActiveTexture(GL_TEXTURE0);
    glUniform1i(g_uniTexture, 0);

    glEnableVertexAttribArray(g_attrTexCoord);
    glBindBuffer(GL_ARRAY_BUFFER, g_texCoordBuffer);
    glBufferData(GL_ARRAY_BUFFER, nVtx_g0 * 8, vtxTexCoord, GL_STATIC_DRAW);
    glBindTexture(GL_TEXTURE_2D, g_frontTexture);
    glVertexAttribPointer(g_attrTexCoord, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g_indexBuffer);
    drawMeshTriangles();
  }

  if (normalDeleteRunning) {
    // The shadow is the crumpling sheet itself, placed and widened by its own matrix,
    // with the paper's arrays, sampler and alpha; a running delete always shows the
    // paper, and without it those arrays would not be set up.
    if (paperShown) {
      glUniformMatrix4fv(g_uniModel, 1, GL_FALSE, shadowModelMatrix);
      glBindTexture(GL_TEXTURE_2D, g_shadowTexture);
      drawMeshTriangles();
    }
  } else if (crumpleRunning || throwRunning) {
    // From client memory: no buffer may be bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUniformMatrix4fv(g_uniModel, 1, GL_FALSE, shadowModelMatrix);

    glEnableVertexAttribArray(g_attrPosition);
    glVertexAttribPointer(g_attrPosition, 3, GL_FLOAT, GL_FALSE, kPlaneStride, shadowPlaneVertices);
    glEnableVertexAttribArray(g_attrNormal);
    glVertexAttribPointer(g_attrNormal, 3, GL_FLOAT, GL_FALSE, kPlaneStride,
                          shadowPlaneVertices + kPlaneNormal);

    glActiveTexture(GL_TEXTURE0);
    glUniform1i(g_uniTexture, 0);

    glEnableVertexAttribArray(g_attrTexCoord);
    glBindTexture(GL_TEXTURE_2D, g_shadowTexture);
    glVertexAttribPointer(g_attrTexCoord, 2, GL_FLOAT, GL_FALSE, kPlaneStride,
                          shadowPlaneVertices + kPlaneTexCoord);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }

  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
