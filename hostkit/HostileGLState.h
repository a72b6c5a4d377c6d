#pragma once
// A host that leaves all sorts of GL state on between its own draws, as real
// hosts do: each habit is one group of state set to something odd (blending
// with odd factors, a small scissor box, textures on many units, a pixel-pack
// buffer bound...). A plug-in must draw the same picture under any of them
// and give every piece back.
#include <GL/glew.h>

#include <array>
#include <random>

namespace hostkit {

class HostileGLState {
 public:
  enum Habit : unsigned {
    kBlending,
    kDepth,
    kStencil,
    kScissor,
    kCulling,
    kColourMask,
    kTexturesAndSamplers,
    kProgram,
    kVertexArrayAndBuffers,
    kPixelBuffers,
    kPixelStore,
    kSeparateReadFramebuffer,
    kOffsetViewport,
    kClearValues,
    kRasterModes,
    kSampleSwitches,
    kRasterizerDiscard,
    kHabitCount
  };
  static constexpr unsigned kAllHabits = (1u << kHabitCount) - 1;
  static const char* habitName(unsigned habit);

  // Makes the objects the habits bind (textures, a sampler, a program, a
  // vertex array, buffers, a framebuffer to read from) in the current
  // context; false when GL refuses one.
  bool create();
  // With the creating context current; safe twice.
  void release();

  // Sets each habit in the `habits` mask. Values are drawn from `random`
  // (which odd blend factor, which unit is left active...), so a seed picks
  // the variant. `drawFramebuffer` stays bound for drawing; the offset
  // viewport habit insets a viewport over width x height.
  void apply(unsigned habits, std::mt19937_64& random, GLuint drawFramebuffer, int width, int height) const;

  // GL's initial state for everything a habit sets, `framebuffer` bound for
  // drawing and reading with a viewport over width x height.
  static void reset(GLuint framebuffer, int width, int height);

  // Texture units the textures and samplers habit binds: 0..kUnitsBound-1.
  static constexpr int kUnitsBound = 16;

 private:
  std::array<GLuint, 2> textures2D{};
  GLuint rectangleTexture = 0;
  GLuint sampler = 0;
  GLuint program = 0;
  GLuint vertexArray = 0;
  // array, element array, uniform, copy read, copy write, pixel unpack, pixel pack
  std::array<GLuint, 7> buffers{};
  GLuint readTexture = 0;
  GLuint readFramebuffer = 0;
};

}  // namespace hostkit
