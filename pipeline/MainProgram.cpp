/*
 * Looks up the framework's uniforms in a linked main program, so that later frames set them
 * through stored handles instead of searching by name. The field samplers come from the shared
 * table, the echo samplers from a name list, and the rest from one list of pairs.
 */
#include "pipeline/MainProgram.h"

namespace pipeline {

namespace {

// Indexed by echo slot. Raising kMaxSlots without adding names here would leave null entries for
// the loop in resolve().
constexpr const char* kEchoSamplerNames[EchoHistoryPass::kMaxSlots] = {"echoTex0", "echoTex1", "echoTex2", "echoTex3"};

}  // namespace

void MainProgramUniforms::resolve(const ffglex::ShaderProgram& program) {
  fields.resolve(program, kMainFieldSamplers);
  ffglex::resolveUniforms(program, {{maxUV, "maxUV"},
                                    {fieldTexel, "fieldTexel"},
                                    {resolution, "resolution"},
                                    {beatClock, "beatClock"},
                                    {inertiaPre, "fxInertiaPre"},
                                    {revealMissing, "fxRevealMissing"},
                                    {echoAge, "echoAge"},
                                    {echoCount, "echoCount"},
                                    {stateTex, "stateTex"},
                                    {stateTexel, "stateTexel"},
                                    {stateDt, "stateDt"},
                                    {preTex, "preTex"},
                                    {preTexel, "preTexel"}});
  for (std::size_t slot = 0; slot < echoTex.size(); ++slot) echoTex[slot].resolve(program, kEchoSamplerNames[slot]);
}

}  // namespace pipeline
