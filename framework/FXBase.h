#pragma once
#include <string>

#include "gl/GL.h"
#include "gl/RenderTarget.h"
#include "gl/ShaderProgram.h"
#include "gl/SharedRenderTarget.h"
#include "host/QuickstartEffect.h"

// Fragment texts of the analysis programs that InitEffect builds, each paired
// with the field vertex shader.
struct FrameworkProgramSources {
  const char* mask = nullptr;
  const char* blur = nullptr;
  const char* motion = nullptr;
  const char* echo = nullptr;
  const char* physics = nullptr;
  const char* stab = nullptr;
  const char* maskSmooth = nullptr;
  const char* inertia = nullptr;
};

// The effect framework: an effect derives from FXBase, registers its own
// parameters, optionally calls EnableState / EnablePre / EnableHistory, and
// calls SetupEffect last in its constructor. FXBase then adds the common
// parameters, assembles the effect's fragment code into the main program and
// runs the analysis passes (mask, motion, physics fields) every frame.
//
// Construction makes no GL call; GL objects are made by InitEffect and the
// frame driver and released only by CleanEffect.
class FXBase : public ffglqs::Effect {
  // The frame driver's group functions (pipeline/FrameDriver.cpp) work on the
  // members directly.
  friend struct FrameDriver;

 public:
  FXBase();
  ~FXBase() override;

  // The main program's source, assembled whole from the effect's code (framework/ShaderAssembly.h).
  std::string ComposeMainFragmentSource() const override;
  FFResult InitEffect() override;
  // The frame driver (pipeline/FrameDriver.cpp).
  FFResult RenderFrame(const FrameInput& frameInput) override;
  void CleanEffect() override;

  // Points where an effect may add GL work around the framework's passes.
  virtual void OnBeforeMainDraw() {}
  virtual void OnAfterMainDraw() {}
  virtual void OnFieldsReady() {}

 protected:
  // Called by an effect's constructor before SetupEffect.
  void EnableState(float scale = 1.0f, int iterations = 1);
  void EnablePre(float scale = 0.5f, double pixelBudget = 1036800.0, int fixedWidth = 0, int fixedHeight = 0);
  // `count` is clamped to 1..4: there are four echo targets.
  void EnableHistory(int count, float scale = 0.5f, float delay = 0.1f);

  // Called once, last, by the effect's constructor: registers the common
  // parameters and assembles the main (and any pre / state) shader text.
  void SetupEffect(const std::string& effectCode, bool withStudio3D, int autoMaterial, int maskPreset);

  // InitEffect's work with the texts given: the programs the switches ask for,
  // in a fixed order, stopping at the first that fails to build.
  FFResult BuildFrameworkPrograms(const FrameworkProgramSources& sources);
  static FrameworkProgramSources DefaultProgramSources();

  // Feature switches and settings; fixed once InitEffect has run.
  int autoMaterial = 0;
  bool useMotionField = false;
  bool useMotionReveal = false;
  bool useGenericInertia = false;
  bool useState = false;
  float stateScale = 1.0f;
  int stateIterations = 1;
  bool usePre = false;
  float preScale = 0.5f;
  double prePixelBudget = 1036800.0;
  int preFixedWidth = 0;
  int preFixedHeight = 0;
  int echoCount = 0;
  float echoScale = 0.5f;
  float echoDelay = 0.1f;
  std::string preCode;
  std::string stateCode;
  // Kept by SetupEffect: the main program's source is assembled from them.
  std::string effectCode;
  bool withStudio3D = false;

  // Programs. InitEffect builds the analysis programs; blit and history are
  // built by the frame driver on first use, the debris ones by the debris system.
  ffglex::ShaderProgram maskProgram;
  ffglex::ShaderProgram blurProgram;
  ffglex::ShaderProgram maskSmoothProgram;
  ffglex::ShaderProgram stabProgram;
  ffglex::ShaderProgram motionProgram;
  ffglex::ShaderProgram historyProgram;
  ffglex::ShaderProgram physicsProgram;
  ffglex::ShaderProgram inertiaProgram;
  ffglex::ShaderProgram echoProgram;
  ffglex::ShaderProgram preProgram;
  ffglex::ShaderProgram stateProgram;
  ffglex::ShaderProgram blitProgram;
  ffglex::ShaderProgram debrisSimProgram;
  ffglex::ShaderProgram debrisRenderProgram;
  ffglex::ShaderProgram debrisAtlasProgram;

  // Mask field.
  ffglex::RenderTarget maskScratch[2];
  ffglex::RenderTarget maskFieldTargets[2];
  int maskFieldIndex = 0;
  int maskFieldWarm = 2;

  // Edge-stabilised input.
  ffglex::RenderTarget stabTargets[2];
  int stabIndex = 0;
  int stabWidth = 0;
  int stabHeight = 0;
  int stabWarm = 2;
  bool stabActive = false;

  // Motion field.
  ffglex::RenderTarget motionTargets[2];
  int motionIndex = 0;
  int motionWarm = 0;

  // Motion-reveal history.
  ffglex::RenderTarget revealTargets[2];
  int revealIndex = 0;
  int revealWarm = 2;
  bool revealActive = false;

  // Physics and inertia fields.
  ffglex::RenderTarget physTargets[2];
  ffglex::RenderTarget physVelTargets[2];
  ffglex::RenderTarget inertiaTarget;
  int physIndex = 0;
  int physWarm = 0;
  double physLastTime = -1.0;

  int fieldWidth = 0;
  int fieldHeight = 0;

  // Output target when the render scale is below 1.
  ffglex::SharedRenderTarget scaledTarget = nullptr;
  int scaledWidth = 0;
  int scaledHeight = 0;

  bool blitFailed = false;
  bool historyFailed = false;

  float frameDt = 1.0f / 60.0f;
  float barCount = 0.0f;
  float lastBarPhase = 0.0f;

  // Echo history.
  ffglex::RenderTarget echoTargets[4];
  int echoWriteIndex = 0;
  int echoWidth = 0;
  int echoHeight = 0;
  double echoLastCapture = -1.0;
  double echoCaptureTime[4] = {0.0, 0.0, 0.0, 0.0};

  // Pre pass.
  ffglex::RenderTarget preTarget;
  int preWidth = 0;
  int preHeight = 0;

  // Per-effect memory (state) passes.
  ffglex::RenderTarget stateTargets[2];
  int stateIndex = 0;
  int stateWidth = 0;
  int stateHeight = 0;
  double stateLastTime = -1.0;
  float stateDt = 1.0f / 60.0f;

  // Debris system: four 96x1 stage textures in two sets, two atlases.
  ffglex::RenderTarget debrisState[8];
  ffglex::RenderTarget debrisAtlas[2];
  ffglex::SharedRenderTarget debrisFxTarget = nullptr;
  bool debrisBuildFailed = false;
  int debrisIndex = 0;
  int debrisWidth = 0;
  int debrisHeight = 0;
  int debrisCounter = 0;
  float debrisTime = 0.0f;

  // Performance monitor: inactive until the performance log is switched on.
  bool perfActive = false;
  bool perfQueriesCreated = false;
  GLuint perfQueries[4][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  bool perfPending[4] = {false, false, false, false};
  int perfSlot = 0;
  double perfNextCheck = 0.0;
  double perfNextWrite = 0.0;
  double perfWindowStart = 0.0;
  double perfFrameStart = 0.0;
  double cpuTotalMs = 0.0;
  double cpuMaxMs = 0.0;
  double gpuTotalMs = 0.0;
  double gpuMaxMs = 0.0;
  int cpuFrames = 0;
  int gpuFrames = 0;
  std::string perfFolder;

 private:
  // Appends the common parameters (framework/CommonParameters.h), sets the
  // motion switches and gives every parameter its display name.
  void RegisterCommonParameters(bool withStudio3D, int maskPreset);
  void releasePerfQueries();
};
