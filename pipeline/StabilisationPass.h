#pragma once
// Edge stabilisation of the input: each texel blends with the previous
// stabilised frame, faint texels more strongly, so the keyed edge stops
// flickering. Its targets keep the input's hardware layout, so every later
// pass samples the stabilised picture through maxUV like the host texture;
// when only the mask and motion fields read it, a compact layout holds just
// the texels their taps reach.
#include "pipeline/FieldProgram.h"
#include "pipeline/FrameDecisions.h"
#include "pipeline/PassCommon.h"
#include "pipeline/ProgramWarmUp.h"
#include "pipeline/TemporalPair.h"

extern const char kStabFS[];
extern const char kCompactStabLayoutFS[];  // where the fields' taps land

namespace pipeline {

// A stabilisation program, of any of its three texts below, and the
// uniforms its draws set.
class StabilisationProgram : public FieldProgram {
 public:
  explicit StabilisationProgram(const char* name = "stabilisation");

  // One draw into `out`: `current` is the host input, `previous` the last
  // stabilised frame. Binds `out` (the caller's framebuffers come back), sets
  // the viewport to its size, and leaves program 0 and unit 0 active with
  // nothing bound; the caller restores its own viewport.
  void draw(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const BlendWithHistoryInputs& inputs) const;

  // The compact layout's draw also says where the fields' taps land.
  struct CompactInputs {
    BlendWithHistoryInputs blend;
    Vec2 fieldTexel;
    Vec2 maxUV;
    Size fullSize;                // the full layout's size
    bool previousIsFull = false;  // `blend.previous` is the full layout's history
  };
  void drawCompact(ffglex::FullscreenQuad& quad, const ffglex::RenderTarget& out, const CompactInputs& inputs) const;

 private:
  void resolveUniforms(const ffglex::ShaderProgram& program) override;

  struct Uniforms {
    ffglex::FloatUniform amin;
    ffglex::FloatUniform warm;
    // The compact layout's only.
    ffglex::Vec2Uniform fieldTexel;
    ffglex::Vec2Uniform maxUV;
    ffglex::Vec2Uniform fullSize;
    ffglex::FloatUniform prevFull;
  } uniforms;
};

// The stabilisation's text for the compact layout: the same blend, computed
// only at the texels the mask and motion fields read, from an input of the
// full layout's size.
const char* compactStabilisationSource();
// The same blend texel for texel, for an input of the stabilised picture's own
// size: fetches instead of filtered reads, which give the same texels there.
const char* texelForTexelStabilisationSource();

class StabilisationPass : public PassUnit {
 public:
  struct Inputs {
    GLuint hostInput = 0;
    float amin = 1.0f;
    // The input has the targets' size (texelProgram draws when it is ready).
    bool texelForTexel = false;
  };
  // The compact layout also needs where the fields' taps land.
  struct CompactInputs {
    GLuint hostInput = 0;
    float amin = 1.0f;
    Vec2 fieldTexel;
    Vec2 maxUV;
    Size fullSize;  // the full layout's size, stabilisedSize() in the frame driver
  };

  // The resampling program from `source` (kStabFS), at instance creation.
  bool build(const char* source) { return program.build(source); }
  bool build(const PassBuildContext& context) override;
  // One draw of the program the first frames run: texel for texel unless
  // they resample; then the compact one when they take it.
  void warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad, const PassWarmUpContext& context) override;

  // Targets at `width` x `height`; false when they cannot be made.
  bool ensure(int width, int height) { return stab.ensure(width, height, GL_RGBA8); }
  // What a draw in the full layout leaves for the passes after it.
  struct Stabilised {
    GLuint newest = 0;    // this frame's stabilised picture
    GLuint previous = 0;  // the last frame's
    bool warmingUp = true;
  };
  // Stabilises the host input.
  Stabilised draw(ffglex::FullscreenQuad& quad, const Inputs& inputs);

  // The texel-for-texel program, built on first use; false for good once it failed.
  bool ensureTexelProgram();
  // The compact program, built on first use; false for good once it failed.
  bool ensureCompactProgram();
  // The compact program and targets at compactStabSize() of the field.
  bool ensureCompact(Size field);
  // Stabilises only the texels the mask and motion fields read; answers the
  // compact picture. The history carries over from the full layout on the
  // first compact frame; going back to the full layout restarts its warm-up.
  GLuint drawCompact(ffglex::FullscreenQuad& quad, const CompactInputs& inputs);
  // A frame that runs the pass, or one that skips it. Switched back on, both
  // layouts restart their warm-up: the kept targets hold pictures from long ago.
  void setActive(bool on);
  void release() override;

  bool isActive() const { return active; }
  // The layout the last frame wrote, which holds the history.
  bool lastDrewCompact() const { return lastCompact; }
  const TemporalPair& fullLayout() const { return stab; }
  const TemporalPair& compactLayout() const { return compact; }
  const ffglex::ShaderProgram& resamplingProgram() const { return program.program(); }
  const ffglex::ShaderProgram& texelForTexelProgram() const { return texelProgram.program(); }
  const ffglex::ShaderProgram& compactLayoutProgram() const { return compactProgram.program(); }

 private:
  StabilisationProgram program{"stabilisation"};
  StabilisationProgram texelProgram{"stabilisation, texel for texel"};
  TemporalPair stab;
  StabilisationProgram compactProgram{"stabilisation, compact"};
  TemporalPair compact;
  bool active = false;
  bool lastCompact = false;

  bool texelBuildFailed = false;
  bool compactBuildFailed = false;
  // What the compact history's texels stand for.
  Size compactFullSize;
  Vec2 compactMaxUV;
};

}  // namespace pipeline
