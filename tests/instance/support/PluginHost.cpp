/*
 * Supplies tests with a GL context, plug-in modules and synthetic pictures to compare. The main
 * context and the module map are function-local statics, built on first use and kept for later
 * tests. Float pictures are derived from the byte pictures, so both follow one block formula.
 */
#include "tests/instance/support/PluginHost.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace instancetest {

std::unique_ptr<hostkit::HeadlessContext> makeCurrentContext() {
  std::string error;
  auto context = hostkit::HeadlessContext::create(&error);
  // EXPECT, because a fatal ASSERT only compiles in a function returning void.
  EXPECT_NE(context, nullptr) << "no headless GL context: " << error;
  if (!context) return nullptr;
  EXPECT_TRUE(context->makeCurrent());
  EXPECT_TRUE(hostkit::HeadlessContext::loadHostGL(&error)) << error;
  return context;
}

const hostkit::PluginLibrary* pluginAt(const char* path) {
  static std::map<std::string, std::unique_ptr<hostkit::PluginLibrary>> loaded;
  auto& library = loaded[path];
  // A failed open leaves a null entry, so the next request for that path tries again and fails its
  // test too.
  if (!library) {
    std::string error;
    library = hostkit::PluginLibrary::open(path, &error);
    EXPECT_NE(library, nullptr) << error;
  }
  return library.get();
}

void PluginHostTest::SetUp() {
  // Initialised once: after a failure the null stays, and later tests stop at the assertion below
  // without a retry.
  static std::unique_ptr<hostkit::HeadlessContext> mainContext = makeCurrentContext();
  ASSERT_NE(mainContext, nullptr);
  ASSERT_TRUE(mainContext->makeCurrent());
}

namespace {

// Channel value of block (bx, by): distinct per block and channel, with
// colour never above alpha.
int blockChannel(int bx, int by, int channel) {
  // Alpha lies in 160 to 255. Block (1, 0) gets alpha 167 and red 37 % 168 = 37; the modulus alpha
  // + 1 caps colour at alpha.
  const int alpha = 160 + (bx * 7 + by * 13) % 96;
  if (channel == 3) return alpha;
  return (bx * 37 + by * 59 + channel * 83) % (alpha + 1);
}

}  // namespace

std::vector<std::uint8_t> blockPictureRGBA8(int width, int height) {
  std::vector<std::uint8_t> picture;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int channel = 0; channel < 4; ++channel)
        picture.push_back(static_cast<std::uint8_t>(blockChannel(x / 2, y / 2, channel)));
  return picture;
}

std::vector<float> blockPictureFloat(int width, int height) {
  std::vector<float> picture;
  // Multiples of 1/256 survive a half-float texture unchanged.
  for (std::uint8_t value : blockPictureRGBA8(width, height)) picture.push_back(value / 256.0f);
  return picture;
}

int firstDifference(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance) {
  if (actual.size() != expected.size()) return 0;
  // The negated comparison makes a NaN count as a difference.
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (!(std::abs(actual[i] - expected[i]) <= tolerance)) return static_cast<int>(i);
  return -1;
}

int firstDifference(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected, int tolerance) {
  if (actual.size() != expected.size()) return 0;
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (std::abs(int(actual[i]) - int(expected[i])) > tolerance) return static_cast<int>(i);
  return -1;
}

}  // namespace instancetest
