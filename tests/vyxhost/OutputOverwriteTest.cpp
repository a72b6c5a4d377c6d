// Outputs that exist already are kept unless the user says -y, as ffmpeg
// does without a terminal; a render never writes over its own input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/FrameSink.h"

namespace {

using vyxhosttest::RunResult;
using vyxhosttest::runInProcess;
using vyxhosttest::TemporaryFolder;

// Every file an output may collide with starts with these bytes. They are no PNG, so a picture
// rendered over them cannot leave the contents the same.
constexpr const char* kKeepMe = "keep me";

// Binary mode keeps line endings as they are, so PNG files compare byte for byte. A file that
// cannot be opened gives an empty string, which differs from every file prepareFolder writes; a
// kept file that vanished therefore shows as changed.
std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every file below the folder (links not followed) by its relative name, with its bytes.
std::map<std::string, std::string> filesIn(const TemporaryFolder& folder) {
  std::map<std::string, std::string> files;
  // symlink_status looks at the entry itself, so folders and the link "alias" are left out of the
  // map; allNames still has them for the comparison of names.
  for (const std::string& name : folder.allNames())
    if (std::filesystem::symlink_status(folder.file(name)).type() == std::filesystem::file_type::regular)
      files[name] = contentsOf(folder.file(name));
  return files;
}

// The folder each case runs in: files the outputs may collide with, and a
// three-frame input sequence "in/%d.png" that a link "alias" also reaches.
void prepareFolder(const TemporaryFolder& folder) {
  vyxhosttest::writeTextFile(folder.file("old.png"), kKeepMe);
  vyxhosttest::writeTextFile(folder.file("0001.png"), kKeepMe);
  std::filesystem::create_directory(folder.file("later"));
  // Only the third name is taken: a render of three frames meets it on its last one, a render of
  // two ends before it.
  vyxhosttest::writeTextFile(folder.file("later/0003.png"), kKeepMe);
  std::filesystem::create_directory(folder.file("in"));
  // 60 * frame gives 60, 120 and 180, so no two input frames hold the same picture.
  for (int frame = 1; frame <= 3; ++frame) {
    std::string error;
    // ASSERT_TRUE returns from the function it stands in, which is why this helper has to be void.
    ASSERT_TRUE(vyxhost::writePngFile(folder.file("in/" + std::to_string(frame) + ".png"),
                                      vyxhosttest::solidPicture(32, 8, 60 * frame, 200, 90, 255), error))
        << error;
  }
  // The relative target is resolved from the folder that holds the link, so it works wherever the
  // temporary folder lies.
  std::filesystem::create_directory_symlink("in", folder.file("alias"));
}

// One command line and what it must lead to. The label also becomes the test's name, so it has to
// be unique and made of letters, digits or underscores.
struct OverwriteCase {
  const char* label;
  std::vector<std::string> arguments;  // after "render --size 32x8", in the folder prepareFolder makes
  // 0 when the render is written, 1 when an existing file stops it, 2 when the arguments
  // contradict each other or an output is the input.
  int status;
  // A part of the error output; the empty text is found in any output and so checks nothing.
  const char* errorHas;
  std::set<std::string> givenUp;  // files that were there and a successful run replaces
};

// GoogleTest finds this by argument-dependent lookup and shows the label in failures instead of
// the struct's raw bytes.
void PrintTo(const OverwriteCase& testCase, std::ostream* out) { *out << testCase.label; }

class OutputOverwrite : public testing::TestWithParam<OverwriteCase> {};

// Each case builds its own folder, records names and bytes, runs the command there and compares
// afterwards, so cases cannot disturb one another.
TEST_P(OutputOverwrite, KeepsWhatExistsUnlessAsked) {
  TemporaryFolder folder;
  prepareFolder(folder);
  const std::map<std::string, std::string> before = filesIn(folder);
  const std::set<std::string> namesBefore = folder.allNames();
  std::vector<std::string> arguments = {"render", "--size", "32x8"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  // The folder is passed along because the names in the arguments are relative to it.
  const RunResult run = runInProcess(arguments, folder.path());
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  EXPECT_NE(run.err.find(GetParam().errorHas), std::string::npos) << run.err;
  // Only files from before the run are compared; what a successful render adds beside them is left
  // unchecked.
  for (const auto& [name, bytes] : before) {
    if (GetParam().givenUp.count(name)) {
      EXPECT_NE(contentsOf(folder.file(name)), bytes) << name << " should have been replaced";
    } else {
      EXPECT_EQ(contentsOf(folder.file(name)), bytes) << name << " changed";
    }
  }
  // A refused render writes nothing at all, not even the frames before the one it refused.
  if (run.status != 0) {
    // Comparing names catches a new folder or link as well, which the map of regular files would
    // miss.
    EXPECT_EQ(folder.allNames(), namesBefore);
  }
}

// An output that is the input ends with status 2 even without -y, ahead of the status 1 for an
// existing file: "InputIsALaterFrameWithoutY" would meet both. Length matters too. A still input
// without --frames makes one frame, so "StillBesideItsSequence" replaces in/1.png alone and leaves
// its input in/3.png as it was, while --frames 3 would reach it and is refused in
// "InputIsALaterFrame".
INSTANTIATE_TEST_SUITE_P(
    Table, OutputOverwrite,
    testing::Values(
        OverwriteCase{
            "Refused", {"--frames", "1", "-o", "old.png"}, 1, "'old.png' exists; give -y to overwrite it", {}},
        OverwriteCase{"Never",
                      {"--frames", "1", "-n", "-o", "old.png"},
                      1,
                      "'old.png' exists and -n keeps it; nothing written",
                      {}},
        OverwriteCase{"Replaced", {"--frames", "1", "-y", "-o", "old.png"}, 0, "", {"old.png"}},
        OverwriteCase{"LongForm", {"--frames", "1", "--overwrite", "-o", "old.png"}, 0, "", {"old.png"}},
        OverwriteCase{"SheetToo", {"--frames", "1", "-o", "new.png", "--sheet", "old.png"}, 1, "give -y", {}},
        OverwriteCase{"SequenceFirstFrame", {"--frames", "1", "-o", "%04d.png"}, 1, "'0001.png' exists", {}},
        // Frames past the first: the render's length decides which names it takes.
        OverwriteCase{"SequenceLaterFrame",
                      {"--frames", "3", "-o", "later/%04d.png"},
                      1,
                      "vyxhost: 'later/0003.png' exists; give -y to overwrite it\n",
                      {}},
        OverwriteCase{"SequenceLaterFrameNever",
                      {"-n", "--frames", "3", "-o", "later/%04d.png"},
                      1,
                      "vyxhost: 'later/0003.png' exists and -n keeps it; nothing written\n",
                      {}},
        OverwriteCase{
            "SequenceLaterFrameReplaced", {"-y", "--frames", "3", "-o", "later/%04d.png"}, 0, "", {"later/0003.png"}},
        OverwriteCase{"SequenceAsLongAsItsInput",
                      {"-i", "in/%d.png", "-o", "later/%04d.png"},
                      1,
                      "'later/0003.png' exists; give -y to overwrite it",
                      {}},
        OverwriteCase{"SequenceEndingBeforeATakenName", {"--frames", "2", "-o", "later/%04d.png"}, 0, "", {}},
        OverwriteCase{"BothFlags", {"-y", "-n", "-o", "old.png"}, 2, "give -y or -n, not both", {}},
        OverwriteCase{"OutputIsInput", {"-y", "-i", "old.png", "-o", "./old.png"}, 2, "is the input", {}},
        OverwriteCase{"SequenceIsInput", {"-y", "-i", "%04d.png", "-o", "%04d.png"}, 2, "is the input", {}},
        // The files each side touches decide, not how they are spelled.
        OverwriteCase{"SequenceSpelledOtherwise",
                      {"-y", "-i", "in/%d.png", "-o", "in/%01d.png"},
                      2,
                      "vyxhost: the output 'in/%01d.png' is the input; choose another name\n",
                      {}},
        OverwriteCase{"SequenceOfKnownLengthSpelledOtherwise",
                      {"-y", "--frames", "2", "-i", "in/%d.png", "-o", "in/%01d.png"},
                      2,
                      "is the input",
                      {}},
        OverwriteCase{
            "SequenceThroughALinkedFolder", {"-y", "-i", "in/%d.png", "-o", "alias/%d.png"}, 2, "is the input", {}},
        OverwriteCase{"FrameOfTheInputSequence", {"-y", "-i", "in/%d.png", "-o", "in/1.png"}, 2, "is the input", {}},
        OverwriteCase{"SheetOnAFrameOfTheInputSequence",
                      {"-y", "-i", "in/%d.png", "-o", "new.png", "--sheet", "./in/2.png"},
                      2,
                      "the output './in/2.png' is the input",
                      {}},
        OverwriteCase{
            "InputIsALaterFrame", {"-y", "--frames", "3", "-i", "in/3.png", "-o", "in/%d.png"}, 2, "is the input", {}},
        OverwriteCase{"InputIsALaterFrameWithoutY",
                      {"--frames", "3", "-i", "alias/3.png", "-o", "in/%d.png"},
                      2,
                      "is the input",
                      {}},
        // Frames of the same folder that the render does not reach are no concern.
        OverwriteCase{"StillBesideItsSequence", {"-y", "-i", "in/3.png", "-o", "in/%d.png"}, 0, "", {"in/1.png"}},
        OverwriteCase{"FramesEndingBeforeTheInput",
                      {"-y", "--frames", "2", "-i", "in/3.png", "-o", "in/%d.png"},
                      0,
                      "",
                      {"in/1.png", "in/2.png"}},
        OverwriteCase{"SheetIsOutput", {"-o", "a.png", "--sheet", "a.png"}, 2, "name the same file", {}}),
    [](const testing::TestParamInfo<OverwriteCase>& info) { return info.param.label; });

}  // namespace
