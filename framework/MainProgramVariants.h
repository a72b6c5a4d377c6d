#pragma once
// The main program's variants of one instance (pipeline/MainVariant.h), each
// built on first use through ffglex::ShaderProgram, so instances on one
// context share the programs of equal text, and its uniforms found right
// after. A fixed array: choosing a variant on a steady frame allocates nothing.
#include <array>
#include <string>

#include "framework/EffectMainProgram.h"
#include "gl/ShaderProgram.h"
#include "host/QuickstartPlugin.h"
#include "pipeline/MainVariant.h"

class MainProgramVariants {
 public:
  // The program of `variant`, built from `vertexSource` and `fragmentSource(variant)` the first time it is asked
  // for, with its uniforms found in it (`effect` gives the values of its own). A variant that does not build is
  // logged once, not tried again until release(), and answered by the general variant; null when that does not
  // build either. Needs the GL context current.
  template <class ComposeFragmentSource>
  const EffectMainProgram* programFor(const pipeline::MainVariant& variant, const ffglqs::Plugin& effect,
                                      const std::string& vertexSource, const ComposeFragmentSource& fragmentSource) {
    if (const EffectMainProgram* program = exactly(variant, effect, vertexSource, fragmentSource)) return program;
    if (variant == pipeline::kGeneralMainVariant) return nullptr;
    return exactly(pipeline::kGeneralMainVariant, effect, vertexSource, fragmentSource);
  }

  // The same without the general program to fall back on: null when `variant` does not build.
  template <class ComposeFragmentSource>
  const EffectMainProgram* exactly(const pipeline::MainVariant& variant, const ffglqs::Plugin& effect,
                                   const std::string& vertexSource, const ComposeFragmentSource& fragmentSource) {
    Slot& slot = slotOf(variant);
    if (slot.program.isReady()) return &slot.built;
    if (slot.failed) return nullptr;
    if (slot.program.compile(vertexSource, fragmentSource(variant))) {
      slot.built.resolve(effect);
      return &slot.built;
    }
    slot.failed = true;
    logFailure(variant);
    return nullptr;
  }

  // Every program, and the memory of failed builds. Context current; safe twice.
  void release();

 private:
  struct Slot {
    ffglex::ShaderProgram program;
    EffectMainProgram built{program};
    bool failed = false;
  };

  Slot& slotOf(const pipeline::MainVariant& variant) {
    return slots[static_cast<std::size_t>(pipeline::mainVariantIndex(variant))];
  }
  static void logFailure(const pipeline::MainVariant& variant);

  std::array<Slot, pipeline::kSpecialisedMainVariantCount + 1> slots;
};
