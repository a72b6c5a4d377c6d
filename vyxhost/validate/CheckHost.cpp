#include "vyxhost/validate/CheckHost.h"

#include <cmath>
#include <cstdio>

#include "vyxhost/validate/ChildReport.h"

namespace vyxhost::validate {

bool CheckHost::open(const std::string& pluginPath, CheckReport& report) {
  std::string error;
  const std::string loadPath = pluginPath.find('/') == std::string::npos ? "./" + pluginPath : pluginPath;
  module = hostkit::PluginLibrary::open(loadPath, &error);
  if (!module) return report.fail("loading the module: " + error);
  // Hosts initialise a module when they scan it, before any GL context exists.
  if (hostkit::isFailure(module->initialise())) return report.fail("code 34 (initialise) answered failure");
  initialised = true;
  context = hostkit::HeadlessContext::create(&error);
  if (!context || !context->makeCurrent()) return report.fail("no OpenGL 4.1 context: " + error);
  if (!hostkit::HeadlessContext::loadHostGL(&error)) return report.fail("cannot load OpenGL: " + error);
  return true;
}

void CheckHost::releaseContext() const { hostkit::HeadlessContext::releaseCurrent(); }

bool CheckHost::makeContextCurrent() const { return context && context->makeCurrent(); }

void CheckHost::close() {
  if (module && initialised) module->deinitialise();
  initialised = false;
}

hostkit::PluginInstance CheckHost::createInstance(int width, int height, CheckReport& report) const {
  const HostViewport viewport{0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  hostkit::PluginInstance instance = module->instantiate(viewport);
  if (!instance)
    report.fail("code 18 (instantiate) at " + std::to_string(width) + "x" + std::to_string(height) +
                " answered failure");
  return instance;
}

void CheckHost::destroyInstance(hostkit::PluginInstance& instance) const {
  if (instance) module->deinstantiate(instance);
}

bool CheckHost::describe(hostkit::PluginInstance instance, PluginDescription& description, CheckReport& report) const {
  std::string error;
  if (!describePlugin(*module, instance, description, error)) return report.fail("describing the plug-in: " + error);
  return true;
}

bool FrameRig::create(int width, int height, std::uint64_t pictureSeed) {
  const std::uint32_t w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  const unsigned shift = static_cast<unsigned>(pictureSeed % 97);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint8_t* texel = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      const std::uint8_t alpha = static_cast<std::uint8_t>(128 + (x * 127) / (w > 1 ? w - 1 : 1));
      // Premultiplied: no channel above alpha.
      texel[0] = static_cast<std::uint8_t>(((x * 255) / w + shift) % 256 * alpha / 255);
      texel[1] = static_cast<std::uint8_t>(((y * 255) / h + 2 * shift) % 256 * alpha / 255);
      texel[2] = static_cast<std::uint8_t>(((x + y) * 3 + shift) % 256 * alpha / 255);
      texel[3] = alpha;
    }
  }
  if (!input.createRGBA8({w, h, w, h}, pixels)) return false;
  if (!output.create(width, height, GL_RGBA32F)) return false;
  frameInput = hostkit::HostFrameInput({input.record()});
  return true;
}

void FrameRig::release() {
  input.release();
  output.release();
}

FFResult FrameRig::run(const hostkit::PluginLibrary& library, hostkit::PluginInstance instance,
                       const hostkit::FrameSettings& settings) {
  output.clear(0.0f, 0.0f, 0.0f, 0.0f);
  return hostkit::runHostFrame(library, instance, frameInput, output, settings);
}

void FrameRig::bindOutput() const {
  output.clear(0.0f, 0.0f, 0.0f, 0.0f);
  output.bindAsHostOutput();
}

std::string judgePixels(const std::vector<float>& rgba, int width) {
  constexpr float kTolerance = 1.0f / 255.0f;
  static const char* const kChannels = "rgba";
  for (std::size_t texel = 0; texel * 4 + 3 < rgba.size(); ++texel) {
    const float* value = &rgba[texel * 4];
    const std::string where = " at texel (" + std::to_string(texel % static_cast<std::size_t>(width)) + ", " +
                              std::to_string(texel / static_cast<std::size_t>(width)) + ")";
    for (int channel = 0; channel < 4; ++channel)
      if (!std::isfinite(value[channel]))
        return std::string("output ") + kChannels[channel] + " = " + floatText(value[channel]) + where;
    for (int channel = 0; channel < 3; ++channel)
      if (value[channel] > value[3] + kTolerance)
        return std::string("output not premultiplied: ") + kChannels[channel] + " = " + floatText(value[channel]) +
               " > alpha = " + floatText(value[3]) + where;
  }
  return {};
}

std::string takeGLError() {
  const GLenum first = glGetError();
  if (first == GL_NO_ERROR) return {};
  // A context keeps several flags; clear them all so the next case starts clean.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  char text[48];
  std::snprintf(text, sizeof text, "GL error 0x%04X left set", first);
  return text;
}

bool judgedFrame(const hostkit::PluginLibrary& library, hostkit::PluginInstance instance, FrameRig& rig,
                 const hostkit::FrameSettings& settings, const std::string& call, CheckReport& report) {
  noteCall(call);
  const FFResult result = rig.run(library, instance, settings);
  ++report.frames;
  if (hostkit::isFailure(result)) return report.fail(call + ": the frame (or a value sent before it) was refused");
  if (const std::string error = takeGLError(); !error.empty()) return report.fail(call + ": " + error);
  if (const std::string fault = judgePixels(rig.read(), rig.width()); !fault.empty())
    return report.fail(call + ": " + fault);
  return true;
}

std::string floatText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace vyxhost::validate
