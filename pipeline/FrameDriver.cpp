// FXBase::RenderFrame: one host input picture to one output picture through
// eight pass groups in a fixed order. Each group is one call below, with the
// conditions that skip it at its top.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "framework/FXBase.h"
#include "gl/ScopedGuards.h"
#include "pipeline/BlitPass.h"
#include "pipeline/FrameDecisions.h"
#include "pipeline/MaskFieldPasses.h"
#include "pipeline/MotionPasses.h"
#include "pipeline/PhysicsPasses.h"

namespace {

// Texture units of the main pass. Effects sample each field through the
// shared library at its unit, so these numbers are part of the effect contract.
constexpr GLuint kInputUnit = 0;
constexpr GLuint kMaskFieldUnit = 1;
constexpr GLuint kMotionFieldUnit = 3;
constexpr GLuint kPhysFieldUnit = 5;
constexpr GLuint kRevealFieldUnit = 6;
constexpr GLuint kInertiaFieldUnit = 15;

// A counter set to 2 whenever a temporal pass's history becomes invalid; the
// pass filters (warm = 1) only once it has run down.
constexpr int kWarmUpFrames = 2;
float warmFlag(int counter) { return counter <= 0 ? 1.0f : 0.0f; }
void countDown(int& counter) {
  if (counter > 0) --counter;
}

void restartWarmUp(int& counter) { counter = kWarmUpFrames; }

bool allocatePair(ffglex::RenderTarget (&pair)[2], int width, int height, GLenum format) {
  for (ffglex::RenderTarget& target : pair) {
    target.release();
    if (!target.allocate(width, height, format)) return false;
  }
  return true;
}

void releasePair(ffglex::RenderTarget (&pair)[2]) {
  for (ffglex::RenderTarget& target : pair) target.release();
}

bool pairExists(const ffglex::RenderTarget (&pair)[2]) { return pair[0].exists() && pair[1].exists(); }

// Transparent black, so a history target never feeds undefined texels into a
// pass. Leaves the viewport at the target's size; callers restore theirs.
void clearToTransparent(const ffglex::RenderTarget& target) {
  ffglex::ScopedFramebufferBinding binding(target.framebufferName());
  glViewport(0, 0, target.getWidth(), target.getHeight());
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

// The work of one frame, with the values that live only for that frame. Group
// functions read and write FXBase's pass state directly (FrameDriver is its
// friend). Nothing here allocates on a frame whose sizes did not change.
struct FrameDriver {
  explicit FrameDriver(FXBase& fx) : fx(fx) {}

  FFResult run(const FrameInput& frameInput) {
    if (!readInput(frameInput)) return FF_FAIL;
    glGetIntegerv(GL_VIEWPORT, hostViewport.data());
    if (!ensureFieldSet()) {
      restoreHostViewport();
      return FF_FAIL;
    }
    readMaskParameters();
    // Pass timers and the performance monitor frame begin here (diagnostics).
    decideRenderScale();
    advanceBarClock();

    runStabGroup();    // "stab"
    runFieldsGroup();  // "fields"
    runHistGroup();    // "hist"
    runPreGroup();     // "pre"
    runStateGroup();   // "state"
    runMainGroup();    // "main"
    runBlitGroup();    // "blit"
    runDebrisGroup();  // "debris"
    return FF_SUCCESS;
  }

 private:
  enum class MainTarget { Host, Scaled };

  // --- Frame set-up ---------------------------------------------------------

  bool readInput(const FrameInput& frameInput) {
    if (frameInput.inputCount == 0 || !frameInput.inputTextures || !frameInput.inputTextures[0]) return false;
    input = frameInput.inputTextures[0];
    // maxUV divides by the allocated size: a texture without one is no picture.
    if (input->hardwareWidth == 0 || input->hardwareHeight == 0) return false;
    hostInput = input->handle;
    currentInput = hostInput;
    maxUV = {static_cast<float>(input->width) / static_cast<float>(input->hardwareWidth),
             static_cast<float>(input->height) / static_cast<float>(input->hardwareHeight)};
    // The fields follow the plug-in viewport, not the input picture.
    const HostViewport& viewport = fx.GetViewport();
    fieldHeight = pipeline::fieldHeightFor(viewport.width, viewport.height);
    fieldTexel = {1.0f / static_cast<float>(pipeline::kFieldWidth), 1.0f / static_cast<float>(fieldHeight)};
    return true;
  }

  bool fieldSetExists() const {
    return pairExists(fx.maskScratch) && pairExists(fx.maskFieldTargets) &&
           (!fx.useMotionField || pairExists(fx.motionTargets)) && pairExists(fx.physTargets) &&
           pairExists(fx.physVelTargets) && (!fx.useGenericInertia || fx.inertiaTarget.exists());
  }

  // Every analysis field at 480 x fieldHeight; re-created (and every field
  // history restarted) only when the height changes or a target is missing.
  bool ensureFieldSet() {
    if (fx.fieldWidth == pipeline::kFieldWidth && fx.fieldHeight == fieldHeight && fieldSetExists()) return true;
    const int width = pipeline::kFieldWidth;
    if (!allocatePair(fx.maskScratch, width, fieldHeight, GL_RGBA16F) ||
        !allocatePair(fx.maskFieldTargets, width, fieldHeight, GL_RGBA16F)) {
      return false;
    }
    fx.fieldWidth = width;
    fx.fieldHeight = fieldHeight;
    // The mask field is not cleared: its warm-up never reads the old contents.
    restartWarmUp(fx.maskFieldWarm);

    if (fx.useMotionField) {
      if (!allocatePair(fx.motionTargets, width, fieldHeight, GL_RGBA16F)) return false;
      for (const ffglex::RenderTarget& target : fx.motionTargets) clearToTransparent(target);
      restartWarmUp(fx.motionWarm);
    }

    // The spring starts at rest: both physics pairs are cleared.
    fx.inertiaTarget.release();
    if (!allocatePair(fx.physTargets, width, fieldHeight, GL_RGBA16F) ||
        !allocatePair(fx.physVelTargets, width, fieldHeight, GL_RGBA16F) ||
        (fx.useGenericInertia && !fx.inertiaTarget.allocate(width, fieldHeight, GL_RGBA16F))) {
      return false;
    }
    for (int i = 0; i < 2; ++i) {
      clearToTransparent(fx.physTargets[i]);
      clearToTransparent(fx.physVelTargets[i]);
    }
    restoreHostViewport();
    restartWarmUp(fx.physWarm);
    fx.physLastTime = -1.0;
    return true;
  }

  void readMaskParameters() {
    maskMode = param("Mask_Source", 0.0f);
    // A missing "Scope" counts as Person; Full Frame makes the whole picture the figure.
    if (param("Scope", 1.0f) < 0.5f) maskMode = 2.0f;
    lumaKey = param("Luma_Key", 0.12f);
  }

  void decideRenderScale() {
    const int viewportWidth = hostViewport[2];
    const int viewportHeight = hostViewport[3];
    scale = pipeline::renderScale(param("Render_Scale", 0.0f), viewportWidth, viewportHeight);
    scaled = pipeline::scaledSize(viewportWidth, viewportHeight, scale);
    big = pipeline::bigOutput(fx.useGenericInertia, scaled);
  }

  void advanceBarClock() {
    pipeline::BarClock clock{fx.barCount, fx.lastBarPhase};
    beatClock = pipeline::advanceBarClock(clock, fx.GetBarPhase());
    fx.barCount = clock.barCount;
    fx.lastBarPhase = clock.lastBarPhase;
  }

  // --- "stab": edge stabilisation of the input and the reveal history --------

  void runStabGroup() {
    edgeSmooth = param("Edge_Smooth", 0.8f);
    // Uses the previous frame's interval: this frame's is known only after
    // the motion pass.
    amin = pipeline::blendFloor(edgeSmooth, fx.frameDt);
    const bool revealOn =
        fx.useMotionReveal && param("Motion_Mode", 0.0f) > 0.5f && param("Motion", 1.0f) > 0.001f;
    const bool person = param("Scope", 1.0f) >= 0.5f;
    const bool smoothOn = person && edgeSmooth > 0.001f;
    if (!smoothOn && !revealOn) {
      fx.stabActive = false;
      fx.revealActive = false;
      return;
    }

    // Switching back on: the kept targets hold pictures from long ago.
    if (!fx.stabActive) {
      restartWarmUp(fx.stabWarm);
      restartWarmUp(fx.revealWarm);
    }
    if (revealOn && !fx.revealActive) restartWarmUp(fx.revealWarm);
    fx.stabActive = true;
    fx.revealActive = revealOn;

    if (!ensureStabTargets()) return;
    const bool historyRuns = revealOn && ensureRevealHistory();
    stabilise();
    if (historyRuns) drawRevealHistory();
  }

  // The stabilised input keeps the input's hardware layout (so every later
  // pass samples it through maxUV like the host texture), limited to the
  // scaled output when the render scale is below 1.
  bool ensureStabTargets() {
    int width = std::max<int>(1, static_cast<int>(std::min<std::uint32_t>(input->hardwareWidth, 1u << 30)));
    int height = std::max<int>(1, static_cast<int>(std::min<std::uint32_t>(input->hardwareHeight, 1u << 30)));
    if (pipeline::isScaledDown(scale)) {
      width = std::min(width, scaled.width);
      height = std::min(height, scaled.height);
    }
    if (width == fx.stabWidth && height == fx.stabHeight && pairExists(fx.stabTargets)) return true;

    releasePair(fx.revealTargets);
    if (!allocatePair(fx.stabTargets, width, height, GL_RGBA8)) {
      releasePair(fx.stabTargets);
      fx.stabWidth = fx.stabHeight = 0;
      return false;
    }
    // Cleared: faint input texels keep the previous frame's colour, which
    // must never be whatever the new memory held.
    for (const ffglex::RenderTarget& target : fx.stabTargets) clearToTransparent(target);
    restoreHostViewport();
    fx.stabWidth = width;
    fx.stabHeight = height;
    restartWarmUp(fx.stabWarm);
    restartWarmUp(fx.revealWarm);
    return true;
  }

  // Builds the history program on first use and the reveal targets when
  // missing; true when the history pass can run.
  bool ensureRevealHistory() {
    if (!fx.historyProgram.isReady() && !fx.historyFailed) {
      if (!pipeline::buildFieldProgram(fx.historyProgram, kHistoryFS)) fx.historyFailed = true;
    }
    if (!fx.historyProgram.isReady()) return false;
    if (pairExists(fx.revealTargets)) return true;
    if (!allocatePair(fx.revealTargets, fx.stabWidth, fx.stabHeight, GL_RGBA8)) {
      releasePair(fx.revealTargets);
      return false;
    }
    for (const ffglex::RenderTarget& target : fx.revealTargets) clearToTransparent(target);
    restoreHostViewport();
    restartWarmUp(fx.revealWarm);
    return true;
  }

  void stabilise() {
    const int previous = fx.stabIndex;
    pipeline::drawStabilisation(fx.stabProgram, fx.quad, fx.stabTargets[previous ^ 1], hostInput,
                                fx.stabTargets[previous].texture(), amin, warmFlag(fx.stabWarm));
    fx.stabIndex = previous ^ 1;
    countDown(fx.stabWarm);
    currentInput = fx.stabTargets[fx.stabIndex].texture();
  }

  void drawRevealHistory() {
    const int previous = fx.revealIndex;
    const pipeline::Vec2 texel = {1.0f / static_cast<float>(fx.stabWidth), 1.0f / static_cast<float>(fx.stabHeight)};
    const float threshold = 0.14f - 0.11f * param("Motion_Sens", 0.6f);
    const float decay = pipeline::decayPerFrame(param("Motion_Decay", 0.92f), fx.frameDt);
    // The history also waits for the stabilised frames it compares.
    const float warm = (fx.revealWarm <= 0 && fx.stabWarm <= 0) ? 1.0f : 0.0f;
    pipeline::drawRevealHistory(fx.historyProgram, fx.quad, fx.revealTargets[previous ^ 1],
                                fx.stabTargets[fx.stabIndex].texture(), fx.stabTargets[fx.stabIndex ^ 1].texture(),
                                fx.revealTargets[previous].texture(), texel, threshold, decay, warm);
    fx.revealIndex = previous ^ 1;
    countDown(fx.revealWarm);
  }

  // --- "fields": mask, motion, physics and inertia fields ---------------------

  void runFieldsGroup() {
    drawMaskField();
    if (fx.useMotionField) drawMotionField();
    const pipeline::FrameInterval interval = pipeline::nextFrameInterval(fx.GetHostTime(), fx.physLastTime);
    fx.frameDt = interval.dt;
    fx.physLastTime = interval.lastTime;
    const float inertia = param("Inertia", 1.0f);
    drawPhysicsField(inertia);
    if (big && inertia > 0.0f && fx.inertiaTarget.exists() && fx.inertiaProgram.isReady()) {
      // Keeps the low-pass disc round on screen.
      const float aspYX = static_cast<float>(hostViewport[3]) / static_cast<float>(std::max(1, hostViewport[2]));
      pipeline::drawInertiaLowPass(fx.inertiaProgram, fx.quad, fx.inertiaTarget,
                                   fx.physTargets[fx.physIndex].texture(), aspYX);
    }
    restoreHostViewport();
    fx.OnFieldsReady();
  }

  void drawMaskField() {
    ffglex::RenderTarget(&scratch)[2] = fx.maskScratch;
    pipeline::drawMaskExtraction(fx.maskProgram, fx.quad, scratch[0], currentInput, maxUV, fieldTexel, maskMode,
                                 lumaKey);
    pipeline::drawBlur(fx.blurProgram, fx.quad, scratch[1], scratch[0].texture(), {fieldTexel.x, 0.0f}, 0.0f);
    pipeline::drawBlur(fx.blurProgram, fx.quad, scratch[0], scratch[1].texture(), {0.0f, fieldTexel.y}, 1.0f);

    const int previous = fx.maskFieldIndex;
    const float smoothingFloor = edgeSmooth > 0.001f ? amin : 1.0f;
    pipeline::drawMaskSmoothing(fx.maskSmoothProgram, fx.quad, fx.maskFieldTargets[previous ^ 1], scratch[0].texture(),
                                fx.maskFieldTargets[previous].texture(), smoothingFloor, warmFlag(fx.maskFieldWarm));
    fx.maskFieldIndex = previous ^ 1;
    countDown(fx.maskFieldWarm);
  }

  void drawMotionField() {
    const int previous = fx.motionIndex;
    const float decay = pipeline::decayPerFrame(param("Motion_Decay", 0.9f), fx.frameDt);
    pipeline::drawMotion(fx.motionProgram, fx.quad, fx.motionTargets[previous ^ 1], currentInput,
                         fx.motionTargets[previous].texture(), maxUV, fieldTexel, param("Motion_Sens", 0.5f), decay,
                         warmFlag(fx.motionWarm));
    fx.motionIndex = previous ^ 1;
    countDown(fx.motionWarm);
  }

  // Both stages read the previous frame's pair and use this frame's interval.
  void drawPhysicsField(float inertia) {
    const int previous = fx.physIndex;
    const GLuint maskField = fx.maskFieldTargets[fx.maskFieldIndex].texture();
    const GLuint phys = fx.physTargets[previous].texture();
    const GLuint physVel = fx.physVelTargets[previous].texture();
    const float warm = warmFlag(fx.physWarm);
    pipeline::drawPhysics(fx.physicsProgram, fx.quad, fx.physVelTargets[previous ^ 1], maskField, phys, physVel,
                          fieldTexel, fx.frameDt, warm, inertia, 0.0f);
    pipeline::drawPhysics(fx.physicsProgram, fx.quad, fx.physTargets[previous ^ 1], maskField, phys, physVel,
                          fieldTexel, fx.frameDt, warm, inertia, 1.0f);
    fx.physIndex = previous ^ 1;
    countDown(fx.physWarm);
  }

  // --- "hist", "pre", "state": optional services of an effect -----------------

  void runHistGroup() {}   // Echo capture (echoCount > 0) is not built yet; no effect enables it.
  void runPreGroup() {}    // The pre pass (usePre) is not built yet; no effect enables it.
  void runStateGroup() {}  // The state passes (useState) are not built yet; no effect enables them.

  // --- "main": the effect's program over the whole output ----------------------

  void runMainGroup() {
    // Debris would take the main pass into its own target here once the
    // debris system exists; until then the choice is scaled or host.
    chooseMainTarget();
    drawMainPass();
  }

  void chooseMainTarget() {
    mainTarget = MainTarget::Host;
    if (!pipeline::isScaledDown(scale)) return;
    if (!fx.blitProgram.isReady() && !fx.blitFailed) {
      if (!pipeline::buildFieldProgram(fx.blitProgram, kBlitFS)) fx.blitFailed = true;
    }
    if (fx.blitProgram.isReady() && ffglex::acquireShared(fx.scaledTarget, scaled.width, scaled.height)) {
      fx.scaledWidth = scaled.width;
      fx.scaledHeight = scaled.height;
      mainTarget = MainTarget::Scaled;
      return;
    }
    fx.scaledWidth = fx.scaledHeight = 0;
  }

  void drawMainPass() {
    std::optional<ffglex::ScopedFramebufferBinding> ownTarget;
    if (mainTarget == MainTarget::Scaled) {
      ownTarget.emplace(fx.scaledTarget->target.framebufferName());
      glViewport(0, 0, fx.scaledWidth, fx.scaledHeight);
      glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    {
      ffglex::ScopedProgramUse use(fx.mainProgram.programId());
      using pipeline::ScopedUnitTexture;
      ScopedUnitTexture input(kInputUnit, currentInput);
      ScopedUnitTexture maskField(kMaskFieldUnit, fx.maskFieldTargets[fx.maskFieldIndex].texture());
      std::optional<ScopedUnitTexture> motionField;
      if (fx.useMotionField) motionField.emplace(kMotionFieldUnit, fx.motionTargets[fx.motionIndex].texture());
      ScopedUnitTexture physField(kPhysFieldUnit, fx.physTargets[fx.physIndex].texture());
      std::optional<ScopedUnitTexture> inertiaField;
      if (fx.useGenericInertia && big) inertiaField.emplace(kInertiaFieldUnit, fx.inertiaTarget.texture());
      std::optional<ScopedUnitTexture> revealField;
      if (revealFieldReady()) revealField.emplace(kRevealFieldUnit, fx.revealTargets[fx.revealIndex].texture());
      // Echo (units 9 to 12), state (8) and pre (4) inputs join here with their passes.
      setMainUniforms(fx.mainProgram);

      fx.OnBeforeMainDraw();
      fx.quad.draw();
      fx.OnAfterMainDraw();
    }
    if (ownTarget) {
      ownTarget->endScope();
      restoreHostViewport();
    }
  }

  bool revealFieldReady() const { return fx.useMotionReveal && fx.revealTargets[fx.revealIndex].exists(); }

  // The main program already holds the standard and parameter uniforms;
  // these are the framework's, sampler units as bound in drawMainPass.
  void setMainUniforms(ffglex::ShaderProgram& program) const {
    program.setInt("inputTexture", kInputUnit);
    program.setVec2("maxUV", maxUV.x, maxUV.y);
    program.setVec2("fieldTexel", fieldTexel.x, fieldTexel.y);
    if (mainTarget == MainTarget::Scaled) {
      program.setVec2("resolution", static_cast<float>(fx.scaledWidth), static_cast<float>(fx.scaledHeight));
    }
    program.setInt("maskField", kMaskFieldUnit);
    program.setFloat("beatClock", beatClock);
    if (fx.useMotionField) program.setInt("motionField", kMotionFieldUnit);
    program.setInt("physField", kPhysFieldUnit);
    if (fx.useGenericInertia) {
      if (big) program.setInt("inertiaField", kInertiaFieldUnit);
      program.setFloat("fxInertiaPre", big ? 1.0f : 0.0f);
    }
    if (revealFieldReady()) program.setInt("revealField", kRevealFieldUnit);
  }

  // --- "blit" and "debris" ----------------------------------------------------

  void runBlitGroup() {
    if (mainTarget != MainTarget::Scaled) return;
    restoreHostViewport();
    pipeline::drawBlit(fx.blitProgram, fx.quad, fx.scaledTarget->target.texture());
  }

  void runDebrisGroup() {}  // The debris system is not built yet; debris is never active.

  // --- Helpers ------------------------------------------------------------------

  // The parameter's value, or `fallback` when the effect has no such
  // parameter or the host sent a value that is not finite.
  float param(const char* name, float fallback) const {
    const std::shared_ptr<ffglqs::Param> found = fx.FindParam(name);
    if (!found) return fallback;
    const float value = found->GetValue();
    return std::isfinite(value) ? value : fallback;
  }

  void restoreHostViewport() const { glViewport(hostViewport[0], hostViewport[1], hostViewport[2], hostViewport[3]); }

  FXBase& fx;

  const HostTexture* input = nullptr;
  GLuint hostInput = 0;
  // The texture every pass of this frame reads: the stabilised input once
  // the stabilisation pass has run, otherwise the host's.
  GLuint currentInput = 0;
  pipeline::Vec2 maxUV;
  int fieldHeight = 0;
  pipeline::Vec2 fieldTexel;
  std::array<GLint, 4> hostViewport = {0, 0, 0, 0};

  float maskMode = 0.0f;
  float lumaKey = 0.12f;
  float edgeSmooth = 0.8f;
  float amin = 1.0f;

  float scale = 1.0f;
  pipeline::Size scaled;
  bool big = false;

  // One value for every pass of the frame that reads the bar clock.
  float beatClock = 0.0f;

  MainTarget mainTarget = MainTarget::Host;
};

FFResult FXBase::RenderFrame(const FrameInput& frameInput) {
  FrameDriver driver(*this);
  return driver.run(frameInput);
}
