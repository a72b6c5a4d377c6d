#include "pipeline/ProgramWarmUp.h"

#include <array>
#include <cstddef>


namespace pipeline {

namespace {

constexpr int kWarmSize = 3;
// Units of the two warm textures; every listed sampler points at one of them.
constexpr GLuint kTexture8Unit = 0;
constexpr GLuint kTexture16FUnit = 1;
constexpr std::size_t kMaxSamplers = 8;

}  // namespace

ProgramWarmUp::ProgramWarmUp() {
  // A target that cannot be made only leaves its programs for the first frame.
  target8.allocate(kWarmSize, kWarmSize, GL_RGBA8);
  target16F.allocate(kWarmSize, kWarmSize, GL_RGBA16F);
  if (target16F.exists() && secondTarget16F.allocate(kWarmSize, kWarmSize, GL_RGBA16F))
    twoTargets.attach({target16F.texture(), secondTarget16F.texture()}, kWarmSize, kWarmSize);
  texture8.allocate(kWarmSize, kWarmSize, GL_RGBA8);
  texture16F.allocate(kWarmSize, kWarmSize, GL_RGBA16F);
}

const ffglex::RenderTarget* ProgramWarmUp::targetOf(GLenum format) const {
  const ffglex::RenderTarget* target = format == GL_RGBA8 ? &target8 : format == GL_RGBA16F ? &target16F : nullptr;
  return target && target->exists() ? target : nullptr;
}

const ffglex::RenderTarget* ProgramWarmUp::textureOf(GLenum format) const {
  const ffglex::RenderTarget* texture = format == GL_RGBA8 ? &texture8 : format == GL_RGBA16F ? &texture16F : nullptr;
  return texture && texture->exists() ? texture : nullptr;
}

void ProgramWarmUp::draw(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad, GLenum targetFormat,
                         SamplerTable samplers) {
  const ffglex::RenderTarget* target = targetOf(targetFormat);
  if (target) drawInto(target->framebufferName(), program, quad, samplers);
}

void ProgramWarmUp::drawIntoTwo(ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                                SamplerTable samplers) {
  if (twoTargets.exists()) drawInto(twoTargets.framebufferName(), program, quad, samplers);
}

void ProgramWarmUp::drawInto(GLuint framebuffer, ffglex::ShaderProgram& program, ffglex::FullscreenQuad& quad,
                             SamplerTable samplers) {
  if (!program.isReady() || !textureOf(GL_RGBA8) || !textureOf(GL_RGBA16F)) return;
  if (samplers.size() > kMaxSamplers) return;

  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  {
    const ffglex::ScopedFramebufferBinding framebufferBound(framebuffer, true);
    const ffglex::ScopedProgramUse use(program.programId());
    glViewport(0, 0, kWarmSize, kWarmSize);
    const ScopedUnitTexture texture8Bound(kTexture8Unit, texture8.texture());
    const ScopedUnitTexture texture16FBound(kTexture16FUnit, texture16F.texture());
    // The frame sets each sampler before its draws; the values are put back
    // all the same, so the program is as it was built.
    std::array<GLint, kMaxSamplers> locations{};
    std::array<GLint, kMaxSamplers> previousUnits{};
    std::size_t i = 0;
    for (const PassSampler& sampler : samplers) {
      locations[i] = program.uniformLocation(sampler.name);
      if (locations[i] >= 0) {
        glGetUniformiv(program.programId(), locations[i], &previousUnits[i]);
        glUniform1i(locations[i], static_cast<GLint>(sampler.format == GL_RGBA8 ? kTexture8Unit : kTexture16FUnit));
      }
      ++i;
    }
    quad.draw();
    for (std::size_t k = 0; k < i; ++k) {
      if (locations[k] >= 0) glUniform1i(locations[k], previousUnits[k]);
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
