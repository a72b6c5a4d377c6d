/*
 * Makes up parameter values and texts that test how a plug-in copes with its host's input.
 * hostileValues() lists awkward floats for one parameter, ordinaryValue() draws one from its
 * range, and mixedValue() chooses between the two. The caller supplies the random engine, so its
 * seed fixes the sequence.
 */
#include "vyxhost/validate/HostileValues.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace vyxhost::validate {

std::vector<float> hostileValues(const ParameterInfo& parameter) {
  const float infinity = std::numeric_limits<float>::infinity();
  // The absolute value keeps the margins below pointing outwards by a positive amount even if the
  // range is given backwards.
  const float span = std::fabs(parameter.maximum - parameter.minimum);
  // 1e30 is finite, but its square overflows a float. The nextafter() entries lie one float
  // outside the range, and the last two a visible step: 0 to 1 gives -0.011 and 1.011. The fixed
  // 1e-3 keeps that step when the span is 0.
  std::vector<float> values = {std::numeric_limits<float>::quiet_NaN(),
                               -std::numeric_limits<float>::quiet_NaN(),
                               infinity,
                               -infinity,
                               std::numeric_limits<float>::denorm_min(),
                               -1e-40f,
                               -1e30f,
                               1e30f,
                               FLT_MAX,
                               -FLT_MAX,
                               -0.0f,
                               parameter.minimum,
                               parameter.maximum,
                               std::nextafter(parameter.minimum, -infinity),
                               std::nextafter(parameter.maximum, infinity),
                               parameter.minimum - 0.01f * span - 1e-3f,
                               parameter.maximum + 0.01f * span + 1e-3f};
  if (parameter.type == FF_TYPE_OPTION) {
    const float count = static_cast<float>(parameter.optionLabels.size());
    // Fractions show whether an index is rounded or truncated: 0.999 becomes 1 or 0. With 4 labels
    // the list also holds 3.5, just above 3, and the invalid 4 and 5.
    for (float index : {0.5f, 0.999f, count - 0.5f, count - 1.0f + 1e-4f, -1.0f, -0.5f, count, count + 1.0f, 1e9f})
      values.push_back(index);
  }
  return values;
}

float ordinaryValue(const ParameterInfo& parameter, std::mt19937_64& random) {
  // An option without labels falls through to its numeric range, since size() - 1 would wrap
  // around.
  if (parameter.type == FF_TYPE_OPTION && !parameter.optionLabels.empty()) {
    std::uniform_int_distribution<std::size_t> pick(0, parameter.optionLabels.size() - 1);
    return static_cast<float>(pick(random));
  }
  if (parameter.type == FF_TYPE_BOOLEAN || parameter.type == FF_TYPE_EVENT)
    return std::uniform_int_distribution<int>(0, 1)(random) ? 1.0f : 0.0f;
  const float low = std::fmin(parameter.minimum, parameter.maximum);
  const float high = std::fmax(parameter.minimum, parameter.maximum);
  // The distribution needs a finite, non-empty span. Equal bounds, or a span that overflows to
  // infinity, give the low end instead.
  if (!(high > low) || !std::isfinite(high - low)) return low;
  return std::uniform_real_distribution<float>(low, high)(random);
}

float mixedValue(const ParameterInfo& parameter, std::mt19937_64& random) {
  // One draw in five takes from the hostile list, which also holds the two ends of the range.
  if (std::uniform_int_distribution<int>(0, 4)(random) != 0) return ordinaryValue(parameter, random);
  const std::vector<float> values = hostileValues(parameter);
  return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
}

std::vector<const char*> hostileTexts() {
  // Static, so the pointer handed out stays valid after the return. The list ends with a null
  // pointer, which callers must not measure or print as a string.
  static const std::string kLong(5000, 'x');
  return {"", "a", "\xff\xfe\x01 not utf-8", "/no/such/file.png", kLong.c_str(), nullptr};
}

bool takesFloat(const ParameterInfo& parameter) {
  return !isTextType(parameter.type) && parameter.type != FF_TYPE_BUFFER;
}

}  // namespace vyxhost::validate
