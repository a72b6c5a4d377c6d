/*
 * Runs a program once on tiny targets and puts back the state it touched. The public draws pick a
 * framebuffer by target format, or the one with two attachments, and all end in drawInto(), which
 * points the samplers at two warm textures, draws and restores. A target or texture that could not
 * be made turns the draws that need it into no-ops, so callers get no error to handle.
 */
#include "pipeline/ProgramWarmUp.h"

#include <array>
#include <cstddef>


namespace pipeline {

namespace {

constexpr int kWarmSize = 3;
// Units of the two warm textures; every listed sampler points at one of them.
constexpr GLuint kTexture8Unit = 0;
constexpr GLuint kTexture16FUnit = 1;

}  // namespace

ProgramWarmUp::ProgramWarmUp() {
  // A target that cannot be made only leaves its programs for the first frame.
  target8.allocate(kWarmSize, kWarmSize, GL_RGBA8);
  target16F.allocate(kWarmSize, kWarmSize, GL_RGBA16F);
  // The pair shares target16F as its first attachment. If either texture is refused, attach() is
  // not called.
  if (target16F.exists() && secondTarget16F.allocate(kWarmSize, kWarmSize, GL_RGBA16F))
    twoTargets.attach({target16F.texture(), secondTarget16F.texture()}, kWarmSize, kWarmSize);
  texture8.allocate(kWarmSize, kWarmSize, GL_RGBA8);
  texture16F.allocate(kWarmSize, kWarmSize, GL_RGBA16F);
}

const ffglex::RenderTarget* ProgramWarmUp::targetOf(GLenum format) const {
  // A format other than these two gives null, as does a target that was not made; draw() then
  // skips the program.
  const ffglex::RenderTarget* target = format == GL_RGBA8 ? &target8 : format == GL_RGBA16F ? &target16F : nullptr;
  return target && target->exists() ? target : nullptr;
}

const ffglex::RenderTarget* ProgramWarmUp::textureOf(GLenum format) const {
  const ffglex::RenderTarget* texture = format == GL_RGBA8 ? &texture8 : format == GL_RGBA16F ? &texture16F : nullptr;
  return texture && texture->exists() ? texture : nullptr;
}

void ProgramWarmUp::draw(const ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, GLenum targetFormat,
                         const SamplerUniforms& samplers) {
  const ffglex::RenderTarget* target = targetOf(targetFormat);
  if (target) drawInto(target->framebufferName(), program, quad, samplers);
}

void ProgramWarmUp::draw(const ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, GLenum targetFormat,
                         SamplerTable samplers) {
  // The handles live for this one call, so each call looks the names up again.
  SamplerUniforms found;
  found.resolve(program, samplers);
  draw(program, quad, targetFormat, found);
}

void ProgramWarmUp::drawIntoTwo(const FieldProgram& program, ffglex::FullscreenQuad& quad) {
  if (twoTargets.exists()) drawInto(twoTargets.framebufferName(), program.program(), quad, program.samplers());
}

void ProgramWarmUp::drawInto(GLuint framebuffer, const ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                             const SamplerUniforms& samplers) {
  // Both textures are needed even when the table uses one format, because both are bound below.
  if (!program.isReady() || !textureOf(GL_RGBA8) || !textureOf(GL_RGBA16F)) return;
  // previousUnits holds kMaxRows values; a longer table would write past its end.
  if (samplers.table().size() > SamplerUniforms::kMaxRows) return;

  // Saved by hand, as glViewport below has no scoped object to undo it.
  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  {
    const ffglex::ScopedFramebufferBinding framebufferBound(framebuffer, true);
    const ffglex::ScopedProgramUse use(program.programId());
    glViewport(0, 0, kWarmSize, kWarmSize);
    const ScopedUnitTexture texture8Bound(kTexture8Unit, texture8.texture());
    const ScopedUnitTexture texture16FBound(kTexture16FUnit, texture16F.texture());
    // A frame finds each sampler at the unit it was pointed at after the
    // build: the values are put back, so the program is as it was built.
    std::array<GLint, SamplerUniforms::kMaxRows> previousUnits{};
    std::size_t row = 0;
    // row also advances over inactive samplers, so the same index means the same table row in
    // samplers and in previousUnits.
    for (const PassSampler& sampler : samplers.table()) {
      const ffglex::IntUniform& handle = samplers[row];
      if (handle.isActive()) {
        glGetUniformiv(program.programId(), handle.location(), &previousUnits[row]);
        handle.set(static_cast<GLint>(sampler.format == GL_RGBA8 ? kTexture8Unit : kTexture16FUnit));
      }
      ++row;
    }
    quad.draw();
    // Done inside the block, while the program is still in use. Inactive rows were never read, so
    // their zero in previousUnits must not be written.
    for (std::size_t k = 0; k < row; ++k) {
      if (samplers[k].isActive()) samplers[k].set(previousUnits[k]);
    }
  }
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void ProgramWarmUp::release() {
  // The framebuffer goes before the textures it draws into.
  twoTargets.release();
  target8.release();
  target16F.release();
  secondTarget16F.release();
  texture8.release();
  texture16F.release();
}

}  // namespace pipeline
