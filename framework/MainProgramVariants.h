#pragma once
// The main program's variants of one instance (pipeline/MainVariant.h), each
// built on first use through ffglex::ShaderProgram, so instances on one
// context share the programs of equal text. A fixed array: choosing a
// variant on a steady frame allocates nothing.
#include <array>
#include <string>

#include "gl/ShaderProgram.h"
#include "pipeline/MainVariant.h"

class MainProgramVariants {
 public:
  // The program of `variant`, built from `vertexSource` and `fragmentSource(variant)` the first time it is asked
  // for. A variant that does not build is logged once, not tried again until release(), and answered by the
  // general variant; null when that does not build either. Needs the GL context current.
  template <class ComposeFragmentSource>
  ffglex::ShaderProgram* programFor(const pipeline::MainVariant& variant, const std::string& vertexSource,
                                    const ComposeFragmentSource& fragmentSource) {
    if (ffglex::ShaderProgram* program = exactly(variant, vertexSource, fragmentSource)) return program;
    if (variant == pipeline::kGeneralMainVariant) return nullptr;
    return exactly(pipeline::kGeneralMainVariant, vertexSource, fragmentSource);
  }

  // The same without the general program to fall back on: null when `variant` does not build.
  template <class ComposeFragmentSource>
  ffglex::ShaderProgram* exactly(const pipeline::MainVariant& variant, const std::string& vertexSource,
                                 const ComposeFragmentSource& fragmentSource) {
    Slot& slot = slotOf(variant);
    if (slot.program.isReady()) return &slot.program;
    if (slot.failed) return nullptr;
    if (slot.program.compile(vertexSource, fragmentSource(variant))) return &slot.program;
    slot.failed = true;
    logFailure(variant);
    return nullptr;
  }

  // Every program, and the memory of failed builds. Context current; safe twice.
  void release();

 private:
  struct Slot {
    ffglex::ShaderProgram program;
    bool failed = false;
  };

  Slot& slotOf(const pipeline::MainVariant& variant) {
    return slots[static_cast<std::size_t>(pipeline::mainVariantIndex(variant))];
  }
  static void logFailure(const pipeline::MainVariant& variant);

  std::array<Slot, pipeline::kSpecialisedMainVariantCount + 1> slots;
};
