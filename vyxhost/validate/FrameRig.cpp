/*
 * Draws one plug-in frame from a generated picture into a float output and judges the pixels.
 * create() makes both sides, run() clears the output and hands the frame to the host kit, and
 * judgedFrame() wraps run() with the judgement. create() must succeed before a frame is drawn, and
 * release() frees both sides.
 */
#include "vyxhost/validate/FrameRig.h"

#include "vyxhost/validate/ChildReport.h"
#include "vyxhost/validate/GLErrors.h"
#include "vyxhost/validate/PixelJudgements.h"

namespace vyxhost::validate {

namespace {

std::vector<std::uint8_t> smoothPicture(std::uint32_t w, std::uint32_t h, std::uint64_t pictureSeed) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  // The shift is at most 96, so pictures repeat for seeds 97 apart: 5 and 102 both give a shift of
  // 5.
  const unsigned shift = static_cast<unsigned>(pictureSeed % 97);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint8_t* texel = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      // Alpha climbs from 128 at the left edge to 255 at the right; a width of 1 divides by 1
      // instead of 0 and gives 128.
      const std::uint8_t alpha = static_cast<std::uint8_t>(128 + (x * 127) / (w > 1 ? w - 1 : 1));
      // Premultiplied: no channel above alpha.
      texel[0] = static_cast<std::uint8_t>(((x * 255) / w + shift) % 256 * alpha / 255);
      texel[1] = static_cast<std::uint8_t>(((y * 255) / h + 2 * shift) % 256 * alpha / 255);
      texel[2] = static_cast<std::uint8_t>(((x + y) * 3 + shift) % 256 * alpha / 255);
      texel[3] = alpha;
    }
  }
  return pixels;
}

}  // namespace

bool FrameRig::create(int width, int height, std::uint64_t pictureSeed) {
  const std::uint32_t w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
  return input.create(1, {w, h, w, h}, smoothPicture(w, h, pictureSeed)) && output.create(width, height, GL_RGBA32F);
}

void FrameRig::release() {
  input.release();
  output.release();
}

FFResult FrameRig::run(const hostkit::PluginLibrary& library, hostkit::PluginInstance instance,
                       const hostkit::FrameSettings& settings) {
  output.clear(0.0f, 0.0f, 0.0f, 0.0f);
  return hostkit::runHostFrame(library, instance, input.frame(), output, settings);
}

void FrameRig::bindOutput() const {
  output.clear(0.0f, 0.0f, 0.0f, 0.0f);
  output.bindAsHostOutput();
}

bool judgedFrame(const hostkit::PluginLibrary& library, hostkit::PluginInstance instance, FrameRig& rig,
                 const hostkit::FrameSettings& settings, const std::string& call, CheckReport& report) {
  noteCall(call);
  const FFResult result = rig.run(library, instance, settings);
  ++report.frames;
  if (hostkit::isFailure(result)) return report.fail(call + ": the frame (or a value sent before it) was refused");
  // The flags are read before rig.read(), so an error raised by the read-back is not blamed on the
  // frame. An earlier flag that nobody has taken yet is still reported here.
  if (const std::string error = takeGLErrors(); !error.empty()) return report.fail(call + ": " + error);
  if (const std::string fault = judgePixels(rig.read(), rig.width()); !fault.empty())
    return report.fail(call + ": " + fault);
  return true;
}

}  // namespace vyxhost::validate
