// GL names and locations of the one program, and the texture names and staging flags
// shared by the bitmap thread and the GL thread. One set per process, as there is one
// effect instance.
#ifndef DV_RENDER_GL_STATE_H
#define DV_RENDER_GL_STATE_H

#include <GLES2/gl2.h>

#include <atomic>

extern GLuint g_program;
extern GLint g_attrPosition;
extern GLint g_attrTexCoord;
extern GLint g_attrNormal;
extern GLint g_uniTexture;
extern GLint g_uniModel;
extern GLint g_uniViewProj;
extern GLint g_uniBackFaceColor;
extern GLint g_uniAlpha;
extern GLuint g_positionBuffer;
extern GLuint g_normalBuffer;
extern GLuint g_texCoordBuffer;
extern GLuint g_indexBuffer;

extern GLuint g_frontTexture;
extern GLuint g_backTexture;
extern GLuint g_shadowTexture;

// Per bitmap kind, the stager raises its staging flag and the uploader its uploading
// flag; each raises its own flag before it tests the other side's (sequentially
// consistent), so a staging and an upload of one kind can never both begin.
extern std::atomic<bool> g_paperStaging;
extern std::atomic<bool> g_shadowStaging;
extern std::atomic<bool> g_paperUploading;
extern std::atomic<bool> g_shadowUploading;

// Forgets every GL name and location and lowers the uploading flags, for a new instance.
// The names are not deleted: they belong to the app's context.
void forgetGlNames();

#endif
