#pragma once
// Debris: up to 96 pieces that break off where the figure moves and fly,
// collide, tumble and fade. Their whole state lives on the GPU in four
// 96 x 1 float textures (one texel per piece), kept in two sets that swap
// every debris frame. Each debris frame runs three passes: the simulation
// (one program run once per state texture), the atlas (a tile of the
// effect's picture for every piece born this frame) and the piece renderer,
// which composes the pieces over the effect's picture into the host
// framebuffer. Nothing is made until the first frame that wants debris.
//
// Piece i is texel (i, 0) of each stage texture:
//   stage 0: position x, position y, velocity x, velocity y
//   stage 1: life, gravity, angle, spin
//   stage 2: size, phase seed, spawned, life scale
//   stage 3: depth z, depth velocity, tilt, tilt speed
// Positions are 0..1 over the effect's picture (y up); life 0 or less is dead.
#include <array>

#include "gl/SharedRenderTarget.h"
#include "pipeline/DebrisMaterialUniforms.h"
#include "pipeline/DebrisMaterials.h"
#include "pipeline/DebrisPieceRenderer.h"
#include "pipeline/PassCommon.h"
#include "pipeline/ProgramWarmUp.h"

extern const char kDebrisSimFS[];
extern const char kDebrisAtlasFS[];
extern const char kDebrisRenderFS[];

namespace pipeline {

constexpr int kDebrisPieces = 96;
constexpr int kDebrisStages = 4;
constexpr int kDebrisAtlasColumns = 12;
constexpr int kDebrisAtlasRows = 8;
constexpr int kDebrisTileSize = 32;
constexpr int kDebrisAtlasWidth = kDebrisAtlasColumns * kDebrisTileSize;  // 384
constexpr int kDebrisAtlasHeight = kDebrisAtlasRows * kDebrisTileSize;    // 256

// "Material" rounded to the nearest option, halves away from zero.
int debrisMaterialOption(float material);
// Debris is wanted unless "Material" is "None" (0) or "Debris" is 0.001 or less.
bool debrisWanted(int materialOption, float amount);

// The simulation's random seed for debris frame `counter`, in 1..65. The
// same seed serves the four stage passes of a frame, so all four make the
// same decisions for every piece.
float debrisFrameSeed(int counter);

// The loop renderer's whole fragment text: its own text with the piece
// shading after its version line. Made on first use, kept for the life of the
// process.
const char* debrisLoopRenderSource();

// Fragment texts of the three programs (each with the field vertex shader).
// Tests swap one for a broken text.
struct DebrisProgramSources {
  const char* simulation = kDebrisSimFS;
  const char* render = debrisLoopRenderSource();
  const char* atlas = kDebrisAtlasFS;
};

class DebrisSystem : public PassUnit {
 public:
  // What one debris frame reads besides the system's own state.
  struct Inputs {
    GLuint maskField = 0;    // red mask, green small blur, blue large blur
    GLuint motionField = 0;  // red motion history; the mask field when there is no motion field
    GLuint physField = 0;    // red, green: body velocity in picture units per second
    bool useMotion = false;
    float dt = 1.0f / 60.0f;
    float amount = 0.0f;   // "Debris"
    float inertia = 1.0f;  // "Inertia"
    float collide = 1.0f;  // "Collide"
    float ground = 1.0f;   // "Ground"
    int row = 0;           // material row, see debrisMaterialRow
  };

  // Draws the pieces with the loop over all 96 of them at every pixel: the
  // reference form, the same picture at many times the cost
  // (FX_REFERENCE_PATH). Off, they are drawn piece by piece, and with the
  // loop only when the per-piece renderer cannot be made.
  void useLoopRenderer(bool loop) { loopRenderer = loop; }
  // The texts the programs are built from at their next build. Tests swap
  // one for a broken text.
  void setProgramSources(const DebrisProgramSources& texts) { sources = texts; }

  // At instance creation: the renderer the switches ask for. The programs
  // wait for the first frame that wants debris.
  bool build(const PassBuildContext& context) override;
  // The three programs, when they are not built yet, each with its uniforms
  // found and its samplers pointed at their units. False when one does not
  // build; no build is tried again until release(). ensure() calls it, so
  // nothing is built before the first frame that wants debris.
  bool build();
  // One warm-up draw (ProgramWarmUp.h) of each built program that draws
  // into a target of one 8-bit colour: the atlas, and the loop or the
  // per-piece renderer's composite, whichever draws the pieces. The
  // simulation writes float state and the per-piece draws write four
  // targets at once, which the warm-up has no target for. Does nothing
  // before build().
  void warmUp(ProgramWarmUp& warm, ffglex::FullscreenQuad& quad);

  // The programs (build()), the shared picture target at `width` x `height`
  // and the state and atlas targets (made once, all pieces dead). A new size
  // re-acquires the picture target only: the pieces live on.
  bool ensure(int width, int height);

  // The frame's simulation, atlas and piece renderer, in that order. The
  // effect's picture of this frame is in fxPicture(); the renderer writes the
  // framebuffer bound on entry (the host's) within `hostViewport`.
  void draw(ffglex::FullscreenQuad& quad, const Inputs& inputs, const std::array<GLint, 4>& hostViewport);

  // The three steps of draw(), for tests that look at one of them.
  // simulate writes the other set; buildAtlas writes the other atlas and then
  // makes that set the newest; drawPieces reads the newest set. drawPieces
  // draws with the per-piece renderer unless the loop renderer is chosen or
  // that renderer cannot be made; then with the loop.
  void simulate(ffglex::FullscreenQuad& quad, const Inputs& inputs);
  void buildAtlas(ffglex::FullscreenQuad& quad);
  void drawPieces(ffglex::FullscreenQuad& quad, int row, float lastDt, const std::array<GLint, 4>& hostViewport);

  // Programs, targets and the shared picture go; the next ensure() starts
  // over with every piece dead and may build again after a failure.
  void release() override;

  bool ready() const { return simProgram.isReady() && renderProgram.isReady() && atlasProgram.isReady(); }
  // The effect's picture of this frame; only while holdsPicture().
  const ffglex::RenderTarget& fxPicture() const { return fxTarget.target(); }
  // A count of the shared picture target is held (from ensure() to release()).
  bool holdsPicture() const { return fxTarget != nullptr; }
  const ffglex::RenderTarget& newestStage(int stage) const { return state[index][stage]; }
  const ffglex::RenderTarget& newestAtlas() const { return atlas[index]; }
  // Either set, newest or not.
  const ffglex::RenderTarget& stateTarget(int set, int stage) const { return state[set][stage]; }
  const ffglex::RenderTarget& atlasTarget(int set) const { return atlas[set]; }
  // width / height of the picture, 1.7778 before there is one.
  float aspect() const;
  // Debris frames simulated so far; release() keeps the count.
  int framesRun() const { return counter; }
  bool drawsWithLoop() const { return loopRenderer; }
  // A build failed, and none is tried again until release().
  bool buildHasFailed() const { return buildFailed; }
  const ffglex::ShaderProgram& simulationProgram() const { return simProgram; }
  const ffglex::ShaderProgram& loopRenderProgram() const { return renderProgram; }
  const ffglex::ShaderProgram& atlasBuildingProgram() const { return atlasProgram; }
  const DebrisPieceRenderer& pieceRenderer() const { return pieces; }

  // For tests: the number of debris frames run so far, which picks the next
  // frame's random seed (debrisFrameSeed), so that a test reaches late seeds
  // without running thousands of frames.
  void setFramesRunForTest(int frames) { counter = frames; }
  // For tests: the debris time the pieces are drawn at (flicker, twinkle),
  // which otherwise only simulate() moves on.
  void setTimeForTest(float seconds) { time = seconds; }

 private:
  // Uniforms set per draw, found once after each build.
  struct SimulationUniforms {
    DebrisMaterialUniforms material;
    ffglex::FloatUniform useMotion;
    ffglex::FloatUniform collide;
    ffglex::FloatUniform floor;
    ffglex::FloatUniform dt;
    ffglex::FloatUniform amount;
    ffglex::FloatUniform inertia;
    ffglex::FloatUniform seed;
    ffglex::FloatUniform aspect;
    ffglex::FloatUniform stage;
  };
  struct AtlasUniforms {
    ffglex::FloatUniform aspect;
  };
  struct LoopRenderUniforms {
    DebrisMaterialUniforms material;
    ffglex::FloatUniform lastDt;
    ffglex::FloatUniform aspect;
    ffglex::FloatUniform time;
  };

  void resolveUniforms();
  bool makeStateTargets();
  void releaseStateTargets();
  void drawPiecesWithLoop(ffglex::FullscreenQuad& quad, const DebrisMaterial& material, float lastDt,
                          const std::array<GLint, 4>& hostViewport);

  DebrisProgramSources sources;
  bool loopRenderer = false;

  ffglex::ShaderProgram simProgram{"debris simulation"};
  ffglex::ShaderProgram renderProgram{"debris render"};
  ffglex::ShaderProgram atlasProgram{"debris atlas"};
  SimulationUniforms simUniforms;
  LoopRenderUniforms renderUniforms;
  AtlasUniforms atlasUniforms;
  bool buildFailed = false;

  // The effect's picture of this frame, shared with other instances of the
  // same GL context and size; drawn and consumed within one render call.
  ffglex::SharedRenderTarget fxTarget;
  ffglex::RenderTarget state[2][kDebrisStages];
  ffglex::RenderTarget atlas[2];
  // Made on the first frame that draws with it, released with the rest.
  DebrisPieceRenderer pieces;
  int index = 0;  // the set that holds the newest state and atlas
  int width = 0;  // size of the picture in use
  int height = 0;
  int counter = 0;    // debris frames run so far
  float time = 0.0f;  // seconds of debris time, wrapped at 4096
};

}  // namespace pipeline
