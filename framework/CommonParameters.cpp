/*
 * Holds the fixed table of shared controls and works out which of its rows an effect receives. The
 * table is built on first use; planning then walks it in order, drops rows whose condition fails
 * and picks one default per remaining row. A plan's rows point into that table instead of copying
 * it.
 */
#include "framework/CommonParameters.h"

#include <algorithm>
#include <utility>

namespace fxparams {

namespace {

constexpr float kNoRange = 0.0f;

// The default fills all three preset slots, so planning can index by preset without asking which
// kind the row is.
CommonParamSpec ranged(const char* name, float minimum, float maximum, float defaultValue,
                       AddedWhen added = AddedWhen::Always) {
  return {name, ParamKind::Range, minimum, maximum, {defaultValue, defaultValue, defaultValue}, {}, added};
}

// Defaults are indices into `options`, counted from 0 and held as floats: 1 for "Mask_Source"
// selects "Luma Key".
CommonParamSpec option(const char* name, std::vector<const char*> options, float defaultPreset0, float defaultPreset1,
                       float defaultPreset2, AddedWhen added = AddedWhen::Always) {
  return {
      name, ParamKind::Option, kNoRange, kNoRange, {defaultPreset0, defaultPreset1, defaultPreset2}, std::move(options),
      added};
}

std::vector<CommonParamSpec> buildTable() {
  const AddedWhen motion = AddedWhen::NoOwnMotionSens;
  return {
      option("Motion_Mode", {"No Motion", "Motion"}, 0, 0, 0, motion),
      ranged("Motion", 0.0f, 1.0f, 1.0f, motion),
      ranged("Motion_Sens", 0.0f, 1.0f, 0.6f, motion),
      ranged("Motion_Decay", 0.0f, 0.99f, 0.92f, motion),
      ranged("Studio_3D", 0.0f, 1.0f, 0.0f, AddedWhen::WithStudio3D),
      ranged("Debris", 0.0f, 1.0f, 0.35f),
      ranged("Collide", 0.0f, 1.0f, 1.0f),
      ranged("Ground", 0.0f, 1.0f, 1.0f),
      option("Material",
             {"None", "Auto", "Fragment", "Solid", "Leaf Paper", "Water", "Viscous", "Gas Fire", "Light", "Sparks",
              "Sand Dust", "Digital"},
             0, 0, 0),
      ranged("Edge_Smooth", 0.0f, 1.0f, 0.8f),
      ranged("Inertia", 0.0f, 2.0f, 1.0f),
      // Preset 2 is for effects that work on the whole picture.
      option("Scope", {"Full Frame", "Person"}, 1, 1, 0),
      // Preset 1 is for effects meant for inputs without a keyed alpha.
      option("Mask_Source", {"Alpha (VyxAlpha)", "Luma Key"}, 0, 1, 0),
      ranged("Luma_Key", 0.0f, 1.0f, 0.12f),
      option("Render_Scale", {"Auto", "Full", "75%", "50%"}, 0, 0, 0),
  };
}

}  // namespace

const std::vector<CommonParamSpec>& CommonParamTable() {
  // Never changed after this, so the spec pointers in a plan stay valid.
  static const std::vector<CommonParamSpec> table = buildTable();
  return table;
}

bool HasOwnMotionSens(const std::vector<std::string>& effectParamNames) {
  return std::find(effectParamNames.begin(), effectParamNames.end(), "Motion_Sens") != effectParamNames.end();
}

CommonParamPlan PlanCommonParameters(const std::vector<std::string>& effectParamNames, bool withStudio3D,
                                     int maskPreset) {
  // Guards the index into the three defaults: preset 2 starts "Scope" at 0, "Full Frame", while 7
  // or -1 reads as preset 0 and gives 1, "Person".
  const int preset = (maskPreset >= 0 && maskPreset <= 2) ? maskPreset : 0;
  CommonParamPlan plan;
  plan.motionBlock = !HasOwnMotionSens(effectParamNames);
  for (const CommonParamSpec& spec : CommonParamTable()) {
    // The four motion rows go together; keeping them would give the effect a second "Motion_Sens".
    if (spec.added == AddedWhen::NoOwnMotionSens && !plan.motionBlock) continue;
    if (spec.added == AddedWhen::WithStudio3D && !withStudio3D) continue;
    plan.rows.push_back({&spec, spec.defaults[preset]});
  }
  return plan;
}

std::string DisplayNameOf(const std::string& name) {
  // Works on a copy, so the caller's name keeps its underscores.
  std::string shown = name;
  std::replace(shown.begin(), shown.end(), '_', ' ');
  return shown;
}

}  // namespace fxparams
