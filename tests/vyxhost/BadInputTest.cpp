// Bad input of every kind: one line on standard error that names the
// problem, a non-zero exit status, and nothing left in the output folder.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/FrameSink.h"

namespace {

using vyxhosttest::RunResult;
using vyxhosttest::runInProcess;
using vyxhosttest::TemporaryFolder;

// One row of the table. The label becomes part of the gtest name, so it has to be unique and made
// of letters, digits or underscores.
struct BadInput {
  const char* label;
  std::vector<std::string> arguments;  // run in a folder holding the files below
  const char* problem;                 // part of the message
  // In the table, 1 stands for an input, output or frame that fails, 2 for a wrong argument or
  // preset, and 3 for a plug-in that doesn't load or gives no instance.
  int status;
};

// What each case's folder holds before the run, and must hold after it.
const std::vector<std::string> kPreparedFiles = {"bad.json",    "damaged.jpg", "figure.png",
                                                 "garbage.mp4", "text.txt",    "unknown.json"};

// Writes exactly the files in kPreparedFiles. A file added here must be added there too, since the
// table test compares the folder's whole listing with it.
void prepareFolder(const TemporaryFolder& folder) {
  vyxhosttest::writeTextFile(folder.file("text.txt"), "hello\n");
  vyxhosttest::writeTextFile(folder.file("garbage.mp4"), std::string(4096, 'x'));
  // FFmpeg's JPEG decoder reports this at its fatal level, not as a mere error.
  vyxhosttest::writeTextFile(folder.file("damaged.jpg"), "no JPEG here");
  // This text breaks off after the colon and fails in the parser; the next one is well-formed JSON
  // and fails only when its name is looked up.
  vyxhosttest::writeTextFile(folder.file("bad.json"), "{ \"Cols\": ");
  vyxhosttest::writeTextFile(folder.file("unknown.json"), "{\"Zoom\": 2}");
  std::string error;
  ASSERT_TRUE(
      vyxhost::writePngFile(folder.file("figure.png"), vyxhosttest::solidPicture(32, 18, 200, 200, 200, 255), error))
      << error;
}

// Puts the extra words after a small, short render. The defaults matter to some rows:
// FramesAndDuration adds only --duration, and the conflict comes from the --frames 2 given here.
// Rows about the size itself spell out their whole command line.
std::vector<std::string> render(std::vector<std::string> extra) {
  std::vector<std::string> arguments = {"render", "--size", "32x18", "--frames", "2"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return arguments;
}

// gtest finds this through the argument's namespace, so it must stay beside BadInput. Without it a
// failing case would be printed as raw bytes.
void PrintTo(const BadInput& testCase, std::ostream* out) { *out << testCase.label; }

// Holds no state: each case makes and fills its own folder, so one case's leftovers can't reach
// another.
class BadInputCase : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputCase, OneLineNonZeroStatusNoOutput) {
  TemporaryFolder folder;
  prepareFolder(folder);
  const RunResult run = runInProcess(GetParam().arguments, folder.path());
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  EXPECT_EQ(run.out, "");
  // Must stop here when nothing was printed. On an empty string both sides of the next check would
  // be npos, since size() - 1 wraps around, and it would pass.
  ASSERT_FALSE(run.err.empty());
  // The first newline being the last character means exactly one line, properly ended.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(run.err.rfind("vyxhost: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(GetParam().problem), std::string::npos) << run.err;
  // FFmpeg puts the name and address of its context before a log line, and this looks for that
  // address.
  EXPECT_EQ(run.err.find(" @ 0x"), std::string::npos) << "an FFmpeg log line: " << run.err;
  // Compares names, not contents: a partly written video or sheet would show up as an extra entry.
  EXPECT_EQ(folder.entries(), kPreparedFiles);
}

// PluginRefusingAFrame asks for 5 frames so that the render gets as far as the failing frame 3,
// and names both a video and a sheet so that neither may remain. Its input is the prepared
// picture, which has the size of the render.
INSTANTIATE_TEST_SUITE_P(
    Table, BadInputCase,
    testing::Values(
        BadInput{"MissingInput", render({"-i", "missing.png", "-o", "out.mp4"}),
                 "cannot open input 'missing.png': No such file", 1},
        BadInput{"FolderAsInput", render({"-i", ".", "-o", "out.mp4"}), "cannot open input '.'", 1},
        BadInput{"UndecodableStream", render({"-i", "garbage.mp4", "-o", "out.mp4"}), "'garbage.mp4'", 1},
        BadInput{"DamagedJpeg", render({"-i", "damaged.jpg", "-o", "out.mp4"}),
                 "'damaged.jpg' is not a video or image FFmpeg can decode", 1},
        BadInput{"UnknownParameter", render({"--set", "Zoom=2", "-o", "out.mp4"}), "unknown parameter \"Zoom\"", 2},
        BadInput{"UnknownOptionLabel", render({"--set", "Material=Plasma", "-o", "out.mp4"}),
                 "Material: unknown option \"Plasma\"", 2},
        BadInput{"ValueAboveRange", render({"--set", "Cols=11", "-o", "out.mp4"}),
                 "Cols: 11 is outside its range 1 to 10", 2},
        BadInput{"ValueBelowRange", render({"--set", "Scale=0.1", "-o", "out.mp4"}),
                 "Scale: 0.1 is outside its range 0.15 to 1", 2},
        BadInput{"ValueNotANumber", render({"--set", "Cols=many", "-o", "out.mp4"}), "Cols: \"many\" is not a number",
                 2},
        BadInput{"OptionIndexOutOfRange", render({"--set", "Render_Scale=4", "-o", "out.mp4"}),
                 "Render_Scale: option 4 does not exist", 2},
        BadInput{"SetWithoutValue", render({"--set", "Cols", "-o", "out.mp4"}), "--set expects NAME=VALUE", 2},
        BadInput{"MalformedSize", {"render", "--size", "32by18", "-o", "out.mp4"}, "--size expects WIDTHxHEIGHT", 2},
        BadInput{"ZeroSize", {"render", "--size", "0x18", "-o", "out.mp4"}, "--size expects WIDTHxHEIGHT", 2},
        BadInput{"MalformedPreset", render({"--preset", "bad.json", "-o", "out.mp4"}),
                 "preset bad.json: parse error at line", 2},
        BadInput{"PresetWithUnknownName", render({"--preset", "unknown.json", "-o", "out.mp4"}),
                 "preset unknown.json: unknown parameter \"Zoom\"", 2},
        BadInput{"MissingPreset", render({"--preset", "none.json", "-o", "out.mp4"}), "preset none.json: No such file",
                 2},
        BadInput{"MissingOutputFolder", render({"-o", "nowhere/out.mp4"}), "cannot write to folder 'nowhere", 1},
        BadInput{"OutputFolderIsAFile", render({"-o", "text.txt/out.mp4"}), "text.txt", 1},
        BadInput{"MissingSheetFolder", render({"-o", "out.mp4", "--sheet", "nowhere/sheet.png"}),
                 "cannot write to folder 'nowhere'", 1},
        BadInput{"SheetNotPng", render({"--sheet", "sheet.jpg"}), "--sheet must name a .png file", 2},
        BadInput{"UnknownOutputFormat", render({"-o", "out.avi"}), "'out.avi'", 1},
        BadInput{"NothingToWrite", render({}), "nothing to write", 2},
        BadInput{"FramesAndDuration", render({"--duration", "1", "-o", "out.mp4"}), "not both", 2},
        BadInput{"TempoNotANumber", render({"--bpm", "fast", "-o", "out.mp4"}), "--bpm: \"fast\" is not a number", 2},
        BadInput{"UnknownOption", render({"--zoom", "2", "-o", "out.mp4"}), "unknown option \"--zoom\"", 2},
        BadInput{"UnknownCommand", {"paint", "-o", "out.mp4"}, "unknown command \"paint\"", 2},
        BadInput{"TextFileAsPlugin", render({"--plugin", "text.txt", "-o", "out.mp4"}), "cannot load plug-in text.txt",
                 3},
        BadInput{"LibraryThatIsNoPlugin", render({"--plugin", VYXHOST_NOT_A_PLUGIN, "-o", "out.mp4"}),
                 "exports no plugMain", 3},
        BadInput{"PluginWithoutInstance", render({"--plugin", VYXHOST_INSTANCE_REFUSING_PLUGIN, "-o", "out.mp4"}),
                 "failed to create an instance", 3},
        BadInput{"PluginRefusingAFrame",
                 {"render", "--plugin", VYXHOST_FRAME_REFUSING_PLUGIN, "--size", "32x18", "--frames", "5", "-i",
                  "figure.png", "-o", "out.mp4", "--sheet", "sheet.png"},
                 "the plug-in failed frame 3",
                 1},
        BadInput{"ProbeOfATextFile", {"probe", "--plugin", "text.txt"}, "cannot load plug-in text.txt", 3},
        BadInput{"BenchWithBadSize", {"bench", "--size", "big"}, "--size expects WIDTHxHEIGHT", 2}),
    [](const testing::TestParamInfo<BadInput>& info) { return info.param.label; });

// FFmpeg's own account of a damaged file is there on request only.
TEST(BadInput, VerboseShowsFFmpegsOwnLines) {
  TemporaryFolder folder;
  prepareFolder(folder);
  // Each input is paired with the start of the log prefix expected for it. The text ends before
  // the context's address, which differs from run to run.
  for (const auto& [input, ffmpegLine] : {std::pair{"garbage.mp4", "[mov,mp4"}, std::pair{"damaged.jpg", "[mjpeg @ "}}) {
    SCOPED_TRACE(input);
    const RunResult run = runInProcess(render({"--verbose", "-i", input, "-o", "out.mp4"}), folder.path());
    EXPECT_EQ(run.status, 1);
    // Looked for anywhere, not just at the start as in the table test, because FFmpeg's lines may
    // come first.
    ASSERT_NE(run.err.find("vyxhost: "), std::string::npos) << run.err;
    // More than one newline: the reverse of the one-line rule that holds without --verbose.
    EXPECT_GT(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(ffmpegLine), std::string::npos) << run.err;
  }
}

}  // namespace
