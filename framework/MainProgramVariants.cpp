/*
 * Resets the variant slots and words the log line for a failed build, according to what can still
 * draw in its place.
 */
#include "framework/MainProgramVariants.h"

#include <cstdio>

void MainProgramVariants::release() {
  for (Slot& slot : slots) {
    slot.program.release();
    slot.built.clear();
    // Lets a variant that failed before be compiled again when next asked for.
    slot.failed = false;
  }
}

void MainProgramVariants::logFailure(const pipeline::MainVariant& variant) {
  // The general variant has no further variant to fall back on, so its message differs.
  if (variant == pipeline::kGeneralMainVariant) {
    ffglex::logLine("The general main program did not build; the frame draws with the instance's main program");
    return;
  }
  char line[160];
  std::snprintf(line, sizeof line,
                "Main program variant %d (inertia path %d, studio %d, volume %d, reveal %d, mix %d) did not build; "
                "the general program draws instead",
                pipeline::mainVariantIndex(variant), static_cast<int>(variant.inertia), variant.studio3D ? 1 : 0,
                variant.volume3D ? 1 : 0, variant.reveal ? 1 : 0, variant.mix ? 1 : 0);
  ffglex::logLine(line);
}
