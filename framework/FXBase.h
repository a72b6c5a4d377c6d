#pragma once
#include <array>
#include <string>

#include "framework/EffectMainProgram.h"
#include "framework/MainProgramVariants.h"
#include "host/QuickstartEffect.h"
#include "pipeline/FieldPipeline.h"
#include "pipeline/FrameDriver.h"
#include "pipeline/FrameParams.h"
#include "pipeline/MainVariant.h"

// The effect framework: an effect derives from FXBase, registers its own
// parameters and calls SetupEffect last in its constructor. FXBase then adds
// the common parameters, assembles the effect's fragment code into the main
// program and runs the analysis passes (mask, motion, physics fields) every
// frame through its field pipeline.
//
// Construction makes no GL call; GL objects are made by InitEffect and the
// frame driver and released only by CleanEffect.
class FXBase : public ffglqs::Effect,
               public pipeline::EffectHooks,
               private pipeline::EffectUniformSource,
               private pipeline::MainProgramSource {
 public:
  FXBase();
  ~FXBase() override;

  // GL current. Code 18: decides the main program's variant (below) and
  // whether this instance draws the reference forms, then builds as the
  // quick-start layer does.
  FFResult SetUpGL(const HostViewport& viewport) override;

  // The main program's source, assembled whole from the effect's code (framework/ShaderAssembly.h), as the
  // variant the first frames draw with (the general one before SetUpGL decided). No GL. SetUpGL, first.
  std::string ComposeMainFragmentSource() const override;
  // The same text as any variant. No GL.
  std::string ComposeMainFragmentSource(const pipeline::MainVariant& variant) const;

  // Context current, after the main program is built (SetUpGL): builds the
  // analysis programs and those of the services the effect switched on. Fails
  // when one does not build.
  FFResult InitEffect() override;
  // Context current, after ProcessFrame set this frame's uniforms: runs the
  // frame driver with the host's GL state set aside for the length of the frame.
  FFResult RenderFrame(const FrameInput& frameInput) override;
  // Context current (ReleaseGL, after the main program and the quad): every
  // program and target; safe to call twice.
  void CleanEffect() override;

  // The pass units and their fields, for effects and tests that look at them.
  const pipeline::FieldPipeline& Fields() const { return fields; }

 protected:
  // Called by an effect's constructor before SetupEffect to switch on an
  // optional service. State: memory passes into a pair of `scale` x the host
  // viewport, `iterations` passes per frame (at least 1); the effect defines
  // fxState. Pre: a smaller picture drawn once per frame (fixedWidth > 0: that
  // size instead); the effect defines fxPre. History: `count` (1 to 4) past
  // input frames at `scale` x the host viewport, captured every `delay`
  // seconds unless the effect has a "Delay" parameter.
  void EnableState(float scale = 1.0f, int iterations = 1);
  void EnablePre(float scale = 0.5f, double pixelBudget = 1036800.0, int fixedWidth = 0, int fixedHeight = 0);
  void EnableHistory(int count, float scale = 0.5f, float delay = 0.1f);

  // Called once, last, by the effect's constructor: registers the common
  // parameters, resolves the parameters the frame driver reads and assembles
  // the main shader text.
  void SetupEffect(const std::string& effectCode, bool withStudio3D, int autoMaterial, int maskPreset);

  // Feature switches and settings; fixed once SetupEffect has run.
  int autoMaterial = 0;
  bool useMotionField = false;
  bool useMotionReveal = false;
  bool useGenericInertia = false;
  // Kept by SetupEffect: the main program's source is assembled from them.
  std::string effectCode;
  bool withStudio3D = false;

 private:
  // Appends the common parameters (framework/CommonParameters.h), sets the
  // motion switches and gives every parameter its display name.
  void RegisterCommonParameters(bool withStudio3D, int maskPreset);
  void ResolveFrameParams();
  pipeline::FrameParams ReadFrameParams() const;

  // Where each row of pipeline::kFrameParamRows is found, and the range a
  // value is held to; index < 0 when the effect lacks the parameter.
  struct FrameParamSlot {
    int index = -1;
    float minimum = 0.0f;
    float maximum = 0.0f;
    bool ranged = false;
  };
  std::array<FrameParamSlot, pipeline::kFrameParamCount> frameParamSlots{};

  // The effect's standard and parameter uniforms, for its pre and state programs and main program variants.
  std::unique_ptr<pipeline::EffectUniformBinding> bindEffectUniforms(
      const ffglex::ShaderProgram& program) const override;
  // The main program's other variants, built on first use.
  const pipeline::MainProgram* mainProgramFor(const pipeline::MainVariant& variant) override;
  auto ComposeVariant() const {
    return [this](const pipeline::MainVariant& variant) { return ComposeMainFragmentSource(variant); };
  }

  // What the frames of an output of this size start with: the variant for
  // the parameters as they are, and whether the inertia low-pass is made per
  // frame.
  bool BigOutputFor(const HostViewport& viewport) const;
  pipeline::MainVariant FirstFramesVariant(const HostViewport& viewport) const;

  // Decided by SetUpGL: the variant `mainProgram` is built as, the size it
  // was decided for, and whether FX_REFERENCE_PATH was set.
  pipeline::MainVariant mainProgramVariant = pipeline::kGeneralMainVariant;
  HostViewport setUpViewport{};
  bool referencePath = false;
  // The instance's main program (built by the quick-start layer) with its
  // uniforms, found at InitEffect.
  EffectMainProgram instanceMainProgram{mainProgram};
  MainProgramVariants mainVariants;

  // The optional services switched on, with their settings.
  pipeline::EchoSettings echoSettings;
  pipeline::PreSettings preSettings;
  pipeline::StateSettings stateSettings;

  pipeline::FieldPipeline fields;
};
