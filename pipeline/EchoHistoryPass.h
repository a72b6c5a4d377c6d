#pragma once
// Echo history: up to four past input frames, captured at an interval into
// 8-bit slots, for effects that draw trails of earlier frames. The main pass
// binds them newest first with their ages.
#include <array>

#include "gl/ProgramUniforms.h"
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

  // The capture program from the sources' echo text, when the effect keeps echoes.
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

  bool ready() const { return slotWidth > 0; }
  // Slots made by the last ensure(): 0 to kMaxSlots.
  int slotCount() const { return count; }
  // echoTex<binding>: the slot's texture and its age in seconds at `now`.
  GLuint boundTexture(int binding) const;
  float boundAge(int binding, double now) const;

  // For tests.
  int width() const { return slotWidth; }
  int height() const { return slotHeight; }
  const ffglex::RenderTarget& slot(int index) const { return slots[static_cast<std::size_t>(index)]; }
  // The slot the next capture writes after the first.
  int nextSlot() const { return writeIndex; }
  double captureTimeOf(int index) const { return captureTime[static_cast<std::size_t>(index)]; }
  // The host time of the last capture; < 0 before the first.
  double lastCaptureTime() const { return lastCapture; }
  const ffglex::ShaderProgram& captureProgram() const { return program; }

 private:
  void releaseSlots();
  void drawInto(ffglex::FullscreenQuad& quad, int slot, const Inputs& inputs);

  ffglex::ShaderProgram program{"echo"};
  struct Uniforms {
    ffglex::Vec2Uniform maxUV;
  } uniforms;

  std::array<ffglex::RenderTarget, kMaxSlots> slots;
  int count = 0;
  int writeIndex = 0;
  int slotWidth = 0;
  int slotHeight = 0;
  double lastCapture = -1.0;
  std::array<double, kMaxSlots> captureTime{};
  bool refillPending = false;
};

}  // namespace pipeline
