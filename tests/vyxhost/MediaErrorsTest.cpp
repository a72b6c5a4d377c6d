// Bad inputs and unwritable outputs: each answers with one line naming the
// file and the problem, nothing crashes on damaged files, and no target or
// temporary file is left by a sink that fails or is never finished.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/FrameSink.h"
#include "vyxhost/FrameSource.h"

namespace vyxhost {
namespace {

using ScratchFolder = vyxhosttest::TemporaryFolder;

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// caller's next line. An existing file is replaced.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be opened reads as an empty string, so a comparison with known content also
// fails when the file is gone.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Rounds down for odd sizes, and throws if the file does not exist, so the file has to be written
// first.
void truncateToHalf(const std::string& path) {
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}

// Every fourth byte is alpha and stays 255; the others follow i * 7 cut to a byte, so byte 37
// holds 259 - 256 = 3. The picture is the same on every call, which keeps the written files
// repeatable.
Image opaquePicture(int width, int height) {
  Image image;
  image.resize(width, height);
  for (std::size_t i = 0; i < image.rgba.size(); ++i)
    image.rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : i * 7);
  return image;
}

// Writes `frames` frames of `width` x `height` through openFileSink and finishes.
void writeClip(const std::string& path, int width, int height, int frames) {
  // An ASSERT in this helper returns from the helper only. The calling test records the failure
  // but carries on with its next line.
  SinkOptions options;
  options.width = width;
  options.height = height;
  std::string error;
  std::unique_ptr<FrameSink> sink = openFileSink(path, options, error);
  ASSERT_TRUE(sink) << error;
  for (int i = 0; i < frames; ++i) ASSERT_TRUE(sink->write(opaquePicture(width, height), error)) << error;
  ASSERT_TRUE(sink->finish(error)) << error;
}

// One row of the bad input table: make puts the damaged file at path, or does nothing for a
// missing one, and message builds the expected error. The message is a function because the
// scratch folder's path is known only at run time. It is a plain function pointer, so its lambdas
// cannot capture.
struct BadInput {
  const char* name;
  const char* fileName;
  std::function<void(const ScratchFolder&, const std::string& path)> make;
  std::string (*message)(const std::string& path);
  bool wholeMessage = true;  // else the message starts with it (the rest is the decoder's own words)
};

// gtest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

// The first string becomes part of the gtest name, so it must be unique and made of letters,
// digits or underscores. Rows that leave out the last field have their whole message compared.
const BadInput kBadInputs[] = {
    {"MissingVideo", "nothing.mp4", [](const ScratchFolder&, const std::string&) {},
     [](const std::string& p) { return "cannot open input '" + p + "': No such file or directory"; }},
    {"MissingPng", "nothing.png", [](const ScratchFolder&, const std::string&) {},
     [](const std::string& p) { return "cannot open input '" + p + "': No such file or directory"; }},
    {"Folder", "folder.mov", [](const ScratchFolder&, const std::string& p) { std::filesystem::create_directory(p); },
     [](const std::string& p) { return "cannot open input '" + p + "': Is a directory"; }},
    {"GarbageNamedMp4", "garbage.mp4",
     [](const ScratchFolder&, const std::string& p) {
       // Fixed pseudo-random bytes, beginning 13, 151, so the garbage is the same on each run. The
       // largest product, 4095 * 7919, still fits an int.
       std::string bytes;
       for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919 + 13) % 251);
       writeText(p, bytes);
     },
     [](const std::string& p) { return "'" + p + "' is not a video or image FFmpeg can decode"; }},
    {"TextFile", "notes.txt", [](const ScratchFolder&, const std::string& p) { writeText(p, "just some words\n"); },
     [](const std::string& p) { return "'" + p + "' is not a video or image FFmpeg can decode"; }},
    {"EmptyMov", "empty.mov", [](const ScratchFolder&, const std::string& p) { writeText(p, ""); },
     [](const std::string& p) { return "'" + p + "' is not a video or image FFmpeg can decode"; }},
    {"TruncatedPng", "cut.png",
     [](const ScratchFolder&, const std::string& p) {
       // A valid picture is written first and then cut. Half of it still holds the 8-byte PNG
       // signature, so the expected error is truncation and not "is not a PNG image".
       std::string error;
       ASSERT_TRUE(writePngFile(p, opaquePicture(32, 32), error)) << error;
       truncateToHalf(p);
     },
     [](const std::string& p) { return "cannot decode image '" + p + "': the file is truncated"; }},
    {"DamagedPngData", "damaged.png",
     [](const ScratchFolder&, const std::string& p) {
       std::string error;
       ASSERT_TRUE(writePngFile(p, opaquePicture(32, 32), error)) << error;
       std::string bytes = readText(p);
       // The signature and the header chunk take the first 33 bytes and stay intact, so the file
       // still passes for a PNG. Its length does not change either, which sets this case apart
       // from the truncated one. The file must be at least 80 bytes long for these indexes to be
       // valid.
       for (std::size_t i = 60; i < 80; ++i) bytes[i] = static_cast<char>(~bytes[i]);
       writeText(p, bytes);
     },
     [](const std::string& p) { return "cannot decode image '" + p + "': "; }, false},
    {"TextNamedPng", "words.png", [](const ScratchFolder&, const std::string& p) { writeText(p, "not a picture"); },
     [](const std::string& p) { return "'" + p + "' is not a PNG image"; }},
    {"SequenceWithoutFrames", "f%04d.png", [](const ScratchFolder&, const std::string&) {},
     [](const std::string& p) { return "cannot open input '" + p + "': no numbered image matches it"; }},
    {"SequenceInMissingFolder", "none/f%04d.png", [](const ScratchFolder&, const std::string&) {},
     [](const std::string& p) { return "cannot open input '" + p + "': no numbered image matches it"; }},
};

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

// The bad file is made first, then opened with default options. Opening itself must fail: no
// source may come back that would report the problem only on the first read.
TEST_P(BadInputTest, OpenFailsWithOneLineNamingTheFile) {
  const BadInput& input = GetParam();
  ScratchFolder folder;
  const std::string path = folder.file(input.fileName);
  input.make(folder, path);
  std::string error;
  std::unique_ptr<FrameSource> source = openFileSource(path, SourceOptions{}, error);
  EXPECT_FALSE(source);
  if (input.wholeMessage) {
    EXPECT_EQ(error, input.message(path));
  } else {
    // rfind with position 0 matches only at the start, so this is a "starts with" check. The two
    // checks after it demand that the decoder's words follow the prefix and that they stay on one
    // line.
    EXPECT_EQ(error.rfind(input.message(path), 0), 0u) << error;
    EXPECT_GT(error.size(), input.message(path).size()) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening a sequence must succeed although its second frame is damaged. The first next() hands out
// f1.png, and only the second call fails, naming f2.png rather than the pattern.
TEST(DamagedInput, TruncatedFrameInASequenceIsReportedWhenReached) {
  ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(writePngFile(folder.file("f1.png"), opaquePicture(8, 8), error)) << error;
  ASSERT_TRUE(writePngFile(folder.file("f2.png"), opaquePicture(8, 8), error)) << error;
  truncateToHalf(folder.file("f2.png"));
  std::unique_ptr<FrameSource> source = openFileSource(folder.file("f%d.png"), SourceOptions{}, error);
  ASSERT_TRUE(source) << error;
  Image frame;
  ASSERT_TRUE(source->next(frame, error)) << error;
  EXPECT_FALSE(source->next(frame, error));
  EXPECT_EQ(error, "cannot decode image '" + folder.file("f2.png") + "': the file is truncated");
}

// A cut video may still open (its index can sit before the cut); reading it
// must then end or fail with a message, never crash or hand out garbage sizes.
class TruncatedVideoTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TruncatedVideoTest, EndsOrFailsWithAMessage) {
  ScratchFolder folder;
  const std::string path = folder.file(GetParam());
  // Twelve frames are the yardstick for the count below, and 64x32 is the size each decoded frame
  // must keep.
  writeClip(path, 64, 32, 12);
  truncateToHalf(path);
  std::string error;
  std::unique_ptr<FrameSource> source = openFileSource(path, SourceOptions{}, error);
  // Refusing the cut file at once is a valid outcome as long as the message names it; there is
  // nothing left to read then.
  if (!source) {
    EXPECT_NE(error.find(path), std::string::npos) << error;
    return;
  }
  Image frame;
  int frames = 0;
  // next() returns false both at the end and on failure, so the loop stops in either case and
  // error tells them apart afterwards.
  while (source->next(frame, error)) {
    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 32);
    ++frames;
  }
  // Half of the bytes are gone, so getting all twelve frames back would mean that the cut had no
  // effect.
  EXPECT_LT(frames, 12);
  // An empty error means that the clip simply ended early, which is allowed; a failure has to name
  // the file.
  if (!error.empty()) {
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, TruncatedVideoTest, ::testing::Values("cut.mp4", "cut.mov"));

// One way for a folder to be unwritable. With folderIsAFile the test creates an ordinary file
// under folderName; otherwise nothing has that name. The reason is the system's text for that
// situation, which ends the expected message.
struct UnwritableCase {
  const char* name;
  const char* outputName;  // under the unwritable folder
  const char* folderName;  // the folder as the message shows it
  const char* reason;
  bool folderIsAFile;
};

void PrintTo(const UnwritableCase& unwritable, std::ostream* out) { *out << unwritable.name; }

// Each parameter pairs one unwritable folder with one output name, so two folders and four names
// give eight tests.
class UnwritableFolderTest : public ::testing::TestWithParam<std::tuple<UnwritableCase, const char*>> {};

// Tests run as root, which ignores permission bits: a folder that is really a
// file, or one that does not exist, is unwritable for everyone.
TEST_P(UnwritableFolderTest, OpenFailsNamingTheFolderAndCreatesNothing) {
  const auto& [unwritable, output] = GetParam();
  ScratchFolder folder;
  if (unwritable.folderIsAFile) writeText(folder.file(unwritable.folderName), "a file, not a folder");
  const std::set<std::string> before = folder.allNames();
  const std::string path = folder.file(std::string(unwritable.folderName) + "/" + output);
  SinkOptions options;
  options.width = 8;
  options.height = 8;
  std::string error;
  std::unique_ptr<FrameSink> sink = openFileSink(path, options, error);
  EXPECT_FALSE(sink);
  // The message shows the folder with its trailing slash and leaves out the output's file name, so
  // one expected text serves all four names and the PNG writer below.
  const std::string expected =
      "cannot write to folder '" + folder.file(unwritable.folderName) + "/': " + unwritable.reason;
  EXPECT_EQ(error, expected);

  // Cleared so that the second check cannot pass on the text left by the first.
  error.clear();
  EXPECT_FALSE(
      writePngFile(folder.file(std::string(unwritable.folderName) + "/sheet.png"), opaquePicture(8, 8), error));
  EXPECT_EQ(error, expected);
  EXPECT_EQ(folder.allNames(), before);
}

INSTANTIATE_TEST_SUITE_P(Outputs, UnwritableFolderTest,
                         ::testing::Combine(::testing::Values(UnwritableCase{"UnderAFile", "", "somefile.txt",
                                                                             "Not a directory", true},
                                                              UnwritableCase{"MissingFolder", "", "missing",
                                                                             "No such file or directory", false}),
                                            ::testing::Values("out.mp4", "out.mov", "out.png", "%04d.png")),
                         [](const auto& info) {
                           // gtest allows only letters, digits and underscores in test names, so
                           // "%04d.png" turns into "_04d_png" and the whole name into
                           // "UnderAFile__04d_png".
                           std::string output = std::get<1>(info.param);
                           for (char& c : output)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return std::string(std::get<0>(info.param).name) + "_" + output;
                         });

TEST(OutputNames, UnknownOrUnsupportedOutputsAreRefusedByName) {
  ScratchFolder folder;
  SinkOptions options;
  options.width = 8;
  options.height = 8;
  // A folder with a valid video extension gets past the extension rule, so the refusal has to come
  // from what is already at the path.
  std::filesystem::create_directory(folder.file("existing.mp4"));
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {folder.file("out.avi"),
       "cannot write '" + folder.file("out.avi") +
           "': the extension must be .mp4, .mov, .mkv, .webm, .gif, .jpg or .png (or a numbered .png like "
           "out/%04d.png)"},
      {folder.file("f%04d.jpg"),
       "cannot write '" + folder.file("f%04d.jpg") + "': numbered frames are written as .png only"},
      {folder.file("existing.mp4"), "cannot write '" + folder.file("existing.mp4") + "': it is a folder"},
  };
  // Each case is refused on opening, before a frame is written, and the message must match in
  // full.
  for (const auto& bad : cases) {
    std::string error;
    EXPECT_FALSE(openFileSink(bad.path, options, error)) << bad.path;
    EXPECT_EQ(error, bad.message);
  }
  std::string error;
  // Changed only after the loop, because the cases above need a valid size for their own reasons
  // to show.
  options.width = 0;
  EXPECT_FALSE(openFileSink(folder.file("empty.mp4"), options, error));
  EXPECT_EQ(error, "cannot write '" + folder.file("empty.mp4") + "': the size 0x8 is empty");
  // One check covers all the refusals above: only the folder made by the test itself may remain.
  EXPECT_EQ(folder.allNames(), std::set<std::string>{"existing.mp4"});
}

class AbandonedSinkTest : public ::testing::TestWithParam<const char*> {};

// The previous render's file must survive a render that fails or is
// abandoned: it is replaced only by a finished one.
TEST_P(AbandonedSinkTest, LeavesNeitherTargetNorTemporaryAndKeepsThePreviousOutput) {
  const std::string output = GetParam();
  // A pattern never exists as a file itself, so the earlier output is placed under the name the
  // first frame would get. Numbering starts at 1, hence 0001.png.
  const bool numbered = output.find('%') != std::string::npos;
  ScratchFolder folder;
  const std::string previous = numbered ? "0001.png" : output;
  writeText(folder.file(previous), "the previous render");
  SinkOptions options;
  options.width = 8;
  options.height = 8;
  std::string error;

  {  // Abandoned after two frames.
    // The sink is destroyed at the closing brace without finish(), so its destructor has to clear
    // away whatever it has written so far.
    std::unique_ptr<FrameSink> sink = openFileSink(folder.file(output), options, error);
    ASSERT_TRUE(sink) << error;
    ASSERT_TRUE(sink->write(opaquePicture(8, 8), error)) << error;
    ASSERT_TRUE(sink->write(opaquePicture(8, 8), error)) << error;
  }
  // The exact set rules out both a leftover temporary file and, for the numbered output, a second
  // frame named 0002.png.
  EXPECT_EQ(folder.allNames(), std::set<std::string>{previous});

  {  // Finished without a single frame.
    // The same target is opened again, which also shows that the abandoned sink left nothing in
    // the way. With no write before it, finish() must fail instead of replacing the old file with
    // an empty one.
    std::unique_ptr<FrameSink> sink = openFileSink(folder.file(output), options, error);
    ASSERT_TRUE(sink) << error;
    EXPECT_FALSE(sink->finish(error));
    EXPECT_EQ(error, "cannot write '" + folder.file(output) + "': no frame was written");
  }
  EXPECT_EQ(folder.allNames(), std::set<std::string>{previous});
  // The set of names alone would not reveal a replaced file, so the content is compared too.
  EXPECT_EQ(readText(folder.file(previous)), "the previous render");
}

INSTANTIATE_TEST_SUITE_P(Outputs, AbandonedSinkTest, ::testing::Values("out.mp4", "out.mov", "out.png", "%04d.png"),
                         [](const auto& info) {
                           // Needed because "out.png" and "%04d.png" hold characters that gtest
                           // rejects in names; they become "out_png" and "_04d_png".
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// One clash between the sink and another program. For single files output and taken are equal; for
// a sequence taken is one of the numbered names that the pattern produces.
struct TakenNameCase {
  const char* output;
  const char* taken;  // the name another program takes while the frames are written
  Overwrite overwrite;
};

void PrintTo(const TakenNameCase& taken, std::ostream* out) { *out << taken.output; }

class TakenNameTest : public ::testing::TestWithParam<TakenNameCase> {};

// Without -y a name taken after the render's first check is kept as well:
// the output is given up whole, the sequence's frames already placed too.
// With -y it is replaced, as any other.
TEST_P(TakenNameTest, KeptUnlessReplacing) {
  // The order matters: the sink opens while the name is free, takes three frames, and only then
  // does the foreign file appear. The clash can therefore be noticed only when finish() puts the
  // output in place.
  const TakenNameCase& taken = GetParam();
  ScratchFolder folder;
  SinkOptions options;
  options.width = 8;
  options.height = 8;
  options.overwrite = taken.overwrite;
  std::string error;
  std::unique_ptr<FrameSink> sink = openFileSink(folder.file(taken.output), options, error);
  ASSERT_TRUE(sink) << error;
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(sink->write(opaquePicture(8, 8), error)) << error;
  writeText(folder.file(taken.taken), "another program's file");

  const bool finished = sink->finish(error);
  // The sink is destroyed before the folder is looked at, so its cleanup is part of what the
  // checks below see. The result of finish() and the error outlive it.
  sink.reset();
  if (taken.overwrite == Overwrite::Replace) {
    EXPECT_TRUE(finished) << error;
    // Only a difference is checked, since the exact bytes of the new output are not known here.
    EXPECT_NE(readText(folder.file(taken.taken)), "another program's file");
    return;
  }
  EXPECT_FALSE(finished);
  EXPECT_EQ(error, keptOutputMessage(folder.file(taken.taken), taken.overwrite));
  EXPECT_EQ(readText(folder.file(taken.taken)), "another program's file");
  // For a sequence this also demands that earlier frames are withdrawn: with 0003.png taken,
  // neither 0001.png nor 0002.png may stay behind.
  EXPECT_EQ(folder.allNames(), std::set<std::string>{taken.taken});
}

INSTANTIATE_TEST_SUITE_P(Outputs, TakenNameTest,
                         ::testing::Values(TakenNameCase{"out.mp4", "out.mp4", Overwrite::RefuseUnlessAsked},
                                           TakenNameCase{"out.mov", "out.mov", Overwrite::Never},
                                           TakenNameCase{"out.jpg", "out.jpg", Overwrite::RefuseUnlessAsked},
                                           TakenNameCase{"out.png", "out.png", Overwrite::Never},
                                           TakenNameCase{"%04d.png", "0002.png", Overwrite::RefuseUnlessAsked},
                                           TakenNameCase{"%04d.png", "0003.png", Overwrite::Never},
                                           TakenNameCase{"%04d.png", "0002.png", Overwrite::Replace},
                                           TakenNameCase{"out.mp4", "out.mp4", Overwrite::Replace}),
                         [](const auto& info) {
                           // The name is built from the taken file and the policy because the
                           // output alone repeats: out.mp4 occurs twice and the pattern three
                           // times. Results look like "0002_png_refused" and "0002_png_replaced".
                           std::string name = std::string(info.param.taken) +
                                              (info.param.overwrite == Overwrite::Replace ? "_replaced"
                                               : info.param.overwrite == Overwrite::Never ? "_never"
                                                                                          : "_refused");
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// A sequence whose length was not known before it started stops at the
// first frame whose name is taken, without writing any of its frames.
TEST(TakenName, ASequenceStopsAtTheFrameWhoseNameIsTaken) {
  ScratchFolder folder;
  SinkOptions options;
  options.width = 8;
  options.height = 8;
  options.overwrite = Overwrite::RefuseUnlessAsked;
  // Here the name is taken before the sink opens, unlike in TakenNameTest. Opening still succeeds,
  // because the clash concerns only the second frame.
  writeText(folder.file("0002.png"), "kept");
  std::string error;
  std::unique_ptr<FrameSink> sink = openFileSink(folder.file("%04d.png"), options, error);
  ASSERT_TRUE(sink) << error;
  ASSERT_TRUE(sink->write(opaquePicture(8, 8), error)) << error;
  // The refusal comes from write() itself and not from finish(), so a long render can stop at
  // once.
  EXPECT_FALSE(sink->write(opaquePicture(8, 8), error));
  EXPECT_EQ(error, "'" + folder.file("0002.png") + "' exists; give -y to overwrite it");
  sink.reset();
  // The first frame was accepted by write(), yet it must not remain either once the sink is gone.
  EXPECT_EQ(folder.allNames(), std::set<std::string>{"0002.png"});
  EXPECT_EQ(readText(folder.file("0002.png")), "kept");
}

TEST(FailedVideoSink, AFrameOfTheWrongSizeFailsTheOutputAndLeavesNothing) {
  ScratchFolder folder;
  SinkOptions options;
  options.width = 8;
  options.height = 8;
  std::string error;
  std::unique_ptr<FrameSink> sink = openFileSink(folder.file("out.mp4"), options, error);
  ASSERT_TRUE(sink) << error;
  ASSERT_TRUE(sink->write(opaquePicture(8, 8), error)) << error;
  // Two rows short of the 8x8 output. The message counts frames from 1, so the second write is
  // reported as frame 2.
  EXPECT_FALSE(sink->write(opaquePicture(8, 6), error));
  EXPECT_EQ(error, "cannot write '" + folder.file("out.mp4") + "': frame 2 is 8x6, the output is 8x8");
  // A failed write is final: finish() must not turn the one good frame into an output, and after
  // the reset the folder is empty.
  EXPECT_FALSE(sink->finish(error));
  sink.reset();
  EXPECT_EQ(folder.allNames(), std::set<std::string>{});
}

}  // namespace
}  // namespace vyxhost
