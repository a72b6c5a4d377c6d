/*
 * Runs debris pieces on the GPU: their state lives in float textures, one column per piece, held
 * in two sets that swap roles each frame. A frame first simulates from the current set into the
 * other, then builds the matching atlas and flips the index, and last draws the pieces from the
 * new set. ensure() must have succeeded before draw(), since it makes the programs, the picture
 * target and both sets. Drawing goes through the per-piece renderer when that is selected and
 * available, otherwise through a fullscreen loop shader.
 */
#include "pipeline/DebrisSystem.h"

#include <cmath>
#include <string>

#include "gl/ScopedGuards.h"
#include "pipeline/PassSetUp.h"
#include "pipeline/ProgramText.h"
#include "pipeline/TemporalPair.h"

namespace pipeline {

namespace {

// Debris time wraps here to keep its precision: just below 4096 s a float still steps by about
// 0.00024 s, far less than a frame.
constexpr float kTimeWrap = 4096.0f;
constexpr float kFallbackAspect = 1.7778f;

// Texture units of the simulation program.
constexpr GLuint kSimFxUnit = 0;
constexpr GLuint kSimStage0Unit = 1;
constexpr GLuint kSimStage1Unit = 2;
constexpr GLuint kSimStage2Unit = 3;
constexpr GLuint kSimPhysUnit = 4;
constexpr GLuint kSimFieldUnit = 5;
constexpr GLuint kSimMotionUnit = 6;
// Stage 3 does not follow stages 0..2: kSimStage0Unit + 3 would be unit 4, which physTex uses.
constexpr GLuint kSimStage3Unit = 7;

// Texture units of the atlas program.
constexpr GLuint kAtlasFxUnit = 0;
constexpr GLuint kAtlasPreviousUnit = 1;
constexpr GLuint kAtlasStage0Unit = 2;
constexpr GLuint kAtlasStage2Unit = 3;

// Texture units of the loop renderer.
constexpr GLuint kRenderFxUnit = 0;
constexpr GLuint kRenderAtlasUnit = 1;
constexpr GLuint kRenderStage0Unit = 2;  // stages 0..3 on units 2..5

// The effect's picture and the atlas are 8-bit, the state float, the fields half float.
constexpr PassSampler kSimSamplers[] = {
    {"fxTex", kSimFxUnit, GL_RGBA8},           {"s0Tex", kSimStage0Unit, GL_RGBA32F},
    {"s1Tex", kSimStage1Unit, GL_RGBA32F},     {"s2Tex", kSimStage2Unit, GL_RGBA32F},
    {"physTex", kSimPhysUnit, GL_RGBA16F},     {"fieldTex", kSimFieldUnit, GL_RGBA16F},
    {"motionTex", kSimMotionUnit, GL_RGBA16F}, {"s3Tex", kSimStage3Unit, GL_RGBA32F}};
constexpr PassSampler kAtlasSamplers[] = {{"fxTex", kAtlasFxUnit, GL_RGBA8},
                                          {"prevAtlas", kAtlasPreviousUnit, GL_RGBA8},
                                          {"s0Tex", kAtlasStage0Unit, GL_RGBA32F},
                                          {"s2Tex", kAtlasStage2Unit, GL_RGBA32F}};
constexpr PassSampler kLoopRenderSamplers[] = {
    {"fxTex", kRenderFxUnit, GL_RGBA8},           {"atlasTex", kRenderAtlasUnit, GL_RGBA8},
    {"s0Tex", kRenderStage0Unit + 0, GL_RGBA32F}, {"s1Tex", kRenderStage0Unit + 1, GL_RGBA32F},
    {"s2Tex", kRenderStage0Unit + 2, GL_RGBA32F}, {"s3Tex", kRenderStage0Unit + 3, GL_RGBA32F}};

}  // namespace

float debrisFrameSeed(int counter) {
  // The hash multiplies the seed by hundreds before it takes the fraction;
  // seeds in the thousands would leave the fraction a few bits and births
  // and turbulence a handful of values. Wrapped below 64, the seed keeps the
  // size it has over the first hundred frames, and those seeds are unchanged.
  // The step is not a divisor of the wrap, so the seeds do not repeat.
  constexpr float kSeedWrap = 64.0f;
  // Counter 103 gives 63.657 + 1 = 64.657; counter 104 gives 64.275, wrapped to 0.275, + 1 =
  // 1.275. The result stays from 1 to just about 65, and the modulo restarts the sequence after
  // 9973 frames.
  return std::fmod(static_cast<float>(counter % 9973) * 0.61803f, kSeedWrap) + 1.0f;
}

const char* debrisLoopRenderSource() {
  // Static, so the text is joined once and the returned pointer stays valid after the call.
  static const std::string text = insertAfterVersionLine(kDebrisRenderFS, kDebrisShadingFS);
  return text.c_str();
}

int debrisMaterialOption(float material) {
  // Converting NaN or infinity to int is undefined, so these become 0, the option debrisWanted()
  // treats as off.
  if (!std::isfinite(material)) return 0;
  return static_cast<int>(std::round(material));
}

// Only option 0 switches debris off by itself; negative options still count. An amount of exactly
// 0.001 is off.
bool debrisWanted(int materialOption, float amount) { return materialOption != 0 && amount > 0.001f; }

float DebrisSystem::aspect() const {
  // The height is 0 after release(); the fallback avoids dividing by it.
  return height < 1 ? kFallbackAspect : static_cast<float>(width) / static_cast<float>(height);
}

// Can be called every frame, as steps already done are skipped. A failed program build is
// remembered until release(), while a target that could not be had is tried again on the next
// call. The size is stored only once everything exists.
bool DebrisSystem::ensure(int pictureWidth, int pictureHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return false;
  if (!build()) return false;
  if (!ffglex::acquireShared(fxTarget, pictureWidth, pictureHeight)) return false;
  // One texture can stand for both sets because makeStateTargets() leaves all of them or none.
  if (!state[0][0].exists() && !makeStateTargets()) return false;
  width = pictureWidth;
  height = pictureHeight;
  return true;
}

bool DebrisSystem::build(const PassBuildContext& context) {
  // Only picks the renderer; the programs are built later, by the overload without arguments that
  // ensure() calls.
  useLoopRenderer(context.switches.referencePath);
  return true;
}

bool DebrisSystem::build() {
  if (ready()) return true;
  if (buildFailed) return false;
  // The loop program is built even when the piece renderer is selected, because drawPieces() falls
  // back to it.
  if (buildFieldProgram(simProgram, sources.simulation) && buildFieldProgram(renderProgram, sources.render) &&
      buildFieldProgram(atlasProgram, sources.atlas)) {
    setSamplerUnitsOnce(simProgram, kSimSamplers);
    setSamplerUnitsOnce(renderProgram, kLoopRenderSamplers);
    setSamplerUnitsOnce(atlasProgram, kAtlasSamplers);
    resolveUniforms();
    return true;
  }
  // The chain stops at the first failure, so earlier programs may already be built. All three are
  // dropped to keep them all-or-none.
  simProgram.release();
  renderProgram.release();
  atlasProgram.release();
  buildFailed = true;
  return false;
}

// Locations belong to one linked program, so this has to run again after each successful build.
void DebrisSystem::resolveUniforms() {
  SimulationUniforms& sim = simUniforms;
  sim.material.resolve(simProgram);
  ffglex::resolveUniforms(simProgram, {{sim.useMotion, "useMotion"},
                                       {sim.collide, "mCollide"},
                                       {sim.floor, "mFloor"},
                                       {sim.dt, "dt"},
                                       {sim.amount, "amount"},
                                       {sim.inertia, "inertia"},
                                       {sim.seed, "seed"},
                                       {sim.aspect, "aspect"},
                                       {sim.stage, "stage"}});
  ffglex::resolveUniforms(atlasProgram, {{atlasUniforms.aspect, "aspect"}});
  LoopRenderUniforms& render = renderUniforms;
  render.material.resolve(renderProgram);
  ffglex::resolveUniforms(renderProgram,
                          {{render.lastDt, "lastDt"}, {render.aspect, "aspect"}, {render.time, "ptime"}});
}

void DebrisSystem::warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad) {
  warm.draw(atlasProgram, quad, GL_RGBA8, kAtlasSamplers);
  // Warms just the selected renderer, so a later fallback to the loop draws with a program not
  // warmed here.
  if (loopRenderer)
    warm.draw(renderProgram, quad, GL_RGBA8, kLoopRenderSamplers);
  else
    pieces.warmUp(warm, quad);
}

// All ten or none: a set missing one texture would be read as if it held
// pieces, so a partial allocation is released and tried again next frame.
bool DebrisSystem::makeStateTargets() {
  for (int set = 0; set < 2; ++set) {
    for (int stage = 0; stage < kDebrisStages; ++stage) {
      if (!state[set][stage].allocate(kDebrisPieces, 1, GL_RGBA32F)) {
        releaseStateTargets();
        return false;
      }
    }
    if (!atlas[set].allocate(kDebrisAtlasWidth, kDebrisAtlasHeight, GL_RGBA8)) {
      releaseStateTargets();
      return false;
    }
  }
  // Every piece starts dead.
  for (int set = 0; set < 2; ++set) {
    // New texture storage has undefined contents. Both sets are cleared because the first frame
    // reads the current set's state and previous atlas before anything has been drawn into them.
    for (int stage = 0; stage < kDebrisStages; ++stage) clearToTransparent(state[set][stage]);
    clearToTransparent(atlas[set]);
  }
  return true;
}

// Also called on a half-made set. Afterwards state[0][0] is gone, which makes the next ensure()
// allocate again.
void DebrisSystem::releaseStateTargets() {
  for (auto& set : state) {
    for (ffglex::RenderTarget& target : set) target.release();
  }
  for (ffglex::RenderTarget& target : atlas) target.release();
}

// The order is fixed: simulate() fills the set at index ^ 1, buildAtlas() reads that set and then
// flips index, and drawPieces() reads through the flipped index. Drawing before the flip would
// show the previous frame's pieces.
void DebrisSystem::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs, const std::array<GLint, 4>& hostViewport) {
  simulate(quad, inputs);
  buildAtlas(quad);
  drawPieces(quad, inputs.row, inputs.dt, hostViewport);
}

void DebrisSystem::simulate(ffglex::FullscreenQuad& quad, const Inputs& inputs) {
  const DebrisMaterial& material = debrisMaterials[static_cast<std::size_t>(inputs.row)];
  ++counter;
  time = std::fmod(time + inputs.dt, kTimeWrap);
  const float seed = debrisFrameSeed(counter);
  // index is 0 or 1, so the XOR names the other set. index itself must not move here, because
  // buildAtlas() works out the same value again.
  const int next = index ^ 1;

  // The four runs differ only in their target and `stage`: everything else
  // is bound and set once.
  ffglex::ScopedProgramUse use(simProgram.programId());
  ScopedUnitTexture picture(kSimFxUnit, fxPicture().texture());
  ScopedUnitTexture stage0(kSimStage0Unit, state[index][0].texture());
  ScopedUnitTexture stage1(kSimStage1Unit, state[index][1].texture());
  ScopedUnitTexture stage2(kSimStage2Unit, state[index][2].texture());
  ScopedUnitTexture phys(kSimPhysUnit, inputs.physField);
  ScopedUnitTexture field(kSimFieldUnit, inputs.maskField);
  // Without motion the mask field takes this unit, so a motion texture that is not in use is never
  // bound; useMotion = 0 tells the shader.
  ScopedUnitTexture motion(kSimMotionUnit, inputs.useMotion ? inputs.motionField : inputs.maskField);
  ScopedUnitTexture stage3(kSimStage3Unit, state[index][3].texture());
  const SimulationUniforms& uniforms = simUniforms;
  uniforms.useMotion.set(inputs.useMotion ? 1.0f : 0.0f);
  uniforms.material.set(material);
  // "Collide" scales the material's own collision strength.
  uniforms.collide.set(inputs.collide * material.mCollide);
  uniforms.floor.set(inputs.ground);
  uniforms.dt.set(inputs.dt);
  uniforms.amount.set(inputs.amount);
  uniforms.inertia.set(inputs.inertia);
  uniforms.seed.set(seed);
  uniforms.aspect.set(aspect());
  for (int stage = 0; stage < kDebrisStages; ++stage) {
    // Every stage reads the old set and writes the new one, so stage 3 sees the same previous
    // frame as stage 0, and no texture is sampled while it is being drawn to.
    ScopedTargetPass pass(simProgram, state[next][stage]);
    uniforms.stage.set(static_cast<float>(stage));
    quad.draw();
  }
}

void DebrisSystem::buildAtlas(ffglex::FullscreenQuad& quad) {
  const int next = index ^ 1;
  {
    ScopedTargetPass pass(atlasProgram, atlas[next]);
    ScopedUnitTexture picture(kAtlasFxUnit, fxPicture().texture());
    // The old atlas is read together with the new state, so tiles can be carried over from frame
    // to frame.
    ScopedUnitTexture previous(kAtlasPreviousUnit, atlas[index].texture());
    ScopedUnitTexture stage0(kAtlasStage0Unit, state[next][0].texture());
    ScopedUnitTexture stage2(kAtlasStage2Unit, state[next][2].texture());
    atlasUniforms.aspect.set(aspect());
    quad.draw();
  }
  // From here index names the newest state and atlas. The flip waits until the atlas is drawn, as
  // that draw needs both the old and the new one.
  index = next;
}

void DebrisSystem::drawPieces(ffglex::FullscreenQuad& quad, int row, float lastDt,
                              const std::array<GLint, 4>& hostViewport) {
  const DebrisMaterial& material = debrisMaterials[static_cast<std::size_t>(row)];
  // With the loop selected, ensure() is not called and the accumulators are not allocated. They
  // take the viewport's size, not the picture's. A false answer falls through to the loop below.
  if (!loopRenderer && pieces.ensure(hostViewport[2], hostViewport[3], debrisShapeVariant(material.mShape))) {
    DebrisPieceRenderer::Inputs inputs;
    inputs.picture = fxPicture().texture();
    inputs.atlas = atlas[index].texture();
    for (int stage = 0; stage < kDebrisStages; ++stage) inputs.stages[stage] = state[index][stage].texture();
    inputs.material = &material;
    inputs.lastDt = lastDt;
    inputs.aspect = aspect();
    inputs.time = time;
    pieces.draw(quad, inputs, hostViewport);
    return;
  }
  drawPiecesWithLoop(quad, material, lastDt, hostViewport);
}

void DebrisSystem::drawPiecesWithLoop(ffglex::FullscreenQuad& quad, const DebrisMaterial& material, float lastDt,
                                      const std::array<GLint, 4>& hostViewport) {
  // The viewport is set again here because the simulation and atlas passes draw into targets of
  // other sizes.
  glViewport(hostViewport[0], hostViewport[1], hostViewport[2], hostViewport[3]);
  ffglex::ScopedProgramUse use(renderProgram.programId());
  ScopedUnitTexture picture(kRenderFxUnit, fxPicture().texture());
  ScopedUnitTexture tiles(kRenderAtlasUnit, atlas[index].texture());
  ScopedUnitTexture stage0(kRenderStage0Unit + 0, state[index][0].texture());
  ScopedUnitTexture stage1(kRenderStage0Unit + 1, state[index][1].texture());
  ScopedUnitTexture stage2(kRenderStage0Unit + 2, state[index][2].texture());
  ScopedUnitTexture stage3(kRenderStage0Unit + 3, state[index][3].texture());
  renderUniforms.lastDt.set(lastDt);
  renderUniforms.aspect.set(aspect());
  renderUniforms.time.set(time);
  renderUniforms.material.set(material);
  quad.draw();
}

// Clears buildFailed so that the next ensure() may build again, and sets index and size back to
// their starting values. counter and time are left as they are, so seeds and debris time carry on.
void DebrisSystem::release() {
  simProgram.release();
  renderProgram.release();
  atlasProgram.release();
  simUniforms = {};
  renderUniforms = {};
  atlasUniforms = {};
  buildFailed = false;
  ffglex::releaseShared(fxTarget);
  releaseStateTargets();
  pieces.release();
  index = 0;
  width = height = 0;
}

}  // namespace pipeline
