#pragma once
// The frame driver: one host input picture to one output picture through
// eight pass groups in a fixed order ("stab", "fields", "hist", "pre",
// "state", "main", "blit", "debris").
#include <cstdint>
#include <string_view>

#include "gl/FullscreenQuad.h"
#include "gl/ShaderProgram.h"
#include "host/HostRecords.h"
#include "pipeline/EffectPassInputs.h"
#include "pipeline/FieldPipeline.h"
#include "pipeline/FrameParams.h"
#include "pipeline/MainProgram.h"
#include "pipeline/MainVariant.h"

namespace pipeline {

// Points where an effect may add GL work around the framework's passes.
class EffectHooks {
 public:
  virtual ~EffectHooks() = default;
  // After the analysis fields are drawn, before the main pass.
  virtual void OnFieldsReady() {}
  // With the main program current and every field bound, around its draw.
  virtual void OnBeforeMainDraw() {}
  virtual void OnAfterMainDraw() {}
};

// What one frame is made from. The instance's main program already holds
// the standard and parameter uniforms of this frame.
struct FrameContext {
  const FrameInput* frameInput = nullptr;
  HostViewport viewport;  // the plug-in viewport the host gave
  double hostTime = 0.0;
  float barPhase = 0.0f;
  FrameParams params;
  int autoMaterial = 0;  // the debris material row "Auto" stands for
  const MainProgram* mainProgram = nullptr;
  // The variant `mainProgram` was built as; a frame that needs another takes
  // it from `mainPrograms` (none: `mainProgram` draws every frame).
  MainVariant mainProgramVariant = kGeneralMainVariant;
  MainProgramSource* mainPrograms = nullptr;
  ffglex::FullscreenQuad* quad = nullptr;
  EffectHooks* hooks = nullptr;
  // The effect's standard and parameter uniforms, for its pre and state programs.
  const EffectUniformSource* effectUniforms = nullptr;
  // For the performance log's lines; at most 16 characters.
  std::string_view pluginName;
};

// Draws the frame into the framebuffer bound by the host. False, with
// nothing drawn, when the input is no picture or the fields cannot be made.
bool runFrame(FieldPipeline& fields, const FrameContext& context);

// At instance creation, context current: the analysis fields at the size a
// plug-in viewport of this size gives them, so that the first frame finds
// them made and cleared as it would make them itself.
void prepareFieldTargets(FieldPipeline& fields, std::uint32_t viewportWidth, std::uint32_t viewportHeight);

// At instance creation, context current: one tiny draw of every program the
// first frames of this output run (the field passes' and `mainProgram`), so
// that a driver compiling at first draw does it now (ProgramWarmUp.h). The
// GL state is as before afterwards; nothing of it is kept.
struct WarmUpOutput {
  // The plug-in viewport the instance was given, standing in for the input's size.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool big = false;     // bigOutput() of its scaled size
  bool scaled = false;  // the render scale is below full size
};
void warmUpPrograms(FieldPipeline& fields, const MainProgram& mainProgram, ffglex::FullscreenQuad& quad,
                    const WarmUpOutput& output);

}  // namespace pipeline
