#pragma once
// Some drivers (Mesa's llvmpipe among them) turn a program into machine code
// only at its first draw, for the formats of the textures and target it
// meets there. Drawn first in a frame, that stalls the host's show; drawn
// once at instance creation into a tiny target with textures of the formats
// a frame uses, the work lands where hosts expect loading.
#include "gl/FullscreenQuad.h"
#include "gl/RenderTarget.h"
#include "gl/ShaderProgram.h"
#include "pipeline/FieldProgram.h"
#include "pipeline/MultiTargetFramebuffer.h"
#include "pipeline/PassCommon.h"

namespace pipeline {

// What the first frames of an output will run, as far as the field passes differ.
struct FieldWarmUp {
  bool bigOutput = false;       // the inertia low-pass runs once per frame
  bool resamplingStab = false;  // the stabilisation resamples (render scale, size limit)
  bool compactStab = false;     // the output is large enough for the compact stabilisation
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

  // One draw of `program` into a target of `targetFormat` (GL_RGBA8 or GL_RGBA16F), each sampler of the table
  // reading a texture of its row's format (the rows' units are the frame's, not used here); samplers not in
  // the table keep their unit. The program's sampler values, the bindings and the viewport are as before
  // afterwards. Does nothing for a program that is not built or a format it lacks.
  void draw(const ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, GLenum targetFormat,
            const SamplerUniforms& samplers);
  void draw(const FieldProgram& program, ffglex::FullscreenQuad& quad, GLenum targetFormat) {
    draw(program.program(), quad, targetFormat, program.samplers());
  }
  // The same with the samplers found by name, for a program without its own handles.
  void draw(const ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, GLenum targetFormat,
            SamplerTable samplers);
  // The same into two GL_RGBA16F attachments at once, for programs that write two outputs.
  void drawIntoTwo(const FieldProgram& program, ffglex::FullscreenQuad& quad);
  void release();

 private:
  void drawInto(GLuint framebuffer, const ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                const SamplerUniforms& samplers);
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
