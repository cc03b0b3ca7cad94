// Contact sheet of the embedded crumple sets: every keyframe of g0, g1, n and memo rendered on
// the host GL context into one PNG, so a person can see the crumple.
//
//   cmake --build <build> --target crumple_look      (writes <build>/crumple_look.png)
//   <build>/tools/dv_crumple_look out.png [cell pixels]
//
// Layout: three rows per set, in the order g0, g1, n, memo; columns are keyframes 0, 1, ...
// The first row of a set is the effect's own view (straight down the z axis onto the square
// -1..1); the second row is the same keyframe tilted back by 60 degrees and turned by 25,
// so the depth of the crumple shows; the third is the tilted view again, zoomed so the
// keyframe fills its cell (the small ball up close). All are shaded as the effect's shader shades,
// 0.8 + 0.2 x |normal z| (in the tilted row, of the normal as seen). The front of the page
// carries a light grid picture; the back of the page is a plain grey-blue, so folds that
// show the back are easy to tell.
#include <GLES2/gl2.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/Numeric.h"
#include "model/CrumpleData.h"
#include "platform/gl/HostGlContext.h"

namespace {

const char* kVertex =
    "attribute vec3 a_vPosition;\n"
    "attribute vec3 a_vNormal;\n"
    "attribute vec2 a_vTexCoord;\n"
    "uniform mat4 u_mMVP;\n"
    "uniform mat4 u_mRot;\n"
    "varying vec2 v_vTexCoord;\n"
    "varying float v_fIntensity;\n"
    "void main() {\n"
    "  vec3 n = (u_mRot * vec4(a_vNormal, 0.0)).xyz;\n"
    "  v_fIntensity = abs(n.z) * 0.2 + 0.8;\n"
    "  v_vTexCoord = a_vTexCoord;\n"
    "  gl_Position = u_mMVP * vec4(a_vPosition, 1.0);\n"
    "}\n";

const char* kFragment =
    "precision mediump float;\n"
    "uniform sampler2D u_sTexture;\n"
    "varying vec2 v_vTexCoord;\n"
    "varying float v_fIntensity;\n"
    "void main() {\n"
    "  vec4 c = gl_FrontFacing ? texture2D(u_sTexture, v_vTexCoord) : vec4(0.62, 0.66, 0.74, 1.0);\n"
    "  gl_FragColor = vec4(c.rgb * v_fIntensity, 1.0);\n"
    "}\n";

GLuint compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader: %s\n", log);
    std::exit(1);
  }
  return s;
}

// Column-major 4x4 helpers.
struct M4 {
  float m[16];
};
M4 mul(const M4& a, const M4& b) {
  M4 r{};
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[k * 4 + rr] * b.m[c * 4 + k];
      r.m[c * 4 + rr] = s;
    }
  return r;
}
M4 identity() { return M4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }
M4 rotX(float deg) {
  const float a = static_cast<float>(deg * kPi / 180), c = std::cos(a), s = std::sin(a);
  return M4{{1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}};
}
M4 rotZ(float deg) {
  const float a = static_cast<float>(deg * kPi / 180), c = std::cos(a), s = std::sin(a);
  return M4{{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}
// Camera on the z axis at distance d looking at the origin; the square of half-size h at
// z = 0 fills the viewport.
M4 camera(float d, float h) {
  const float n = d - 2, f = d + 2, t = h * n / d;
  M4 p{{n / t, 0, 0, 0, 0, n / t, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0}};
  M4 v = identity();
  v.m[14] = -d;
  return mul(p, v);
}

std::vector<uint8_t> pictureTexture(int size) {
  std::vector<uint8_t> t(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      float r = 0.97f - 0.10f * v, g = 0.95f - 0.04f * u, b = 0.90f + 0.06f * u * v;
      const bool line = (x % (size / 10)) < 2 || (y % (size / 10)) < 2;
      if (line) r *= 0.55f, g *= 0.65f, b *= 0.85f;
      // A red disc at the top-left and a green bar at the bottom show orientation.
      if ((u - 0.25f) * (u - 0.25f) + (v - 0.25f) * (v - 0.25f) < 0.012f) r = 0.85f, g = 0.25f, b = 0.2f;
      if (v > 0.8f && v < 0.88f && u > 0.3f && u < 0.9f) r = 0.3f, g = 0.65f, b = 0.3f;
      uint8_t* px = &t[(static_cast<size_t>(y) * size + x) * 4];
      px[0] = static_cast<uint8_t>(r * 255);
      px[1] = static_cast<uint8_t>(g * 255);
      px[2] = static_cast<uint8_t>(b * 255);
      px[3] = 255;
    }
  return t;
}

bool writePng(const char* path, int w, int h, const std::vector<uint8_t>& rgba) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y)
    png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * w * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

struct SetRef {
  const char* name;
  int K;
  const float* p;
  const float* n;
  float shiftX, shiftY;  // what the interpolation adds when it plays the set
};

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "crumple_look.png";
  const int cell = argc > 2 ? std::atoi(argv[2]) : 200;
  const SetRef sets[4] = {
      {"g0", nSampling_g0, vtx_p_g0, vtx_n_g0, crumple::kShiftX, crumple::kShiftY},
      {"g1", nSampling_g0, vtx_p_g1, vtx_n_g1, crumple::kShiftX, crumple::kShiftY},
      {"n", nSampling_n, vtx_p_n, vtx_n_n, 0, 0},
      {"memo", nSampling_memo, vtx_p_memo, vtx_n_memo, 0, 0},
  };
  const int cols = 9, rows = 12;
  const int W = cols * cell, H = rows * cell;
  HostGlContext gl;
  if (!gl.create(W, H)) {
    std::fprintf(stderr, "no GL context: %s\n", gl.error().c_str());
    return 1;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, compile(GL_VERTEX_SHADER, kVertex));
  glAttachShader(prog, compile(GL_FRAGMENT_SHADER, kFragment));
  glBindAttribLocation(prog, 0, "a_vPosition");
  glBindAttribLocation(prog, 1, "a_vNormal");
  glBindAttribLocation(prog, 2, "a_vTexCoord");
  glLinkProgram(prog);
  glUseProgram(prog);
  const GLint uMVP = glGetUniformLocation(prog, "u_mMVP");
  const GLint uRot = glGetUniformLocation(prog, "u_mRot");
  glUniform1i(glGetUniformLocation(prog, "u_sTexture"), 0);

  const int texSize = 512;
  const std::vector<uint8_t> tex = pictureTexture(texSize);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texSize, texSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glClearColor(0.16f, 0.17f, 0.19f, 1);
  glScissor(0, 0, W, H);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const M4 cam = camera(4.0f, 1.25f);
  std::vector<float> pos(static_cast<size_t>(crumple::kVertices) * 3);
  for (int s = 0; s < 4; ++s) {
    for (int k = 0; k < sets[s].K; ++k) {
      const float* p = sets[s].p + static_cast<size_t>(k) * crumple::kVertices * 3;
      for (int v = 0; v < crumple::kVertices; ++v) {
        pos[3 * v] = p[3 * v] + sets[s].shiftX;
        pos[3 * v + 1] = p[3 * v + 1] + sets[s].shiftY;
        pos[3 * v + 2] = p[3 * v + 2];
      }
      const float* n = sets[s].n + static_cast<size_t>(k) * crumple::kVertices * 3;
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, pos.data());
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, n);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, vtx_t_g0);
      for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
      // The zoom of the close-up: the keyframe's bounding sphere fills the cell.
      float c[3] = {0, 0, 0}, radius = 0;
      for (int v = 0; v < crumple::kVertices; ++v)
        for (int a = 0; a < 3; ++a) c[a] += pos[3 * v + a] / crumple::kVertices;
      for (int v = 0; v < crumple::kVertices; ++v) {
        const float dx = pos[3 * v] - c[0], dy = pos[3 * v + 1] - c[1], dz = pos[3 * v + 2] - c[2];
        radius = std::fmax(radius, std::sqrt(dx * dx + dy * dy + dz * dz));
      }
      for (int view = 0; view < 3; ++view) {
        const int row = 3 * s + view;
        const int x0 = k * cell, y0 = H - (row + 1) * cell;  // GL counts rows from the bottom
        glViewport(x0, y0, cell, cell);
        glScissor(x0 + 1, y0 + 1, cell - 2, cell - 2);
        const float shade = view == 0 ? 0.2f : view == 1 ? 0.13f : 0.09f;
        glClearColor(shade, shade + 0.01f, shade + 0.04f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const M4 rot = view == 0 ? identity() : mul(rotX(-60), rotZ(25));
        M4 model = rot;
        if (view == 2) {
          M4 zoom = identity(), centre = identity();
          zoom.m[0] = zoom.m[5] = zoom.m[10] = 1.15f / radius;
          centre.m[12] = -c[0];
          centre.m[13] = -c[1];
          centre.m[14] = -c[2];
          model = mul(zoom, mul(rot, centre));
        }
        const M4 mvp = mul(cam, model);
        glUniformMatrix4fv(uMVP, 1, GL_FALSE, mvp.m);
        glUniformMatrix4fv(uRot, 1, GL_FALSE, rot.m);
        glDrawElements(GL_TRIANGLES, crumple::kFaces * 3, GL_UNSIGNED_SHORT, mesh_i_g0);
      }
    }
  }
  glFinish();
  if (glGetError() != GL_NO_ERROR) std::fprintf(stderr, "GL error while drawing\n");
  const std::vector<uint8_t> px = gl.readPixels();
  if (!writePng(out, W, H, px)) {
    std::fprintf(stderr, "cannot write %s\n", out);
    return 1;
  }
  std::printf(
      "wrote %s (%d x %d): rows g0, g1, n, memo, each front / tilted / tilted close-up; columns keyframes"
      " 0..8\n",
      out, W, H);
  return 0;
}
