/*
 * Advances a spring field and its velocity by one step per draw, each held in a pair of targets
 * that swap after the step. The preferred form draws a padded gradient texture first and then
 * writes both new fields in one draw through a two-texture framebuffer. If its programs or targets
 * are not there, one program drawn twice does the step instead. The framebuffers are tied to
 * particular textures, so they are released before the pairs are and made again after them.
 */
#include "pipeline/PhysicsPass.h"

#include <string>

#include "pipeline/PassSetUp.h"
#include "pipeline/ProgramText.h"

namespace pipeline {

namespace {

// Sampler units of the physics draws.
constexpr GLuint kMaskFieldUnit = 0;
// The programs share one numbering, so a unit holds the same field in whichever of them reads it.
constexpr GLuint kPhysUnit = 1;
constexpr GLuint kPhysVelUnit = 2;
constexpr GLuint kGradientUnit = 3;

// Every texture the physics draws read is a half-float field.
constexpr PassSampler kTwoStageSamplers[] = {{"fieldTex", kMaskFieldUnit, GL_RGBA16F},
                                             {"physTex", kPhysUnit, GL_RGBA16F},
                                             {"physVTex", kPhysVelUnit, GL_RGBA16F}};
// The gradient draw does not read physTex, so unit 1 is left out here and not renumbered.
constexpr PassSampler kGradientSamplers[] = {{"fieldTex", kMaskFieldUnit, GL_RGBA16F},
                                             {"physVTex", kPhysVelUnit, GL_RGBA16F}};
constexpr PassSampler kOneDrawSamplers[] = {{"fieldTex", kMaskFieldUnit, GL_RGBA16F},
                                            {"physTex", kPhysUnit, GL_RGBA16F},
                                            {"physVTex", kPhysVelUnit, GL_RGBA16F},
                                            {"gradTex", kGradientUnit, GL_RGBA16F}};

// The gradient target's border: the flow window reaches three texels past
// the field, and one texel of derivatives beyond the edge is enough for
// clamp-to-edge to give what the window would read there.
constexpr int kGradientPadding = 1;

}  // namespace

// Puts the shared field code below the version line of the two-stage text. The string is static,
// so the pointer outlives the call; the one-draw text takes in the same field code, which keeps
// that part equal in both forms.
const char* physicsTwoStageSource() {
  static const std::string text = insertAfterVersionLine(kPhysicsFS, kPhysicsFieldFS);
  return text.c_str();
}

const char* physicsOneDrawSource() {
  static const std::string text = insertAfterVersionLine(kPhysicsOneDrawFS, kPhysicsFieldFS);
  return text.c_str();
}

PhysicsStageProgram::PhysicsStageProgram(const char* name) : FieldProgram(name, kTwoStageSamplers) {}

void PhysicsStageProgram::resolveUniforms(const ffglex::ShaderProgram& program) {
  ffglex::resolveUniforms(program, {{uniforms.fieldTexel, "fieldTexel"},
                                    {uniforms.dt, "dt"},
                                    {uniforms.warm, "warm"},
                                    {uniforms.inertia, "inertia"},
                                    {uniforms.stage, "stage"}});
}

void PhysicsStageProgram::draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                               const PhysicsStageInputs& inputs) const {
  ScopedTargetPass pass(program(), out);
  ScopedUnitTexture field(kMaskFieldUnit, inputs.maskField);
  ScopedUnitTexture phys(kPhysUnit, inputs.phys);
  ScopedUnitTexture physVel(kPhysVelUnit, inputs.physVel);
  uniforms.fieldTexel.set(inputs.fieldTexel.x, inputs.fieldTexel.y);
  uniforms.dt.set(inputs.dt);
  uniforms.warm.set(inputs.warm);
  uniforms.inertia.set(inputs.inertia);
  // Chooses what the draw computes: PhysicsPass::draw passes 0 for the velocity target and 1 for
  // the spring target.
  uniforms.stage.set(inputs.stage);
  quad.draw();
}

SignalGradientProgram::SignalGradientProgram(const char* name) : FieldProgram(name, kGradientSamplers) {}

// Sets no uniforms of its own. The viewport comes from `out`, so the quad covers the padded border
// as well as the field.
void SignalGradientProgram::draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out,
                                 const SignalGradientInputs& inputs) const {
  ScopedTargetPass pass(program(), out);
  ScopedUnitTexture field(kMaskFieldUnit, inputs.maskField);
  ScopedUnitTexture physVel(kPhysVelUnit, inputs.physVel);
  quad.draw();
}

PhysicsOneDrawProgram::PhysicsOneDrawProgram(const char* name) : FieldProgram(name, kOneDrawSamplers) {}

void PhysicsOneDrawProgram::resolveUniforms(const ffglex::ShaderProgram& program) {
  ffglex::resolveUniforms(program, {{uniforms.fieldTexel, "fieldTexel"},
                                    {uniforms.dt, "dt"},
                                    {uniforms.warm, "warm"},
                                    {uniforms.inertia, "inertia"}});
}

void PhysicsOneDrawProgram::draw(ffglex::FullscreenQuad& quad, const MultiTargetFramebuffer& out,
                                 const PhysicsOneDrawInputs& inputs) const {
  // The same frame as ScopedTargetPass, written out because that one takes a RenderTarget and this
  // draw goes into a framebuffer with several textures.
  ffglex::ScopedFramebufferBinding framebuffer(out.framebufferName(), true);
  ffglex::ScopedProgramUse use(program().programId());
  glViewport(0, 0, out.getWidth(), out.getHeight());
  ScopedUnitTexture field(kMaskFieldUnit, inputs.maskField);
  ScopedUnitTexture phys(kPhysUnit, inputs.phys);
  ScopedUnitTexture physVel(kPhysVelUnit, inputs.physVel);
  ScopedUnitTexture gradients(kGradientUnit, inputs.gradients);
  uniforms.fieldTexel.set(inputs.fieldTexel.x, inputs.fieldTexel.y);
  uniforms.dt.set(inputs.dt);
  uniforms.warm.set(inputs.warm);
  uniforms.inertia.set(inputs.inertia);
  quad.draw();
}

// Makes the two pairs for this field size, then tries for the one-draw form. Only a missing pair
// makes it fail; without the one-draw programs or targets it still returns true, and draw() takes
// the two-stage way.
bool PhysicsPass::ensure(int width, int height) {
  // The spring and its velocity start at rest together: when one pair must
  // be made, both are (and the framebuffers that write them).
  if (!phys.matches(width, height, GL_RGBA16F) || !physVel.matches(width, height, GL_RGBA16F)) {
    // The framebuffers go first because they have the pairs' textures attached.
    releaseOneDrawTargets();
    phys.release();
    physVel.release();
  }
  if (!phys.ensure(width, height, GL_RGBA16F) || !physVel.ensure(width, height, GL_RGBA16F)) return false;
  // The two-stage form stands in when the one-draw form is not to be had.
  if (ensureOneDrawPrograms()) ensureOneDrawTargets(width, height);
  return true;
}

bool PhysicsPass::build(const PassBuildContext& context) { return build(context.sources.physics); }

// Warms up the form whose programs are ready, building the one-draw programs here if need be, so
// that their compile does not wait for a later frame. The one-draw program has two outputs and is
// therefore drawn into two targets.
void PhysicsPass::warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& /*context*/) {
  if (ensureOneDrawPrograms()) {
    warm.draw(gradientProgram, quad, GL_RGBA16F);
    warm.drawIntoTwo(oneDrawProgram, quad);
  } else {
    warm.draw(program, quad, GL_RGBA16F);
  }
}

// Makes both one-draw programs or neither. A failure is remembered, and later calls return false
// at once until release() clears the flag.
bool PhysicsPass::ensureOneDrawPrograms() {
  if (gradientProgram.isReady() && oneDrawProgram.isReady()) return true;
  if (oneDrawBuildFailed) return false;
  if (gradientProgram.build(kPhysicsGradientFS) && oneDrawProgram.build(physicsOneDrawSource())) return true;
  // One of the two may have built; it is of no use alone.
  gradientProgram.release();
  oneDrawProgram.release();
  oneDrawBuildFailed = true;
  return false;
}

// Makes the gradient target and two framebuffers, one for each side of the pairs, so that a swap
// needs no re-attaching. With a padding of 1, a 480 x 270 field gets a 482 x 272 gradient target.
bool PhysicsPass::ensureOneDrawTargets(int width, int height) {
  const int paddedWidth = width + 2 * kGradientPadding;
  const int paddedHeight = height + 2 * kGradientPadding;
  // Existence is enough for the framebuffers: ensure() has already released them if it had to
  // remake the pairs whose textures they hold.
  if (gradients.exists() && gradients.getWidth() == paddedWidth && gradients.getHeight() == paddedHeight &&
      outputs[0].exists() && outputs[1].exists())
    return true;
  releaseOneDrawTargets();
  // Half floats like the fields the derivatives come from; every texel is
  // written before it is read, so the target is not cleared.
  const bool made = gradients.allocate(paddedWidth, paddedHeight, GL_RGBA16F) &&
                    outputs[0].attach({physVel.newest().texture(), phys.newest().texture()}, width, height) &&
                    outputs[1].attach({physVel.next().texture(), phys.next().texture()}, width, height);
  // The chain above stops at the first failure, so whatever was made before it is dropped here.
  if (!made) releaseOneDrawTargets();
  return made;
}

void PhysicsPass::releaseOneDrawTargets() {
  for (MultiTargetFramebuffer& output : outputs) output.release();
  gradients.release();
}

// Finds the framebuffer by its textures and not by a frame counter. If outputs[0] holds the newest
// side, outputs[1] matches now and outputs[0] after the next swap. Velocity comes first in the
// list, as in the attach calls; the other order would match nothing.
const MultiTargetFramebuffer* PhysicsPass::nextOutputs() const {
  for (const MultiTargetFramebuffer& output : outputs) {
    if (output.writes({physVel.next().texture(), phys.next().texture()})) return &output;
  }
  return nullptr;
}

bool PhysicsPass::oneDrawReady() const {
  return gradientProgram.isReady() && oneDrawProgram.isReady() && gradients.exists() && nextOutputs() != nullptr;
}

void PhysicsPass::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs) {
  // Both names are taken before anything is drawn, so either form works from the state of the last
  // step.
  const GLuint previousPhys = phys.newest().texture();
  const GLuint previousPhysVel = physVel.newest().texture();
  if (oneDrawReady()) {
    // Must be drawn before the one-draw program, which samples this target.
    gradientProgram.draw(quad, gradients, {inputs.maskField, previousPhysVel});
    oneDrawProgram.draw(quad, *nextOutputs(),
                        {inputs.maskField, gradients.texture(), previousPhys, previousPhysVel, inputs.fieldTexel,
                         inputs.dt, phys.warmFlag(), inputs.inertia});
  } else {
    // The trailing 0 is the stage. The warm flag comes from `phys` alone, which serves for both
    // since the pairs are made and swapped together.
    PhysicsStageInputs stage{inputs.maskField, previousPhys,    previousPhysVel, inputs.fieldTexel,
                             inputs.dt,        phys.warmFlag(), inputs.inertia,  0.0f};
    program.draw(quad, physVel.next(), stage);
    stage.stage = 1.0f;
    // `stage` still names the previous velocity texture, so the second draw does not read the
    // velocity just written; both stages start from the same old pair.
    program.draw(quad, phys.next(), stage);
  }
  // Swapped together and only after the last draw. With one pair a step ahead, next() would name a
  // mix of sides that neither framebuffer holds, and nextOutputs() would return null.
  phys.flip();
  physVel.flip();
}

void PhysicsPass::release() {
  program.release();
  gradientProgram.release();
  oneDrawProgram.release();
  // Lets a later set-up try the one-draw programs again.
  oneDrawBuildFailed = false;
  // Before the pairs, since the framebuffers refer to their textures.
  releaseOneDrawTargets();
  phys.release();
  physVel.release();
}

}  // namespace pipeline
