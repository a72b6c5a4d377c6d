/*
 * Loads the built module on first use and plays the host's part for one instance at a time. A rig
 * creates its output target, then the instance, and takes its input picture afterwards. Parameter
 * changes only queue up until frames() hands them to the module with the next frame, so a set()
 * shows in the picture only after another frames() and read().
 */
#include "tests/effect/GlowHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace glowtest {

const hostkit::PluginLibrary& glowModule() {
  // The lambda runs on the first call only. A failed load ends the whole process, as there is no
  // library to return a reference to.
  static std::unique_ptr<hostkit::PluginLibrary> library = [] {
    std::string error;
    auto opened = hostkit::PluginLibrary::open(VYX_GLOWFIGURES_PATH, &error);
    if (!opened) std::fprintf(stderr, "cannot load %s: %s\n", VYX_GLOWFIGURES_PATH, error.c_str());
    return opened;
  }();
  if (!library) std::abort();
  return *library;
}

Picture uniformPicture(int width, int height, float r, float g, float b, float a) {
  Picture picture;
  picture.reserve(std::size_t(width) * height * 4);
  // Takes straight colour and stores it premultiplied: red 0.5 at alpha 0.25 is stored as 0.125.
  for (int i = 0; i < width * height; ++i) picture.insert(picture.end(), {r * a, g * a, b * a, a});
  return picture;
}

Picture discPicture(int width, int height, float cx, float cy, float radius, const float (&colour)[3]) {
  Picture picture;
  picture.reserve(std::size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Measured from the pixel centre, with the rim counted as inside.
      const bool inside = std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= radius;
      const float a = inside ? 1.0f : 0.0f;
      picture.insert(picture.end(), {colour[0] * a, colour[1] * a, colour[2] * a, a});
    }
  }
  return picture;
}

GlowRig::GlowRig(int width, int height) : w(width), h(height) {
  if (!output.create(width, height, GL_RGBA32F)) {
    ADD_FAILURE() << "no output target";
    return;
  }
  instance = glowModule().instantiate(HostViewport{0, 0, std::uint32_t(width), std::uint32_t(height)});
  if (!instance) ADD_FAILURE() << "instance creation failed";
}

GlowRig::~GlowRig() {
  if (instance) glowModule().deinstantiate(instance);
  input.release();
  output.release();
}

bool GlowRig::setInput(const Picture& picture) {
  input.release();
  const hostkit::TextureLayout layout{std::uint32_t(w), std::uint32_t(h), std::uint32_t(w), std::uint32_t(h)};
  return input.createFloat(layout, GL_RGBA32F, picture);
}

void GlowRig::set(Param index, float value) { pending.emplace_back(index, value); }

void GlowRig::frames(int count, std::optional<float> barPhase) {
  for (int i = 0; i < count; ++i) {
    hostkit::FrameSettings settings;
    settings.hostTime = hostTime;
    if (barPhase) settings.beat = BeatRecord{120.0f, *barPhase};
    settings.parameters = pending;
    // Queued values go out with the first frame of a call only; later frames rely on the instance
    // keeping them.
    pending.clear();
    hostTime += 1.0 / 60.0;
    hostkit::HostFrameInput frame({input.record()});
    ASSERT_EQ(hostkit::runHostFrame(glowModule(), instance, frame, output, settings), FF_SUCCESS);
  }
}

Texel GlowRig::at(const Picture& picture, int x, int y) const {
  // Four floats per texel, row by row: with w = 120, texel (2, 1) starts at (120 + 2) * 4 = 488.
  const std::size_t i = (std::size_t(y) * w + x) * 4;
  return {picture[i], picture[i + 1], picture[i + 2], picture[i + 3]};
}

}  // namespace glowtest
