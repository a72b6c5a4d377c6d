// Several inputs, or a glob, render one by one into a folder, each output
// under its input's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/FrameSink.h"

namespace {

using vyxhosttest::RunResult;
using vyxhosttest::runInProcess;
using vyxhosttest::TemporaryFolder;

// Names in a subfolder, sorted.
std::vector<std::string> namesIn(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
  // A directory iterator gives entries in no specified order, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// b.png is written before a.png, so name order can't come from the order of creation. The text
// file lies beside them to show that the glob leaves it out.
void prepareClips(const TemporaryFolder& folder) {
  std::filesystem::create_directory(folder.file("clips"));
  std::filesystem::create_directory(folder.file("out"));
  std::string error;
  for (const char* name : {"clips/b.png", "clips/a.png"})
    ASSERT_TRUE(vyxhost::writePngFile(folder.file(name), vyxhosttest::solidPicture(32, 8, 200, 200, 200, 255), error))
        << error;
  vyxhosttest::writeTextFile(folder.file("clips/notes.txt"), "not a picture");
}

TEST(BatchRender, AGlobOrSeveralInputsRenderIntoTheFolder) {
  for (const std::vector<std::string>& inputs :
       {std::vector<std::string>{"-i", "clips/*.png"}, {"-i", "clips/a.png", "-i", "clips/b.png"}}) {
    // A fresh folder for each form of input, so the second round can't pass on the first one's
    // pictures.
    TemporaryFolder folder;
    prepareClips(folder);
    std::vector<std::string> arguments = {"render", "--frames", "2", "-o", "out"};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    const RunResult run = runInProcess(arguments, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The exact list also rules out an output for notes.txt. inputs[1] is the first path or
    // pattern, which tells the rounds apart in a failure.
    EXPECT_EQ(namesIn(folder.file("out")), (std::vector<std::string>{"a.png", "b.png"})) << inputs[1];
    // One summary per input, in name order for a glob.
    EXPECT_NE(run.out.find("to out/a.png; key: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("to out/b.png; key: "), std::string::npos) << run.out;
    // a.png comes first in both rounds: by name for the glob, by its place in the arguments for
    // the other.
    EXPECT_NE(run.err.find("vyxhost: 1 of 2: clips/a.png"), std::string::npos) << run.err;
  }
}

TEST(BatchRender, NeedsAFolderAndAMatch) {
  TemporaryFolder folder;
  prepareClips(folder);
  const RunResult noMatch = runInProcess({"render", "-i", "clips/*.mov", "-o", "out"}, folder.path());
  EXPECT_EQ(noMatch.status, 1);
  EXPECT_NE(noMatch.err.find("no file matches 'clips/*.mov'"), std::string::npos) << noMatch.err;
  // The pattern matches two pictures, so a single file name can't serve as the output.
  const RunResult notFolder = runInProcess({"render", "-i", "clips/*.png", "-o", "one.mp4"}, folder.path());
  EXPECT_EQ(notFolder.status, 1);
  EXPECT_NE(notFolder.err.find("is not a folder"), std::string::npos) << notFolder.err;
  // A sheet together with several inputs is an argument error, status 2, where the two cases above
  // end with 1.
  const RunResult sheet = runInProcess({"render", "-i", "clips/*.png", "-o", "out", "--sheet", "s.png"}, folder.path());
  EXPECT_EQ(sheet.status, 2);
  // Checked after all three runs: none of the refused commands may have rendered a first picture
  // into the folder.
  EXPECT_TRUE(namesIn(folder.file("out")).empty());
}

}  // namespace
