/*
 * Bridges the host's numbered parameters and frame calls to a GLSL program. Registration puts a
 * parameter object into params and a record into the registry under the same index, so a host
 * index reaches both. SetUpGL composes the fragment text from those parameters and builds the
 * program, which is why registration has to be finished by then. ProcessFrame then advances the
 * clock, copies spectrum data, uploads uniforms, and calls UpdateFrame and RenderFrame. ReleaseGL
 * undoes the set-up and also serves as its failure path.
 */
#include "host/QuickstartPlugin.h"

#include <algorithm>

#include "gl/EffectScaffold.h"
#include "gl/ScopedGuards.h"
#include "gl/ScopedPassState.h"
#include "host/CodeValues.h"
#include "host/ParamDisplay.h"
#include "host/ParamUniforms.h"

namespace ffglqs {

using codevalues::addressResult;

// vertexText stays empty at this level; a derived constructor has to fill it, as Effect does,
// before SetUpGL compiles it.
Plugin::Plugin(bool capability16Supported)
    : CFFGLPlugin(capability16Supported), fragmentPreamble(ffglex::kPluginPreambleFS) {}

// --- Registration ---------------------------------------------------------

void Plugin::RegisterRangeParam(const std::shared_ptr<ParamRange>& param) {
  // Taken before the push_back, because nextIndex is the current size: with three parameters
  // present it answers 3, the slot the new one is about to fill. The same order holds in the other
  // registrations.
  const std::uint32_t index = nextIndex();
  params.push_back(param);
  RegisterFloatRecord(index, param->GetName(), param->GetType(), 0.0f);
  // The range is only reported; the default stays in the parameter's own units.
  ParamRecord* record = FindRecord(index);
  record->defaultValue = param->GetValue();
  SetParamRange(index, param->GetRange().minimum, param->GetRange().maximum);
}

void Plugin::RegisterOptionParam(const std::shared_ptr<ParamOption>& param) {
  const std::uint32_t index = nextIndex();
  params.push_back(param);
  const std::vector<OptionEntry>& options = param->GetOptions();
  RegisterOptionRecord(index, param->GetName(), static_cast<std::uint32_t>(options.size()), param->GetValue());
  // Hosts send back the element value, so element i carries i, not the option's own value.
  for (std::uint32_t i = 0; i < options.size(); ++i) {
    SetParamElementInfo(index, i, options[i].name, static_cast<float>(i));
  }
}

void Plugin::RegisterParam(const std::shared_ptr<Param>& param) {
  const std::uint32_t index = nextIndex();
  params.push_back(param);
  const std::uint32_t type = param->GetType();
  // The type code picks the record kind, while the cast checks the object's real class. An object
  // whose class does not match its code is still registered, with empty text and no extensions.
  if (type == FF_TYPE_FILE) {
    const auto file = std::dynamic_pointer_cast<ParamFile>(param);
    RegisterFileRecord(index, param->GetName(), file ? file->GetExtensions() : std::vector<std::string>{},
                       file ? file->GetText() : std::string{});
  } else if (type == FF_TYPE_TEXT) {
    const auto text = std::dynamic_pointer_cast<ParamText>(param);
    RegisterTextRecord(index, param->GetName(), type, text ? text->GetText() : std::string{});
  } else {
    RegisterFloatRecord(index, param->GetName(), type, param->GetValue());
  }
}

void Plugin::RegisterFFTParam(const std::shared_ptr<ParamFFT>& param) {
  const std::uint32_t index = nextIndex();
  params.push_back(param);
  RegisterBufferRecord(index, param->GetName(), static_cast<std::uint32_t>(param->Bins().size()), kParamUsageFFT);
  param->SetRegistryIndex(index);
  FFTAnalysis analysis;
  // Starts from the rate known now; a later SetAudioSampleRate updates the copy kept in fftParams.
  analysis.SetSampleRate(sampleRate);
  fftParams.emplace_back(param, analysis);
}

// Takes four consecutive indices, hue first. The defaults, saturation 0 with brightness and alpha
// 1, describe opaque white whatever the hue.
void Plugin::RegisterHueColour(const std::string& name) {
  RegisterParam(MakeParam(name, FF_TYPE_HUE, 0.0f));
  RegisterParam(MakeParam(name + "_saturation", FF_TYPE_SATURATION, 0.0f));
  RegisterParam(MakeParam(name + "_brightness", FF_TYPE_BRIGHTNESS, 1.0f));
  RegisterParam(MakeParam(name + "_alpha", FF_TYPE_ALPHA, 1.0f));
}

void Plugin::RegisterRGBColour(const std::string& name) {
  RegisterParam(MakeParam(name, FF_TYPE_RED, 0.5f));
  RegisterParam(MakeParam(name + "_green", FF_TYPE_GREEN, 0.5f));
  RegisterParam(MakeParam(name + "_blue", FF_TYPE_BLUE, 0.5f));
}

// --- Values from the host --------------------------------------------------

FFResult Plugin::SetParamFloat(std::uint32_t index, float value) {
  if (index >= params.size()) return FF_FAIL;
  params[index]->SetValue(value);
  return FF_SUCCESS;
}

float Plugin::GetParamFloat(std::uint32_t index) { return index < params.size() ? params[index]->GetValue() : 0.0f; }

FFResult Plugin::SetParamText(std::uint32_t index, const char* text) {
  if (index >= params.size()) return FF_FAIL;
  auto textParam = std::dynamic_pointer_cast<ParamText>(params[index]);
  if (!textParam) return FF_FAIL;
  textParam->SetText(text);
  return FF_SUCCESS;
}

FFResult Plugin::GetParamText(std::uint32_t index) {
  if (index >= params.size()) return FF_FAIL;
  auto textParam = std::dynamic_pointer_cast<ParamText>(params[index]);
  if (!textParam) return FF_FAIL;
  return addressResult(textParam->GetText().c_str());
}

FFResult Plugin::FormatParamDisplay(std::uint32_t index) {
  if (index >= params.size() || isTextType(params[index]->GetType())) return FF_FAIL;
  return addressResult(formatParamDisplay(params[index]->GetEffectiveValue()));
}

void Plugin::SetAudioSampleRate(std::uint32_t rate) {
  CFFGLPlugin::SetAudioSampleRate(rate);
  for (auto& entry : fftParams) entry.second.SetSampleRate(rate);
}

std::shared_ptr<Param> Plugin::FindParam(std::string_view name) const {
  for (const auto& param : params) {
    if (param->GetName() == name) return param;
  }
  return {};
}

// --- Shader text and uniforms -----------------------------------------------

std::string Plugin::declareParameterUniforms() const { return ffglqs::declareParameterUniforms(params); }

// GLSL wants a name declared before it is used, so the body comes after the parameter
// declarations.
std::string Plugin::composeFragmentSource(const std::string& body) const {
  return fragmentPreamble + declareParameterUniforms() + body;
}

std::string Plugin::ComposeMainFragmentSource() const { return composeFragmentSource(fragmentBody); }

void Plugin::sendParameterUniforms(ffglex::ShaderProgram& program) const {
  ffglqs::sendParameterUniforms(params, program);
}

// Sends the same six values as sendEffectUniformsTo, but by name, for programs without an
// EffectUniformLocations. A new standard uniform has to be added to both, to resolveEffectUniforms
// and to the struct.
void Plugin::sendDefaultUniforms(ffglex::ShaderProgram& program) const {
  program.setFloat("time", clock.time());
  program.setFloat("deltaTime", clock.deltaTime());
  program.setInt("frame", clock.frame());
  program.setVec2("resolution", static_cast<float>(viewport.width), static_cast<float>(viewport.height));
  program.setFloat("bpm", bpm);
  program.setFloat("phase", barPhase);
}

void Plugin::resolveEffectUniforms(const ffglex::ShaderProgram& program, EffectUniformLocations& uniforms) const {
  ffglex::resolveUniforms(program, {{uniforms.time, "time"},
                                    {uniforms.deltaTime, "deltaTime"},
                                    {uniforms.frame, "frame"},
                                    {uniforms.resolution, "resolution"},
                                    {uniforms.bpm, "bpm"},
                                    {uniforms.phase, "phase"}});
  uniforms.parameters.resolve(params, program);
}

void Plugin::sendEffectUniformsTo(const EffectUniformLocations& uniforms) const {
  uniforms.time.set(clock.time());
  uniforms.deltaTime.set(clock.deltaTime());
  uniforms.frame.set(clock.frame());
  uniforms.resolution.set(static_cast<float>(viewport.width), static_cast<float>(viewport.height));
  uniforms.bpm.set(bpm);
  uniforms.phase.set(barPhase);
  uniforms.parameters.send(params);
}

// --- GL life and frames -------------------------------------------------------

FFResult Plugin::SetUpGL(const HostViewport& newViewport) {
  const std::string fragmentSource = ComposeMainFragmentSource();
  const bool built = mainProgram.compile(vertexText, fragmentSource);
  // Runs even when the build failed, so that the handles match the program's present state and
  // none keeps a location from an earlier build.
  resolveEffectUniforms(mainProgram, mainProgramUniforms);
  FindMainProgramUniforms();
  // The tests stop at the first failure, so InitEffect runs only with a program and a quad in
  // place. ReleaseGL then calls CleanEffect even if InitEffect never ran, and overrides have to
  // cope with that.
  if (!built || !quad.create() || InitEffect() == FF_FAIL) {
    ReleaseGL();
    return FF_FAIL;
  }
  viewport = newViewport;
  return FF_SUCCESS;
}

FFResult Plugin::ReleaseGL() {
  mainProgram.release();
  // Looking the uniforms up again in the released program makes their handles inactive instead of
  // leaving old locations behind.
  resolveEffectUniforms(mainProgram, mainProgramUniforms);
  FindMainProgramUniforms();
  quad.release();
  CleanEffect();
  return FF_SUCCESS;
}

FFResult Plugin::ProcessFrame(const FrameInput& frameInput) {
  // Whatever the host left on, every pass draws alike; all of the host's
  // state, its program included, is back when the frame returns.
  const ffglex::ScopedPassState passState;
  // Time and audio come first: the upload below reads the clock, and UpdateFrame may already use
  // this frame's bins.
  clock.Advance(hostTime);
  copyFFTInputs();
  ffglex::ScopedProgramUse programUse(mainProgram.programId());
  sendEffectUniformsTo(mainProgramUniforms);
  UpdateFrame();
  const FFResult result = RenderFrame(frameInput);
  // Comes after drawing, and also after a failed RenderFrame, so a trigger set to 1 by the host
  // reaches one frame's uniforms and is 0 for the next.
  resetTriggers();
  return result;
}

FFResult Plugin::InitEffect() { return FF_SUCCESS; }

void Plugin::UpdateFrame() {}

FFResult Plugin::RenderFrame(const FrameInput&) {
  // Selects the program again, since an UpdateFrame override may have put another one in use.
  ffglex::ScopedProgramUse programUse(mainProgram.programId());
  quad.draw();
  return FF_SUCCESS;
}

void Plugin::CleanEffect() {}

void Plugin::copyFFTInputs() {
  for (auto& [param, analysis] : fftParams) {
    const ParamRecord* record = FindRecord(param->GetRegistryIndex());
    if (!record) continue;
    std::vector<float>& bins = param->Bins();
    // The smaller size bounds the copy: 512 bins against 256 elements fill the first 256 and leave
    // the rest as they were.
    const std::size_t count = std::min(bins.size(), record->elements.size());
    for (std::size_t i = 0; i < count; ++i) bins[i] = record->elements[i].value;
    analysis.Update(bins);
  }
}

void Plugin::resetTriggers() {
  for (const auto& param : params) {
    if (dynamic_cast<ParamTrigger*>(param.get())) param->SetValue(0.0f);
  }
}

}  // namespace ffglqs
