#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/Params.h"

namespace ffglex {
class ShaderProgram;
}

// Every parameter is a uniform of the same name: booleans and events as bool,
// an RGB group (red, green, blue) as one vec3 and a hue group (hue,
// saturation, brightness, alpha) as one vec4 named after its first member,
// buffers not at all, everything else as a float. An option arrives as its
// selected index, a ranged value held inside its range (its default when it
// is not a number).
namespace ffglqs {

std::string declareParameterUniforms(const std::vector<std::shared_ptr<Param>>& params);
// `program` must be in use.
void sendParameterUniforms(const std::vector<std::shared_ptr<Param>>& params, ffglex::ShaderProgram& program);

}  // namespace ffglqs
