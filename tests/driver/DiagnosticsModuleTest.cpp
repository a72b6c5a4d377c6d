// Both diagnostics inside the built plug-in, on the real clock, switched on
// the way a user switches them on: FX_PASS_TIMES in the environment as the
// library loads, FX_PERF with the log going to the first candidate folder
// ($HOME/Documents/VyxFX/ here). Its own binary: the process-wide switches
// are read once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "hostkit/InputTexture.h"
#include "hostkit/OutputTarget.h"
#include "tests/instance/support/PluginHost.h"

namespace drivertest {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 32;
constexpr int kHeight = 8;

using DiagnosticsModuleTest = instancetest::PluginHostTest;

TEST_F(DiagnosticsModuleTest, PassTimesOnStandardErrorAndAPerfLogLineAfterFiveSeconds) {
  char pattern[] = "/tmp/vyx-home-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path home = pattern;
  const fs::path folder = home / "Documents" / "VyxFX";
  fs::create_directories(folder);
  // A FIFO where user-dirs.dirs would be, left by another program: the first
  // frame builds the folder list and must not wait for a writer. Should it
  // wait, the alarm ends the run as a failure instead of a hang.
  fs::create_directories(home / ".config");
  ASSERT_EQ(mkfifo((home / ".config" / "user-dirs.dirs").c_str(), 0644), 0);
  alarm(60);
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  unsetenv("XDG_CONFIG_HOME");
  setenv("FX_PERF", "", 1);
  setenv("FX_PASS_TIMES", "", 1);

  const hostkit::PluginLibrary* plugin = instancetest::pluginAt(VYX_GLOWFIGURES_PATH);
  ASSERT_NE(plugin, nullptr);
  hostkit::InputTexture input;
  hostkit::OutputTarget output;
  ASSERT_TRUE(input.createRGBA8({kWidth, kHeight, kWidth, kHeight}, instancetest::blockPictureRGBA8(kWidth, kHeight)));
  ASSERT_TRUE(output.create(kWidth, kHeight));
  hostkit::PluginInstance instance = plugin->instantiate(HostViewport{0, 0, kWidth, kHeight});
  ASSERT_TRUE(instance);

  HostTexture texture = input.record();
  HostTexture* pointers[1] = {&texture};
  const FrameInput record{1, pointers};
  const fs::path log = folder / "perf.log";
  const auto started = std::chrono::steady_clock::now();
  int frames = 0;
  testing::internal::CaptureStderr();
  while (!fs::exists(log) && std::chrono::steady_clock::now() - started < std::chrono::seconds(9)) {
    ++frames;
    plugin->setTime(instance, frames / 60.0);
    output.bindAsHostOutput();
    if (plugin->processFrame(instance, &record) != FF_SUCCESS) break;
  }
  const std::string written = testing::internal::GetCapturedStderr();
  alarm(0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  plugin->deinstantiate(instance);
  input.release();
  output.release();

  ASSERT_TRUE(fs::exists(log)) << frames << " frames in " << seconds << " s";
  EXPECT_GE(seconds, 5.0);
  std::ifstream file(log, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_TRUE(
      std::regex_match(text.str(), std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  Vyx GlowFigures      "
                                              "32x8     scale 100%  [ 0-9.]{5,} fps  gpu [ 0-9.-]{6,} ms "
                                              "\\(max [ 0-9.]{6,}\\)  cpu [ 0-9.]{5,} ms \\(max [ 0-9.]{5,}\\)\n")))
      << text.str();
  // One pass-time line for every 30 frames.
  const std::regex passLine(
      "passes ms: stab [0-9.]+ fields [0-9.]+ hist [0-9.]+ pre [0-9.]+ state [0-9.]+ main "
      "[0-9.]+ blit [0-9.]+ debris [0-9.]+\n");
  const auto lines = std::distance(std::sregex_iterator(written.begin(), written.end(), passLine), {});
  EXPECT_EQ(lines, frames / 30) << written;
  fs::remove_all(home);
}

}  // namespace
}  // namespace drivertest
