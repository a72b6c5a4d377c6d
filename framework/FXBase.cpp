#include "framework/FXBase.h"

#include <algorithm>
#include <vector>

#include "framework/CommonParameters.h"
#include "framework/ShaderAssembly.h"
#include "framework/glsl/FrameworkShaders.h"
#include "pipeline/MaskFieldPasses.h"
#include "pipeline/MotionPasses.h"
#include "pipeline/PassCommon.h"
#include "pipeline/PhysicsPasses.h"

namespace {

// Echo capture: the visible picture stretched over the echo target.
const char* const kEchoCopyFS = R"(#version 410 core
in vec2 uv;
out vec4 fragColor;
uniform sampler2D inputTexture;
uniform vec2 maxUV;
void main()
{
    fragColor = texture(inputTexture, uv * maxUV);
}
)";

// The debris presets are 0..9; "Auto" picks one of them.
constexpr int kLastMaterialPreset = 9;

}  // namespace

FXBase::FXBase() : ffglqs::Effect(false) {
  SetMinInputs(1);
  SetMaxInputs(1);
}

// Only CPU-side members are left here; GL objects went in CleanEffect, which
// the host reaches through ReleaseGL while its context is current.
FXBase::~FXBase() = default;

FrameworkProgramSources FXBase::DefaultProgramSources() {
  FrameworkProgramSources sources;
  sources.mask = kMaskFS;
  sources.blur = kBlurFS;
  sources.motion = kMotionFS;
  sources.echo = kEchoCopyFS;
  sources.physics = kPhysicsFS;
  sources.stab = kStabFS;
  sources.maskSmooth = kMaskSmoothFS;
  sources.inertia = kInertiaFS;
  return sources;
}

void FXBase::EnableState(float scale, int iterations) {
  useState = true;
  stateScale = scale;
  stateIterations = std::max(1, iterations);
}

void FXBase::EnablePre(float scale, double pixelBudget, int fixedWidth, int fixedHeight) {
  usePre = true;
  preScale = scale;
  prePixelBudget = pixelBudget;
  preFixedWidth = std::max(0, fixedWidth);
  preFixedHeight = std::max(0, fixedHeight);
}

void FXBase::EnableHistory(int count, float scale, float delay) {
  echoCount = std::clamp(count, 1, 4);
  echoScale = scale;
  echoDelay = delay;
}

void FXBase::SetupEffect(const std::string& effectCode, bool withStudio3D, int autoMaterialPreset, int maskPreset) {
  autoMaterial = std::clamp(autoMaterialPreset, 0, kLastMaterialPreset);
  RegisterCommonParameters(withStudio3D, maskPreset);
  useGenericInertia = fxassembly::DetectGenericInertia(effectCode);

  this->effectCode = effectCode;
  this->withStudio3D = withStudio3D;
  if (usePre) preCode = fxassembly::AssemblePreText(effectCode, kCommonFS);
  if (useState) stateCode = fxassembly::AssembleStateText(effectCode, kCommonFS);
}

std::string FXBase::ComposeMainFragmentSource() const {
  const std::string parameterUniforms = declareParameterUniforms();
  fxassembly::MainSourceParts parts;
  parts.preamble = fragmentPreamble;
  parts.parameterUniforms = parameterUniforms;
  parts.switches = {useGenericInertia, withStudio3D, useMotionReveal};
  parts.library = kCommonFS;
  parts.effectCode = effectCode;
  return fxassembly::AssembleMainSource(parts);
}

void FXBase::RegisterCommonParameters(bool withStudio3D, int maskPreset) {
  std::vector<std::string> ownNames;
  for (const auto& param : params) ownNames.push_back(param->GetName());

  const fxparams::CommonParamPlan plan = fxparams::PlanCommonParameters(ownNames, withStudio3D, maskPreset);
  useMotionField = plan.motionBlock;
  useMotionReveal = plan.motionBlock;

  for (const fxparams::PlannedParam& row : plan.rows) {
    const fxparams::CommonParamSpec& spec = *row.spec;
    if (spec.kind == fxparams::ParamKind::Range) {
      RegisterRangeParam(ffglqs::MakeRangeParam(spec.name, row.defaultValue, {spec.minimum, spec.maximum}));
    } else {
      std::vector<ffglqs::OptionEntry> options;
      for (const char* optionName : spec.options) options.push_back({optionName, 0.0f});
      RegisterOptionParam(ffglqs::MakeOptionParam(spec.name, options, static_cast<int>(row.defaultValue)));
    }
  }

  // The effect's own parameters are renamed for display here too; the host
  // reads display names with its first parameter query, so nobody is told.
  for (std::uint32_t index = 0; index < GetNumParams(); ++index) {
    SetParamDisplayName(index, fxparams::DisplayNameOf(FindRecord(index)->name), false);
  }
}

FFResult FXBase::InitEffect() { return BuildFrameworkPrograms(DefaultProgramSources()); }

FFResult FXBase::BuildFrameworkPrograms(const FrameworkProgramSources& sources) {
  // The first failure ends the build; ReleaseGL then cleans up what was made.
  const bool built = pipeline::buildFieldProgram(maskProgram, sources.mask) &&
                     pipeline::buildFieldProgram(blurProgram, sources.blur) &&
                     (!useMotionField || pipeline::buildFieldProgram(motionProgram, sources.motion)) &&
                     (!useState || stateProgram.compile(vertexText, composeFragmentSource(stateCode))) &&
                     (!usePre || preProgram.compile(vertexText, composeFragmentSource(preCode))) &&
                     (echoCount <= 0 || pipeline::buildFieldProgram(echoProgram, sources.echo)) &&
                     pipeline::buildFieldProgram(physicsProgram, sources.physics) &&
                     pipeline::buildFieldProgram(stabProgram, sources.stab) &&
                     pipeline::buildFieldProgram(maskSmoothProgram, sources.maskSmooth) &&
                     (!useGenericInertia || pipeline::buildFieldProgram(inertiaProgram, sources.inertia));
  return built ? FF_SUCCESS : FF_FAIL;
}

void FXBase::CleanEffect() {
  for (ffglex::ShaderProgram* program :
       {&maskProgram, &blurProgram, &motionProgram, &physicsProgram, &stabProgram, &maskSmoothProgram,
        &historyProgram, &blitProgram, &stateProgram, &echoProgram, &preProgram, &inertiaProgram,
        &debrisSimProgram, &debrisRenderProgram, &debrisAtlasProgram}) {
    program->release();
  }

  for (int i = 0; i < 2; ++i) {
    maskScratch[i].release();
    motionTargets[i].release();
    stabTargets[i].release();
    maskFieldTargets[i].release();
    revealTargets[i].release();
    stateTargets[i].release();
    physTargets[i].release();
    physVelTargets[i].release();
    debrisAtlas[i].release();
  }
  for (ffglex::RenderTarget& target : echoTargets) target.release();
  for (ffglex::RenderTarget& target : debrisState) target.release();
  preTarget.release();
  inertiaTarget.release();

  ffglex::releaseShared(scaledTarget);
  ffglex::releaseShared(debrisFxTarget);

  releasePerfQueries();

  // A recorded size of 0 makes the next frame re-create its targets.
  stabWidth = stabHeight = 0;
  scaledWidth = scaledHeight = 0;
  stabActive = revealActive = false;
  echoWriteIndex = echoWidth = echoHeight = 0;
  echoLastCapture = -1.0;
  stateLastTime = -1.0;
  stateWidth = stateHeight = 0;
  preWidth = preHeight = 0;
  debrisWidth = debrisHeight = 0;
  blitFailed = historyFailed = debrisBuildFailed = false;
  fieldWidth = fieldHeight = 0;
}

void FXBase::releasePerfQueries() {
  if (perfQueriesCreated) {
    glDeleteQueries(8, &perfQueries[0][0]);
    for (auto& pair : perfQueries) pair[0] = pair[1] = 0;
    perfQueriesCreated = false;
  }
  for (bool& pending : perfPending) pending = false;
}
