// The performance log while frames run, on real GL timestamps, with a clock
// the test moves and candidate folders in a scratch folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/PerfLogFile.h"
#include "diagnostics/PerfMonitor.h"
#include "gl/RenderTarget.h"
#include "tests/diagnostics/ManualClock.h"
#include "tests/support/GLTest.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameStep = 0.1;  // ten frames a second on the test's clock

// A missing or empty file gives an empty string, so a test that searches the text for something
// absent must first know that the log exists.
std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class PerfMonitorTest : public testsupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vyx-perf-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    for (const char* name : {"first", "second"}) fs::create_directory(root / name);
    target.allocate(kSide, kSide, GL_RGBA8);
    framebuffer = target.framebufferName();
  }
  void TearDown() override {
    target.release();
    fs::remove_all(root);
  }

  // The folders as the switch gets them: the second without its separator.
  std::vector<std::string> candidates() const {
    // The third folder is never created, so the list also holds a candidate that does not exist.
    return {(root / "first").string() + "/", (root / "second").string(), (root / "missing").string() + "/"};
  }

  diagnostics::PerfSwitch makeSwitch(const std::vector<std::string>& folders) {
    // The lambda captures the fixture and reads the map at each call, so a test sets its variables
    // there and leaves the process environment alone. An empty value still comes back as a set
    // variable; only an absent one gives nullopt.
    return diagnostics::PerfSwitch(
        clock,
        [this](const char* name) -> std::optional<std::string> {
          const auto found = environment.find(name);
          if (found == environment.end()) return std::nullopt;
          return found->second;
        },
        folders);
  }

  // Runs one host frame. The clock moves only after frameEnd, so both ends of a frame carry the
  // same clock time and the CPU columns of the log stay at 0.00.
  void frame(diagnostics::PerfMonitor& monitor) {
    monitor.frameBegin();
    // Some GPU work between the frame's two timestamps.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kSide, kSide);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    monitor.frameEnd(64, 32, 1.0f, "Vyx GlowFigures");
    glFinish();  // as vyxhost ends every frame: the timestamps are in by the next one
    clock.advanceSeconds(kFrameStep);
  }

  // Frames until `done` holds; the seconds that took, or nothing within `limit`.
  template <class Condition>
  std::optional<double> framesUntil(diagnostics::PerfMonitor& monitor, Condition done, double limit = 20.0) {
    // The first frame counts as 0 s, so a condition met on frame n returns (n - 1) * 0.1 s: the
    // 51st frame gives about 5.0. Repeated adding leaves a small rounding error, which callers
    // that compare closely must allow for.
    for (double elapsed = 0.0; elapsed <= limit; elapsed += kFrameStep) {
      frame(monitor);
      if (done()) return elapsed;
    }
    return std::nullopt;
  }

  static constexpr int kSide = 256;
  ffglex::RenderTarget target;
  GLuint framebuffer = 0;
  fs::path root;
  diagnosticstest::ManualClock clock;
  std::map<std::string, std::string> environment;
};

TEST_F(PerfMonitorTest, MarkerSwitchedOnAndOffWhileFramesRun) {
  diagnostics::PerfSwitch perfSwitch = makeSwitch(candidates());
  diagnostics::PerfMonitor monitor(perfSwitch);
  // One second on the test's clock without a marker: the monitor has to stay inactive.
  for (int step = 0; step < 10; ++step) frame(monitor);
  ASSERT_FALSE(monitor.active());

  // The temporary stream creates the marker and closes it at the end of the statement, before the
  // next frame runs.
  std::ofstream(root / "first" / "perf_on").put('\n');
  const std::optional<double> activeAfter = framesUntil(monitor, [&] { return monitor.active(); });
  ASSERT_TRUE(activeAfter);
  // The monitor need not notice the marker on the very next frame, but 3 s is the longest delay
  // accepted; the same bound holds for switching off.
  EXPECT_LE(*activeAfter, 3.0);
  EXPECT_EQ(monitor.folder(), (root / "first").string() + "/");

  const fs::path log = root / "first" / "perf.log";
  const std::optional<double> writtenAfter = framesUntil(monitor, [&] { return fs::exists(log); });
  ASSERT_TRUE(writtenAfter);
  // The frame that switched the monitor on was spent in the previous framesUntil call, so the
  // count may come out a step short of the 5 s window. One frame step of tolerance covers that,
  // and 1e-9 covers the summing error.
  EXPECT_NEAR(*writtenAfter, 5.0, kFrameStep + 1e-9);
  // 51 / 5 s gives the 10.2 fps expected below. The GPU columns are matched by shape only, since
  // real timestamps differ between machines.
  const std::string line = readFile(log);
  // 51 frames in the first 5 s window; the clock stands still within a frame.
  EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  Vyx GlowFigures      64x32    "
                                                "scale 100%   10\\.2 fps  gpu [ 0-9.-]{6,} ms \\(max [ 0-9.]{6,}\\)  "
                                                "cpu  0\\.00 ms \\(max  0\\.00\\)\n")))
      << line;

  fs::remove(root / "first" / "perf_on");
  const std::optional<double> inactiveAfter = framesUntil(monitor, [&] { return !monitor.active(); });
  ASSERT_TRUE(inactiveAfter);
  EXPECT_LE(*inactiveAfter, 3.0);
  // Taken once the monitor is inactive. The 100 frames that follow last 10 s, two windows' length,
  // and must not add a byte.
  const std::string logged = readFile(log);
  for (int step = 0; step < 100; ++step) frame(monitor);
  EXPECT_EQ(readFile(log), logged);
  EXPECT_FALSE(fs::exists(root / "second" / "perf.log"));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Released in the test body, while the GL context of the fixture is still there.
  monitor.release();
}

TEST_F(PerfMonitorTest, AMarkerInALaterFolderSendsTheLogThere) {
  // The second folder came without its trailing separator.
  std::ofstream(root / "second" / "perf_on").put('\n');
  diagnostics::PerfSwitch perfSwitch = makeSwitch(candidates());
  diagnostics::PerfMonitor monitor(perfSwitch);
  // The limit of 6 s leaves room for one 5 s window and a second to spare.
  ASSERT_TRUE(framesUntil(
      monitor, [&] { return fs::exists(root / "second" / "perf.log"); }, 6.0));
  EXPECT_EQ(monitor.folder(), (root / "second").string() + "/");
  EXPECT_FALSE(fs::exists(root / "first" / "perf.log"));
  // This is the name that results when folder and file name are joined without adding the
  // separator.
  EXPECT_FALSE(fs::exists(root / "secondperf.log"));
  monitor.release();
}

TEST_F(PerfMonitorTest, FxPerfAloneLogsToTheFirstCandidateOrTheCurrentDirectory) {
  // Set but empty: the presence of the variable switches logging on, not its value.
  environment["FX_PERF"] = "";
  {
    diagnostics::PerfSwitch perfSwitch = makeSwitch(candidates());
    diagnostics::PerfMonitor monitor(perfSwitch);
    ASSERT_TRUE(framesUntil(
        monitor, [&] { return fs::exists(root / "first" / "perf.log"); }, 6.0));
    monitor.release();
  }
  // The working directory belongs to the whole process, so it is saved here and put back before
  // any check on this second run.
  const fs::path before = fs::current_path();
  fs::current_path(root / "second");
  diagnostics::PerfSwitch noFolders = makeSwitch({});
  diagnostics::PerfMonitor monitor(noFolders);
  // Kept in a bool instead of asserted at once: a fatal assertion would leave the test before the
  // directory is restored, and the tests after it would run inside a scratch folder that has been
  // removed.
  const bool written = framesUntil(
                           monitor, [&] { return fs::exists(root / "second" / "perf.log"); }, 6.0)
                           .has_value();
  fs::current_path(before);
  EXPECT_TRUE(written);
  // An empty folder name makes the log path relative, which is how it lands in the current
  // directory.
  EXPECT_EQ(monitor.folder(), "");
  monitor.release();
}

TEST_F(PerfMonitorTest, BothSwitchesOffMeasureNothingAndMakeNoQuery) {
  diagnostics::PerfSwitch perfSwitch = makeSwitch(candidates());
  diagnostics::PerfMonitor monitor(perfSwitch);
  // 200 frames are 20 s, four windows' length, so a monitor that measured in secret would have had
  // time to write.
  for (int step = 0; step < 200; ++step) frame(monitor);
  EXPECT_FALSE(monitor.active());
  EXPECT_FALSE(monitor.queriesMade());
  for (const char* folder : {"first", "second"}) EXPECT_FALSE(fs::exists(root / folder / "perf.log"));
}

TEST_F(PerfMonitorTest, WhatCountsAsAMarker) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& marker);
    bool counts;
  };
  // What the name leads to decides: a folder or a link to an existing file counts, while a
  // dangling link does not.
  const Case cases[] = {
      {"file", [](const fs::path& marker) { std::ofstream(marker).put('\n'); }, true},
      {"folder", [](const fs::path& marker) { fs::create_directory(marker); }, true},
      {"link to a file",
       [](const fs::path& marker) {
         std::ofstream(marker.parent_path() / "target").put('\n');
         fs::create_symlink(marker.parent_path() / "target", marker);
       },
       true},
      {"link to nowhere", [](const fs::path& marker) { fs::create_symlink(marker.parent_path() / "gone", marker); },
       false},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty folder, so neither the marker nor the link's target is left
    // over from the case before.
    fs::remove_all(root / "first");
    fs::create_directory(root / "first");
    c.make(root / "first" / "perf_on");
    diagnostics::PerfSwitch perfSwitch = makeSwitch(candidates());
    diagnostics::PerfMonitor monitor(perfSwitch);
    // A single frame has to be enough, so a new switch must look for the marker on its first frame
    // and not after a waiting time.
    frame(monitor);
    EXPECT_EQ(monitor.active(), c.counts) << c.name;
    monitor.release();
  }
}

TEST_F(PerfMonitorTest, APerfLogThatIsNoPlainFileIsLeftAsItIsWhileFramesRun) {
  struct Case {
    const char* name;
    // std::function, because these lambdas capture the fixture and the FIFO's descriptor; a plain
    // function pointer takes only lambdas without captures.
    std::function<void(const fs::path& log)> make;
    std::function<void(const fs::path& log)> check;
  };
  // A FIFO is held open for reading, so that a monitor that wrongly opens it
  // does not wait for a reader (and hang the suite) but leaves its bytes there.
  int fifoReader = -1;
  const Case cases[] = {
      {"FIFO",
       [&](const fs::path& log) {
         ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
         // O_NONBLOCK lets the open for reading return at once although nobody has the FIFO open
         // for writing.
         fifoReader = open(log.c_str(), O_RDONLY | O_NONBLOCK);
         ASSERT_GE(fifoReader, 0);
       },
       [&](const fs::path&) {
         // No byte, and no writer left: end of file.
         char byte = 0;
         // Zero means an empty FIFO without a writer. A byte left there would give 1, and a writer
         // still holding it open would give -1.
         EXPECT_EQ(read(fifoReader, &byte, 1), 0);
         close(fifoReader);
       }},
      {"link to a file",
       [&](const fs::path& log) {
         std::ofstream(root / "target") << "kept\n";
         fs::create_symlink(root / "target", log);
       },
       [&](const fs::path&) { EXPECT_EQ(readFile(root / "target"), "kept\n"); }},
      {"link to nowhere", [&](const fs::path& log) { fs::create_symlink(root / "gone", log); },
       [&](const fs::path&) { EXPECT_FALSE(fs::exists(fs::symlink_status(root / "gone"))); }},
      {"log at its bound",
       [&](const fs::path& log) {
         std::ofstream(log).put('\n');
         // Leaves room for exactly the closing line. Once it is written the file is at its bound,
         // so the later windows must add nothing and the size checked below is exact.
         fs::resize_file(log, diagnostics::kPerfLogMaxBytes - diagnostics::kPerfLogFullLine.size());
       },
       [&](const fs::path& log) {
         EXPECT_EQ(fs::file_size(log), diagnostics::kPerfLogMaxBytes);
         std::ifstream file(log, std::ios::binary);
         // The size is unsigned, so it is cast to a signed offset before the minus sign; negating
         // it first would wrap to a huge number.
         file.seekg(-static_cast<std::streamoff>(diagnostics::kPerfLogFullLine.size()), std::ios::end);
         std::string tail(diagnostics::kPerfLogFullLine.size(), '\0');
         file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
         EXPECT_EQ(tail, diagnostics::kPerfLogFullLine);
       }},
  };
  environment["FX_PERF"] = "1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path log = root / "first" / "perf.log";
    // Removes the link itself, not what it points to, and does nothing when no log is there, as in
    // the first case.
    fs::remove(log);
    c.make(log);
    diagnostics::PerfSwitch perfSwitch = makeSwitch(candidates());
    diagnostics::PerfMonitor monitor(perfSwitch);
    // Three windows' worth: each would have written a line.
    for (double elapsed = 0.0; elapsed < 3 * diagnostics::PerfMonitor::kWindowLength + 1.0; elapsed += kFrameStep)
      frame(monitor);
    // A log that cannot take lines does not switch the monitor off.
    EXPECT_TRUE(monitor.active());
    c.check(log);
    monitor.release();
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PerfMonitorTest, ReleasedQueriesAreMadeAgainOnTheNextFrame) {
  environment["FX_PERF"] = "1";
  diagnostics::PerfSwitch perfSwitch = makeSwitch(candidates());
  diagnostics::PerfMonitor monitor(perfSwitch);
  frame(monitor);
  ASSERT_TRUE(monitor.queriesMade());
  monitor.release();
  // Release drops the queries but not the switched-on state, so the next frame makes them anew.
  EXPECT_FALSE(monitor.queriesMade());
  EXPECT_TRUE(monitor.active());
  frame(monitor);
  EXPECT_TRUE(monitor.queriesMade());
  ASSERT_TRUE(framesUntil(
      monitor, [&] { return fs::exists(root / "first" / "perf.log"); }, 6.0));
  // GPU times arrived: the ring was read back without waiting.
  EXPECT_EQ(readFile(root / "first" / "perf.log").find("gpu  -1.00"), std::string::npos);
  monitor.release();
}

}  // namespace
