#include "tests/vyxhost/support/InProcessRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "vyxhost/CommandLineRun.h"
#include "vyxhost/media/FFmpegSupport.h"
#include "vyxhost/validate/CheckPlacement.h"

namespace vyxhosttest {

namespace {

// The environment switches vyxhost's commands set for the plug-in.
constexpr const char* kCommandSwitches[] = {"FX_DEMO_CLOCK", "FX_DEBUG_VIEW", "FX_PASS_TIMES"};
constexpr int kCommandSignals[] = {SIGINT, SIGTERM};

std::string readWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

// Whether the plug-in is mapped into this process now.
bool pluginLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.size() >= 18 && line.compare(line.size() - 18, 18, "/VyxGlowFigures.so") == 0) return true;
  return false;
}

// Everything of the process a command may change, put back as it goes.
class ProcessStateKeeper {
 public:
  ProcessStateKeeper() : folder(std::filesystem::current_path()) {
    for (const char* name : kCommandSwitches) {
      const char* value = std::getenv(name);
      switches.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    for (std::size_t i = 0; i < std::size(kCommandSignals); ++i) sigaction(kCommandSignals[i], nullptr, &handlers[i]);
    // The executable starts at FFmpeg's default level and quiets it once, as
    // media opens; here that once is spent by the first run, so every run
    // is made to start quiet, and --verbose lasts for its own run only. The
    // test process gets its own level back: FFmpeg's encoders behave
    // differently at another level (a two-frame HEVC .mp4 is refused when
    // quiet), and a test after a run must not inherit that.
    ffmpegLogLevel = av_log_get_level();
    vyxhost::quietFFmpegLogs();
    av_log_set_level(AV_LOG_QUIET);
  }

  ~ProcessStateKeeper() {
    std::error_code ignored;
    std::filesystem::current_path(folder, ignored);
    for (const auto& [name, value] : switches) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    for (std::size_t i = 0; i < std::size(kCommandSignals); ++i) sigaction(kCommandSignals[i], &handlers[i], nullptr);
    av_log_set_level(ffmpegLogLevel);
  }

  ProcessStateKeeper(const ProcessStateKeeper&) = delete;
  ProcessStateKeeper& operator=(const ProcessStateKeeper&) = delete;

 private:
  std::filesystem::path folder;
  std::vector<std::pair<std::string, std::optional<std::string>>> switches;
  struct sigaction handlers[std::size(kCommandSignals)] {};
  int ffmpegLogLevel = 0;
};

// Standard input from /dev/null and both output streams into files, at the
// descriptor level, so that whatever writes there (stdio, the plug-in's log,
// a library) is caught as the executable's streams would catch it.
class StreamCapture {
 public:
  StreamCapture(const std::string& outPath, const std::string& errPath) {
    std::fflush(nullptr);
    for (int stream = 0; stream < 3; ++stream) saved[stream] = dup(stream);
    redirect(0, open("/dev/null", O_RDONLY));
    redirect(1, open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    redirect(2, open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  }

  ~StreamCapture() {
    std::fflush(nullptr);
    for (int stream = 0; stream < 3; ++stream) redirect(stream, saved[stream]);
    // Standard input was swapped underneath stdio: forget what it had read.
    clearerr(stdin);
  }

  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;

 private:
  static void redirect(int stream, int file) {
    if (file < 0) return;
    dup2(file, stream);
    close(file);
  }

  int saved[3] = {-1, -1, -1};
};

}  // namespace

RunResult runInProcess(const std::vector<std::string>& arguments, const std::string& folder) {
  if (std::getenv("VYX_KEEP_PLUGIN_LOADED")) return runVyxhost(arguments, folder);
  if (pluginLoaded()) ADD_FAILURE() << "the plug-in is already loaded: an in-process run would share its state";

  RunResult result;
  TemporaryFolder streams;
  {
    ProcessStateKeeper keeper;
    if (!folder.empty()) std::filesystem::current_path(folder);
    StreamCapture capture(streams.file("out"), streams.file("err"));
    // What the executable's parent sees of main()'s answer.
    result.status = vyxhost::runCommandLine(arguments) & 0xFF;
  }
  result.out = readWholeFile(streams.file("out"));
  result.err = readWholeFile(streams.file("err"));
  if (pluginLoaded())
    ADD_FAILURE() << "vyxhost left the plug-in loaded: the next run would see its load-time settings";
  return result;
}

RunResult runValidateInProcess(const std::vector<std::string>& arguments, const std::string& folder) {
  const vyxhost::validate::CheckPlacement before = vyxhost::validate::checkPlacement();
  vyxhost::validate::setCheckPlacement({true, VYXHOST_PATH});
  RunResult result = runInProcess(arguments, folder);
  vyxhost::validate::setCheckPlacement(before);
  return result;
}

}  // namespace vyxhosttest
