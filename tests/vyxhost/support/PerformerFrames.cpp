/*
 * Loads a plug-in into this process, draws the built-in performer through it and appends the kept
 * frames' pixels to the caller's vector. The environment switch is set or cleared around instance
 * creation alone, and the session then describes the parameters against which all settings are
 * resolved. Each frame takes its due changes first, then is uploaded, drawn, checked for GL errors
 * and, if kept, read back.
 */
#include "tests/vyxhost/support/PerformerFrames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "hostkit/HostFrame.h"
#include "vyxhost/FrameSource.h"
#include "vyxhost/HostFrames.h"
#include "vyxhost/PluginSession.h"

namespace vyxhosttest {

namespace {

// Sets or clears the reference switch for the instances created in its scope.
class ReferenceSwitch {
 public:
  explicit ReferenceSwitch(bool on) {
    if (on)
      setenv("FX_REFERENCE_PATH", "1", 1);
    else
      unsetenv("FX_REFERENCE_PATH");
  }
  // Clears the variable whatever it held before, so no later instance in this process inherits the
  // switch.
  ~ReferenceSwitch() { unsetenv("FX_REFERENCE_PATH"); }
  ReferenceSwitch(const ReferenceSwitch&) = delete;
  ReferenceSwitch& operator=(const ReferenceSwitch&) = delete;
};

// A failed ASSERT returns from this function only, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void applySettings(const vyxhost::PluginSession& session, const vyxhost::PluginDescription& description,
                   const std::vector<std::string>& arguments) {
  vyxhost::Failure failure;
  std::vector<vyxhost::ParameterSetting> settings;
  ASSERT_TRUE(vyxhost::collectSettings(description.parameters, "", arguments, settings, failure)) << failure.message;
  ASSERT_TRUE(session.apply(settings, failure)) << failure.message;
}

}  // namespace

void renderPerformer(const PerformerRun& run, std::vector<std::uint8_t>& pictures) {
  vyxhost::PluginSession session;
  vyxhost::Failure failure;
  ASSERT_TRUE(session.load(run.pluginPath, failure)) << failure.message;
  {
    const ReferenceSwitch referenceSwitch(run.reference);
    ASSERT_TRUE(session.createInstance({run.width, run.height}, failure)) << failure.message;
  }
  vyxhost::PluginDescription description;
  ASSERT_TRUE(session.describe(description, failure)) << failure.message;
  ASSERT_NO_FATAL_FAILURE(applySettings(session, description, run.settings));

  vyxhost::SourceOptions options;
  options.width = run.width;
  options.height = run.height;
  options.frames = run.frames;
  const std::unique_ptr<vyxhost::FrameSource> performer = vyxhost::openPerformerSource(options);
  ASSERT_TRUE(performer);
  vyxhost::HostFrames frames;
  ASSERT_TRUE(frames.create({run.width, run.height}, {run.width, run.height}, false));
  vyxhost::Image picture;
  vyxhost::Image drawn;
  std::string error;
  for (int frame = 0; frame < run.frames; ++frame) {
    // Changes for the same frame apply in list order, before that frame is drawn; a frame number
    // outside the run never matches.
    for (const SettingsChange& change : run.changes) {
      if (change.frame == frame) {
        ASSERT_NO_FATAL_FAILURE(applySettings(session, description, change.settings));
      }
    }
    ASSERT_TRUE(performer->next(picture, error)) << "frame " << frame << ": " << error;
    ASSERT_TRUE(frames.upload(picture));
    hostkit::FrameSettings frameSettings;
    // Time follows the frame index: at 25 frames a second, frame 50 is drawn at 2 seconds.
    frameSettings.hostTime = frame / performer->fps();
    ASSERT_EQ(hostkit::runHostFrame(session.library(), session.instance(), frames.frameInput(), frames.output(),
                                    frameSettings),
              FF_SUCCESS)
        << "frame " << frame;
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
    // Skipped frames are still drawn and checked. With 10 frames and firstKept 9, one picture is
    // appended.
    if (frame < run.firstKept) continue;
    frames.readBack(drawn);
    pictures.insert(pictures.end(), drawn.rgba.begin(), drawn.rgba.end());
  }
  frames.release();
  session.close();
}

}  // namespace vyxhosttest
