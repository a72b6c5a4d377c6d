#pragma once
// The built-in performer drawn through the built plug-in in this process, as
// a host draws it: one instance, settings applied by name, host time
// advancing at the performer's rate, every frame read back.
#include <cstdint>
#include <string>
#include <vector>

namespace vyxhosttest {

// Settings applied from one frame of the run on.
struct SettingsChange {
  int frame;
  std::vector<std::string> settings;
};

struct PerformerRun {
  std::string pluginPath;
  int width = 0;
  int height = 0;
  int frames = 0;
  std::vector<std::string> settings;  // "NAME=VALUE", as on vyxhost's command line
  std::vector<SettingsChange> changes;
  // The instance is created with FX_REFERENCE_PATH set: the general main
  // program and the loop debris renderer.
  bool reference = false;
  // The first frame whose picture is read back; the ones before are drawn
  // only (a test that looks at the last frame of a large layer need not
  // copy every frame).
  int firstKept = 0;
};

// The RGBA8 pictures of the frames from run.firstKept on, one after the
// other. Reports a fatal failure (check with ASSERT_NO_FATAL_FAILURE) when
// anything goes wrong.
void renderPerformer(const PerformerRun& run, std::vector<std::uint8_t>& pictures);

}  // namespace vyxhosttest
