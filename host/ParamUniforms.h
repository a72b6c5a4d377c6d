#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gl/GL.h"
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

// Where the parameter uniforms are in one build of a program, found once
// after it links, so that a frame sends them by location.
class ParameterUniformLocations {
 public:
  // After each build of `program`; every location is -1 when it is not built.
  void resolve(const std::vector<std::shared_ptr<Param>>& params, const ffglex::ShaderProgram& program);
  // The program resolved against in use: each uniform's value, as sendParameterUniforms sends it.
  void send(const std::vector<std::shared_ptr<Param>>& params) const;

 private:
  // Indexed by parameter: the location of the uniform the parameter leads,
  // -1 for one that leads none or that the program lacks.
  std::vector<GLint> locations;
};

}  // namespace ffglqs
