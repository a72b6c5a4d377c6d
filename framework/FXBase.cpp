#include "framework/FXBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/CommonParameters.h"
#include "framework/ShaderAssembly.h"
#include "framework/glsl/FrameworkShaders.h"
#include "gl/ScopedGuards.h"
#include "gl/ScopedPassState.h"
#include "gl/ShaderProgram.h"
#include "host/PluginRegistration.h"
#include "pipeline/FrameDecisions.h"
#include "platform/Environment.h"

namespace {

// The debris presets are 0..9; "Auto" picks one of them.
constexpr int kLastMaterialPreset = 9;

// The name in the plug-in's information record (16 characters, with no
// terminator when all are used); empty when the library has no registration.
std::string_view registeredPluginName() {
  const PluginRegistration* registration = processRegistration();
  if (!registration) return {};
  const PluginInfoRecord& info = *registration->info();
  return {info.name, strnlen(info.name, sizeof info.name)};
}

}  // namespace

FXBase::FXBase() : ffglqs::Effect(false) {
  SetMinInputs(1);
  SetMaxInputs(1);
}

// Only CPU-side members are left here; GL objects went in CleanEffect, which
// the host reaches through ReleaseGL while its context is current.
FXBase::~FXBase() = default;

void FXBase::EnableState(float scale, int iterations) {
  stateSettings.on = true;
  stateSettings.scale = scale;
  // No pass at all would leave the memory as it was made.
  stateSettings.iterations = std::max(1, iterations);
}

void FXBase::EnablePre(float scale, double pixelBudget, int fixedWidth, int fixedHeight) {
  preSettings.on = true;
  preSettings.size = {scale, pixelBudget, fixedWidth, fixedHeight};
}

void FXBase::EnableHistory(int count, float scale, float delay) {
  echoSettings.count = std::clamp(count, 0, pipeline::EchoHistoryPass::kMaxSlots);
  echoSettings.scale = scale;
  echoSettings.delay = delay;
}

void FXBase::SetupEffect(const std::string& effectCode, bool withStudio3D, int autoMaterialPreset, int maskPreset) {
  autoMaterial = std::clamp(autoMaterialPreset, 0, kLastMaterialPreset);
  RegisterCommonParameters(withStudio3D, maskPreset);
  ResolveFrameParams();
  useGenericInertia = fxassembly::DetectGenericInertia(effectCode);

  this->effectCode = effectCode;
  this->withStudio3D = withStudio3D;
}

std::string FXBase::ComposeMainFragmentSource() const { return ComposeMainFragmentSource(mainProgramVariant); }

std::string FXBase::ComposeMainFragmentSource(const pipeline::MainVariant& variant) const {
  const std::string parameterUniforms = declareParameterUniforms();
  fxassembly::MainSourceParts parts;
  parts.preamble = fragmentPreamble;
  parts.parameterUniforms = parameterUniforms;
  parts.switches = {useGenericInertia, withStudio3D, useMotionReveal};
  parts.variant = variant;
  parts.library = kCommonFS;
  parts.effectCode = effectCode;
  return fxassembly::AssembleMainSource(parts);
}

bool FXBase::BigOutputFor(const HostViewport& viewport) const {
  const int width = static_cast<int>(viewport.width);
  const int height = static_cast<int>(viewport.height);
  const float scale = pipeline::renderScale(ReadFrameParams().renderScale, width, height);
  return pipeline::bigOutput(useGenericInertia, pipeline::scaledSize(width, height, scale));
}

// No reveal history exists before the first frames have made one.
pipeline::MainVariant FXBase::FirstFramesVariant(const HostViewport& viewport) const {
  return pipeline::chooseMainVariant(ReadFrameParams(),
                                     {useGenericInertia, useMotionReveal, BigOutputFor(viewport), false});
}

FFResult FXBase::SetUpGL(const HostViewport& viewport) {
  // The reference instance builds its main program as the general variant,
  // so it never needs another.
  referencePath = platform::processEnvironment("FX_REFERENCE_PATH").has_value();
  setUpViewport = viewport;
  mainProgramVariant = referencePath ? pipeline::kGeneralMainVariant : FirstFramesVariant(viewport);
  if (mainProgramVariant != pipeline::kGeneralMainVariant) {
    // Built here first, so that a variant that does not build costs the
    // instance nothing: the general program is built instead. The quick-start
    // layer then gets the same program from the registry.
    if (!mainVariants.exactly(mainProgramVariant, *this, GetVertexText(), ComposeVariant()))
      mainProgramVariant = pipeline::kGeneralMainVariant;
  }
  // Making the quad binds (and then unbinds) a vertex array and a buffer,
  // and the warm-up draws: the host's bindings are all given back.
  const ffglex::ScopedPassState passState;
  return ffglqs::Effect::SetUpGL(viewport);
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

void FXBase::ResolveFrameParams() {
  for (std::size_t row = 0; row < pipeline::kFrameParamCount; ++row) {
    FrameParamSlot& slot = frameParamSlots[row];
    slot = {};
    const std::string_view name = pipeline::kFrameParamRows[row].name;
    for (std::size_t index = 0; index < params.size(); ++index) {
      if (params[index]->GetName() != name) continue;
      slot.index = static_cast<int>(index);
      if (const auto* ranged = dynamic_cast<const ffglqs::ParamRange*>(params[index].get())) {
        const ffglqs::ParamRange::Range range = ranged->GetRange();
        slot.minimum = std::min(range.minimum, range.maximum);
        slot.maximum = std::max(range.minimum, range.maximum);
        slot.ranged = true;
      }
      break;
    }
  }
}

// A value that is not finite reads as the row's fallback; a ranged value
// outside its range draws like the nearest value inside it.
pipeline::FrameParams FXBase::ReadFrameParams() const {
  pipeline::FrameParams values;
  for (std::size_t row = 0; row < pipeline::kFrameParamCount; ++row) {
    const pipeline::FrameParamRow& spec = pipeline::kFrameParamRows[row];
    const FrameParamSlot& slot = frameParamSlots[row];
    float value = spec.fallback;
    if (slot.index >= 0) {
      const float stored = params[static_cast<std::size_t>(slot.index)]->GetEffectiveValue();
      if (std::isfinite(stored)) value = slot.ranged ? std::clamp(stored, slot.minimum, slot.maximum) : stored;
    }
    values.*spec.value = value;
  }
  return values;
}

FFResult FXBase::InitEffect() {
  // The quick-start layer has just built the main program.
  instanceMainProgram.resolve(*this);
  // The first failure ends the build; ReleaseGL then cleans up what was made.
  pipeline::FieldSwitches switches;
  switches.motionField = useMotionField;
  switches.motionReveal = useMotionReveal;
  switches.genericInertia = useGenericInertia;
  switches.referencePath = referencePath;
  switches.echo = echoSettings;
  switches.pre = preSettings;
  switches.state = stateSettings;
  switches.effectReadsMotion = fxassembly::DetectMotionFieldUse(effectCode);
  const pipeline::AnalysisViewSetting& view = pipeline::analysisViewAtLoad();
  switches.analysisView = view.view;
  if (view.unknown) ffglex::logLine("FX_DEBUG_VIEW: unknown view (mask or fields); drawing the effect");
  pipeline::EffectPassSources effectPasses;
  if (preSettings.on || stateSettings.on) effectPasses.vertex = GetVertexText();
  if (preSettings.on)
    effectPasses.preFragment = composeFragmentSource(fxassembly::AssemblePreText(effectCode, kCommonFS));
  if (stateSettings.on) {
    effectPasses.stateFragment = composeFragmentSource(fxassembly::AssembleStateText(effectCode, kCommonFS));
  }
  if (!fields.build(switches, {}, effectPasses)) return FF_FAIL;
  // The compile a driver may leave for the first draw lands here, where
  // hosts expect loading work, instead of stalling the first frame.
  pipeline::WarmUpOutput output;
  output.width = setUpViewport.width;
  output.height = setUpViewport.height;
  output.big = BigOutputFor(setUpViewport);
  output.scaled = pipeline::isScaledDown(pipeline::renderScale(
      ReadFrameParams().renderScale, static_cast<int>(setUpViewport.width), static_cast<int>(setUpViewport.height)));
  pipeline::warmUpPrograms(fields, instanceMainProgram, quad, output);
  // Making and clearing the fields is a large part of a first frame at small sizes.
  pipeline::prepareFieldTargets(fields, setUpViewport.width, setUpViewport.height);
  return FF_SUCCESS;
}

namespace {

// The effect's uniforms as one side program has them.
class SideProgramUniforms final : public pipeline::EffectUniformBinding {
 public:
  explicit SideProgramUniforms(const ffglqs::Plugin& effect) : effect(effect) {}
  void send() const override { effect.sendEffectUniformsTo(locations); }

  ffglqs::EffectUniformLocations locations;

 private:
  const ffglqs::Plugin& effect;
};

}  // namespace

std::unique_ptr<pipeline::EffectUniformBinding> FXBase::bindEffectUniforms(
    const ffglex::ShaderProgram& program) const {
  auto binding = std::make_unique<SideProgramUniforms>(*this);
  resolveEffectUniforms(program, binding->locations);
  return binding;
}

const pipeline::MainProgram* FXBase::mainProgramFor(const pipeline::MainVariant& variant) {
  return mainVariants.programFor(variant, *this, GetVertexText(), ComposeVariant());
}

FFResult FXBase::RenderFrame(const FrameInput& frameInput) {
  pipeline::FrameContext context;
  context.frameInput = &frameInput;
  context.viewport = GetViewport();
  context.hostTime = GetHostTime();
  context.barPhase = GetBarPhase();
  context.params = ReadFrameParams();
  context.autoMaterial = autoMaterial;
  context.mainProgram = &instanceMainProgram;
  context.mainProgramVariant = mainProgramVariant;
  context.mainPrograms = this;
  context.quad = &quad;
  context.hooks = this;
  context.effectUniforms = this;
  context.pluginName = registeredPluginName();
  return pipeline::runFrame(fields, context) ? FF_SUCCESS : FF_FAIL;
}

void FXBase::CleanEffect() {
  instanceMainProgram.clear();
  mainVariants.release();
  fields.release();
}
