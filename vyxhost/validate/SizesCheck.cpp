#include "vyxhost/validate/SizesCheck.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "vyxhost/validate/CheckInputs.h"
#include "vyxhost/validate/CheckSetup.h"
#include "vyxhost/validate/GLErrors.h"
#include "vyxhost/validate/HostCheckPlugin.h"
#include "vyxhost/validate/PixelJudgements.h"

namespace vyxhost::validate {

namespace {

struct SizeCase {
  int outputWidth, outputHeight;
  int inputWidth, inputHeight;
  int hardwareWidth, hardwareHeight;
};

// Outputs up to this many texels are read back as floats, so a value that is
// not finite shows; larger ones as bytes. Beyond the second limit the picture
// is not read back at all: a copy of a 1 GiB picture in the host would double
// what the check holds at once.
constexpr long kFloatReadTexels = 512L * 512;
constexpr long kMostReadTexels = 4096L * 4096;
// Inputs are kept to this many texels apart from the thin ones: an input the
// size of the largest output would double the memory of the largest frames.
constexpr long kMostInputTexels = 2048L * 2048;

int logUniform(std::mt19937_64& random, int most) {
  const double exponent = std::uniform_real_distribution<double>(0.0, std::log2(static_cast<double>(most)))(random);
  return std::clamp(static_cast<int>(std::lround(std::exp2(exponent))), 1, most);
}

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

class SizesRun {
 public:
  SizesRun(const HostCheckPlugin& plugin, CheckReport& report, int largest)
      : plugin(plugin), library(plugin.library()), report(report), largest(largest) {}

  bool start() {
    instance = library.instantiate(HostViewport{0, 0, 16, 16});
    if (!instance) return report.fail("code 18 (instantiate) at 16x16 failed");
    return true;
  }

  void finish() {
    output.release();
    inputs.release();
    if (instance) library.deinstantiate(instance);
  }

  // One frame at `size`: answers false when the check has failed.
  bool frame(const SizeCase& size) {
    const std::string at = "output " + sizeText(size.outputWidth, size.outputHeight) + ", input " +
                           sizeText(size.inputWidth, size.inputHeight) + " in " +
                           sizeText(size.hardwareWidth, size.hardwareHeight);
    // Only one large picture alive at a time: the last frame's go first.
    output.release();
    inputs.release();
    // A host cannot allocate past the driver's limit; it still tells the
    // plug-in the size it asked for.
    const int targetWidth = std::min(size.outputWidth, largest);
    const int targetHeight = std::min(size.outputHeight, largest);
    const long texels = static_cast<long>(targetWidth) * targetHeight;
    const GLenum format = texels <= kFloatReadTexels ? GL_RGBA16F : GL_RGBA8;
    if (!output.create(targetWidth, targetHeight, format)) return report.fail(at + ": the host cannot make its output");
    if (!inputs.create(
            plugin.inputCount(),
            {static_cast<std::uint32_t>(size.inputWidth), static_cast<std::uint32_t>(size.inputHeight),
             static_cast<std::uint32_t>(size.hardwareWidth), static_cast<std::uint32_t>(size.hardwareHeight)},
            inputPicture(size.inputWidth, size.inputHeight, frames)))
      return report.fail(at + ": the host cannot make its input");
    const std::string hostErrors = takeGLErrors();
    if (!hostErrors.empty()) return report.fail(at + ": the host's own textures: " + hostErrors);

    const HostViewport viewport{0, 0, static_cast<std::uint32_t>(size.outputWidth),
                                static_cast<std::uint32_t>(size.outputHeight)};
    const FFResult resized = library.resize(instance, viewport);
    if (!clean(resized, "code 23 (resize) to " + sizeText(size.outputWidth, size.outputHeight))) return false;
    output.bindAsHostOutput(viewport);
    library.setTime(instance, 3.0 + frames / 30.0);
    const FFResult result = library.processFrame(instance, inputs.frame().record());
    glFinish();
    ++frames;
    ++report.frames;
    ++report.cases;
    const std::string call = "code 17 (process frame) at " + at;
    if (!clean(result, call)) return false;
    if (result == FF_SUCCESS) {
      lastFailed = false;
      return validPicture(call, texels, format);
    }
    lastFailed = true;
    return true;
  }

  bool lastFrameFailed() const { return lastFailed; }

 private:
  // A success or the failure word, and no GL error left set either way.
  bool clean(FFResult result, const std::string& call) {
    const std::string errors = takeGLErrors();
    if (!errors.empty()) return report.fail(call + ": " + errors);
    if (result != FF_SUCCESS && result != FF_FAIL)
      return report.fail(call + " answered " + std::to_string(result) + ", neither success nor the failure word");
    return true;
  }

  bool validPicture(const std::string& call, long texels, GLenum format) {
    if (texels > kMostReadTexels) return true;
    const std::string invalid = format == GL_RGBA8 ? judgePixels(output.readRGBA8(), output.width())
                                                   : judgePixels(output.readFloat(), output.width());
    if (!invalid.empty()) return report.fail(call + ": " + invalid);
    return true;
  }

  const HostCheckPlugin& plugin;
  const hostkit::PluginLibrary& library;
  CheckReport& report;
  const int largest;
  hostkit::PluginInstance instance;
  hostkit::OutputTarget output;
  CheckInputs inputs;
  int frames = 0;
  bool lastFailed = false;
};

// An input allocation at least as large as its picture, often larger (hosts
// round up to powers of two or to a pool's size).
SizeCase withInput(int outputWidth, int outputHeight, int inputWidth, int inputHeight, int largest,
                   std::mt19937_64& random) {
  auto allocated = [&](int visible) {
    switch (random() % 3) {
      case 0: return visible;
      case 1: {
        int power = 1;
        while (power < visible) power *= 2;
        return std::min(power, largest);
      }
      default: return std::min(largest, visible + static_cast<int>(random() % 17));
    }
  };
  return {outputWidth, outputHeight, inputWidth, inputHeight, allocated(inputWidth), allocated(inputHeight)};
}

std::vector<SizeCase> sizeStorm(int strictness, int largest, std::mt19937_64& random) {
  // Square sizes grow with strictness; the driver's own limit is reached with
  // thin pictures at every strictness (a 16384x1 picture is 64 KiB) and with
  // a square one only at the highest.
  const int squareCap =
      strictness >= 10 ? largest : std::min(largest, static_cast<int>(stepsFor(strictness, 256, 8192)));
  std::vector<SizeCase> cases = {
      withInput(1, 1, 1, 1, largest, random),
      withInput(largest, 1, largest, 1, largest, random),
      withInput(1, largest, 1, largest, largest, random),
      withInput(largest + 1, 1, 64, 1, largest, random),
      withInput(1, largest + 1, 1, 64, largest, random),
      withInput(7, 5, 1, 1, largest, random),
      withInput(1, 1, 31, 17, largest, random),
  };
  if (strictness >= 10) {
    cases.push_back(withInput(largest, largest, 640, 360, largest, random));
    cases.push_back(withInput(largest + 1, largest + 1, 64, 64, largest, random));
  }
  const long storm = stepsFor(strictness, 12, 240);
  for (long i = 0; i < storm; ++i) {
    int width = logUniform(random, squareCap);
    int height = logUniform(random, squareCap);
    if (random() % 5 == 0) (random() % 2 ? width : height) = 1;
    int inputWidth = logUniform(random, squareCap);
    int inputHeight = logUniform(random, squareCap);
    while (static_cast<long>(inputWidth) * inputHeight > kMostInputTexels) {
      inputWidth = std::max(1, inputWidth / 2);
      inputHeight = std::max(1, inputHeight / 2);
    }
    cases.push_back(withInput(width, height, inputWidth, inputHeight, largest, random));
  }
  std::shuffle(cases.begin() + 1, cases.end(), random);
  return cases;
}

}  // namespace

void runSizesCheck(const CheckSettings& settings, CheckReport& report) {
  HostCheckPlugin plugin;
  if (!plugin.open(settings.pluginPath, report)) return;
  auto context = makeCheckContext(report);
  if (!context) return;
  std::mt19937_64 random(settings.seed);
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  SizesRun run(plugin, report, static_cast<int>(largest));
  if (run.start()) {
    const SizeCase ordinary{16, 16, 16, 16, 16, 16};
    for (const SizeCase& size : sizeStorm(settings.strictness, static_cast<int>(largest), random)) {
      if (!run.frame(size)) break;
      if (!run.lastFrameFailed()) continue;
      // A plug-in that refused a size must still draw the next ordinary frame.
      if (!run.frame(ordinary)) break;
      if (run.lastFrameFailed()) {
        report.fail("code 17 (process frame) at 16x16 failed after a refused size");
        break;
      }
    }
  }
  run.finish();
  plugin.close();
}

}  // namespace vyxhost::validate
