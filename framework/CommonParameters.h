#pragma once
#include <string>
#include <vector>

// The block of controls every FXBase effect shows after its own: motion
// reveal, the studio look, debris, edge smoothing, inertia, the figure's
// source and the render scale. Static data plus the pure rules that decide
// which rows an effect gets and with which defaults; FXBase::SetupEffect
// registers the result.
namespace fxparams {

enum class ParamKind { Range, Option };

// When a row is added to an effect's list.
enum class AddedWhen {
  Always,
  NoOwnMotionSens,  // the motion block: skipped when the effect has its own "Motion_Sens"
  WithStudio3D,
};

struct CommonParamSpec {
  const char* name;
  ParamKind kind;
  float minimum;  // ranged rows only
  float maximum;
  // Ranged rows: the default value. Option rows: the default index for mask
  // presets 0, 1 and 2 (only "Scope" and "Mask_Source" differ by preset).
  float defaults[3];
  std::vector<const char*> options;
  AddedWhen added;
};

// The fifteen rows in registration order.
const std::vector<CommonParamSpec>& CommonParamTable();

// One row as an effect gets it: its spec and the default chosen for it.
struct PlannedParam {
  const CommonParamSpec* spec;
  float defaultValue;  // ranged value or option index
};

struct CommonParamPlan {
  std::vector<PlannedParam> rows;
  bool motionBlock = false;  // rows 1..4 are included: motion field and reveal are on
};

// Only the exact 11 bytes "Motion_Sens" count; longer names or other letter
// case do not.
bool HasOwnMotionSens(const std::vector<std::string>& effectParamNames);

// The rows appended after the effect's own parameters. A mask preset outside
// 0..2 is taken as 0.
CommonParamPlan PlanCommonParameters(const std::vector<std::string>& effectParamNames, bool withStudio3D,
                                     int maskPreset);

// What the host shows: every underscore replaced by a space.
std::string DisplayNameOf(const std::string& name);

}  // namespace fxparams
