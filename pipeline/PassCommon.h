#pragma once
// What every analysis pass shares: the field vertex shader, a two-float value
// for uniforms, and the way a pass draws the quad into one target.
#include <cstddef>

#include "gl/FullscreenQuad.h"
#include "gl/RenderTarget.h"
#include "gl/ScopedGuards.h"
#include "gl/ShaderProgram.h"

extern const char kFieldVS[];  // position through to clip space, uv = vUV (0..1 over the target)

namespace pipeline {

// Sampler units of a pass that blends a picture with its own history: the
// current picture on 0, the history on 1.
constexpr GLuint kCurrentUnit = 0;
constexpr GLuint kHistoryUnit = 1;

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
};

// A sampler of a pass's program: its name, the unit the pass's draw binds it
// to, and the format of what it reads in a frame. Each program has one table
// that its draw and its warm-up (ProgramWarmUp.h) both read, so the formats
// warmed up are the ones a frame meets.
struct PassSampler {
  const char* name;
  GLuint unit;
  GLenum format;
};

// A view of a constant table of samplers.
class SamplerTable {
 public:
  template <std::size_t N>
  constexpr SamplerTable(const PassSampler (&samplers)[N]) : first(samplers), count(N) {}  // NOLINT: a view
  const PassSampler* begin() const { return first; }
  const PassSampler* end() const { return first + count; }
  std::size_t size() const { return count; }

 private:
  const PassSampler* first;
  std::size_t count;
};

// With `program` in use: each sampler of the table pointed at its unit.
void setSamplerUnits(ffglex::ShaderProgram& program, SamplerTable samplers);
// The same right after `program` builds, using it for the while (program 0
// afterwards). A sampler's unit is the program's own state, so its draws need
// not set it again: the warm-up puts back what it changes.
void setSamplerUnitsOnce(ffglex::ShaderProgram& program, SamplerTable samplers);

// A texture bound on one unit for the length of a draw. Unbinding selects the
// unit again first, so several of these can live side by side and each still
// clears its own unit; unit 0 is left active afterwards.
class ScopedUnitTexture {
 public:
  ScopedUnitTexture(GLuint unit, GLuint texture) : unit(unit), select(unit), binding(texture) {}
  ~ScopedUnitTexture() {
    ffglex::ScopedTextureUnit reselect(unit);
    binding.endScope();
  }
  ScopedUnitTexture(const ScopedUnitTexture&) = delete;
  ScopedUnitTexture& operator=(const ScopedUnitTexture&) = delete;

 private:
  GLuint unit;
  ffglex::ScopedTextureUnit select;
  ffglex::Scoped2DTextureBinding binding;
};

// The frame of every field pass: `out` bound as the draw target (the caller's
// framebuffers come back afterwards), the viewport at its size and `program`
// current until the scope ends. The caller restores its own viewport.
class ScopedTargetPass {
 public:
  ScopedTargetPass(const ffglex::ShaderProgram& program, const ffglex::RenderTarget& out)
      : framebuffer(out.framebufferName(), true), use(program.programId()) {
    glViewport(0, 0, out.getWidth(), out.getHeight());
  }
  ScopedTargetPass(const ScopedTargetPass&) = delete;
  ScopedTargetPass& operator=(const ScopedTargetPass&) = delete;

 private:
  ffglex::ScopedFramebufferBinding framebuffer;
  ffglex::ScopedProgramUse use;
};

// Builds a field pass program: the field vertex shader with `fragmentSource`.
bool buildFieldProgram(ffglex::ShaderProgram& program, const char* fragmentSource);
// The same for a program made on first use: true when it is ready; a failed
// build sets `failed`, and no build is tried again until the owner clears it.
bool buildFieldProgramOnce(ffglex::ShaderProgram& program, const char* fragmentSource, bool& failed);

// A temporal blend: this frame's picture and the pass's own previous result,
// the blend floor, and the warm flag (0 passes `current` through unfiltered).
struct BlendWithHistoryInputs {
  GLuint current = 0;
  GLuint previous = 0;
  float amin = 1.0f;
  float warm = 0.0f;
};

// What every pass unit offers its owner: its GL objects go in one call, which
// tolerates objects that were never made, and clears its "build failed" flags
// so that a later set-up may try again.
class PassUnit {
 public:
  virtual ~PassUnit() = default;
  virtual void release() = 0;
};

}  // namespace pipeline
