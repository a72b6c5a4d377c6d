#include "pipeline/MainVariant.h"

namespace pipeline {

int mainVariantIndex(const MainVariant& variant) {
  if (variant.inertia == InertiaPath::Either) return kSpecialisedMainVariantCount;
  int index = static_cast<int>(variant.inertia);
  index = index * 2 + (variant.studio3D ? 1 : 0);
  index = index * 2 + (variant.volume3D ? 1 : 0);
  index = index * 2 + (variant.reveal ? 1 : 0);
  index = index * 2 + (variant.mix ? 1 : 0);
  return index;
}

// The thresholds are those of the run-time tests in the main text (the
// framework main, vol3D and the effect's finish).
MainVariant chooseMainVariant(const FrameParams& params, const MainVariantState& state) {
  MainVariant variant;
  if (!state.genericInertia || !(params.inertia > 0.0f))
    variant.inertia = InertiaPath::Off;
  else
    variant.inertia = state.bigOutput ? InertiaPath::Field : InertiaPath::Disc;
  variant.studio3D = params.studio3D > 0.001f;
  variant.volume3D = params.volume3D > 0.001f;
  variant.reveal = state.motionReveal && state.revealFieldReady && params.motionMode > 0.5f && params.motion > 0.001f;
  variant.mix = params.mix < 1.0f;
  return variant;
}

}  // namespace pipeline
