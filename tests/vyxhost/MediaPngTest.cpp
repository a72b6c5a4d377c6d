// PNG input and output: premultiplication arithmetic, every PNG layout read
// into premultiplied RGBA, straight <-> premultiplied round trips through
// files, and a still picture as a frame source.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/FrameSink.h"
#include "vyxhost/FrameSource.h"
#include "vyxhost/media/PngFile.h"
#include "vyxhost/media/Premultiply.h"

namespace vyxhost {
namespace {

using vyxhosttest::premultiplied;
using vyxhosttest::Rgba;
using ScratchFolder = vyxhosttest::TemporaryFolder;

// Widens the four bytes to the numbers Rgba holds, so that a failed comparison prints channel
// values and not characters. The pointer must address four consecutive bytes in R, G, B, A order.
Rgba pixelOf(const Image& image, int x, int y) {
  const std::uint8_t* p = image.pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// A straight-alpha PNG written directly with libpng in any layout, so the
// reader is tested on files it did not write itself.
struct PngLayout {
  // Also becomes the scratch file's name and the suffix of the generated test name, which
  // GoogleTest limits to letters, digits and underscores.
  const char* name;
  int colourType;
  int bitDepth;
  bool interlaced;
  bool transparencyChunk;  // palette files: alpha per palette entry
  // What readPngFile must report in hasAlpha. A palette row has it set together with
  // transparencyChunk, since a palette file has no other place for alpha.
  bool expectAlpha;
  std::function<Rgba(int x, int y)> truth;  // the straight 8-bit colour each pixel stands for
};

// GoogleTest finds this overload by argument type and uses it when it reports a parameter; without
// it the struct would be printed as raw bytes.
void PrintTo(const PngLayout& layout, std::ostream* out) { *out << layout.name; }

// Small enough for the formulas below to stay within 0..255 unclamped, and not a multiple of 8, so
// a 1-bit row ends in a partly filled byte.
constexpr int kWidth = 5;
constexpr int kHeight = 3;

// Builds the rows in memory first, then sets the palette, then writes header and image. Returns
// void because ASSERT_NE can be used in void functions only.
void writeRawPng(const std::string& path, const PngLayout& layout) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  // The header goes in before the palette: png_set_PLTE checks the palette's length against the
  // colour type and bit depth recorded here.
  png_set_IHDR(png, info, kWidth, kHeight, layout.bitDepth, layout.colourType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);

  std::vector<Rgba> paletteColours;
  // Hands out indices in order of first appearance. The comparison includes alpha, so one colour
  // at two opacities takes two entries. A 5x3 picture needs at most 15, well within an 8-bit
  // index.
  auto paletteIndex = [&](const Rgba& colour) {
    for (std::size_t i = 0; i < paletteColours.size(); ++i)
      if (paletteColours[i] == colour) return static_cast<int>(i);
    paletteColours.push_back(colour);
    return static_cast<int>(paletteColours.size() - 1);
  };
  // The palette is known only after the last pixel has been looked up, yet it precedes the image
  // data in the file, so the rows are collected here and written later.
  std::vector<std::vector<png_byte>> rows(kHeight);
  for (int y = 0; y < kHeight; ++y) {
    std::vector<png_byte>& row = rows[y];
    int bitsUsed = 0;
    for (int x = 0; x < kWidth; ++x) {
      const Rgba c = layout.truth(x, y);
      switch (layout.colourType) {
        case PNG_COLOR_TYPE_GRAY:
          if (layout.bitDepth == 1) {
            // A fresh byte for every eight pixels, started at zero so that unused bits at the end
            // of the row stay clear.
            if (bitsUsed % 8 == 0) row.push_back(0);
            // The leftmost pixel takes the highest bit. Row 0 of Grey1 is black, white, black,
            // white, black, which packs to 01010000, or 0x50.
            if (c[0] == 255) row.back() |= static_cast<png_byte>(0x80 >> (bitsUsed % 8));
            ++bitsUsed;
          } else {
            row.push_back(static_cast<png_byte>(c[0]));
          }
          break;
        // One grey sample stands for three equal channels, so the grey layouts must have a truth
        // with red, green and blue alike.
        case PNG_COLOR_TYPE_GRAY_ALPHA: row.insert(row.end(), {png_byte(c[0]), png_byte(c[3])}); break;
        case PNG_COLOR_TYPE_RGB: row.insert(row.end(), {png_byte(c[0]), png_byte(c[1]), png_byte(c[2])}); break;
        case PNG_COLOR_TYPE_PALETTE: row.push_back(static_cast<png_byte>(paletteIndex(c))); break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
          for (int channel = 0; channel < 4; ++channel) {
            if (layout.bitDepth == 16) {
              // Off the exact multiple of 257 by less than half a step: only a
              // rounding 16 -> 8 conversion gives the 8-bit value back.
              const int wide = c[channel] * 257 + (c[channel] < 255 ? 100 : 0);
              // PNG stores 16-bit samples high byte first. A channel of 240 becomes 240 * 257 +
              // 100 = 61780, written as 0xF1 0x54: dropping the low byte would give 241, while
              // rounding 61780 / 257 = 240.4 gives 240. At 255 nothing is added, because 65535 is
              // already the largest sample.
              row.insert(row.end(), {png_byte(wide >> 8), png_byte(wide & 0xFF)});
            } else {
              row.push_back(static_cast<png_byte>(c[channel]));
            }
          }
          break;
      }
    }
  }
  // PNG keeps palette colours and their alphas in separate chunks matched by index, so both lists
  // are filled in the same order.
  if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    for (const Rgba& c : paletteColours) {
      palette.push_back({png_byte(c[0]), png_byte(c[1]), png_byte(c[2])});
      alphas.push_back(png_byte(c[3]));
    }
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // Without this chunk the palette file counts as opaque, which is what PaletteOpaque expects
    // the reader to report.
    if (layout.transparencyChunk) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  }
  // Taken once the rows have stopped growing, since an append can move a row's bytes and leave an
  // earlier pointer dangling.
  std::vector<png_bytep> rowPointers;
  for (auto& row : rows) rowPointers.push_back(row.data());
  // Emits the header, palette and transparency set so far, so those calls must come before it.
  // png_write_image then makes the seven Adam7 passes itself for an interlaced file.
  png_write_info(png, info);
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  // libpng lets go of the stream before it is closed. Closing flushes the buffered bytes, so the
  // file is complete for a reader once this function returns.
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Reads a PNG with libpng's simplified API as straight 8-bit RGBA.
std::vector<std::uint8_t> readStraightRgba(const std::string& path, int& width, int& height) {
  // The simplified API wants a zeroed structure with its version filled in before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // A failure gives an empty vector and leaves width and height as they were; the callers start
  // them at 0 or check the vector's size, so the failure shows there.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  // The size follows from the format as well as the dimensions, so the format has to be set first.
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which lets callers index with (y * width + x) *
  // 4. No background is needed because RGBA output keeps alpha.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

// For the 5x3 pictures red runs from 40 to 240 and green takes 250, 160 and 70. Blue can reach 278
// and is wrapped; the other two are not, so larger coordinates would leave the byte range.
Rgba gradient(int x, int y, int alpha) { return {40 + x * 50, 250 - y * 90, (x * 31 + y * 77) % 256, alpha}; }

// OpaquePngHasNoAlpha picks its layout from this table by position, so a row inserted before Rgb8
// changes what that test reads.
const PngLayout kLayouts[] = {
    {"Grey8", PNG_COLOR_TYPE_GRAY, 8, false, false, false,
     [](int x, int y) {
       int g = x * 60 + y * 7;
       return Rgba{g, g, g, 255};
     }},
    {"Grey1", PNG_COLOR_TYPE_GRAY, 1, false, false, false,
     [](int x, int y) {
       // Pure black or white, the two values one bit can hold.
       int g = (x + y) % 2 ? 255 : 0;
       return Rgba{g, g, g, 255};
     }},
    {"GreyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, true,
     [](int x, int y) {
       // Alpha is 0, 120 and 240 by row, so the top row has grey values that must vanish when
       // premultiplied.
       int g = x * 60;
       return Rgba{g, g, g, y * 120};
     }},
    {"Rgb8", PNG_COLOR_TYPE_RGB, 8, false, false, false, [](int x, int y) { return gradient(x, y, 255); }},
    {"Rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true, [](int x, int y) { return gradient(x, y, x * 60 + y); }},
    {"Rgba8Interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, true,
     [](int x, int y) { return gradient(x, y, 255 - x * 50 - y); }},
    {"Rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, true,
     [](int x, int y) { return gradient(x, y, 128 + x * 20 - y); }},
    {"PaletteWithTransparency", PNG_COLOR_TYPE_PALETTE, 8, false, true, true,
     [](int x, int y) {
       // The first column is fully transparent but keeps a colour in the palette; elsewhere alpha
       // is 100, 164 or 228 by row.
       return Rgba{x * 60, 200, y * 100, x == 0 ? 0 : 64 * y + 100};
     }},
    {"PaletteOpaque", PNG_COLOR_TYPE_PALETTE, 8, false, false, false,
     [](int x, int y) {
       return Rgba{x * 60, 30, y * 100, 255};
     }},
};

class PngLayoutTest : public ::testing::TestWithParam<PngLayout> {};

TEST_P(PngLayoutTest, ReadsAsPremultipliedRgba8) {
  const PngLayout& layout = GetParam();
  ScratchFolder folder;
  const std::string path = folder.file(std::string(layout.name) + ".png");
  writeRawPng(path, layout);

  Image image;
  // Starts at the wrong answer, so a reader that does not set it fails the check below.
  bool hasAlpha = !layout.expectAlpha;
  std::string error;
  ASSERT_TRUE(readPngFile(path, image, hasAlpha, error)) << error;
  EXPECT_EQ(hasAlpha, layout.expectAlpha);
  // A wrong size ends the test here, before the loop reads pixels outside the image.
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      EXPECT_EQ(pixelOf(image, x, y), premultiplied(layout.truth(x, y))) << "at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Layouts, PngLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Rounding to nearest shifts a premultiplied colour by at most half a step. Going back multiplies
// that by 255 / alpha, at most 1.99 from alpha 128 up, so the error stays just under one step.
// Lower alphas magnify it further.
TEST(Premultiply, StraightToPremultipliedAndBackLosesAtMostOneStepFromHalfAlphaUp) {
  for (int alpha = 128; alpha <= 255; ++alpha) {
    for (int colour = 0; colour <= 255; ++colour) {
      // The third channel is full intensity: it premultiplies to alpha itself and must return as
      // exactly 255 whatever the alpha.
      std::uint8_t pixel[4] = {std::uint8_t(colour), 0, 255, std::uint8_t(alpha)};
      premultiplyInPlace(pixel, 1);
      std::uint8_t straight[4];
      unpremultiply(pixel, straight, 1);
      // ASSERT stops at the first bad pixel; the loops visit 32768 of them.
      ASSERT_LE(std::abs(straight[0] - colour), 1) << "colour " << colour << " alpha " << alpha;
      ASSERT_EQ(straight[2], 255);
      ASSERT_EQ(straight[3], alpha);
      if (alpha == 255) {
        ASSERT_EQ(straight[0], colour);
      }
    }
  }
}

// The harmless direction: the rounding error made while scaling up shrinks by alpha / 255 on the
// way back, so it rounds away. This is what lets a premultiplied picture pass through a
// straight-alpha file unchanged.
TEST(Premultiply, PremultipliedToStraightAndBackIsExactForEveryValidPixel) {
  for (int alpha = 0; alpha <= 255; ++alpha) {
    // A valid premultiplied colour does not exceed its alpha; larger values are clamped, so they
    // could not come back.
    for (int colour = 0; colour <= alpha; ++colour) {
      const std::uint8_t pixel[4] = {std::uint8_t(colour), std::uint8_t(alpha), 0, std::uint8_t(alpha)};
      std::uint8_t back[4];
      unpremultiply(pixel, back, 1);
      premultiplyInPlace(back, 1);
      ASSERT_EQ(back[0], colour) << "alpha " << alpha;
      ASSERT_EQ(back[1], alpha);
      ASSERT_EQ(back[2], 0);
      ASSERT_EQ(back[3], alpha);
    }
  }
}

// In the second pixel 200 * 255 / 100 = 510 is clamped to 255, 50 gives 127.5 and rounds up to
// 128, and 100 equals alpha and becomes 255. The first pixel has alpha 0, where there is nothing
// to divide by.
TEST(Premultiply, TransparentPixelsBecomeBlackAndColourAboveAlphaIsClamped) {
  const std::uint8_t pixels[8] = {10, 20, 30, 0, 200, 50, 100, 100};
  std::uint8_t straight[8];
  unpremultiply(pixels, straight, 2);
  EXPECT_EQ(std::vector<int>(straight, straight + 8), (std::vector<int>{0, 0, 0, 0, 255, 128, 255, 100}));
}

TEST(Premultiply, CompositeOverBackground) {
  // Opaque, half-covered red, and empty, over blue.
  const std::uint8_t pixels[12] = {10, 20, 30, 255, 128, 0, 0, 128, 0, 0, 0, 0};
  std::uint8_t rgb[9];
  // Output has three bytes per pixel. The half-covered red keeps its 128, being already
  // premultiplied, and takes 200 * 127 / 255, rounded to 100, from the blue background.
  compositeOver(pixels, {0, 0, 200}, rgb, 3);
  EXPECT_EQ(std::vector<int>(rgb, rgb + 9), (std::vector<int>{10, 20, 30, 128, 0, 100, 0, 0, 200}));
}

// A premultiplied picture: an opaque gradient on the left, a half-transparent
// gradient on the right, one fully transparent corner.
Image testPicture(int width, int height) {
  Image image;
  image.resize(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // At 16x8, columns 0 to 7 are opaque, columns 8 to 15 have alpha 128, and pixel (15, 0) has
      // alpha 0.
      const int alpha = x < width / 2 ? 255 : (x == width - 1 && y == 0 ? 0 : 128);
      const Rgba colour = premultiplied({(x * 29 + y * 5) % 256, (y * 41) % 256, (x * y * 7) % 256, alpha});
      for (int c = 0; c < 4; ++c) image.pixel(x, y)[c] = static_cast<std::uint8_t>(colour[c]);
    }
  }
  return image;
}

TEST(PngRoundTrip, PremultipliedPictureComesBackExactlyAndTheFileHoldsStraightAlpha) {
  ScratchFolder folder;
  const std::string path = folder.file("picture.png");
  const Image original = testPicture(16, 8);
  std::string error;
  ASSERT_TRUE(writePngFile(path, original, error)) << error;

  int width = 0, height = 0;
  // Read through a separate libpng path, so that a writer and reader making opposite mistakes
  // cannot hide each other.
  const std::vector<std::uint8_t> straight = readStraightRgba(path, width, height);
  ASSERT_EQ(width, 16);
  ASSERT_EQ(height, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::uint8_t* file = &straight[(y * 16 + x) * 4];
      const std::uint8_t* source = original.pixel(x, y);
      ASSERT_EQ(file[3], source[3]);
      // The file's straight colour, premultiplied again, is the source pixel.
      EXPECT_EQ(premultiplied({file[0], file[1], file[2], file[3]}), pixelOf(original, x, y)) << x << "," << y;
      // At full alpha straight and premultiplied are the same, so the stored bytes must match with
      // no conversion at all.
      if (source[3] == 255) {
        EXPECT_EQ(Rgba({file[0], file[1], file[2], 255}), pixelOf(original, x, y));
      }
    }
  }

  Image back;
  bool hasAlpha = false;
  ASSERT_TRUE(readPngFile(path, back, hasAlpha, error)) << error;
  EXPECT_TRUE(hasAlpha);
  // The whole buffer must match, alpha included.
  EXPECT_EQ(back.rgba, original.rgba);
}

TEST(PngRoundTrip, StraightInputComesBackWithinOneStepAndOpaqueExactly) {
  ScratchFolder folder;
  // Columns 0 and 1 are opaque, columns 2 to 4 have alpha 128, the lowest for which one step of
  // tolerance is enough.
  const PngLayout input = {"HalfTransparent", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true, [](int x, int y) {
                             return gradient(x, y, x < 2 ? 255 : 128);
                           }};
  writeRawPng(folder.file("in.png"), input);
  std::unique_ptr<FrameSource> source;
  std::string error;
  source = openFileSource(folder.file("in.png"), SourceOptions{}, error);
  ASSERT_TRUE(source) << error;
  Image frame;
  ASSERT_TRUE(source->next(frame, error)) << error;
  ASSERT_TRUE(writePngFile(folder.file("out.png"), frame, error)) << error;

  int width = 0, height = 0;
  const std::vector<std::uint8_t> straight = readStraightRgba(folder.file("out.png"), width, height);
  // Also catches a failed read, which gives an empty vector.
  ASSERT_EQ(straight.size(), std::size_t(kWidth * kHeight * 4));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgba truth = input.truth(x, y);
      for (int c = 0; c < 4; ++c) {
        const int value = straight[(y * kWidth + x) * 4 + c];
        if (truth[3] == 255)
          EXPECT_EQ(value, truth[c]) << x << "," << y << " channel " << c;
        else
          EXPECT_NEAR(value, truth[c], 1) << x << "," << y << " channel " << c;
      }
    }
  }
}

struct StillCase {
  const char* name;
  // -1 leaves the count to the source.
  long frames;
  // 0.0 leaves the rate to the source.
  double fps;
  long expectedFrames;
  double expectedFps;
};

void PrintTo(const StillCase& still, std::ostream* out) { *out << still.name; }

class StillImageSourceTest : public ::testing::TestWithParam<StillCase> {};

// Writes one PNG, then asks the source for exactly as many frames as it announces, plus one more
// to see the end.
TEST_P(StillImageSourceTest, RepeatsThePictureAsAskedAtTheAskedRate) {
  const StillCase& still = GetParam();
  ScratchFolder folder;
  std::string error;
  const Image picture = testPicture(6, 4);
  ASSERT_TRUE(writePngFile(folder.file("still.png"), picture, error)) << error;
  SourceOptions options;
  options.frames = still.frames;
  options.fps = still.fps;
  std::unique_ptr<FrameSource> source = openFileSource(folder.file("still.png"), options, error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(source->width(), 6);
  EXPECT_EQ(source->height(), 4);
  EXPECT_TRUE(source->hasAlpha());
  EXPECT_EQ(source->frameCount(), still.expectedFrames);
  EXPECT_DOUBLE_EQ(source->fps(), still.expectedFps);
  Image frame;
  for (long i = 0; i < still.expectedFrames; ++i) {
    ASSERT_TRUE(source->next(frame, error)) << "frame " << i << ": " << error;
    EXPECT_EQ(frame.rgba, picture.rgba);
  }
  // The end of the frames is false with an empty error; a failure is false with a message.
  EXPECT_FALSE(source->next(frame, error));
  EXPECT_EQ(error, "");
}

// With nothing asked, a still is one frame at 30 frames per second; count and rate can be set
// independently.
INSTANTIATE_TEST_SUITE_P(Frames, StillImageSourceTest,
                         ::testing::Values(StillCase{"OneByDefault", -1, 0.0, 1, 30.0},
                                           StillCase{"AsManyAsAsked", 4, 0.0, 4, 30.0},
                                           StillCase{"OwnRate", 2, 24.0, 2, 24.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StillImageSource, OpaquePngHasNoAlpha) {
  ScratchFolder folder;
  // Rgb8, a colour type with no alpha channel in the file.
  writeRawPng(folder.file("opaque.png"), kLayouts[3]);
  std::string error;
  std::unique_ptr<FrameSource> source = openFileSource(folder.file("opaque.png"), SourceOptions{}, error);
  ASSERT_TRUE(source) << error;
  EXPECT_FALSE(source->hasAlpha());
}

}  // namespace
}  // namespace vyxhost
