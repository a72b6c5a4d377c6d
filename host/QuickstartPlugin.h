#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gl/FullscreenQuad.h"
#include "gl/ProgramUniforms.h"
#include "gl/ShaderProgram.h"
#include "host/CFFGLPlugin.h"
#include "host/FFTAnalysis.h"
#include "host/FrameClock.h"
#include "host/ParamUniforms.h"
#include "host/Params.h"

namespace ffglqs {

// The standard and parameter uniforms of one build of a program, found once
// after it links (Plugin::resolveEffectUniforms).
struct EffectUniformLocations {
  ffglex::FloatUniform time;
  ffglex::FloatUniform deltaTime;
  ffglex::IntUniform frame;
  ffglex::Vec2Uniform resolution;
  ffglex::FloatUniform bpm;
  ffglex::FloatUniform phase;
  ParameterUniformLocations parameters;
};

// The quick-start layer: keeps the parameter objects, turns a piece of
// fragment code into the main program, uploads the standard and parameter
// uniforms every frame and runs the frame clock. Derived classes register
// their parameters and set their fragment code in their constructor; no GL
// call happens before SetUpGL.
class Plugin : public CFFGLPlugin {
 public:
  explicit Plugin(bool capability16Supported);

  // The host's hooks; when each runs is stated in CFFGLPlugin.h.
  FFResult SetUpGL(const HostViewport& viewport) override;
  FFResult ReleaseGL() override;
  FFResult FormatParamDisplay(std::uint32_t index) override;
  FFResult SetParamFloat(std::uint32_t index, float value) override;
  FFResult SetParamText(std::uint32_t index, const char* text) override;
  float GetParamFloat(std::uint32_t index) override;
  FFResult GetParamText(std::uint32_t index) override;
  FFResult ProcessFrame(const FrameInput& frameInput) override;
  void SetAudioSampleRate(std::uint32_t rate) override;

  // GL current. SetUpGL, after the main program and the quad are built; FF_FAIL undoes the set-up.
  virtual FFResult InitEffect();
  // GL current, main program in use. ProcessFrame, after this frame's clock and uniforms, before RenderFrame.
  virtual void UpdateFrame();
  // GL current, the host's framebuffer bound, main program in use. ProcessFrame, after UpdateFrame.
  virtual FFResult RenderFrame(const FrameInput& frameInput);
  // GL current. ReleaseGL, after the main program and the quad are released; may run twice.
  virtual void CleanEffect();
  // GL current. After each build and each release of the main program: a
  // layer that sets uniforms of its own finds them here (all inactive when
  // the program is not built).
  virtual void FindMainProgramUniforms() {}

  // The first parameter whose name is exactly `name`, or an empty owner.
  std::shared_ptr<Param> FindParam(std::string_view name) const;
  std::uint32_t GetNumParamObjects() const { return static_cast<std::uint32_t>(params.size()); }

  void SetFragmentBody(const std::string& body) { fragmentBody = body; }
  // Preamble, parameter uniform declarations, then `body`.
  std::string composeFragmentSource(const std::string& body) const;
  // The whole fragment source SetUpGL builds the main program from; by default
  // composeFragmentSource(fragmentBody). A framework that assembles the whole
  // text itself, in one place, overrides it.
  // No GL. SetUpGL, first, before anything is built.
  virtual std::string ComposeMainFragmentSource() const;
  std::string declareParameterUniforms() const;
  // These two need `program` in use; they find each uniform by name.
  void sendParameterUniforms(ffglex::ShaderProgram& program) const;
  void sendDefaultUniforms(ffglex::ShaderProgram& program) const;
  // The standard and parameter uniforms of `program`, after each build of it
  // (every handle inactive when it is not built).
  void resolveEffectUniforms(const ffglex::ShaderProgram& program, EffectUniformLocations& uniforms) const;
  // With the program they were found in in use: this frame's values, by location.
  void sendEffectUniformsTo(const EffectUniformLocations& uniforms) const;

  const FrameClock& Clock() const { return clock; }
  const std::string& GetFragmentPreamble() const { return fragmentPreamble; }
  const std::string& GetVertexText() const { return vertexText; }

 protected:
  // Registration, for constructors only: each appends one parameter object
  // and its registry record at index = number of parameters so far.
  void RegisterRangeParam(const std::shared_ptr<ParamRange>& param);
  void RegisterOptionParam(const std::shared_ptr<ParamOption>& param);
  void RegisterParam(const std::shared_ptr<Param>& param);
  void RegisterFFTParam(const std::shared_ptr<ParamFFT>& param);
  void RegisterHueColour(const std::string& name);
  void RegisterRGBColour(const std::string& name);

  std::string fragmentBody;
  std::vector<std::shared_ptr<Param>> params;
  std::vector<std::pair<std::shared_ptr<ParamFFT>, FFTAnalysis>> fftParams;
  ffglex::ShaderProgram mainProgram{"main"};
  EffectUniformLocations mainProgramUniforms;  // mainProgram's
  ffglex::FullscreenQuad quad;
  FrameClock clock;
  std::string fragmentPreamble;
  std::string vertexText;

 private:
  std::uint32_t nextIndex() const { return static_cast<std::uint32_t>(params.size()); }
  void copyFFTInputs();
  void resetTriggers();
};

}  // namespace ffglqs
