/*
 * Runs the built executable or a bash line as a child process and reports how it ended. For the
 * executable, the child's output streams go to files in a temporary folder, the parent polls until
 * the child ends, and the files are read before the folder is removed. A plain run is an
 * interruptible one whose condition never holds.
 */
#include "tests/vyxhost/support/VyxhostRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vyxhosttest {

namespace {

std::string readWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

}  // namespace

int runShell(const std::string& folder, const std::string& line) {
  // The line goes to bash as one argument, so its own quotes stay as written.
  std::string quoted;
  // Each single quote closes the quoted text, adds an escaped quote and opens it again: it's
  // becomes it'\''s.
  for (char c : "cd '" + folder + "' && " + line) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  const int status = std::system(("bash -o pipefail -c '" + quoted + "'").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunResult runVyxhost(const std::vector<std::string>& arguments, const std::string& folder) {
  return runVyxhostInterrupted(arguments, folder, [] { return false; });
}

RunResult runVyxhostInterrupted(const std::vector<std::string>& arguments, const std::string& folder,
                                const std::function<bool()>& ready) {
  // The streams go to files: a pipe would need reading while the child runs.
  TemporaryFolder streams;
  const std::string outPath = streams.file("out");
  const std::string errPath = streams.file("err");
  std::vector<std::string> words = {VYXHOST_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // These pointers reach into the strings of words, which must stay unchanged until execv.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Status 127 reports a failed set-up or exec. _exit leaves the stdio buffers copied from the
    // parent unflushed, so their text is not written twice.
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  RunResult result;
  int waitStatus = 0;
  // A run that ignores the interrupt is killed after this many polls, so a
  // broken stop makes a failed test, not a hung one.
  constexpr int kPollsAfterInterrupt = 1500;
  // Stays -1 until SIGINT is sent, then counts polls: 1500 at 20 ms each allow about 30 seconds.
  int pollsSinceInterrupt = -1;
  // When fork fails, child is -1, the loop is skipped and the status stays -1.
  while (child > 0) {
    const pid_t done = waitpid(child, &waitStatus, WNOHANG);
    if (done == child) {
      if (WIFEXITED(waitStatus)) result.status = WEXITSTATUS(waitStatus);
      break;
    }
    if (done < 0) break;
    if (pollsSinceInterrupt < 0 && ready()) {
      kill(child, SIGINT);
      pollsSinceInterrupt = 0;
    } else if (pollsSinceInterrupt >= 0 && ++pollsSinceInterrupt > kPollsAfterInterrupt) {
      // The loop goes on after the kill, so that waitpid still collects the child.
      kill(child, SIGKILL);
    }
    usleep(20000);
  }
  result.out = readWholeFile(outPath);
  result.err = readWholeFile(errPath);
  return result;
}

TemporaryFolder::TemporaryFolder() {
  // mkdtemp replaces the X's in place. If it fails, folder stays empty and the destructor removes
  // nothing.
  std::string pattern = (std::filesystem::temp_directory_path() / "vyxhost-test-XXXXXX").string();
  if (mkdtemp(pattern.data())) folder = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

std::vector<std::string> TemporaryFolder::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Directory iteration has no fixed order, so sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::set<std::string> TemporaryFolder::names(const std::string& subfolder) const {
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/" + subfolder))
    found.insert(entry.path().filename().string());
  return found;
}

std::set<std::string> TemporaryFolder::allNames() const {
  std::set<std::string> found;
  // Folders count as entries too: a file b inside a gives both a and a/b.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    found.insert(entry.path().lexically_relative(folder).string());
  return found;
}

void writeTextFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace vyxhosttest
