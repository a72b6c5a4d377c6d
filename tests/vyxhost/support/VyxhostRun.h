#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vyxhosttest {

// What one run of the vyxhost executable did.
struct RunResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs the built vyxhost with `arguments`, in `folder` (the current one when
// empty), with standard input closed, and collects both output streams.
RunResult runVyxhost(const std::vector<std::string>& arguments, const std::string& folder = {});

// The same, but sends SIGINT as soon as `ready` answers true (asked every
// 20 ms while the run lasts), as a user pressing Ctrl-C would.
RunResult runVyxhostInterrupted(const std::vector<std::string>& arguments, const std::string& folder,
                                const std::function<bool()>& ready);

// Runs a shell command line in `folder` with bash, a pipeline failing when
// any of its commands fails; answers the exit status (-1 when it did not exit).
// For tests of how vyxhost meets other programs (pipes, ffmpeg).
int runShell(const std::string& folder, const std::string& line);

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return folder; }
  std::string file(const std::string& name) const { return folder + "/" + name; }
  // Names of everything in the folder, sorted.
  std::vector<std::string> entries() const;
  // Names in the folder (or in one of its subfolders), as a set.
  std::set<std::string> names(const std::string& subfolder = "") const;
  // Paths of everything below the folder, relative to it.
  std::set<std::string> allNames() const;
  std::size_t entryCount() const { return entries().size(); }

 private:
  std::string folder;
};

void writeTextFile(const std::string& path, const std::string& text);

}  // namespace vyxhosttest
