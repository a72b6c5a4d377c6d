// The frame driver: each of the eight groups is one call below, with the
// conditions that skip it at its top. Nothing here allocates on a frame whose
// sizes did not change.
#include "pipeline/FrameDriver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "diagnostics/PassTimers.h"
#include "gl/ScopedGuards.h"
#include "gl/ScopedPassState.h"
#include "pipeline/FrameDecisions.h"
#include "pipeline/ServiceDecisions.h"

namespace pipeline {

namespace {

// The largest side a texture made from a host size may have, when the driver
// did not say (no programs built yet).
constexpr int kFallbackMaxTextureSize = 1 << 14;

// Where the main pass draws: the host's framebuffer, the scaled picture the
// blit then stretches, or the picture the debris group composites.
enum class MainTarget { Host, Scaled, Debris };

// What the groups of one frame hand to each other. Each entry says who writes
// it and who reads it; nothing else writes it, and none of it outlives the frame.
struct FrameState {
  // Set-up (readInput): the host's input picture and its texture.
  const HostTexture* input = nullptr;
  GLuint hostInput = 0;
  // Set-up writes the host's texture; "stab" the stabilised picture when it
  // draws the full layout. Read by "hist", "pre", "state" and "main".
  GLuint currentInput = 0;
  // Set-up writes the host's texture; "stab" the stabilised picture, in the
  // compact layout of fieldInputCompactOf when that is not 0 x 0. Read by
  // "fields" (the mask and motion fields) only.
  GLuint fieldInput = 0;
  Size fieldInputCompactOf;
  // Set-up: the visible part of the input texture; read by every pass that
  // samples the input.
  Vec2 maxUV;
  // Set-up: the analysis fields' size and texel; read by "stab" (compact
  // layout), "fields" and the effect's passes.
  Size fieldSize;
  Vec2 fieldTexel;
  // Set-up: the host's viewport, put back after every group that draws elsewhere.
  std::array<GLint, 4> hostViewport = {0, 0, 0, 0};
  // "stab": the edge blend floor (from the previous frame's interval); read
  // by "fields" for the mask's smoothing.
  float amin = 1.0f;
  // Set-up (decideRenderScale): the render scale, the scaled output and
  // whether it is big; read by "fields" (inertia), "pre", "main" and "blit".
  float scale = 1.0f;
  Size scaled;
  bool big = false;
  // Set-up (advanceBarClock): one value for every pass that reads the bar clock.
  float beatClock = 0.0f;
  // Set-up (decideDebris): the material chosen and whether the parameters
  // want debris; read by "fields" (the motion field) and "main" (its target).
  int materialOption = 0;
  bool debrisOn = false;  // the main group may still find it cannot run
  // "main": where the main pass drew; read by "blit" and "debris".
  MainTarget mainTarget = MainTarget::Host;
};

class FrameDriver {
 public:
  FrameDriver(FieldPipeline& fields, const FrameContext& context)
      : fields(fields), context(context), params(context.params), quad(*context.quad) {}

  bool run() {
    if (!readInput()) return false;
    // A layer with no area shows nothing: there is nothing to analyse or draw.
    if (context.viewport.width == 0 || context.viewport.height == 0) return true;
    glGetIntegerv(GL_VIEWPORT, frame.hostViewport.data());
    if (!ensureFieldSet()) return false;
    fields.perf.frameBegin();
    decideRenderScale();
    decideDebris();
    advanceBarClock();
    runGroups();
    restoreHostViewport();
    fields.perf.frameEnd(frame.hostViewport[2], frame.hostViewport[3], frame.scale, context.pluginName);
    return true;
  }

  // Each group opens its pass timer whether or not it draws; the timers
  // report on every way out of here, so no query stays open for the host.
  void runGroups() {
    const diagnostics::ScopedPassTimesReport passTimes;
    diagnostics::beginPassTimer(0);  // "stab"
    runStabGroup();
    diagnostics::beginPassTimer(1);  // "fields"
    runFieldsGroup();
    // With FX_DEBUG_VIEW the picture is what the analysis saw, drawn in the
    // main group's place; the effect's groups draw nothing.
    const bool effectDrawn = fields.switches.analysisView == AnalysisView::None;
    diagnostics::beginPassTimer(2);  // "hist"
    if (effectDrawn) runHistGroup();
    diagnostics::beginPassTimer(3);  // "pre"
    if (effectDrawn) runPreGroup();
    diagnostics::beginPassTimer(4);  // "state"
    if (effectDrawn) runStateGroup();
    diagnostics::beginPassTimer(5);  // "main"
    if (effectDrawn)
      runMainGroup();
    else
      drawAnalysisView();
    diagnostics::beginPassTimer(6);  // "blit"
    if (effectDrawn) runBlitGroup();
    diagnostics::beginPassTimer(7);  // "debris"
    if (effectDrawn) runDebrisGroup();
  }

 private:
  // --- Frame set-up ---------------------------------------------------------

  int maxTextureSize() const { return fields.maxTextureSize > 0 ? fields.maxTextureSize : kFallbackMaxTextureSize; }

  bool readInput() {
    const FrameInput& frameInput = *context.frameInput;
    if (frameInput.inputCount == 0 || !frameInput.inputTextures || !frameInput.inputTextures[0]) return false;
    frame.input = frameInput.inputTextures[0];
    // maxUV divides by the allocated size: a texture without one is no picture.
    if (frame.input->hardwareWidth == 0 || frame.input->hardwareHeight == 0) return false;
    frame.hostInput = frame.input->handle;
    frame.currentInput = frame.hostInput;
    frame.fieldInput = frame.hostInput;
    frame.maxUV = {static_cast<float>(frame.input->width) / static_cast<float>(frame.input->hardwareWidth),
                   static_cast<float>(frame.input->height) / static_cast<float>(frame.input->hardwareHeight)};
    // The fields follow the plug-in viewport, not the input picture.
    frame.fieldSize = fieldSizeFor(context.viewport.width, context.viewport.height, maxTextureSize());
    frame.fieldTexel = {1.0f / static_cast<float>(frame.fieldSize.width),
                        1.0f / static_cast<float>(frame.fieldSize.height)};
    return true;
  }

  // Every analysis field at the field size (made at instance creation for the
  // viewport given then, anew after a resize).
  bool ensureFieldSet() { return fields.ensureFieldTargets(frame.fieldSize.width, frame.fieldSize.height); }

  void decideRenderScale() {
    frame.scale = renderScale(params.renderScale, frame.hostViewport[2], frame.hostViewport[3]);
    frame.scaled = scaledSize(frame.hostViewport[2], frame.hostViewport[3], frame.scale);
    frame.big = bigOutput(fields.switches.genericInertia, frame.scaled);
  }

  // One decision for the frame: the motion field and the main group both follow it.
  void decideDebris() {
    frame.materialOption = debrisMaterialOption(params.material);
    frame.debrisOn = debrisWanted(frame.materialOption, params.debris);
  }

  void advanceBarClock() {
    BarClock clock{fields.clocks.barCount, fields.clocks.lastBarPhase};
    frame.beatClock = pipeline::advanceBarClock(clock, context.barPhase);
    fields.clocks.barCount = clock.barCount;
    fields.clocks.lastBarPhase = clock.lastBarPhase;
  }

  // --- "stab": edge stabilisation of the input and the reveal history --------

  void runStabGroup() {
    StabilisationPass& stab = fields.stabPass;
    RevealHistoryPass& reveal = fields.revealPass;
    // Uses the previous frame's interval: this frame's is known only after
    // the motion pass.
    frame.amin = blendFloor(params.edgeSmooth, fields.clocks.frameDt);
    const bool revealOn = fields.switches.motionReveal && params.motionMode > 0.5f && params.motion > 0.001f;
    const bool person = params.scope >= 0.5f;
    const bool smoothOn = person && params.edgeSmooth > 0.001f;
    stab.setActive(smoothOn || revealOn);
    reveal.setActive(revealOn);
    if (!stab.isActive()) return;

    const Size stabSize = stabilisedSize();
    const bool texelForTexel = static_cast<std::uint32_t>(stabSize.width) == frame.input->hardwareWidth &&
                               static_cast<std::uint32_t>(stabSize.height) == frame.input->hardwareHeight;
    if (!revealOn && texelForTexel && compactStabUsable(stabSize)) {
      // Only the mask and motion fields read it; every other reader would
      // find the host's picture, and none reads it this frame.
      frame.fieldInput = stab.drawCompact(quad, {frame.hostInput, frame.amin, frame.fieldTexel, frame.maxUV, stabSize});
      frame.fieldInputCompactOf = stabSize;
      return;
    }
    if (!stab.ensure(stabSize.width, stabSize.height)) return;
    const bool historyRuns = revealOn && reveal.ensure(stabSize.width, stabSize.height);
    const StabilisationPass::Stabilised stabilised = stab.draw(quad, {frame.hostInput, frame.amin, texelForTexel});
    frame.currentInput = stabilised.newest;
    frame.fieldInput = frame.currentInput;
    if (historyRuns) {
      reveal.draw(quad, {stabilised.newest, stabilised.previous, 0.14f - 0.11f * params.revealSens,
                         decayPerFrame(params.revealDecay, fields.clocks.frameDt), stabilised.warmingUp});
    }
  }

  // The compact layout when the mask and motion fields are the stabilised
  // picture's only readers this frame and the layout is clearly smaller.
  bool compactStabUsable(Size stabSize) {
    if (!compactStabPays(frame.fieldSize, stabSize, maxTextureSize())) return false;
    const FieldSwitches& switches = fields.switches;
    if (switches.analysisView != AnalysisView::None) return false;
    if (switches.echo.count > 0 || switches.pre.on || switches.state.on) return false;
    // The driver drops a sampler the program never reads.
    if (mainProgramForFrame().uniforms().fields[kInputRow].isActive()) return false;
    // The motion field takes its taps where the mask does.
    if (motionFieldRead() && !fields.motionPass.ensureCompactProgram()) return false;
    return fields.stabPass.ensureCompact(frame.fieldSize) && fields.maskPass.ensureCompactProgram();
  }

  // The stabilised input keeps the input's hardware layout (so every later
  // pass samples it through maxUV like the host texture), limited to the
  // scaled output when the render scale is below 1 and to the driver's
  // largest texture.
  Size stabilisedSize() const {
    const auto limit = static_cast<std::uint32_t>(maxTextureSize());
    Size size{static_cast<int>(std::min(frame.input->hardwareWidth, limit)),
              static_cast<int>(std::min(frame.input->hardwareHeight, limit))};
    if (isScaledDown(frame.scale)) {
      size.width = std::min(size.width, frame.scaled.width);
      size.height = std::min(size.height, frame.scaled.height);
    }
    return size;
  }

  // --- "fields": mask, motion, physics and inertia fields ---------------------

  void runFieldsGroup() {
    fields.maskPass.draw(quad,
                         {frame.fieldInput, frame.maxUV, frame.fieldTexel, maskMode(), params.lumaKey,
                          params.edgeSmooth > 0.001f ? frame.amin : 1.0f},
                         frame.fieldInputCompactOf);
    if (motionFieldRead()) {
      fields.motionPass.draw(quad,
                             {frame.fieldInput, frame.maxUV, frame.fieldTexel, params.motionSens,
                              decayPerFrame(params.motionDecay, fields.clocks.frameDt)},
                             frame.fieldInputCompactOf);
    } else if (fields.switches.motionField) {
      // Only an effect with the motion block has a field to switch off.
      fields.motionPass.skipFrame();
    }
    const FrameInterval interval = nextFrameInterval(context.hostTime, fields.clocks.lastTime);
    fields.clocks.frameDt = interval.dt;
    fields.clocks.lastTime = interval.lastTime;
    fields.physicsPass.draw(quad,
                            {fields.maskPass.maskField(), frame.fieldTexel, fields.clocks.frameDt, params.inertia});
    if (frame.big && params.inertia > 0.0f && fields.inertiaPass.ready()) {
      // Keeps the low-pass disc round on screen.
      const float aspYX =
          static_cast<float>(frame.hostViewport[3]) / static_cast<float>(std::max(1, frame.hostViewport[2]));
      fields.inertiaPass.draw(quad, {fields.physicsPass.physField(), aspYX});
    }
    restoreHostViewport();
    if (context.hooks) context.hooks->OnFieldsReady();
  }

  // The effect's own code, or debris: this frame's, or the debris that
  // raising "Debris" alone would switch on. Its first pieces are born where
  // the trail of the frames before shows motion, so the field runs on while
  // a material is chosen. On every frame it would cost 4 to 8 % of a frame
  // on a software rasteriser.
  bool motionFieldRead() const {
    return fields.switches.motionField && (fields.switches.effectReadsMotion || frame.materialOption != 0 ||
                                           fields.switches.analysisView == AnalysisView::Fields);
  }

  // Full Frame scope makes the whole picture the figure.
  float maskMode() const { return params.scope < 0.5f ? 2.0f : params.maskSource; }

  // --- "hist", "pre", "state": optional services of an effect -----------------

  // Echo frames follow the host viewport, not the scaled size.
  void runHistGroup() {
    const EchoSettings& settings = fields.switches.echo;
    if (settings.count <= 0) return;
    EchoHistoryPass& echo = fields.echoPass;
    const Size size = viewportFractionSize(frame.hostViewport[2], frame.hostViewport[3], settings.scale);
    if (!echo.ensure(size.width, size.height, settings.count)) return;
    echo.capture(quad, {frame.currentInput, frame.maxUV, context.hostTime,
                        echoCaptureInterval(params.echoDelay, settings.delay)});
    restoreHostViewport();
  }

  // The pre picture follows the scaled output.
  void runPreGroup() {
    const PreSettings& settings = fields.switches.pre;
    if (!settings.on) return;
    PrePass& pre = fields.prePass;
    const GLenum format = settings.size.fixedWidth > 0 ? GL_RGBA32F : GL_RGBA16F;
    if (!pre.ensure(preSize(frame.scaled, settings.size), format)) return;
    pre.draw(quad, effectPassInputs(), frame.scaled);
    restoreHostViewport();
  }

  // The state memory follows the host viewport and keeps its own clock.
  void runStateGroup() {
    const StateSettings& settings = fields.switches.state;
    if (!settings.on) return;
    StatePass& state = fields.statePass;
    const Size size = viewportFractionSize(frame.hostViewport[2], frame.hostViewport[3], settings.scale);
    if (!state.ensure(size.width, size.height, context.hostTime)) return;
    StatePass::Inputs inputs;
    inputs.effect = effectPassInputs();
    if (preReady()) {
      inputs.preTex = fields.prePass.preTex();
      inputs.preTexel = fields.prePass.texel();
    }
    inputs.viewport = {static_cast<float>(frame.hostViewport[2]), static_cast<float>(frame.hostViewport[3])};
    inputs.iterations = settings.iterations;
    state.draw(quad, inputs);
    restoreHostViewport();
  }

  EffectPassInputs effectPassInputs() const {
    EffectPassInputs inputs;
    inputs.input = frame.currentInput;
    inputs.maskField = fields.maskPass.maskField();
    inputs.motionField = fields.switches.motionField ? fields.motionPass.motionField() : 0;
    inputs.physField = fields.physicsPass.physField();
    inputs.maxUV = frame.maxUV;
    inputs.fieldTexel = frame.fieldTexel;
    inputs.beatClock = frame.beatClock;
    inputs.uniforms = context.effectUniforms;
    return inputs;
  }

  bool echoReady() const { return fields.switches.echo.count > 0 && fields.echoPass.ready(); }
  bool preReady() const { return fields.switches.pre.on && fields.prePass.ready(); }
  bool stateReady() const { return fields.switches.state.on && fields.statePass.ready(); }

  // --- "main": the effect's program over the whole output ----------------------

  void runMainGroup() {
    chooseMainTarget();
    drawMainPass();
  }

  // Debris takes the effect's picture into its own target at the scaled
  // size; the piece renderer then writes the host framebuffer.
  void chooseMainTarget() {
    frame.mainTarget = MainTarget::Host;
    if (frame.debrisOn && fields.debris.ensure(frame.scaled.width, frame.scaled.height)) {
      frame.mainTarget = MainTarget::Debris;
      return;
    }
    if (!isScaledDown(frame.scale) || frame.scaled.width > maxTextureSize() || frame.scaled.height > maxTextureSize())
      return;
    if (fields.blitPass.ensure(frame.scaled.width, frame.scaled.height)) frame.mainTarget = MainTarget::Scaled;
  }

  const ffglex::RenderTarget& ownTargetPicture() const {
    return frame.mainTarget == MainTarget::Debris ? fields.debris.fxPicture() : fields.blitPass.target();
  }

  void drawMainPass() {
    std::optional<ffglex::ScopedFramebufferBinding> ownTarget;
    if (frame.mainTarget != MainTarget::Host) {
      const ffglex::RenderTarget& target = ownTargetPicture();
      clearToTransparent(target);
      ownTarget.emplace(target.framebufferName());
      glViewport(0, 0, target.getWidth(), target.getHeight());
    }
    {
      const MainProgram& mainProgram = mainProgramForFrame();
      ffglex::ScopedProgramUse use(mainProgram.program().programId());
      // The host-side code filled only the main program it knows.
      if (&mainProgram != context.mainProgram) mainProgram.sendEffectUniforms();
      const MainFieldTextures fieldTextures = mainFieldTextures();
      std::array<std::optional<ScopedUnitTexture>, kMainFieldRowCount> fieldBindings;
      for (std::size_t row = 0; row < kMainFieldRowCount; ++row) {
        if (fieldTextures[row] != 0) fieldBindings[row].emplace(kMainFieldSamplers[row].unit, fieldTextures[row]);
      }
      std::array<std::optional<ScopedUnitTexture>, EchoHistoryPass::kMaxSlots> echoFrames;
      if (echoReady()) {
        for (int i = 0; i < EchoHistoryPass::kMaxSlots; ++i)
          echoFrames[static_cast<std::size_t>(i)].emplace(kMainFirstEchoUnit + static_cast<GLuint>(i),
                                                          fields.echoPass.boundTexture(i));
      }
      std::optional<ScopedUnitTexture> stateTex;
      if (stateReady()) stateTex.emplace(kMainStateUnit, fields.statePass.stateTex());
      std::optional<ScopedUnitTexture> preTex;
      if (preReady()) preTex.emplace(kMainPreUnit, fields.prePass.preTex());
      setMainUniforms(mainProgram.uniforms(), fieldTextures);

      if (context.hooks) context.hooks->OnBeforeMainDraw();
      quad.draw();
      if (context.hooks) context.hooks->OnAfterMainDraw();
    }
    if (ownTarget) {
      ownTarget->endScope();
      restoreHostViewport();
    }
  }

  bool revealFieldReady() const { return fields.switches.motionReveal && fields.revealPass.revealField() != 0; }

  // What each row of kMainFieldSamplers reads this frame; 0 for a row left unbound.
  using MainFieldTextures = std::array<GLuint, kMainFieldRowCount>;
  MainFieldTextures mainFieldTextures() const {
    MainFieldTextures textures{};
    textures[kInputRow] = frame.currentInput;
    textures[kMaskFieldRow] = fields.maskPass.maskField();
    if (fields.switches.motionField) textures[kMotionFieldRow] = fields.motionPass.motionField();
    textures[kPhysFieldRow] = fields.physicsPass.physField();
    if (fields.switches.genericInertia && frame.big) textures[kInertiaFieldRow] = fields.inertiaPass.inertiaField();
    if (revealFieldReady()) textures[kRevealFieldRow] = fields.revealPass.revealField();
    return textures;
  }

  // The variant with only the blocks this frame's settings use; the
  // reference path keeps the general one.
  const MainProgram& mainProgramForFrame() const {
    MainVariant variant = kGeneralMainVariant;
    if (!fields.switches.referencePath) {
      variant = chooseMainVariant(
          params, {fields.switches.genericInertia, fields.switches.motionReveal, frame.big, revealFieldReady()});
    }
    if (variant == context.mainProgramVariant || !context.mainPrograms) return *context.mainProgram;
    const MainProgram* program = context.mainPrograms->mainProgramFor(variant);
    return program ? *program : *context.mainProgram;
  }

  // The main program already holds the standard and parameter uniforms;
  // these are the framework's. A sampler is set on the frames its texture
  // is bound (drawMainPass), at its unit.
  void setMainUniforms(const MainProgramUniforms& uniforms, const MainFieldTextures& fieldTextures) const {
    for (std::size_t row = 0; row < kMainFieldRowCount; ++row) {
      if (fieldTextures[row] != 0) uniforms.fields[row].set(static_cast<int>(kMainFieldSamplers[row].unit));
    }
    uniforms.maxUV.set(frame.maxUV.x, frame.maxUV.y);
    uniforms.fieldTexel.set(frame.fieldTexel.x, frame.fieldTexel.y);
    if (frame.mainTarget != MainTarget::Host) {
      const ffglex::RenderTarget& target = ownTargetPicture();
      uniforms.resolution.set(static_cast<float>(target.getWidth()), static_cast<float>(target.getHeight()));
    }
    uniforms.beatClock.set(frame.beatClock);
    if (fields.switches.genericInertia) uniforms.inertiaPre.set(frame.big ? 1.0f : 0.0f);
    // Without a history the sampler would read whatever its unit holds.
    if (fields.switches.motionReveal) uniforms.revealMissing.set(revealFieldReady() ? 0.0f : 1.0f);
    if (echoReady()) {
      const EchoHistoryPass& echo = fields.echoPass;
      for (int i = 0; i < EchoHistoryPass::kMaxSlots; ++i)
        uniforms.echoTex[static_cast<std::size_t>(i)].set(static_cast<int>(kMainFirstEchoUnit) + i);
      uniforms.echoAge.set(echo.boundAge(0, context.hostTime), echo.boundAge(1, context.hostTime),
                           echo.boundAge(2, context.hostTime), echo.boundAge(3, context.hostTime));
      uniforms.echoCount.set(echo.slotCount());
    }
    if (stateReady()) {
      const Vec2 texel = fields.statePass.texel();
      uniforms.stateTex.set(static_cast<int>(kMainStateUnit));
      uniforms.stateTexel.set(texel.x, texel.y);
      uniforms.stateDt.set(fields.statePass.frameInterval());
    }
    if (preReady()) {
      const Vec2 texel = fields.prePass.texel();
      uniforms.preTex.set(static_cast<int>(kMainPreUnit));
      uniforms.preTexel.set(texel.x, texel.y);
    }
  }

  // --- "blit" and "debris" ----------------------------------------------------

  void runBlitGroup() {
    if (frame.mainTarget != MainTarget::Scaled) return;
    restoreHostViewport();
    fields.blitPass.draw(quad);
  }

  void runDebrisGroup() {
    if (frame.mainTarget != MainTarget::Debris) return;
    const GLuint maskField = fields.maskPass.maskField();
    DebrisSystem::Inputs inputs;
    inputs.maskField = maskField;
    inputs.useMotion = fields.switches.motionField;
    inputs.motionField = inputs.useMotion ? fields.motionPass.motionField() : maskField;
    inputs.physField = fields.physicsPass.physField();
    inputs.dt = fields.clocks.frameDt;
    inputs.amount = params.debris;
    inputs.inertia = params.inertia;
    inputs.collide = params.collide;
    inputs.ground = params.ground;
    inputs.row = debrisMaterialRow(frame.materialOption, context.autoMaterial);
    fields.debris.draw(quad, inputs, frame.hostViewport);
  }

  void drawAnalysisView() {
    if (!fields.analysisViewPass.ensure()) return;
    restoreHostViewport();
    fields.analysisViewPass.draw(
        quad, {fields.maskPass.maskField(), fields.switches.motionField ? fields.motionPass.motionField() : 0u,
               fields.switches.analysisView});
  }

  void restoreHostViewport() const {
    glViewport(frame.hostViewport[0], frame.hostViewport[1], frame.hostViewport[2], frame.hostViewport[3]);
  }

  FieldPipeline& fields;
  const FrameContext& context;
  const FrameParams& params;
  ffglex::FullscreenQuad& quad;

  FrameState frame;
};

}  // namespace

bool runFrame(FieldPipeline& fields, const FrameContext& context) {
  if (!context.frameInput || !context.mainProgram || !context.quad) return false;
  FrameDriver driver(fields, context);
  return driver.run();
}

void prepareFieldTargets(FieldPipeline& fields, std::uint32_t viewportWidth, std::uint32_t viewportHeight) {
  if (viewportWidth == 0 || viewportHeight == 0) return;
  const int maxSize = fields.maxTextureSize > 0 ? fields.maxTextureSize : kFallbackMaxTextureSize;
  const Size size = fieldSizeFor(viewportWidth, viewportHeight, maxSize);
  // Failing here only leaves the making to the first frame, which fails the
  // same way and says so.
  fields.ensureFieldTargets(size.width, size.height);
}

void warmUpPrograms(FieldPipeline& fields, const MainProgram& mainProgram, ffglex::FullscreenQuad& quad,
                    const WarmUpOutput& output) {
  // The passes' own state (blending off and the rest), as in a frame.
  const ffglex::ScopedPassState passState;
  ProgramWarmUp warm;
  const int maxSize = fields.maxTextureSize > 0 ? fields.maxTextureSize : kFallbackMaxTextureSize;
  const Size viewport{static_cast<int>(std::min<std::uint32_t>(output.width, maxSize)),
                      static_cast<int>(std::min<std::uint32_t>(output.height, maxSize))};
  FieldWarmUp fieldWarmUp;
  fieldWarmUp.bigOutput = output.big;
  // A scaled frame, or an input above the driver's largest texture, resamples.
  fieldWarmUp.resamplingStab = output.scaled || viewport.width != static_cast<int>(output.width) ||
                               viewport.height != static_cast<int>(output.height);
  fieldWarmUp.compactStab = !fieldWarmUp.resamplingStab && output.width > 0 && output.height > 0 &&
                            compactStabPays(fieldSizeFor(output.width, output.height, maxSize), viewport, maxSize);
  fields.warmUp(quad, warm, fieldWarmUp);
  // The main pass's samplers as drawMainPass binds them; its target (the
  // host's framebuffer, the scaled or the debris picture) is 8-bit.
  warm.draw(mainProgram.program(), quad, GL_RGBA8, mainProgram.uniforms().fields);
  warm.release();
}

}  // namespace pipeline
