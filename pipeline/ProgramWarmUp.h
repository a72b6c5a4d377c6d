#pragma once
// Some drivers (Mesa's llvmpipe among them) turn a program into machine code
// only at its first draw, for the formats of the textures and target it
// meets there. Drawn first in a frame, that stalls the host's show; drawn
// once at instance creation into a tiny target with textures of the formats
// a frame uses, the work lands where hosts expect loading.
#include <initializer_list>

#include "gl/FullscreenQuad.h"
#include "gl/RenderTarget.h"
#include "gl/ShaderProgram.h"
#include "pipeline/MultiTargetFramebuffer.h"

namespace pipeline {

// A sampler of the program and the format of what it reads in a frame.
struct WarmSampler {
  const char* name;
  GLenum format;
};

// Tiny targets and textures for warm-up draws: made by the constructor,
// released by release() (the destructor makes no GL call). Not a power of
// two on purpose: drivers may compile other code for such textures, and a
// frame's textures seldom are.
class ProgramWarmUp {
 public:
  ProgramWarmUp();
  ~ProgramWarmUp() = default;
  ProgramWarmUp(const ProgramWarmUp&) = delete;
  ProgramWarmUp& operator=(const ProgramWarmUp&) = delete;

  // One draw of `program` into a target of `targetFormat` (GL_RGBA8 or GL_RGBA16F), each listed sampler reading a
  // texture of its format; samplers not listed keep their unit. The program's sampler values, the bindings and
  // the viewport are as before afterwards. Does nothing for a program that is not built or a format it lacks.
  void draw(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, GLenum targetFormat,
            std::initializer_list<WarmSampler> samplers);
  // The same into two GL_RGBA16F attachments at once, for programs that write two outputs.
  void drawIntoTwo(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                   std::initializer_list<WarmSampler> samplers);
  void release();

 private:
  void drawInto(GLuint framebuffer, ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                std::initializer_list<WarmSampler> samplers);
  const ffglex::RenderTarget* targetOf(GLenum format) const;
  const ffglex::RenderTarget* textureOf(GLenum format) const;

  ffglex::RenderTarget target8;
  ffglex::RenderTarget target16F;
  ffglex::RenderTarget secondTarget16F;
  MultiTargetFramebuffer twoTargets;
  ffglex::RenderTarget texture8;
  ffglex::RenderTarget texture16F;
};

}  // namespace pipeline
