// Videos written by the sinks and decoded back by the sources: frame count,
// size and rate survive; alpha survives where the format keeps it and is
// composited over the background where it does not. Extra encodings (PNG and
// QTRLE in MOV, VP9 with alpha in WebM, a JPEG still) check that decoding
// keeps alpha for the usual carriers of it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/FrameSink.h"
#include "vyxhost/FrameSource.h"
#include "vyxhost/media/VideoEncoding.h"

namespace vyxhost {
namespace {

using vyxhosttest::premultiplied;
using vyxhosttest::Rgba;
using ScratchFolder = vyxhosttest::TemporaryFolder;

// Four flat quadrants, so that chroma subsampling and block coding leave the
// centres alone: two opaque colours on the left, half-transparent colour top
// right, nothing bottom right. The opaque top-left colour changes per frame
// so that frame order shows.
Rgba quadrantColour(int quadrant, int frame) {
  // Red falls and blue rises by 30 per frame, more than the widest tolerance used in these tests,
  // so a frame out of place is noticed. The values stay within a byte up to frame 7.
  switch (quadrant) {
    case 0: return {230 - frame * 30, 120, 20 + frame * 30, 255};
    case 1: return {40, 80, 160, 255};
    // Premultiplied this is 30, 100, 60 with alpha 128.
    case 2: return premultiplied({60, 200, 120, 128});
    default: return {0, 0, 0, 0};
  }
}

// Numbered down the columns: 0 top left, 1 bottom left, 2 top right, 3 bottom right. With an odd
// size the extra column or row belongs to the right or bottom half: at width 17 the left half is 0
// to 7.
int quadrantOf(int x, int y, int width, int height) { return (x < width / 2 ? 0 : 2) + (y < height / 2 ? 0 : 1); }

Image quadrantPicture(int width, int height, int frame) {
  Image image;
  image.resize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgba colour = quadrantColour(quadrantOf(x, y, width, height), frame);
      for (int c = 0; c < 4; ++c) image.pixel(x, y)[c] = static_cast<std::uint8_t>(colour[c]);
    }
  return image;
}

// Expected result of putting a premultiplied pixel on an opaque background. The pixel's colour is
// not scaled again, and adding 127 before dividing by 255 rounds to nearest. A premultiplied blue
// of 60 at alpha 128 over 200 gets (200 * 127 + 127) / 255 = 100 added, making 160.
Rgba over(const Rgba& pixel, const std::array<std::uint8_t, 3>& background) {
  Rgba result{0, 0, 0, 255};
  for (int c = 0; c < 3; ++c) result[c] = pixel[c] + (background[c] * (255 - pixel[3]) + 127) / 255;
  return result;
}

struct VideoCase {
  const char* name;
  const char* fileName;
  std::optional<VideoEncoding> encoding;  // none: chosen by openFileSink from the name
  int width, height;
  double fps;
  // Decides both what hasAlpha must say and whether decoded pixels are compared with the written
  // colour or with that colour over the background.
  bool keepsAlpha;
  // Differs from the written size where the pixel format cannot hold odd dimensions.
  int decodedWidth, decodedHeight;
  int tolerance;  // per channel, on premultiplied 8-bit values
};

void PrintTo(const VideoCase& video, std::ostream* out) { *out << video.name; }

// Blue, so that a missing composite shows clearly: the empty quadrant would decode with blue 0
// instead of 200.
constexpr std::array<std::uint8_t, 3> kBackground = {0, 0, 200};
// Must stay at 8 or below, or quadrantColour leaves the byte range for the last frames.
constexpr int kFrames = 5;

// Tolerance follows the codec: 0 where RGB is stored losslessly, 2 for ProRes and lossless VP9,
// which still go through a YUV conversion, and more for the lossy encodings. The clip sizes with
// odd numbers check the edge handling of both an alpha and a non-alpha format.
const VideoCase kVideoCases[] = {
    {"H264Mp4", "clip.mp4", std::nullopt, 32, 16, 25.0, false, 32, 16, 6},
    // yuv420p needs whole 2x2 blocks: odd sizes grow by a repeated edge.
    {"H264Mp4OddSize", "odd.mp4", std::nullopt, 17, 9, 30.0, false, 18, 10, 8},
    {"ProRes4444Mov", "clip.mov", std::nullopt, 32, 16, 24.0, true, 32, 16, 2},
    {"ProRes4444MovOddSize", "odd.mov", std::nullopt, 17, 9, 30.0, true, 17, 9, 2},
    {"PngInMov", "png.mov", VideoEncoding{"mov", "png", "rgba", true, "", ""}, 20, 12, 30.0, true, 20, 12, 0},
    {"QtrleInMov", "qtrle.mov", VideoEncoding{"mov", "qtrle", "argb", true, "", ""}, 20, 12, 15.0, true, 20, 12, 0},
    // The other file types, chosen by name as the render command does.
    {"H264Mkv", "clip.mkv", std::nullopt, 32, 16, 25.0, false, 32, 16, 6},
    {"Vp9WebmWithAlpha", "clip.webm", std::nullopt, 32, 16, 30.0, true, 32, 16, 12},
    {"Vp9AlphaWebm", "alpha.webm",
     VideoEncoding{"webm", "libvpx-vp9", "yuva420p", true, "deadline=realtime:cpu-used=8:lossless=1", ""}, 32, 16, 30.0,
     true, 32, 16, 2},
};

class VideoRoundTripTest : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoRoundTripTest, DecodesBackWithCountSizeRateAndColour) {
  const VideoCase& video = GetParam();
  ScratchFolder folder;
  const std::string path = folder.file(video.fileName);
  SinkOptions options;
  options.width = video.width;
  options.height = video.height;
  options.fps = video.fps;
  options.background = kBackground;
  std::string error;
  // A row with an encoding goes straight to openVideoSink; the others also test how openFileSink
  // chooses from the file name.
  std::unique_ptr<FrameSink> sink =
      video.encoding ? openVideoSink(path, *video.encoding, options, error) : openFileSink(path, options, error);
  ASSERT_TRUE(sink) << error;
  for (int frame = 0; frame < kFrames; ++frame)
    ASSERT_TRUE(sink->write(quadrantPicture(video.width, video.height, frame), error)) << error;
  EXPECT_FALSE(std::filesystem::exists(path)) << "the target appears only when finished";
  ASSERT_TRUE(sink->finish(error)) << error;
  sink.reset();
  EXPECT_EQ(folder.entryCount(), 1u) << "only the target is left";

  std::unique_ptr<FrameSource> source = openFileSource(path, SourceOptions{}, error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(source->width(), video.decodedWidth);
  EXPECT_EQ(source->height(), video.decodedHeight);
  // Containers store the rate or the frame times in their own units, so a small difference is
  // accepted.
  EXPECT_NEAR(source->fps(), video.fps, 1e-3);
  EXPECT_EQ(source->hasAlpha(), video.keepsAlpha);
  // A negative count stands for a file that does not tell its length; the frames counted while
  // decoding then remain the check.
  if (source->frameCount() >= 0) {
    EXPECT_EQ(source->frameCount(), kFrames);
  }

  Image decoded;
  int frames = 0;
  // next returns false both at the end and on failure, which is why error is examined after the
  // loop.
  while (source->next(decoded, error)) {
    ASSERT_EQ(decoded.width, video.decodedWidth);
    ASSERT_EQ(decoded.height, video.decodedHeight);
    // Quadrant centres of the written picture.
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
      // For 32x16 the points are x = 8 or 24 and y = 4 or 12. They come from the written size, not
      // the decoded one: an odd picture grows at its right and bottom edges, which leaves these
      // positions where they were.
      const int x = (quadrant < 2 ? 1 : 3) * video.width / 4;
      const int y = (quadrant % 2 == 0 ? 1 : 3) * video.height / 4;
      // The number of frames decoded so far picks the expected colours, so a dropped or reordered
      // frame fails in the top-left quadrant.
      const Rgba written = quadrantColour(quadrant, frames);
      const Rgba expected = video.keepsAlpha ? written : over(written, kBackground);
      const std::uint8_t* pixel = decoded.pixel(x, y);
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(pixel[c], expected[c], video.tolerance)
            << "frame " << frames << " quadrant " << quadrant << " channel " << c;
    }
    ++frames;
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(frames, kFrames);
}

INSTANTIATE_TEST_SUITE_P(Encodings, VideoRoundTripTest, ::testing::ValuesIn(kVideoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VideoSource, OwnRateCanBeOverridden) {
  ScratchFolder folder;
  SinkOptions options;
  options.width = 8;
  options.height = 8;
  options.fps = 25.0;
  std::string error;
  std::unique_ptr<FrameSink> sink = openFileSink(folder.file("rate.mov"), options, error);
  ASSERT_TRUE(sink) << error;
  ASSERT_TRUE(sink->write(quadrantPicture(8, 8, 0), error)) << error;
  ASSERT_TRUE(sink->finish(error)) << error;
  SourceOptions sourceOptions;
  // The file is written at 25, so 12 can only come from this option.
  sourceOptions.fps = 12.0;
  std::unique_ptr<FrameSource> source = openFileSource(folder.file("rate.mov"), sourceOptions, error);
  ASSERT_TRUE(source) << error;
  EXPECT_DOUBLE_EQ(source->fps(), 12.0);
}

TEST(VideoSink, FractionalRateIsKept) {
  ScratchFolder folder;
  SinkOptions options;
  options.width = 8;
  options.height = 8;
  // About 29.97003. The tolerance of 1e-6 below is tight enough to reject a rate rounded to 29.97.
  options.fps = 30000.0 / 1001.0;
  std::string error;
  std::unique_ptr<FrameSink> sink = openFileSink(folder.file("ntsc.mp4"), options, error);
  ASSERT_TRUE(sink) << error;
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(sink->write(quadrantPicture(8, 8, frame), error)) << error;
  ASSERT_TRUE(sink->finish(error)) << error;
  std::unique_ptr<FrameSource> source = openFileSource(folder.file("ntsc.mp4"), SourceOptions{}, error);
  ASSERT_TRUE(source) << error;
  EXPECT_NEAR(source->fps(), 30000.0 / 1001.0, 1e-6);
}

TEST(StillImageThroughFFmpeg, JpegIsOneOpaquePictureRepeatedAsAsked) {
  ScratchFolder folder;
  SinkOptions options;
  options.width = 16;
  options.height = 16;
  // White, so the empty quadrant must decode as white, while a sink that ignored the background
  // would leave it black.
  options.background = {255, 255, 255};
  std::string error;
  // A one-frame raw MJPEG stream is exactly a JPEG file.
  std::unique_ptr<FrameSink> sink = openVideoSink(
      folder.file("still.jpg"), VideoEncoding{"mjpeg", "mjpeg", "yuvj420p", false, "", ""}, options, error);
  ASSERT_TRUE(sink) << error;
  ASSERT_TRUE(sink->write(quadrantPicture(16, 16, 0), error)) << error;
  ASSERT_TRUE(sink->finish(error)) << error;

  SourceOptions sourceOptions;
  // A still has no length of its own, so the single picture is delivered this many times.
  sourceOptions.frames = 3;
  std::unique_ptr<FrameSource> source = openFileSource(folder.file("still.jpg"), sourceOptions, error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(source->frameCount(), 3);
  // No rate was asked for, so a JPEG gets the same default as a PNG still.
  EXPECT_DOUBLE_EQ(source->fps(), 30.0);
  EXPECT_FALSE(source->hasAlpha());
  Image frame;
  int frames = 0;
  while (source->next(frame, error)) {
    ASSERT_EQ(frame.width, 16);
    const Rgba expected = quadrantColour(1, 0);  // opaque bottom-left
    // Centre of the bottom-left quadrant in a 16x16 picture; (12, 12) below is the centre of the
    // empty one.
    const std::uint8_t* pixel = frame.pixel(4, 12);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(pixel[c], expected[c], 6) << "channel " << c;
    EXPECT_NEAR(frame.pixel(12, 12)[0], 255, 6) << "transparent corner over white";
    ++frames;
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(frames, 3);
}

// Every frame of a file through the media layer.
std::vector<Image> decodeFile(const std::string& path) {
  std::string error;
  std::vector<Image> frames;
  std::unique_ptr<FrameSource> source = openFileSource(path, SourceOptions{}, error);
  // EXPECT, because ASSERT cannot be used in a function that returns a value. When opening fails
  // the loop is skipped and an empty list is returned, so callers check the number of frames
  // before indexing.
  EXPECT_TRUE(source) << error;
  Image decoded;
  while (source && source->next(decoded, error)) frames.push_back(decoded);
  EXPECT_EQ(error, "");
  return frames;
}

// Stops at the first failure and leaves the message in error. The sink is destroyed on return, so
// callers can look at the folder right away.
bool writeFrames(const std::string& path, const SinkOptions& options, int count, std::string& error) {
  std::unique_ptr<FrameSink> sink = openFileSink(path, options, error);
  if (!sink) return false;
  for (int frame = 0; frame < count; ++frame)
    if (!sink->write(quadrantPicture(options.width, options.height, frame), error)) return false;
  return sink->finish(error);
}

// Each quadrant's centre against what was written over the background.
void expectQuadrants(const Image& decoded, int frame, int tolerance) {
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    // Based on the decoded size, so it suits files that keep the written dimensions, as the 32x16
    // clips here do.
    const int x = (quadrant < 2 ? 1 : 3) * decoded.width / 4;
    const int y = (quadrant % 2 == 0 ? 1 : 3) * decoded.height / 4;
    // Composites unconditionally, so this helper is for formats without alpha.
    const Rgba expected = over(quadrantColour(quadrant, frame), kBackground);
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(decoded.pixel(x, y)[c], expected[c], tolerance) << "quadrant " << quadrant << " channel " << c;
  }
}

// A GIF holds every frame in 252 fixed colours (a level every 51 of red and
// blue, 42.5 of green), over the background; a JPEG holds the last frame.
TEST(VideoSink, GifFramesAndTheLastFrameAsJpeg) {
  ScratchFolder folder;
  SinkOptions options;
  options.width = 32;
  options.height = 16;
  options.fps = 25.0;
  options.background = kBackground;
  std::string error;
  ASSERT_TRUE(writeFrames(folder.file("clip.gif"), options, kFrames, error)) << error;
  const std::vector<Image> gif = decodeFile(folder.file("clip.gif"));
  ASSERT_EQ(gif.size(), static_cast<std::size_t>(kFrames));
  // With levels 51 apart the nearest is at most 25.5 away, hence 26. That is still below the 30 by
  // which successive frames differ.
  for (int frame = 0; frame < kFrames; ++frame) expectQuadrants(gif[frame], frame, 26);

  ASSERT_TRUE(writeFrames(folder.file("last.jpg"), options, kFrames, error)) << error;
  const std::vector<Image> jpeg = decodeFile(folder.file("last.jpg"));
  ASSERT_EQ(jpeg.size(), 1u);
  // Five frames went in and the last, frame 4, must be the one kept: its top-left red is 110,
  // against 230 for frame 0.
  expectQuadrants(jpeg[0], kFrames - 1, 12);
  EXPECT_EQ(folder.entryCount(), 2u) << "only the two targets are left";
}

// x265 reads timing of frames a clip shorter than its reorder delay never
// had, from memory it allocated and never set. Blocks freed full of
// pointer-sized numbers, as a busy host's heap holds, are what it then reads.
void leaveNumbersInFreedMemory() {
  std::vector<std::int64_t*> blocks;
  // Sizes run 16, 36, 61, 92 and so on up to 1 MiB, growing by about a quarter, so that later
  // requests of many sizes can be served from these blocks.
  for (std::size_t bytes = 16; bytes <= 1 << 20; bytes = bytes * 5 / 4 + 16) {
    for (int copy = 0; copy < 4; ++copy) {
      auto* block = static_cast<std::int64_t*>(std::malloc(bytes));
      // Fills whole 8-byte numbers; a remainder smaller than that at the end of a block is left
      // alone.
      std::fill(block, block + bytes / sizeof(std::int64_t), std::int64_t{0x560000000000});
      blocks.push_back(block);
    }
  }
  // Released only after the last allocation. Freeing inside the loop would let malloc hand the
  // same memory out again, and far less of the heap would be filled.
  for (std::int64_t* block : blocks) std::free(block);
}

TEST(VideoSink, HevcClipsShorterThanTheEncoderDelayAreWritten) {
  for (int frames = 1; frames <= 3; ++frames) {
    // Repeated for each clip and done before its encoder is opened, since the previous round has
    // reused some of the freed memory.
    leaveNumbersInFreedMemory();
    SCOPED_TRACE(std::to_string(frames) + " frames");
    ScratchFolder folder;
    SinkOptions options;
    options.width = 32;
    options.height = 16;
    options.codec = "hevc";
    std::string error;
    ASSERT_TRUE(writeFrames(folder.file("short.mp4"), options, frames, error)) << error;
    const std::vector<Image> decoded = decodeFile(folder.file("short.mp4"));
    // Frames held back inside the encoder must still be written out by finish, even when the clip
    // ends before the first one has emerged.
    ASSERT_EQ(decoded.size(), static_cast<std::size_t>(frames));
    // Red of the top-left quadrant is 230, 200 and 170 over the three frames, so one channel is
    // enough to tell count and order apart.
    for (int frame = 0; frame < frames; ++frame)
      EXPECT_NEAR(decoded[frame].pixel(4, 4)[0], quadrantColour(0, frame)[0], 8) << frame;
  }
}

struct CodecCase {
  const char* label;
  const char* fileName;
  // Empty means that the file name decides.
  const char* codec;
  // -1 means that no quality was asked for.
  int crf;
  bool keepsAlpha;
  const char* errorHas;  // "" when the file is written
};

void PrintTo(const CodecCase& codecCase, std::ostream* out) { *out << codecCase.label; }

class CodecChoice : public ::testing::TestWithParam<CodecCase> {};

TEST_P(CodecChoice, WritesTheChosenCodecOrSaysWhichExist) {
  const CodecCase& c = GetParam();
  ScratchFolder folder;
  SinkOptions options;
  options.width = 32;
  options.height = 16;
  options.background = kBackground;
  options.codec = c.codec;
  options.crf = c.crf;
  std::string error;
  const bool written = writeFrames(folder.file(c.fileName), options, 2, error);
  // Rows with an expected message must fail. Part of the text is enough, and the folder has to be
  // empty, so a refused request leaves no target or temporary file.
  if (*c.errorHas) {
    EXPECT_FALSE(written);
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    EXPECT_EQ(folder.entryCount(), 0u);
    return;
  }
  ASSERT_TRUE(written) << error;
  std::unique_ptr<FrameSource> source = openFileSource(folder.file(c.fileName), SourceOptions{}, error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(source->hasAlpha(), c.keepsAlpha);
  Image decoded;
  ASSERT_TRUE(source->next(decoded, error)) << error;
  // This quadrant tells the two outcomes apart: with alpha kept it reads 30, 100, 60 at 128, and
  // composited it reads 30, 100, 160 at 255.
  const Rgba written0 = quadrantColour(2, 0);  // half transparent
  const Rgba expected = c.keepsAlpha ? written0 : over(written0, kBackground);
  // Centre of the top-right quadrant in a 32x16 frame.
  const std::uint8_t* pixel = decoded.pixel(24, 4);
  for (int channel = 0; channel < 4; ++channel) EXPECT_NEAR(pixel[channel], expected[channel], 8) << channel;
}

// The codec, not just the extension, settles whether alpha survives: .mov loses it with h264, and
// .mkv keeps it with ffv1. The last four rows are refusals: a codec the container is not offered
// with, a quality for ProRes, a codec for a PNG, and an unsupported extension.
INSTANTIATE_TEST_SUITE_P(
    Table, CodecChoice,
    ::testing::Values(CodecCase{"HevcMp4", "clip.mp4", "hevc", -1, false, ""},
                      CodecCase{"H264MovWithQuality", "clip.mov", "h264", 10, false, ""},
                      CodecCase{"LosslessFfv1MkvKeepsAlpha", "clip.mkv", "ffv1", -1, true, ""},
                      CodecCase{"Vp9WithQuality", "clip.webm", "", 20, true, ""},
                      CodecCase{"UnknownCodec", "clip.mp4", "vp8", -1, false, ".mp4 is written as h264, hevc, not vp8"},
                      CodecCase{"QualityOfProRes", "clip.mov", "", 20, false, "--crf applies to H.264, HEVC and VP9"},
                      CodecCase{"CodecOfPng", "frame.png", "h264", -1, false, "apply to video files"},
                      CodecCase{"UnknownType", "clip.avi", "", -1, false, "the extension must be"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vyxhost
