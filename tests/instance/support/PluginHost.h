#pragma once
// What the instance tests share: one headless context per process for the
// ordinary tests, the plug-in modules loaded once per process, and small
// pictures to feed them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/HeadlessContext.h"
#include "hostkit/PluginLibrary.h"

namespace instancetest {

// A new headless context, current, with the host's GL entry points loaded.
// Fails the calling test when the machine cannot make one.
std::unique_ptr<hostkit::HeadlessContext> makeCurrentContext();

// The plug-in module at `path`, loaded on first use and kept for the whole
// process (instances may outlive a test). Null, with a test failure, when it
// does not load.
const hostkit::PluginLibrary* pluginAt(const char* path);

// Makes the process's main context current (creating it on first use).
class PluginHostTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

// The size of the host's input and output where a case needs no other: wide
// and low, as the plug-in's analysis fields follow the output's aspect and a
// low output keeps them small.
constexpr int kFrameWidth = 32;
constexpr int kFrameHeight = 8;

// A premultiplied RGBA8 picture built of 2x2 blocks of one colour each, so a
// half-size bilinear read of it gives the block colours exactly.
std::vector<std::uint8_t> blockPictureRGBA8(int width, int height);
// The same picture as floats in [0, 1].
std::vector<float> blockPictureFloat(int width, int height);
// The picture reduced to one texel per 2x2 block.
template <typename Channel>
std::vector<Channel> halfSize(const std::vector<Channel>& picture, int width, int height) {
  std::vector<Channel> half;
  for (int y = 0; y < height; y += 2)
    for (int x = 0; x < width; x += 2)
      for (int channel = 0; channel < 4; ++channel) half.push_back(picture[(std::size_t(y) * width + x) * 4 + channel]);
  return half;
}

// Index of the first channel that differs by more than `tolerance`, or -1.
int firstDifference(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance);
int firstDifference(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected, int tolerance);

}  // namespace instancetest
