#include "pipeline/StatePass.h"

#include "pipeline/PassSetUp.h"
#include "pipeline/ServiceDecisions.h"

namespace pipeline {

bool StatePass::build(const PassBuildContext& context) {
  return !context.switches.state.on || build(context.effectPasses.vertex, context.effectPasses.stateFragment);
}

bool StatePass::ensure(int width, int height, double now) {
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
  for (int iteration = 0; iteration < inputs.iterations; ++iteration) {
    {
      ScopedTargetPass pass(program, memory.next());
      ScopedEffectPassTextures textures(inputs.effect);
      std::optional<ScopedUnitTexture> pre;
      if (inputs.preTex != 0) pre.emplace(kEffectPreUnit, inputs.preTex);
      ScopedUnitTexture state(kEffectStateUnit, memory.newest().texture());
      setEffectPassUniforms(program, inputs.effect, inputs.viewport);
      program.setInt("stateTex", static_cast<int>(kEffectStateUnit));
      program.setInt("stateIter", iteration);
      program.setVec2("stateTexel", stateTexel.x, stateTexel.y);
      program.setFloat("stateDt", dt);
      if (inputs.preTex != 0) {
        program.setInt("preTex", static_cast<int>(kEffectPreUnit));
        program.setVec2("preTexel", inputs.preTexel.x, inputs.preTexel.y);
      }
      quad.draw();
    }
    memory.flip();
  }
}

Vec2 StatePass::texel() const {
  if (!ready()) return {};
  return {1.0f / static_cast<float>(memory.newest().getWidth()),
          1.0f / static_cast<float>(memory.newest().getHeight())};
}

void StatePass::release() {
  program.release();
  memory.release();
  lastTime = -1.0;
}

}  // namespace pipeline
