/*
 * Turns the parameter list into GLSL uniform declarations and sends the current values to the
 * shader. Both jobs walk the list through forEachSlot, so the declared types and the glUniform
 * calls agree as long as they see the same parameters. A slot is one uniform fed by one parameter
 * or by a complete colour group. Locations can be looked up by name on each send, or resolved once
 * in ParameterUniformLocations and reused.
 */
#include "host/ParamUniforms.h"

#include <algorithm>
#include <cmath>

#include "gl/ShaderProgram.h"

namespace ffglqs {

namespace {

// The host reads back what it set, but a shader only ever sees a value the
// parameter's control could have produced: a ranged value is held inside its
// range, and one that is not a number draws as the default.
float uniformValue(const Param& param) {
  const float value = param.GetEffectiveValue();
  const auto* ranged = dynamic_cast<const ParamRange*>(&param);
  if (!ranged) return value;
  const ParamRange::Range range = ranged->GetRange();
  const float lowest = std::min(range.minimum, range.maximum);
  const float highest = std::max(range.minimum, range.maximum);
  // The bounds are sorted first because std::clamp is undefined when the lower one exceeds the
  // upper. For a range given as 1 to 0, a value of 1.5 is sent as 1. Infinities also fall back to
  // the default, which is clamped in turn.
  return std::clamp(std::isfinite(value) ? value : ranged->GetDefault(), lowest, highest);
}

enum class UniformKind { None, Float, Bool, Vec3, Vec4 };

// One uniform and the parameters that feed it.
struct UniformSlot {
  UniformKind kind = UniformKind::None;
  std::size_t first = 0;
  std::size_t count = 1;
};

// A colour group is its leading component followed directly by the others
// in order; a component on its own is an ordinary float.
std::size_t groupLength(const std::vector<std::shared_ptr<Param>>& params, std::size_t first, std::uint32_t leadType,
                        std::size_t members) {
  // The size test comes before the element access, so a group cut off by the end of the list
  // counts as length 1 instead of reading past it.
  for (std::size_t i = 1; i < members; ++i) {
    if (first + i >= params.size() || params[first + i]->GetType() != leadType + i) return 1;
  }
  return members;
}

// Red, green, blue in a row give one vec3 with count 3. Red followed directly by blue gives a
// float for the red, and the blue is then examined as its own slot.
UniformSlot slotAt(const std::vector<std::shared_ptr<Param>>& params, std::size_t first) {
  const std::uint32_t type = params[first]->GetType();
  if (type == FF_TYPE_BUFFER) return {UniformKind::None, first, 1};
  if (type == FF_TYPE_BOOLEAN || type == FF_TYPE_EVENT) return {UniformKind::Bool, first, 1};
  if (type == FF_TYPE_RED && groupLength(params, first, FF_TYPE_RED, 3) == 3) return {UniformKind::Vec3, first, 3};
  if (type == FF_TYPE_HUE && groupLength(params, first, FF_TYPE_HUE, 4) == 4) return {UniformKind::Vec4, first, 4};
  return {UniformKind::Float, first, 1};
}

const char* glslType(UniformKind kind) {
  switch (kind) {
    case UniformKind::Bool: return "bool";
    case UniformKind::Vec3: return "vec3";
    case UniformKind::Vec4: return "vec4";
    default: return "float";
  }
}

template <class Visit>
void forEachSlot(const std::vector<std::shared_ptr<Param>>& params, Visit visit) {
  for (std::size_t i = 0; i < params.size();) {
    const UniformSlot slot = slotAt(params, i);
    if (slot.kind != UniformKind::None) visit(slot);
    // Skipped buffers also have a count of 1, so the walk moves on past them.
    i += slot.count;
  }
}

}  // namespace

std::string declareParameterUniforms(const std::vector<std::shared_ptr<Param>>& params) {
  std::string text;
  forEachSlot(params, [&](const UniformSlot& slot) {
    text += "uniform ";
    text += glslType(slot.kind);
    text += ' ';
    // A group is named after its leading component: a red parameter called Tint, followed by its
    // green and blue, yields "uniform vec3 Tint;".
    text += params[slot.first]->GetName();
    text += ";\n";
  });
  return text;
}

namespace {

// glUniform calls write to the program in use, so the program that the location came from must be
// bound.
void sendSlot(const std::vector<std::shared_ptr<Param>>& params, const UniformSlot& slot, GLint location) {
  auto valueAt = [&](std::size_t offset) { return uniformValue(*params[slot.first + offset]); };
  switch (slot.kind) {
    case UniformKind::Bool: glUniform1i(location, valueAt(0) > 0.5f ? 1 : 0); break;
    case UniformKind::Vec3: glUniform3f(location, valueAt(0), valueAt(1), valueAt(2)); break;
    case UniformKind::Vec4: glUniform4f(location, valueAt(0), valueAt(1), valueAt(2), valueAt(3)); break;
    default: glUniform1f(location, valueAt(0)); break;
  }
}

}  // namespace

void sendParameterUniforms(const std::vector<std::shared_ptr<Param>>& params, ffglex::ShaderProgram& program) {
  forEachSlot(params, [&](const UniformSlot& slot) {
    sendSlot(params, slot, program.uniformLocation(params[slot.first]->GetName().c_str()));
  });
}

void ParameterUniformLocations::resolve(const std::vector<std::shared_ptr<Param>>& params,
                                        const ffglex::ShaderProgram& program) {
  // Locations are stored under the position of a slot's first parameter. The other entries stay
  // -1, which glUniform calls silently ignore, so an unready program leads to no uniform being
  // set.
  locations.assign(params.size(), -1);
  if (!program.isReady()) return;
  forEachSlot(params, [&](const UniformSlot& slot) {
    locations[slot.first] = glGetUniformLocation(program.programId(), params[slot.first]->GetName().c_str());
  });
}

void ParameterUniformLocations::send(const std::vector<std::shared_ptr<Param>>& params) const {
  forEachSlot(params, [&](const UniformSlot& slot) {
    // Parameters appended since resolve have no stored location and are skipped until it runs
    // again.
    if (slot.first < locations.size()) sendSlot(params, slot, locations[slot.first]);
  });
}

}  // namespace ffglqs
