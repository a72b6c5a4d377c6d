#pragma once
// The debris piece renderer in the form that touches a pixel only for the
// pieces that can reach it. Each piece is drawn as its own quad over its
// reach (one instanced draw, pieces in index order), and the blend stage
// keeps the loop renderer's running sums in four float targets of the output
// size: pieces in front and behind composed "over" each other, the glow in
// front and behind added up, the floor contact shadow (a draw of its own) kept
// by a max. One composite pass then combines them with the effect's picture
// exactly as the loop renderer ends, into the framebuffer bound on entry.
//
// The loop renderer stays the reference (DebrisSystem::useLoopRenderer) and the
// fallback: when a program here fails to build or a target cannot be made,
// ensure() answers false and the caller draws with the loop.
#include <array>
#include <cstddef>

#include "gl/FullscreenQuad.h"
#include "gl/ProgramUniforms.h"
#include "gl/RenderTarget.h"
#include "gl/ShaderProgram.h"
#include "pipeline/DebrisMaterialUniforms.h"
#include "pipeline/DebrisMaterials.h"
#include "pipeline/MultiTargetFramebuffer.h"
#include "pipeline/ProgramWarmUp.h"

extern const char kDebrisShadingFS[];  // a piece's look, shared with the loop renderer
extern const char kDebrisPieceVS[];
extern const char kDebrisPieceFS[];
extern const char kDebrisShadowVS[];
extern const char kDebrisShadowFS[];
extern const char kDebrisCompositeFS[];

namespace pipeline {

// The program variant drawing `mShape`: 0..8, anything else draws as pixels (8).
int debrisShapeVariant(int mShape);

class DebrisPieceRenderer {
 public:
  static constexpr int kShapeVariants = 9;
  static constexpr int kAccumulators = 4;  // front, back, glow in front (+ shadow), glow behind

  // What a frame's pieces are drawn from.
  struct Inputs {
    GLuint picture = 0;              // the effect's picture of this frame
    GLuint atlas = 0;                // the newest atlas
    std::array<GLuint, 4> stages{};  // the newest state, stages 0..3
    const DebrisMaterial* material = nullptr;
    float lastDt = 1.0f / 60.0f;
    float aspect = 1.0f;  // picture width / height
    float time = 0.0f;    // debris time in seconds
  };

  // The programs this material's shape needs and the accumulation targets at
  // the output size. Made when first wanted; the targets again on a new size.
  // False (nothing left half made, no GL error) when a program does not build
  // (not retried until release()) or the targets cannot be made at this size
  // (retried at another size or after release()).
  bool ensure(int outputWidth, int outputHeight, int shapeVariant);

  // Draws the pieces into the accumulation targets, then the composite over
  // `hostViewport` of the framebuffer bound on entry. ensure() came first.
  void draw(ffglex::FullscreenQuad& quad, const Inputs& inputs, const std::array<GLint, 4>& hostViewport);

  // One warm-up draw of the composite when it is built. The shadow and piece
  // programs draw into four targets at once, which the warm-up has no
  // target for.
  void warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad);

  void release();

  const ffglex::RenderTarget& accumulator(int i) const { return accumulators[static_cast<std::size_t>(i)]; }
  // The program that draws pieces of this shape variant (built on first use).
  const ffglex::ShaderProgram& pieceProgram(int shapeVariant) const {
    return piecePrograms[static_cast<std::size_t>(shapeVariant)];
  }

 private:
  bool buildPrograms(int shapeVariant);
  // Each builds its program when it is not built yet, points its samplers at
  // their units and finds its uniforms.
  bool buildShadowProgram();
  bool buildCompositeProgram();
  bool buildPieceProgram(int shapeVariant);
  bool makeTargets(int width, int height);
  void releaseTargets();
  void accumulate(ffglex::FullscreenQuad& quad, const Inputs& inputs, int shapeVariant);
  void composite(ffglex::FullscreenQuad& quad, const Inputs& inputs, const std::array<GLint, 4>& hostViewport);

  // Uniforms set per draw, found once after each build.
  struct ShadowUniforms {
    ffglex::FloatUniform aspect;
    ffglex::Vec2Uniform targetSize;
  };
  struct PieceUniforms {
    DebrisMaterialUniforms material;
    ffglex::FloatUniform lastDt;
    ffglex::FloatUniform aspect;
    ffglex::FloatUniform time;
    ffglex::Vec2Uniform targetSize;
  };
  struct CompositeUniforms {
    ffglex::Vec2Uniform viewportOrigin;
  };

  ffglex::ShaderProgram shadowProgram{"debris piece shadows"};
  ffglex::ShaderProgram compositeProgram{"debris composite"};
  std::array<ffglex::ShaderProgram, kShapeVariants> piecePrograms{
      {ffglex::ShaderProgram{"debris fragments"}, ffglex::ShaderProgram{"debris polygons"},
       ffglex::ShaderProgram{"debris leaves"}, ffglex::ShaderProgram{"debris droplets"},
       ffglex::ShaderProgram{"debris gas puffs"}, ffglex::ShaderProgram{"debris lights"},
       ffglex::ShaderProgram{"debris sparks"}, ffglex::ShaderProgram{"debris dust"},
       ffglex::ShaderProgram{"debris pixels"}}};
  ShadowUniforms shadowUniforms;
  CompositeUniforms compositeUniforms;
  std::array<PieceUniforms, kShapeVariants> pieceUniforms;
  bool buildFailed = false;

  std::array<ffglex::RenderTarget, kAccumulators> accumulators;
  MultiTargetFramebuffer accumulation;  // all four accumulators as draw buffers 0..3
  // A size at which the targets could not be made: not tried again each frame.
  int failedWidth = 0;
  int failedHeight = 0;
};

}  // namespace pipeline
