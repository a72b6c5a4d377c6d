#include "pipeline/DebrisPieceRenderer.h"

#include <string>

#include "gl/ScopedGuards.h"
#include "pipeline/DebrisSystem.h"
#include "pipeline/PassCommon.h"
#include "pipeline/ProgramText.h"

namespace pipeline {

static_assert(std::tuple_size<decltype(DebrisPieceRenderer::Inputs::stages)>::value == kDebrisStages,
              "one texture per state stage");

namespace {

// Float accumulators: sums above 1 or below 0 (a bright glow, an
// over-bright piece) survive to the composite that clamps them as the loop
// does. Half floats keep the sums within a fraction of an 8-bit step of the
// loop's and halve what the clears, blends and composite move at 4K.
constexpr GLenum kAccumulatorFormat = GL_RGBA16F;

// Texture units of the accumulation draws.
constexpr GLuint kPictureUnit = 0;
constexpr GLuint kAtlasUnit = 1;
constexpr GLuint kStage0Unit = 2;  // stages 0..3 on units 2..5

// Texture units of the composite.
constexpr GLuint kCompositePictureUnit = 0;
constexpr GLuint kCompositeAccumulatorUnit = 1;  // accumulators 0..3 on units 1..4

// dst = src + dst (1 - src alpha): the loop's "c + front * (1 - c.a)".
constexpr ffglex::BlendMode kOver{GL_FUNC_ADD, GL_FUNC_ADD,           GL_ONE, GL_ONE_MINUS_SRC_ALPHA,
                                  GL_ONE,      GL_ONE_MINUS_SRC_ALPHA};
// Glow added up; the alpha holds the floor shadow, the largest of all pieces.
constexpr ffglex::BlendMode kGlowAndShadow{GL_FUNC_ADD, GL_MAX, GL_ONE, GL_ONE, GL_ONE, GL_ONE};
constexpr ffglex::BlendMode kGlow{GL_FUNC_ADD, GL_FUNC_ADD, GL_ONE, GL_ONE, GL_ONE, GL_ONE};
constexpr ffglex::BlendMode kAccumulatorBlends[DebrisPieceRenderer::kAccumulators] = {kOver, kOver, kGlowAndShadow,
                                                                                      kGlow};

// The piece fragment program of one shape: the shape as a define, then the
// shading, after the version line.
std::string pieceFragmentSource(int shapeVariant) {
  return insertAfterVersionLine(kDebrisPieceFS,
                                "#define PIECE_SHAPE " + std::to_string(shapeVariant) + "\n" + kDebrisShadingFS);
}

// The effect's picture and the atlas are 8-bit, the state float, the accumulators half float.
constexpr PassSampler kShadowSamplers[] = {{"s0Tex", kStage0Unit + 0, GL_RGBA32F},
                                           {"s1Tex", kStage0Unit + 1, GL_RGBA32F},
                                           {"s2Tex", kStage0Unit + 2, GL_RGBA32F},
                                           {"s3Tex", kStage0Unit + 3, GL_RGBA32F}};
constexpr PassSampler kPieceSamplers[] = {
    {"s0Tex", kStage0Unit + 0, GL_RGBA32F}, {"s1Tex", kStage0Unit + 1, GL_RGBA32F},
    {"s2Tex", kStage0Unit + 2, GL_RGBA32F}, {"s3Tex", kStage0Unit + 3, GL_RGBA32F},
    {"fxTex", kPictureUnit, GL_RGBA8},      {"atlasTex", kAtlasUnit, GL_RGBA8}};
constexpr PassSampler kCompositeSamplers[] = {{"fxTex", kCompositePictureUnit, GL_RGBA8},
                                              {"frontTex", kCompositeAccumulatorUnit + 0, kAccumulatorFormat},
                                              {"backTex", kCompositeAccumulatorUnit + 1, kAccumulatorFormat},
                                              {"glowFrontTex", kCompositeAccumulatorUnit + 2, kAccumulatorFormat},
                                              {"glowBackTex", kCompositeAccumulatorUnit + 3, kAccumulatorFormat}};

}  // namespace

int debrisShapeVariant(int mShape) {
  return mShape >= 0 && mShape < DebrisPieceRenderer::kShapeVariants ? mShape : DebrisPieceRenderer::kShapeVariants - 1;
}

bool DebrisPieceRenderer::ensure(int outputWidth, int outputHeight, int shapeVariant) {
  if (!buildPrograms(shapeVariant)) return false;
  if (accumulation.exists() && outputWidth == accumulation.getWidth() && outputHeight == accumulation.getHeight())
    return true;
  if (outputWidth == failedWidth && outputHeight == failedHeight) return false;
  releaseTargets();
  if (makeTargets(outputWidth, outputHeight)) return true;
  failedWidth = outputWidth;
  failedHeight = outputHeight;
  return false;
}

bool DebrisPieceRenderer::buildPrograms(int shapeVariant) {
  if (buildFailed) return false;
  ffglex::ShaderProgram& pieces = piecePrograms[static_cast<std::size_t>(shapeVariant)];
  if (shadowProgram.isReady() && compositeProgram.isReady() && pieces.isReady()) return true;
  if (buildShadowProgram() && buildCompositeProgram() && buildPieceProgram(shapeVariant)) return true;
  shadowProgram.release();
  compositeProgram.release();
  for (ffglex::ShaderProgram& program : piecePrograms) program.release();
  buildFailed = true;
  return false;
}

bool DebrisPieceRenderer::buildShadowProgram() {
  if (shadowProgram.isReady()) return true;
  if (!shadowProgram.compile(kDebrisShadowVS, kDebrisShadowFS)) return false;
  setSamplerUnitsOnce(shadowProgram, kShadowSamplers);
  ffglex::resolveUniforms(shadowProgram,
                          {{shadowUniforms.aspect, "aspect"}, {shadowUniforms.targetSize, "targetSize"}});
  return true;
}

bool DebrisPieceRenderer::buildCompositeProgram() {
  if (compositeProgram.isReady()) return true;
  if (!buildFieldProgram(compositeProgram, kDebrisCompositeFS)) return false;
  setSamplerUnitsOnce(compositeProgram, kCompositeSamplers);
  ffglex::resolveUniforms(compositeProgram, {{compositeUniforms.viewportOrigin, "viewportOrigin"}});
  return true;
}

bool DebrisPieceRenderer::buildPieceProgram(int shapeVariant) {
  ffglex::ShaderProgram& pieces = piecePrograms[static_cast<std::size_t>(shapeVariant)];
  if (pieces.isReady()) return true;
  if (!pieces.compile(kDebrisPieceVS, pieceFragmentSource(shapeVariant))) return false;
  setSamplerUnitsOnce(pieces, kPieceSamplers);
  PieceUniforms& uniforms = pieceUniforms[static_cast<std::size_t>(shapeVariant)];
  uniforms.material.resolve(pieces);
  ffglex::resolveUniforms(pieces, {{uniforms.lastDt, "lastDt"},
                                   {uniforms.aspect, "aspect"},
                                   {uniforms.time, "ptime"},
                                   {uniforms.targetSize, "targetSize"}});
  return true;
}

void DebrisPieceRenderer::warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad) {
  warm.draw(compositeProgram, quad, GL_RGBA8, kCompositeSamplers);
}

static_assert(DebrisPieceRenderer::kAccumulators == 4, "makeTargets attaches four accumulators");

// All four and their framebuffer or none.
bool DebrisPieceRenderer::makeTargets(int targetWidth, int targetHeight) {
  for (ffglex::RenderTarget& target : accumulators) {
    if (!target.allocate(targetWidth, targetHeight, kAccumulatorFormat)) {
      releaseTargets();
      return false;
    }
  }
  if (!accumulation.attach(
          {accumulators[0].texture(), accumulators[1].texture(), accumulators[2].texture(), accumulators[3].texture()},
          targetWidth, targetHeight)) {
    releaseTargets();
    return false;
  }
  return true;
}

void DebrisPieceRenderer::releaseTargets() {
  // The framebuffer goes before the textures it draws into.
  accumulation.release();
  for (ffglex::RenderTarget& target : accumulators) target.release();
}

void DebrisPieceRenderer::release() {
  shadowProgram.release();
  compositeProgram.release();
  for (ffglex::ShaderProgram& program : piecePrograms) program.release();
  shadowUniforms = {};
  compositeUniforms = {};
  pieceUniforms = {};
  buildFailed = false;
  releaseTargets();
  failedWidth = failedHeight = 0;
}

void DebrisPieceRenderer::draw(ffglex::FullscreenQuad& quad, const Inputs& inputs,
                               const std::array<GLint, 4>& hostViewport) {
  accumulate(quad, inputs, debrisShapeVariant(inputs.material->mShape));
  composite(quad, inputs, hostViewport);
}

void DebrisPieceRenderer::accumulate(ffglex::FullscreenQuad& quad, const Inputs& inputs, int shapeVariant) {
  ffglex::ScopedFramebufferBinding framebuffer(accumulation.framebufferName(), true);
  glViewport(0, 0, accumulation.getWidth(), accumulation.getHeight());
  const GLfloat transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < kAccumulators; ++i) glClearBufferfv(GL_COLOR, i, transparent);

  ffglex::ScopedDrawBufferBlend front(0, kAccumulatorBlends[0]);
  ffglex::ScopedDrawBufferBlend back(1, kAccumulatorBlends[1]);
  ffglex::ScopedDrawBufferBlend glowFront(2, kAccumulatorBlends[2]);
  ffglex::ScopedDrawBufferBlend glowBack(3, kAccumulatorBlends[3]);
  ScopedUnitTexture picture(kPictureUnit, inputs.picture);
  ScopedUnitTexture tiles(kAtlasUnit, inputs.atlas);
  ScopedUnitTexture stage0(kStage0Unit + 0, inputs.stages[0]);
  ScopedUnitTexture stage1(kStage0Unit + 1, inputs.stages[1]);
  ScopedUnitTexture stage2(kStage0Unit + 2, inputs.stages[2]);
  ScopedUnitTexture stage3(kStage0Unit + 3, inputs.stages[3]);
  // The quad's corners (its vUV) become each piece's corners.
  ffglex::ScopedVertexArrayBinding corners(quad.vertexArrayName());
  const float targetWidth = static_cast<float>(accumulation.getWidth());
  const float targetHeight = static_cast<float>(accumulation.getHeight());

  // Shadows and pieces write different channels (the other outputs are
  // zero, which every blend leaves as it was), so their order is free.
  {
    ffglex::ScopedProgramUse use(shadowProgram.programId());
    shadowUniforms.aspect.set(inputs.aspect);
    shadowUniforms.targetSize.set(targetWidth, targetHeight);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, kDebrisPieces);
  }
  ffglex::ShaderProgram& pieces = piecePrograms[static_cast<std::size_t>(shapeVariant)];
  ffglex::ScopedProgramUse use(pieces.programId());
  const PieceUniforms& uniforms = pieceUniforms[static_cast<std::size_t>(shapeVariant)];
  uniforms.lastDt.set(inputs.lastDt);
  uniforms.aspect.set(inputs.aspect);
  uniforms.time.set(inputs.time);
  uniforms.targetSize.set(targetWidth, targetHeight);
  uniforms.material.set(*inputs.material);
  // Instances are drawn in order, and blending follows primitive order: piece
  // i + 1 lies over piece i as in the loop.
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, kDebrisPieces);
}

void DebrisPieceRenderer::composite(ffglex::FullscreenQuad& quad, const Inputs& inputs,
                                    const std::array<GLint, 4>& hostViewport) {
  glViewport(hostViewport[0], hostViewport[1], hostViewport[2], hostViewport[3]);
  ffglex::ScopedProgramUse use(compositeProgram.programId());
  ScopedUnitTexture picture(kCompositePictureUnit, inputs.picture);
  ScopedUnitTexture front(kCompositeAccumulatorUnit + 0, accumulators[0].texture());
  ScopedUnitTexture back(kCompositeAccumulatorUnit + 1, accumulators[1].texture());
  ScopedUnitTexture glowFront(kCompositeAccumulatorUnit + 2, accumulators[2].texture());
  ScopedUnitTexture glowBack(kCompositeAccumulatorUnit + 3, accumulators[3].texture());
  compositeUniforms.viewportOrigin.set(static_cast<float>(hostViewport[0]), static_cast<float>(hostViewport[1]));
  quad.draw();
}

}  // namespace pipeline
