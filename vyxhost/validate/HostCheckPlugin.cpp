#include "vyxhost/validate/HostCheckPlugin.h"

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace vyxhost::validate {

namespace {

bool drivable(std::uint32_t type) { return type != FF_TYPE_TEXT && type != FF_TYPE_FILE && type != FF_TYPE_BUFFER; }

std::string texelText(std::size_t texel, int width) {
  return "texel (" + std::to_string(texel % static_cast<std::size_t>(width)) + ", " +
         std::to_string(texel / static_cast<std::size_t>(width)) + ")";
}

}  // namespace

bool HostCheckPlugin::open(const std::string& path, CheckReport& report) {
  std::string error;
  module = hostkit::PluginLibrary::open(path, &error);
  if (!module) return report.fail("loading the plug-in: " + error);
  if (hostkit::isFailure(module->initialise())) return report.fail("code 1 (initialise) failed");
  initialised = true;
  const FFResult count = module->parameterCount();
  if (hostkit::isFailure(count)) return report.fail("code 4 (parameter count) failed");
  for (std::uint32_t index = 0; index < static_cast<std::uint32_t>(count); ++index) {
    ParameterSpec spec;
    spec.index = index;
    spec.type = static_cast<std::uint32_t>(module->parameterType(index));
    if (const char* name = module->parameterName(index)) spec.name.assign(name, strnlen(name, 16));
    if (hostkit::isFailure(module->range(index, &spec.minimum, &spec.maximum)) || !(spec.minimum <= spec.maximum)) {
      spec.minimum = 0.0f;
      spec.maximum = 1.0f;
    }
    if (drivable(spec.type)) specs.push_back(spec);
  }
  const FFResult most = module->capability(FF_CAP_MAXIMUM_INPUT_FRAMES);
  const FFResult least = module->capability(FF_CAP_MINIMUM_INPUT_FRAMES);
  const std::uint32_t maximum = hostkit::isFailure(most) ? 1u : static_cast<std::uint32_t>(most);
  const std::uint32_t minimum = hostkit::isFailure(least) ? 0u : static_cast<std::uint32_t>(least);
  inputs = std::min<std::uint32_t>(std::max(minimum, std::min(maximum, 1u)), 8u);
  return true;
}

void HostCheckPlugin::close() {
  if (module && initialised) module->deinitialise();
  initialised = false;
  module.reset();
}

float HostCheckPlugin::randomValue(const ParameterSpec& spec, std::mt19937_64& random) const {
  switch (spec.type) {
    case FF_TYPE_BOOLEAN:
    case FF_TYPE_EVENT: return static_cast<float>(random() % 2);
    case FF_TYPE_OPTION:
    case FF_TYPE_INTEGER: {
      const long low = std::lround(std::ceil(spec.minimum));
      const long high = std::max(low, std::lround(std::floor(spec.maximum)));
      return static_cast<float>(std::uniform_int_distribution<long>(low, high)(random));
    }
    default: return std::uniform_real_distribution<float>(spec.minimum, spec.maximum)(random);
  }
}

ParameterValues HostCheckPlugin::randomSettings(std::mt19937_64& random) const {
  ParameterValues values;
  for (const ParameterSpec& spec : specs) values.push_back({spec.index, randomValue(spec, random)});
  return values;
}

ParameterValues HostCheckPlugin::randomChange(std::mt19937_64& random) const {
  ParameterValues values;
  if (specs.empty()) return values;
  const int changes = 1 + static_cast<int>(random() % 3);
  for (int i = 0; i < changes; ++i) {
    const ParameterSpec& spec = specs[random() % specs.size()];
    values.push_back({spec.index, randomValue(spec, random)});
  }
  return values;
}

std::string HostCheckPlugin::send(hostkit::PluginInstance instance, const ParameterValues& values) const {
  for (const auto& [index, value] : values) {
    if (hostkit::isFailure(module->setParameterFloat(instance, index, value)))
      return "code 8 (set parameter " + std::to_string(index) + " to " + std::to_string(value) + ") failed";
  }
  return "";
}

std::unique_ptr<hostkit::HeadlessContext> makeCheckContext(CheckReport& report,
                                                           const hostkit::HeadlessContext* shareWith) {
  std::string error;
  std::unique_ptr<hostkit::HeadlessContext> context = hostkit::HeadlessContext::create(&error, shareWith);
  if (!context || !context->makeCurrent() || !hostkit::HeadlessContext::loadHostGL(&error)) {
    report.fail("making a GL context: " + error);
    return nullptr;
  }
  return context;
}

std::vector<std::uint8_t> inputPicture(int width, int height, int frame) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  const int shapeLeft = (frame * 3) % std::max(1, width);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* texel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      const bool inShape = x >= shapeLeft && x < shapeLeft + std::max(1, width / 3) && y >= height / 4 &&
                           y < std::max(height / 4 + 1, 3 * height / 4);
      if (inShape) {
        texel[0] = static_cast<std::uint8_t>(200 - (x * 60) / std::max(1, width));
        texel[1] = static_cast<std::uint8_t>(80 + (y * 100) / std::max(1, height));
        texel[2] = 30;
        texel[3] = 255;
      } else {
        // Half transparent, premultiplied.
        texel[0] = 13;
        texel[1] = static_cast<std::uint8_t>(20 + (x * 40) / std::max(1, width));
        texel[2] = 64;
        texel[3] = 128;
      }
    }
  }
  return pixels;
}

std::string glErrorsLeft() {
  std::string errors;
  // A lost context answers errors forever; a host stops asking at some point.
  for (int i = 0; i < 32; ++i) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", error);
    errors += errors.empty() ? std::string("GL error ") + code : std::string(", ") + code;
  }
  return errors;
}

std::string firstUnpremultipliedTexel(const std::vector<std::uint8_t>& texels, int width) {
  for (std::size_t i = 0; i + 3 < texels.size(); i += 4) {
    const int alpha = texels[i + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      if (texels[i + c] > alpha + 1) {
        return texelText(i / 4, width) + " is not premultiplied: " + std::to_string(texels[i]) + " " +
               std::to_string(texels[i + 1]) + " " + std::to_string(texels[i + 2]) + " " + std::to_string(alpha);
      }
    }
  }
  return "";
}

std::string firstInvalidTexel(const std::vector<float>& texels, int width) {
  constexpr float kStep = 1.0f / 255.0f;
  for (std::size_t i = 0; i + 3 < texels.size(); i += 4) {
    const float alpha = texels[i + 3];
    bool valid = std::isfinite(alpha) && alpha >= 0.0f && alpha <= 1.0f + kStep;
    for (std::size_t c = 0; c < 3 && valid; ++c)
      valid = std::isfinite(texels[i + c]) && texels[i + c] >= -kStep && texels[i + c] <= alpha + kStep;
    if (!valid) {
      return texelText(i / 4, width) + " is not finite premultiplied colour: " + std::to_string(texels[i]) + " " +
             std::to_string(texels[i + 1]) + " " + std::to_string(texels[i + 2]) + " " + std::to_string(alpha);
    }
  }
  return "";
}

int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width,
                      std::string* where) {
  if (a.size() != b.size()) {
    if (where) *where = "pictures of different sizes";
    return 256;
  }
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int difference = std::abs(int(a[i]) - int(b[i]));
    if (difference > largest) {
      largest = difference;
      if (where) *where = texelText(i / 4, width) + " channel " + std::to_string(i % 4);
    }
  }
  return largest;
}

bool CheckInputs::create(std::uint32_t count, const hostkit::TextureLayout& layout,
                         const std::vector<std::uint8_t>& pixels) {
  release();
  textures.resize(count);
  std::vector<HostTexture> records;
  for (hostkit::InputTexture& texture : textures) {
    if (!texture.createRGBA8(layout, pixels)) return false;
    records.push_back(texture.record());
  }
  input = hostkit::HostFrameInput(records);
  return true;
}

void CheckInputs::release() {
  for (hostkit::InputTexture& texture : textures) texture.release();
  textures.clear();
  input = hostkit::HostFrameInput();
}

std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t totalPages = 0, residentPages = 0;
  statm >> totalPages >> residentPages;
  return residentPages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

long stepsFor(int strictness, long atOne, long atTen) {
  const double share = (std::clamp(strictness, 1, 10) - 1) / 9.0;
  return std::lround(atOne * std::pow(static_cast<double>(atTen) / atOne, share));
}

}  // namespace vyxhost::validate
