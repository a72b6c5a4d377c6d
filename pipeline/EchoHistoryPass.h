#pragma once
// Echo history: up to four past input frames, captured at an interval into
// 8-bit slots, for effects that draw trails of earlier frames. The main pass
// binds them newest first with their ages.
#include <array>

#include "pipeline/PassCommon.h"

extern const char kEchoFS[];

namespace pipeline {

struct EchoSettings {
  int count = 0;       // past frames kept, 0 (off) to 4
  float scale = 0.5f;  // fraction of the host viewport
  float delay = 0.1f;  // seconds between captures, without a "Delay" parameter
};

class EchoHistoryPass : public PassUnit {
 public:
  static constexpr int kMaxSlots = 4;

  struct Inputs {
    GLuint input = 0;
    Vec2 maxUV;
    double now = 0.0;
    float interval = 0.1f;
  };

  // The program from `source` (kEchoFS), at instance creation.
  bool build(const char* source) { return buildFieldProgram(program, source); }
  // The same from the sources, when the effect keeps echoes.
  bool build(const PassBuildContext& context) override;

  // Slots 0..count-1 at this size (transparent until written), made anew
  // when the size differs or slot 0 is missing; a new set is refilled at the
  // next capture. False, with size 0 x 0, when the driver refuses one.
  bool ensure(int width, int height, int count);
  // Writes the next slot when the interval has passed, or every slot on the
  // first capture, after a pause or when time went back. The caller's
  // framebuffers come back; the caller restores its viewport.
  void capture(ffglex::FullscreenQuad& quad, const Inputs& inputs);
  void release() override;

  bool ready() const { return width > 0; }
  // echoTex<binding>: the slot's texture and its age in seconds at `now`.
  GLuint boundTexture(int binding) const;
  float boundAge(int binding, double now) const;

  ffglex::ShaderProgram program{"echo"};
  std::array<ffglex::RenderTarget, kMaxSlots> slots;
  int count = 0;
  int writeIndex = 0;
  int width = 0;
  int height = 0;
  double lastCapture = -1.0;
  std::array<double, kMaxSlots> captureTime{};

 private:
  void releaseSlots();
  void drawInto(ffglex::FullscreenQuad& quad, int slot, const Inputs& inputs);

  bool refillPending = false;
};

}  // namespace pipeline
