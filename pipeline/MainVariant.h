#pragma once
// Which optional blocks of the framework's main program one frame needs. The
// main text is assembled once with switches for each block; a variant sets
// them, so a frame runs only the code its settings use. The general variant
// keeps every block behind its run-time test and is the reference the others
// are checked against.
#include <cstdint>

#include "pipeline/FrameParams.h"

namespace pipeline {

class MainProgram;

// How the main program moves the effect's sampling coordinate with inertia.
enum class InertiaPath : std::uint8_t {
  Off = 0,     // no displacement
  Field = 1,   // the low-pass the inertia pass made for this frame (big outputs)
  Disc = 2,    // the nine-tap disc per output pixel
  Either = 3,  // the general program: chosen at run time by fxInertiaPre
};

struct MainVariant {
  InertiaPath inertia = InertiaPath::Either;
  bool studio3D = true;  // the relief look
  bool volume3D = true;  // the effect's volume shading
  bool reveal = true;    // the motion reveal
  bool mix = true;       // the blend with the untouched input

  bool operator==(const MainVariant& other) const {
    return inertia == other.inertia && studio3D == other.studio3D && volume3D == other.volume3D &&
           reveal == other.reveal && mix == other.mix;
  }
  bool operator!=(const MainVariant& other) const { return !(*this == other); }
};

// Every block in, each behind its run-time test.
constexpr MainVariant kGeneralMainVariant{};

// The specialised variants: three inertia paths times four on/off blocks.
constexpr int kSpecialisedMainVariantCount = 3 * 2 * 2 * 2 * 2;

// 0 .. kSpecialisedMainVariantCount - 1 for a specialised variant, kSpecialisedMainVariantCount for the general one.
int mainVariantIndex(const MainVariant& variant);

// What the choice depends on besides the parameters.
struct MainVariantState {
  bool genericInertia = false;    // the effect leaves inertia to the framework
  bool motionReveal = false;      // the effect has the motion block
  bool bigOutput = false;         // the inertia pass makes the low-pass once per frame
  bool revealFieldReady = false;  // a reveal history exists to be read
};

// The variant that draws this frame like the general program would: a block
// is left out exactly when the general program's run-time test would skip it
// (Inertia 0, Studio_3D and Volume_3D at 0.001 or less, reveal off or its
// field missing, Mix at 1).
MainVariant chooseMainVariant(const FrameParams& params, const MainVariantState& state);

// Gives the frame driver the program of a variant other than the one the
// host-side code filled with this frame's uniforms.
class MainProgramSource {
 public:
  virtual ~MainProgramSource() = default;
  // Built on first use, with its uniforms found. A variant that does not
  // build is answered by the general program; null when no program can be had.
  virtual const MainProgram* mainProgramFor(const MainVariant& variant) = 0;
};

}  // namespace pipeline
