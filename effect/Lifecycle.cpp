#include "base/Log.h"
#include "effect/PaperEffect.h"
#include "render/GlState.h"

PaperEffect::PaperEffect() {
  LOGI("PaperEffect initialize");
  // The record's defaults are its member initialisers; the GL names of an earlier
  // instance are forgotten.
  forgetGlNames();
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
  // The model lived in those arrays: frame steps draw and write nothing until Initialize
  // and InitModel set it up again.
  modelReady = false;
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
