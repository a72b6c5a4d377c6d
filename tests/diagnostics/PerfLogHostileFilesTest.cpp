// What another program (or a careless system) can leave where the performance
// log reads user-dirs.dirs and writes perf.log: FIFOs, devices, links, a
// file-size limit, a log that has grown large. Each case runs in a child
// process with a watchdog, so that a call that blocks fails its case instead
// of hanging the suite, and a signal that would end a host ends only the child.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/PerfLogFile.h"
#include "platform/PerfFolders.h"

namespace {

namespace fs = std::filesystem;

// Every call under test takes microseconds; a case still running after this
// is taken as hung.
constexpr unsigned kWatchdogSeconds = 5;

// A line the length of a real one, ending in its line feed.
const std::string kLine = std::string(99, 'x') + "\n";

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The last `count` bytes of a file, which may be too large to read whole.
std::string fileTail(const fs::path& path, std::size_t count) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  const auto size = static_cast<std::size_t>(file.tellg());
  count = std::min(count, size);
  file.seekg(static_cast<std::streamoff>(size - count));
  std::string tail(count, '\0');
  file.read(tail.data(), static_cast<std::streamsize>(count));
  return tail;
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file of `size` bytes that takes no room on disk.
void makeSparseFile(const fs::path& path, std::uint64_t size) {
  writeFile(path, "");
  fs::resize_file(path, size);
}

// Every entry below `folder` with its kind and, for a plain file, its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const fs::file_status status = entry.symlink_status();
    std::string description = std::to_string(static_cast<int>(status.type()));
    if (status.type() == fs::file_type::regular) description += ":" + readFile(entry.path());
    entries[fs::relative(entry.path(), folder).string()] = description;
  }
  return entries;
}

// Runs `act` in a child process, its result the child's exit status; how the
// child ended when that was not "exited, true".
std::string runInChild(const std::function<bool()>& act) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    // A host runs with the default actions; SIGALRM's ends a hung child.
    signal(SIGXFSZ, SIG_DFL);
    alarm(kWatchdogSeconds);
    const bool asExpected = act();
    _exit(asExpected ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return "lost the child";
  if (WIFSIGNALED(status)) {
    const int number = WTERMSIG(status);
    if (number == SIGALRM) return "still running after " + std::to_string(kWatchdogSeconds) + " s";
    return std::string("ended by ") + strsignal(number);
  }
  if (WEXITSTATUS(status) != 0) return "returned what it should not";
  return "";
}

class PerfLogHostileFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vyx-hostile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override { fs::remove_all(root); }

  // A fresh home with its .config and Documents/VyxFX folders, and a folder
  // beside it for what links point at.
  void makeLayout() {
    fs::remove_all(root / "home");
    fs::remove_all(root / "outside");
    fs::create_directories(home() / ".config");
    fs::create_directories(logFolder());
    fs::create_directories(outside());
    writeFile(outside() / "target", "the user's own file\n");
  }

  fs::path home() const { return root / "home"; }
  fs::path outside() const { return root / "outside"; }
  fs::path userDirs() const { return home() / ".config" / "user-dirs.dirs"; }
  fs::path logFolder() const { return home() / "Documents" / "VyxFX"; }
  fs::path log() const { return logFolder() / "perf.log"; }

  // The process's candidate folders for this home, read as a first frame reads them.
  std::vector<std::string> candidateFolders() const {
    const std::string homeText = home().string();
    return platform::xdgPerfFolders(
        [homeText](const char* name) -> std::optional<std::string> {
          if (std::string(name) == "HOME") return homeText;
          return std::nullopt;
        },
        platform::readUserDirsFile);
  }
  std::vector<std::string> documentsOnly() const { return {logFolder().string() + "/"}; }

  // Appends kLine until one is refused (at most `tries`); the number written.
  int appendUntilRefused(int tries) const {
    int written = 0;
    while (written < tries && diagnostics::appendPerfLogLine(log().string(), kLine)) ++written;
    return written;
  }

  fs::path root;
};

TEST_F(PerfLogHostileFilesTest, ReturnsInTimeLeavesOtherFilesAloneAndTheProcessLives) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    // Runs in the child: true when the call answered as it should.
    std::function<bool()> act;
    // Afterwards, in the test's process.
    std::function<void()> check;
  };
  const std::uint64_t kFullLineSize = diagnostics::kPerfLogFullLine.size();
  const Case cases[] = {
      {"user-dirs.dirs a FIFO: read as missing",
       [&] { ASSERT_EQ(mkfifo(userDirs().c_str(), 0644), 0); },
       [&] { return candidateFolders() == documentsOnly(); },
       [&] { EXPECT_EQ(fs::symlink_status(userDirs()).type(), fs::file_type::fifo); }},
      {"user-dirs.dirs a link to /dev/zero: read as missing",
       [&] { fs::create_symlink("/dev/zero", userDirs()); },
       [&] { return candidateFolders() == documentsOnly(); },
       [] {}},
      {"user-dirs.dirs a link to a plain file elsewhere: not followed",
       [&] {
         writeFile(outside() / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + outside().string() + "\"\n");
         fs::create_symlink(outside() / "user-dirs.dirs", userDirs());
       },
       [&] { return candidateFolders() == documentsOnly(); },
       [] {}},
      {"user-dirs.dirs read no further than 64 KiB",
       [&] {
         writeFile(userDirs(), std::string(64 * 1024, '#') + "\nXDG_DOCUMENTS_DIR=\"" + outside().string() + "\"\n");
       },
       [&] { return candidateFolders() == documentsOnly(); },
       [] {}},
      {"user-dirs.dirs a plain file: still read",
       [&] { writeFile(userDirs(), "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"); },
       [&] {
         const std::vector<std::string> expected = {(home() / "Dokumente" / "VyxFX").string() + "/",
                                                     documentsOnly().front()};
         return candidateFolders() == expected;
       },
       [] {}},
      {"perf.log a FIFO: nothing written",
       [&] { ASSERT_EQ(mkfifo(log().c_str(), 0644), 0); },
       [&] { return appendUntilRefused(3) == 0; },
       [&] { EXPECT_EQ(fs::symlink_status(log()).type(), fs::file_type::fifo); }},
      {"perf.log a link to a file: the file keeps its bytes",
       [&] { fs::create_symlink(outside() / "target", log()); },
       [&] { return appendUntilRefused(3) == 0; },
       [&] { EXPECT_TRUE(fs::is_symlink(log())); }},
      {"perf.log a link to nowhere: nothing made there",
       [&] { fs::create_symlink(outside() / "gone", log()); },
       [&] { return appendUntilRefused(3) == 0; },
       [&] {
         EXPECT_TRUE(fs::is_symlink(log()));
         EXPECT_FALSE(fs::exists(fs::symlink_status(outside() / "gone")));
       }},
      {"perf.log a folder: nothing written",
       [&] { fs::create_directory(log()); },
       [&] { return appendUntilRefused(3) == 0; },
       [&] { EXPECT_TRUE(fs::is_directory(log())); }},
      {"a file-size limit: whole lines up to it, then none, and no SIGXFSZ",
       [] {},
       [&] {
         rlimit limit{};
         getrlimit(RLIMIT_FSIZE, &limit);
         limit.rlim_cur = 10 * kLine.size() + kLine.size() / 2;
         if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
         return appendUntilRefused(20) == 10;
       },
       [&] {
         std::string tenLines;
         for (int line = 0; line < 10; ++line) tenLines += kLine;
         EXPECT_EQ(readFile(log()), tenLines);
       }},
      {"a file-size limit met exactly: the line that reaches it is written",
       [] {},
       [&] {
         rlimit limit{};
         getrlimit(RLIMIT_FSIZE, &limit);
         limit.rlim_cur = 3 * kLine.size();
         if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
         return appendUntilRefused(5) == 3;
       },
       [&] { EXPECT_EQ(fs::file_size(log()), 3 * kLine.size()); }},
      {"the 16 MiB bound: lines while the last line fits, the last line once, then nothing",
       // Room for two lines and the last line, and nearly a third line: a
       // short line would still fit after the last one.
       [&] {
         makeSparseFile(log(), diagnostics::kPerfLogMaxBytes - kFullLineSize - 3 * kLine.size() + 1);
       },
       [&] {
         return appendUntilRefused(5) == 2 && !diagnostics::appendPerfLogLine(log().string(), "short\n") &&
                appendUntilRefused(5) == 0;
       },
       [&] {
         EXPECT_LE(fs::file_size(log()), diagnostics::kPerfLogMaxBytes);
         const std::string tail = fileTail(log(), 2 * kLine.size() + kFullLineSize + 1);
         EXPECT_EQ(tail, std::string(1, '\0') + kLine + kLine + std::string(diagnostics::kPerfLogFullLine));
       }},
      {"a log already at the bound, with no room for the last line: left as it is",
       [&] { makeSparseFile(log(), diagnostics::kPerfLogMaxBytes - 1); },
       [&] { return appendUntilRefused(3) == 0; },
       [&] { EXPECT_EQ(fs::file_size(log()), diagnostics::kPerfLogMaxBytes - 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeLayout();
    c.arrange();
    const auto outsideBefore = snapshot(outside());
    EXPECT_EQ(runInChild(c.act), "");
    c.check();
    EXPECT_EQ(snapshot(outside()), outsideBefore);
  }
}

}  // namespace
