// The one effect instance: the whole state of a paper-crumple delete in one record.
//
// Fields are declared in a fixed order and each has a defined starting value. The
// methods are defined in the folder of the subsystem that owns them:
//   effect/  construction, clocks, animation starts, frame update, pose matrices
//   model/   model set-up, tuning properties, keyframe interpolation
//   render/  program and buffers, viewport and camera, textures, drawing
//
// Threads: everything runs on the GL thread except SetPaperBitmap and SetShadowBitmap,
// which run on the thread that hands over bitmaps and meet the GL thread only through
// the staged-bitmap fields and the atomic flags: the staging flags publish the staged
// fields, the pending flags tell the frame update that an upload is owed
// (render/Textures.cpp).
#ifndef DV_EFFECT_PAPER_EFFECT_H
#define DV_EFFECT_PAPER_EFFECT_H

#include <atomic>
#include <cstdint>

class PaperEffect {
 public:
  PaperEffect();
  ~PaperEffect();
  PaperEffect(const PaperEffect&) = delete;
  PaperEffect& operator=(const PaperEffect&) = delete;

  // Releases the per-vertex arrays as the destructor does and clears modelReady, so that
  // frame steps do nothing until the model is set up again; the instance stays usable.
  void Finalize();

  // Clocks (effect/Clock.cpp).
  void setAnimStartTime();
  uint32_t getAnimElapTime();
  void setTransStartTime();
  uint32_t getTransElapTime();

  // Model set-up and tuning properties (model/ModelSetup.cpp).
  int InitModel(float left, float top, float width, float height, float initialCrumpleFraction,
                float contentLeftU, float contentTopV, float contentWidthU, float contentHeightV,
                bool gesture, int orientationDegrees, int deleteMode);
  void setProperty();
  void setPropertyGesture();
  void resetVtx();
  void resetDefaultPlane();
  void modelResize();

  // Keyframe interpolation (model/KeyframeAnimation.cpp).
  void vertexAnimation(float fraction);

  // Animation starts (effect/AnimationStart.cpp).
  void StartAnimation(float duration, float ballScaleArg, float dropTimeArg, float flickX, float flickY,
                      float depth, float fromFraction, float toFraction);
  void StartNormalDeleteAnimation(float duration);

  // Frame update (effect/FrameUpdate.cpp).
  void Update();

  // Pose and model matrices (effect/Pose.cpp).
  void modelTransform(float t);
  void calculateMatrix();

  // Program and GPU resources (render/Program.cpp).
  int Initialize();

  // Viewport and camera (render/Camera.cpp).
  int InitView(int width, int height, float param1, float param2, float param3);
  void setCamera(float fovDegrees);

  // Bitmap staging and upload (render/Textures.cpp). A stride is the distance in bytes
  // between the starts of two source rows (0: rows packed); rows are staged packed.
  int SetPaperBitmap(int width, int height, int format, void* pixels, int backW, int backH, int backFmt,
                     void* backPixelData, uint32_t stride = 0, uint32_t backStride = 0);
  int SetShadowBitmap(int width, int height, int format, void* pixels, uint32_t stride = 0);
  void updatePaperBitmap();
  void updateShadowBitmap();

  // Frame drawing (render/Render.cpp).
  void Render();

  // --- View ---
  int viewWidth = 0;
  int viewHeight = 0;
  float viewParam1 = 0.0f;  // stored only
  float viewParam2 = 0.0f;
  float viewParam3 = 0.0f;

  // --- Item rectangle (fractions of the view), picture placement and mode ---
  float modelLeft = 0.0f;
  float modelTop = 0.0f;
  float modelWidth = 1.0f;
  float modelHeight = 1.0f;
  float initialCrumple = 0.0f;
  float contentLeft = 0.0f;
  float contentTop = 0.0f;
  float contentWidth = 1.0f;
  float contentHeight = 1.0f;
  bool gestureMode = false;
  int orientation = 0;
  int mode = 0;  // 1 and 2: time-driven deletes; anything else: gesture throw

  // --- Arguments of the gesture throw ---
  float crumpleDuration = 1.0f;
  float ballScale = 1.0f;
  float dropTime = 1.0f;
  float throwDirX = 0.0f;
  float throwDirY = 0.0f;
  float throwDepth = 0.0f;
  float crumpleFrom = 0.0f;
  float crumpleTo = 0.0f;

  // --- Tuning properties (defaults in setProperty) ---
  float crumpleTimeScale = 0.0f;
  float shadowDepth = 0.0f;
  int backColorPixelIndex = 0;
  float releaseThreshold = 0.0f;
  float shrinkStart = 0.0f;
  float shadowShrinkStart = 0.0f;
  float shadowShrinkEnd = 0.0f;
  float shadowScaleFlat = 0.0f;
  float shadowScaleBall = 0.0f;
  float shadowOffsetX = 0.0f;
  float shadowOffsetY = 0.0f;
  float throwSpeedFactor = 0.0f;
  float spinFactor = 0.0f;
  float flightBounds = 0.0f;
  float maxPaperMargin = 0.0f;
  float fadeStart = 0.0f;

  // --- Staged bitmaps (written by the bitmap thread, published by its staging flags) ---
  int paperWidth = 0;
  int paperHeight = 0;
  int paperFormat = 0;
  int backWidth = 0;
  int backHeight = 0;
  int backFormat = 0;
  int shadowWidth = 0;
  int shadowHeight = 0;
  int shadowFormat = 0;
  unsigned char* paperPixels = nullptr;
  unsigned char* backPixels = nullptr;
  unsigned char* shadowPixels = nullptr;

  // --- Flags ---
  bool viewReady = false;
  bool modelReady = false;
  bool crumpleRunning = false;
  bool throwRunning = false;
  bool throwDone = false;
  bool isDrop = false;
  bool hasBackBitmap = false;
  // Set by the stager (release) once a bitmap is staged; the frame update tests them
  // (acquire) to know that an upload is owed.
  std::atomic<bool> shadowBitmapPending{false};
  std::atomic<bool> paperBitmapPending{false};

  // --- Camera ---
  float cameraDistance = 0.0f;
  float tanHalfFov = 0.0f;

  // --- Progress and clocks ---
  int frameCount = 0;
  uint32_t crumpleDurationMs = 0;
  uint32_t animStartTime = 0;
  uint32_t transStartTime = 0;

  // --- Per-vertex arrays of the paper mesh (nVtx_g0 vertices, from Initialize) ---
  float* vtxPosition = nullptr;
  float* vtxNormal = nullptr;
  float* vtxTexCoord = nullptr;

  // --- Matrices (column-major) ---
  float viewProjMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float modelMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float shadowModelMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // --- Pose and flight ---
  float moveX = 0.0f;
  float moveXAtDepth = 0.0f;
  float moveY = 0.0f;
  float moveZ = 0.0f;
  float baseX = 0.0f;
  float baseY = 0.0f;
  float velocityX = 0.0f;
  float velocityY = 0.0f;
  float velocityZ = 0.0f;
  float crumpleScale = 0.0f;
  float aspectScaleX = 0.0f;
  float aspectScaleY = 0.0f;
  float depthScale = 0.0f;
  float ballScaleX = 0.0f;
  float ballScaleY = 0.0f;
  float ballSize = 0.0f;
  float spinRate = 0.0f;
  float spinAngle = 0.0f;
  float spinAxisX = 0.0f;
  float spinAxisY = 0.0f;
  float spinAxisZ = 0.0f;
  float spinSpeed = 0.0f;

  // --- Flat-sheet placement and picture mapping ---
  float flatPlaneOffsetX = 0.0f;
  float flatPlaneOffsetY = 0.0f;
  float flatPlaneScaleX = 0.0f;
  float flatPlaneScaleY = 0.0f;
  float planeOffsetX = 0.0f;
  float planeOffsetY = 0.0f;
  float planeScaleX = 0.0f;
  float planeScaleY = 0.0f;
  float texOffsetU = 0.0f;
  float texOffsetV = 0.0f;
  float texScaleU = 0.0f;
  float texScaleV = 0.0f;

  // --- Flight and shadow ---
  float gravity = 0.0f;
  float shadowScale = 0.0f;
  float shadowPlaneVertices[48] = {};  // 6 vertices: position, normal, texture coordinates

  // --- Normal delete ---
  bool normalDeleteRunning = false;
  bool normalDeleteDone = false;
  float normalDeleteDuration = 0.0f;
  float deleteShadowScale = 0.0f;
  float deleteShadowOffsetX = 0.0f;
  float deleteShadowOffsetY = 0.0f;
  float deleteShadowOffsetZ = 0.0f;

  // --- Fade ---
  float alpha = 0.0f;

 private:
  void releaseVertexArrays();
  void releaseStagedBitmaps();
};

#endif
