#include "effect/PaperEffect.h"
#include "jni/Log.h"
#include "render/GlState.h"

PaperEffect::PaperEffect() {
  LOGI("PaperEffect initialize");
  // The record's defaults are its member initialisers. The GL names of an earlier
  // instance are forgotten, not deleted: they belong to the app's context.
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

PaperEffect::~PaperEffect() {
  LOGI("PaperEffect Finalize");
  releaseVertexArrays();
  // Bitmaps staged but never uploaded die with the instance.
  releaseStagedBitmaps();
}

void PaperEffect::Finalize() {
  LOGI("PaperEffect Finalize");
  releaseVertexArrays();
}

void PaperEffect::releaseVertexArrays() {
  if (vtxPosition != nullptr) {
    delete[] vtxPosition;
    vtxPosition = nullptr;
  }
  if (vtxNormal != nullptr) {
    delete[] vtxNormal;
    vtxNormal = nullptr;
  }
  if (vtxTexCoord != nullptr) {
    delete[] vtxTexCoord;
    vtxTexCoord = nullptr;
  }
}

void PaperEffect::releaseStagedBitmaps() {
  if (paperPixels != nullptr) {
    delete[] paperPixels;
    paperPixels = nullptr;
  }
  if (backPixels != nullptr) {
    delete[] backPixels;
    backPixels = nullptr;
  }
  if (shadowPixels != nullptr) {
    delete[] shadowPixels;
    shadowPixels = nullptr;
  }
}
