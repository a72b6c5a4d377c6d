// Numbered image sequences in and out, and the single-PNG output that keeps
// the last frame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/FrameSink.h"
#include "vyxhost/FrameSource.h"
#include "vyxhost/media/FrameNumberPattern.h"
#include "vyxhost/media/VideoEncoding.h"

namespace vyxhost {
namespace {

using ScratchFolder = vyxhosttest::TemporaryFolder;

// A picture that differs per frame in every pixel, half of it half-transparent.
Image numberedPicture(int width, int height, int number) {
  Image image;
  image.resize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = image.pixel(x, y);
      // The rows above the middle are opaque, the rest have alpha 128.
      const int alpha = y < height / 2 ? 255 : 128;
      // The wrapped colour is scaled by alpha and truncated, so it cannot exceed alpha and the
      // pixel is valid premultiplied data, which a PNG returns exactly. For x = 1 and number = 1
      // red is 90, and 90 * 128 / 255 gives 45 in the lower half.
      p[0] = static_cast<std::uint8_t>((x * 40 + number * 50) % 256 * alpha / 255);
      p[1] = static_cast<std::uint8_t>((y * 60 + number * 7) % 256 * alpha / 255);
      p[2] = static_cast<std::uint8_t>(number * 90 % 256 * alpha / 255);
      p[3] = static_cast<std::uint8_t>(alpha);
    }
  return image;
}

struct PatternCase {
  const char* path;
  // When false, parse must refuse the path, and the two fields below are not looked at.
  bool isPattern;
  long number;
  const char* numberedPath;
};

void PrintTo(const PatternCase& pattern, std::ostream* out) { *out << pattern.path; }

class FrameNumberPatternTest : public ::testing::TestWithParam<PatternCase> {};

// Checks both directions with the same pair: the number gives the path, and the path gives the
// number back.
TEST_P(FrameNumberPatternTest, FindsTheNumberAndFormatsIt) {
  const PatternCase& expected = GetParam();
  const std::optional<FrameNumberPattern> pattern = FrameNumberPattern::parse(expected.path);
  ASSERT_EQ(pattern.has_value(), expected.isPattern);
  // Rows that are not patterns end here, since there is no value to dereference.
  if (!pattern) return;
  EXPECT_EQ(pattern->pathFor(expected.number), expected.numberedPath);
  EXPECT_EQ(pattern->numberOf(expected.numberedPath), expected.number);
}

// The width is a minimum, so 123456 keeps its six digits under %04d, and %3d pads with blanks. A
// doubled percent sign is literal text and does not count as a number field. Refused are paths
// with no field, with two, with another conversion, or with a lone percent sign.
INSTANTIATE_TEST_SUITE_P(
    Paths, FrameNumberPatternTest,
    ::testing::Values(PatternCase{"frames/%04d.png", true, 7, "frames/0007.png"},
                      PatternCase{"frames/%04d.png", true, 123456, "frames/123456.png"},
                      PatternCase{"%d.png", true, 42, "42.png"}, PatternCase{"shot %3d.jpg", true, 5, "shot   5.jpg"},
                      PatternCase{"100%%/f_%02d.png", true, 3, "100%/f_03.png"}, PatternCase{"plain.png", false, 0, ""},
                      PatternCase{"odd%s.png", false, 0, ""}, PatternCase{"two_%d_%d.png", false, 0, ""},
                      PatternCase{"trailing%", false, 0, ""}, PatternCase{"100%%.png", false, 0, ""}));

TEST(FrameNumberPattern, NumberOfTakesOnlyNamesThePatternProduces) {
  const FrameNumberPattern pattern = *FrameNumberPattern::parse("out/f%04d.png");
  EXPECT_EQ(pattern.numberOf("out/f0012.png"), 12);
  // Too few digits: the pattern would have padded 12 to 0012.
  EXPECT_EQ(pattern.numberOf("out/f012.png"), std::nullopt);
  // Five digits are fine for a large number, but not with a leading zero, because 12 is not
  // written that way.
  EXPECT_EQ(pattern.numberOf("out/f00012.png"), std::nullopt);
  EXPECT_EQ(pattern.numberOf("out/f00a2.png"), std::nullopt);
  // The text around the number has to match too, here the extension and below it the folder.
  EXPECT_EQ(pattern.numberOf("out/f0012.jpg"), std::nullopt);
  EXPECT_EQ(pattern.numberOf("other/f0012.png"), std::nullopt);
  // The folder keeps its trailing slash, while the extension comes without its dot.
  EXPECT_EQ(pattern.folder(), "out/");
  EXPECT_EQ(pattern.extension(), "png");
  // With the number in a folder name the frames do not share one folder, so there is none to
  // report.
  EXPECT_EQ(FrameNumberPattern::parse("take%02d/frame.png")->folder(), std::nullopt);
}

TEST(PngSequence, WrittenFramesAppearOnFinishAndReadBackInOrder) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.file("out"));
  SinkOptions options;
  options.width = 6;
  options.height = 4;
  std::string error;
  std::unique_ptr<FrameSink> sink = openFileSink(folder.file("out/%04d.png"), options, error);
  ASSERT_TRUE(sink) << error;
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(sink->write(numberedPicture(6, 4, frame), error)) << error;
  // Until finish, whatever is in the folder must have a name starting with a dot, so a
  // half-written sequence is not taken for a finished one.
  for (const std::string& name : folder.names("out")) EXPECT_EQ(name[0], '.') << name << " before finish";
  ASSERT_TRUE(sink->finish(error)) << error;
  // File numbers start at 1, so frame 0 lands in 0001.png.
  EXPECT_EQ(folder.names("out"), (std::set<std::string>{"0001.png", "0002.png", "0003.png"}));

  std::unique_ptr<FrameSource> source = openFileSource(folder.file("out/%04d.png"), SourceOptions{}, error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(source->frameCount(), 3);
  EXPECT_EQ(source->width(), 6);
  EXPECT_EQ(source->height(), 4);
  EXPECT_DOUBLE_EQ(source->fps(), 30.0);
  EXPECT_TRUE(source->hasAlpha());
  Image frame;
  for (int number = 0; number < 3; ++number) {
    ASSERT_TRUE(source->next(frame, error)) << error;
    // Exact equality is possible because numberedPicture yields valid premultiplied pixels; a
    // swapped pair of files would show, as the pictures differ by number.
    EXPECT_EQ(frame.rgba, numberedPicture(6, 4, number).rgba) << "frame " << number;
  }
  EXPECT_FALSE(source->next(frame, error));
  EXPECT_EQ(error, "");
}

class SequenceStartTest : public ::testing::TestWithParam<long> {};

// Three consecutive files are written from the given number on, with no hint to the source about
// where they start.
TEST_P(SequenceStartTest, StartsAtTheLowestNumberPresent) {
  const long first = GetParam();
  ScratchFolder folder;
  std::string error;
  for (long number = first; number < first + 3; ++number) {
    const std::string name = FrameNumberPattern::parse(folder.file("f%04d.png"))->pathFor(number);
    // The picture is derived from the file number, so the first frame read tells which file was
    // opened.
    ASSERT_TRUE(writePngFile(name, numberedPicture(4, 4, static_cast<int>(number)), error)) << error;
  }
  SourceOptions options;
  options.fps = 24.0;
  std::unique_ptr<FrameSource> source = openFileSource(folder.file("f%04d.png"), options, error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(source->frameCount(), 3);
  EXPECT_DOUBLE_EQ(source->fps(), 24.0);
  Image frame;
  ASSERT_TRUE(source->next(frame, error)) << error;
  // A source that began at any other of the three files would return a different picture here.
  EXPECT_EQ(frame.rgba, numberedPicture(4, 4, static_cast<int>(first)).rgba);
}

INSTANTIATE_TEST_SUITE_P(FirstNumbers, SequenceStartTest, ::testing::Values(0L, 1L, 7L, 1001L));

TEST(ImageSequence, TheFirstGapEndsIt) {
  ScratchFolder folder;
  std::string error;
  // Number 3 is absent, so f4.png lies beyond the gap and must be neither counted nor read.
  for (const char* name : {"f1.png", "f2.png", "f4.png"})
    ASSERT_TRUE(writePngFile(folder.file(name), numberedPicture(4, 4, 0), error)) << error;
  std::unique_ptr<FrameSource> source = openFileSource(folder.file("f%d.png"), SourceOptions{}, error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(source->frameCount(), 2);
  Image frame;
  // Counted by reading to the end, to hold the announced frameCount against what is really
  // delivered.
  int frames = 0;
  while (source->next(frame, error)) ++frames;
  EXPECT_EQ(error, "");
  EXPECT_EQ(frames, 2);
}

TEST(ImageSequence, AFrameOfAnotherSizeStopsWithItsName) {
  ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(writePngFile(folder.file("f1.png"), numberedPicture(4, 4, 0), error)) << error;
  ASSERT_TRUE(writePngFile(folder.file("f2.png"), numberedPicture(5, 4, 1), error)) << error;
  // Opening succeeds although the second file does not fit: the mismatch comes to light when that
  // frame is asked for, after the first has been delivered.
  std::unique_ptr<FrameSource> source = openFileSource(folder.file("f%d.png"), SourceOptions{}, error);
  ASSERT_TRUE(source) << error;
  Image frame;
  ASSERT_TRUE(source->next(frame, error)) << error;
  EXPECT_FALSE(source->next(frame, error));
  // The message gives the offending file, its own size and the size set by the first frame.
  EXPECT_EQ(error, "'" + folder.file("f2.png") + "' is 5x4, but the sequence started at 4x4");
}

TEST(ImageSequence, JpegFramesAreDecodedThroughFFmpeg) {
  ScratchFolder folder;
  SinkOptions options;
  options.width = 8;
  options.height = 8;
  std::string error;
  // Each file gets its own sink and a single frame, because openVideoSink is given a plain path
  // here and not a pattern.
  for (const char* name : {"j01.jpg", "j02.jpg"}) {
    std::unique_ptr<FrameSink> sink =
        openVideoSink(folder.file(name), VideoEncoding{"mjpeg", "mjpeg", "yuvj420p", false, "", ""}, options, error);
    ASSERT_TRUE(sink) << error;
    Image grey;
    grey.resize(8, 8);
    // The third character is the file's digit, so j01.jpg is filled with 100 and j02.jpg with 200.
    // Alpha gets the same value, which keeps the pixel valid as premultiplied data; the greys
    // expected below rely on the default background adding nothing to it.
    for (std::uint8_t& byte : grey.rgba) byte = name[2] == '1' ? 100 : 200;
    ASSERT_TRUE(sink->write(grey, error)) << error;
    ASSERT_TRUE(sink->finish(error)) << error;
  }
  std::unique_ptr<FrameSource> source = openFileSource(folder.file("j%02d.jpg"), SourceOptions{}, error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(source->frameCount(), 2);
  EXPECT_FALSE(source->hasAlpha());
  Image frame;
  for (int expectedGrey : {100, 200}) {
    ASSERT_TRUE(source->next(frame, error)) << error;
    // JPEG is lossy, so grey may be off by a few steps; alpha is not stored and has to read as
    // exactly opaque.
    EXPECT_NEAR(frame.pixel(3, 3)[0], expectedGrey, 3);
    EXPECT_EQ(frame.pixel(3, 3)[3], 255);
  }
}

TEST(SinglePng, KeepsTheLastFrameOnly) {
  ScratchFolder folder;
  SinkOptions options;
  options.width = 5;
  options.height = 3;
  std::string error;
  std::unique_ptr<FrameSink> sink = openFileSink(folder.file("last.png"), options, error);
  ASSERT_TRUE(sink) << error;
  for (int frame = 0; frame < 4; ++frame) ASSERT_TRUE(sink->write(numberedPicture(5, 3, frame), error)) << error;
  // Four frames have been accepted, but the target name must not exist before finish.
  EXPECT_EQ(folder.names().count("last.png"), 0u);
  ASSERT_TRUE(sink->finish(error)) << error;
  // Destroyed before the listing, so that a temporary file the sink left behind would be found.
  sink.reset();
  EXPECT_EQ(folder.names(), std::set<std::string>{"last.png"});

  std::unique_ptr<FrameSource> source = openFileSource(folder.file("last.png"), SourceOptions{}, error);
  ASSERT_TRUE(source) << error;
  Image frame;
  ASSERT_TRUE(source->next(frame, error)) << error;
  // Frames were numbered from 0, so the last of four is number 3.
  EXPECT_EQ(frame.rgba, numberedPicture(5, 3, 3).rgba);
}

}  // namespace
}  // namespace vyxhost
