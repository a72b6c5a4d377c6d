/*
 * Runs an effect's own shader over a pair of half-float targets that carries its memory from frame
 * to frame. ensure() comes before draw() in a frame: it makes the pair, works out the time step
 * and clears a memory that is no longer valid. draw() then repeats the shader, flipping after each
 * pass so that the next reads the result.
 */
#include "pipeline/StatePass.h"

#include "pipeline/PassSetUp.h"
#include "pipeline/ServiceDecisions.h"

namespace pipeline {

namespace {
// The memory is a half-float pair; the pre picture is half-float unless the
// effect fixed its size (GL_RGBA32F then).
constexpr PassSampler kStateSamplers[] = {{"stateTex", kEffectStateUnit, GL_RGBA16F}};
// Only an effect with the pre-pass has a picture on this unit.
constexpr PassSampler kStatePreSampler[] = {{"preTex", kEffectPreUnit, GL_RGBA16F}};
}  // namespace

bool StatePass::build(const PassBuildContext& context) {
  // An effect without state passes counts as success and leaves the program uncompiled.
  if (!context.switches.state.on) return true;
  if (!program.compile(context.effectPasses.vertex, context.effectPasses.stateFragment)) return false;
  uniforms.effect.resolve(program, context.switches.motionField);
  setSamplerUnitsOnce(program, kStateSamplers);
  if (context.switches.pre.on) setSamplerUnitsOnce(program, kStatePreSampler);
  ffglex::resolveUniforms(program, {{uniforms.stateIter, "stateIter"},
                                    {uniforms.stateTexel, "stateTexel"},
                                    {uniforms.stateDt, "stateDt"},
                                    {uniforms.preTexel, "preTexel"}});
  return true;
}

bool StatePass::ensure(int width, int height, double now) {
  // Asked before memory.ensure(), after which a newly made pair would match as well.
  const bool fresh = !memory.matches(width, height, GL_RGBA16F);
  const bool made = memory.ensure(width, height, GL_RGBA16F);
  const StateInterval interval = nextStateInterval(now, lastTime, fresh);
  dt = interval.dt;
  lastTime = interval.lastTime;
  // A new pair is cleared as it is made.
  if (made && interval.reset && !fresh) memory.clear();
  return made;
}

void StatePass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs) {
  const Vec2 stateTexel = texel();
  // With 3 iterations the shader sees stateIter 0, 1 and 2 and the pair flips three times; with 0
  // the memory stays as it was. Each iteration gets the same dt.
  for (int iteration = 0; iteration < inputs.iterations; ++iteration) {
    {
      ScopedTargetPass pass(program, memory.next());
      ScopedEffectPassTextures textures(inputs.effect);
      // The optional keeps the binding alive until the block ends, and stays empty when there is
      // no pre picture.
      std::optional<ScopedUnitTexture> pre;
      if (inputs.preTex != 0) pre.emplace(kEffectPreUnit, inputs.preTex);
      ScopedUnitTexture state(kEffectStateUnit, memory.newest().texture());
      uniforms.effect.set(program, inputs.effect, inputs.viewport);
      uniforms.stateIter.set(iteration);
      uniforms.stateTexel.set(stateTexel.x, stateTexel.y);
      uniforms.stateDt.set(dt);
      if (inputs.preTex != 0) uniforms.preTexel.set(inputs.preTexel.x, inputs.preTexel.y);
      quad.draw();
    }
    memory.flip();
  }
}

Vec2 StatePass::texel() const {
  // Without targets there is no size to divide by, so the answer is a default Vec2.
  if (!ready()) return {};
  return {1.0f / static_cast<float>(memory.newest().getWidth()),
          1.0f / static_cast<float>(memory.newest().getHeight())};
}

void StatePass::release() {
  program.release();
  uniforms = {};
  memory.release();
  // A negative time means no frame yet. dt can keep its old value, as ensure() sets it again.
  lastTime = -1.0;
}

}  // namespace pipeline
