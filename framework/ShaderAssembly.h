#pragma once
#include <string>
#include <string_view>

#include "pipeline/MainVariant.h"

// Turns an effect's fragment text into the texts of the framework's programs.
// Pure text processing, no GL: the same inputs always give the same bytes.
// The shared library is passed in (callers pass kCommonFS) so that the
// assembly can be exercised with a small stand-in library.
namespace fxassembly {

// Replaces `name` by `replacement` wherever it is called: not preceded by a
// letter, digit, "." or "_", and followed by "(" after spaces or tabs only.
std::string ReplaceCalls(const std::string& text, const std::string& name, const std::string& replacement);

// Routes pow, sqrt, log, log2, atan, normalize and smoothstep calls to their
// finite-valued fx forms (defined by kSafeMathFS). Idempotent.
std::string RewriteSafeMath(const std::string& text);

// True when the framework wrapper should apply inertia: the effect mentions
// neither "bodyVel" nor "inertia" anywhere, so it does not read the physics
// field itself.
bool DetectGenericInertia(const std::string& effectCode);

// True when the effect's own code samples the motion field: it mentions
// "motionAt" or "motionField" anywhere. Otherwise the motion pass runs only
// on frames whose debris reads it.
bool DetectMotionFieldUse(const std::string& effectCode);

// Which optional steps the effect uses: the framework main compiles them in
// (a variant may still leave one out).
struct MainSwitches {
  bool genericInertia = false;  // FX_GENERIC_INERTIA
  bool make3D = false;          // FX_MAKE_3D
  bool motionReveal = false;    // FX_MOTION_REVEAL
};

// Everything the main program's fragment source is made of, by name. Views:
// the texts must outlive the call.
struct MainSourceParts {
  std::string_view preamble;           // version line, output, standard uniforms, the effect's input
  std::string_view parameterUniforms;  // one declaration per parameter, in parameter order
  MainSwitches switches;
  // Which blocks this program carries; the general one keeps them all.
  pipeline::MainVariant variant = pipeline::kGeneralMainVariant;
  std::string_view library;     // the shared library (kCommonFS)
  std::string_view effectCode;  // the effect's own text, with its own main
};

// The main program's whole fragment source, ready to compile: the effect's
// main renamed fxMainVyx and sampling at fxUV, wrapped by the framework main.
std::string AssembleMainSource(const MainSourceParts& parts);

// The pre and state programs' texts: the effect's code unchanged except that
// its main is renamed away, ended by a main that calls fxPre / fxState.
std::string AssemblePreText(const std::string& effectCode, const std::string& commonLibrary);
std::string AssembleStateText(const std::string& effectCode, const std::string& commonLibrary);

}  // namespace fxassembly
