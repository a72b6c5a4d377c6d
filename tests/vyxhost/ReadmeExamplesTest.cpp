// Every vyxhost command in the README's code blocks runs as written, on small
// sizes and few frames, in a folder holding the inputs they name. They run in
// the test process, through the runCommandLine that is all the executable's
// main() calls, and validate's checks with them; a command piped into another
// program runs the executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"

namespace {

using vyxhosttest::runInProcess;
using vyxhosttest::RunResult;
using vyxhosttest::runValidateInProcess;
using vyxhosttest::TemporaryFolder;

constexpr const char* kCommand = "build/vyxhost ";

// The words of a shell line: blanks separate, quotes group, "#" outside
// quotes starts a comment. Enough for the README's examples.
std::vector<std::string> shellWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char c : line) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        word += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      inWord = true;
    } else if (c == '#' && !inWord) {
      break;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// The vyxhost lines of the README's shell code blocks.
std::vector<std::string> readmeCommands() {
  std::ifstream readme(std::string(VYX_SOURCE_DIR) + "/README.md");
  std::vector<std::string> commands;
  std::string line;
  bool inShellBlock = false;
  while (std::getline(readme, line)) {
    if (line.rfind("```", 0) == 0) {
      inShellBlock = !inShellBlock && line == "```sh";
      continue;
    }
    if (inShellBlock && line.rfind(kCommand, 0) == 0) commands.push_back(line);
  }
  return commands;
}

// Sets `option` to `value` wherever it is given, or adds it.
void replaceOrAdd(std::vector<std::string>& words, const std::string& option, const std::string& value) {
  bool found = false;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == option) {
      words[i + 1] = value;
      found = true;
    }
  }
  if (!found) words.insert(words.end(), {option, value});
}

// The command made small: tiny sizes, two frames; the rest as written.
std::vector<std::string> smallVersion(const std::string& line) {
  std::vector<std::string> words = shellWords(line.substr(std::string(kCommand).size()));
  if (words.empty()) return words;
  if (words[0] == "render") {
    replaceOrAdd(words, "--size", "64x36");
    replaceOrAdd(words, "--frames", "2");
  } else if (words[0] == "bench") {
    replaceOrAdd(words, "--size", "32x18");
    replaceOrAdd(words, "--frames", "2");
    replaceOrAdd(words, "--warmup", "0");
  } else if (words[0] == "validate" && std::find(words.begin(), words.end(), "--list") == words.end()) {
    // The validator's own tests run its checks; here the command line is what
    // counts, so a line that names no check runs the quickest one.
    replaceOrAdd(words, "--strictness", "1");
    if (std::find(words.begin(), words.end(), "--only") == words.end())
      words.insert(words.end(), {"--only", "interface"});
  }
  return words;
}

class ReadmeExamples : public testing::Test {
 protected:
  // The inputs the examples name, made by vyxhost itself from its performer.
  static void SetUpTestSuite() {
    folder = new TemporaryFolder;
    std::filesystem::create_directory(folder->file("out"));
    std::filesystem::create_directory(folder->file("frames"));
    std::filesystem::create_directory(folder->file("samples"));
    std::filesystem::create_directory_symlink(std::string(VYX_SOURCE_DIR) + "/looks", folder->file("looks"));
    // "Another plug-in" of the examples.
    std::filesystem::create_symlink(VYX_GLOWFIGURES_PATH, folder->file("other.so"));
    const std::vector<std::string> small = {"--size", "48x27", "--frames", "3", "--set", "Mix=0"};
    // scripts/sample-media.sh writes samples/; the performer alone stands in for its grounds.
    for (const char* input : {"dancer.mov", "frames/%04d.png", "still.png", "clip.mp4", "samples/dancer.mov",
                              "samples/stage.mp4", "samples/green.mp4", "samples/blue.mp4"}) {
      std::vector<std::string> arguments = {"render", "-o", input};
      arguments.insert(arguments.end(), small.begin(), small.end());
      const RunResult made = runInProcess(arguments, folder->path());
      ASSERT_EQ(made.status, 0) << input << ": " << made.err;
    }
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  static TemporaryFolder* folder;
};

TemporaryFolder* ReadmeExamples::folder = nullptr;

TEST_F(ReadmeExamples, EveryVyxhostCommandRuns) {
  const std::vector<std::string> commands = readmeCommands();
  ASSERT_FALSE(commands.empty()) << "no vyxhost command found in " << VYX_SOURCE_DIR << "/README.md";
  for (const std::string& command : commands) {
    // A pipe's other end runs as written, after the vyxhost part made small.
    const std::size_t pipe = command.find(" | ");
    const std::vector<std::string> words = smallVersion(command.substr(0, pipe));
    // A fresh output folder each time: outputs that exist are kept, not replaced.
    std::filesystem::remove_all(folder->file("out"));
    std::filesystem::create_directory(folder->file("out"));
    if (pipe == std::string::npos) {
      const RunResult run =
          words[0] == "validate" ? runValidateInProcess(words, folder->path()) : runInProcess(words, folder->path());
      EXPECT_EQ(run.status, 0) << command << "\n" << run.err;
      continue;
    }
    std::string line = std::string("'") + VYXHOST_PATH + "'";
    for (const std::string& word : words) line += " '" + word + "'";
    EXPECT_EQ(vyxhosttest::runShell(folder->path(), line + command.substr(pipe)), 0) << command;
  }
}

}  // namespace
