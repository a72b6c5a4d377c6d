// Which frames a contact sheet keeps, how it lays them out, and how it
// shrinks and composites them.
#include <gtest/gtest.h>

#include "tests/vyxhost/support/Pictures.h"
#include "vyxhost/ContactSheet.h"

namespace {

using vyxhost::ContactSheet;
using vyxhost::Image;

// Follows a ContactSheet from the choice of frames to the finished picture. Each sheet test calls
// start with the expected number of frames, or -1 when it is unknown, then add for the frames, and
// last compose with a background colour. The numbers a sheet is made with are cells, columns,
// largest cell width and gap. To see which frames were kept, numbered paints a frame's number as
// its red value and framesOnSheet reads it back from the composed picture.
struct SpacingCase {
  long total;
  int cells;
  std::vector<long> frames;
};

void PrintTo(const SpacingCase& testCase, std::ostream* out) {
  *out << testCase.total << " frames, " << testCase.cells << " cells";
}

class EvenSpacing : public testing::TestWithParam<SpacingCase> {};

TEST_P(EvenSpacing, KeepsFirstAndLastFrames) {
  EXPECT_EQ(ContactSheet::evenlySpaced(GetParam().total, GetParam().cells), GetParam().frames);
}

// Frames lie (total - 1) / (cells - 1) apart: 99 / 3 = 33 gives 0, 33, 66, 99. With fewer frames
// than cells each is used once, and a single cell, where that divisor would be 0, takes the first
// frame.
INSTANTIATE_TEST_SUITE_P(Table, EvenSpacing,
                         testing::Values(SpacingCase{0, 12, {}}, SpacingCase{1, 12, {0}},
                                         SpacingCase{5, 12, {0, 1, 2, 3, 4}},
                                         SpacingCase{12, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                                         SpacingCase{13, 4, {0, 4, 8, 12}}, SpacingCase{100, 4, {0, 33, 66, 99}},
                                         SpacingCase{150, 1, {0}}));

// A picture whose every pixel holds its frame number, to see which frames
// made it onto the sheet.
Image numbered(long frame) { return vyxhosttest::solidPicture(4, 2, static_cast<int>(frame), 0, 0, 255); }

// Works only for the 4x2 pictures of numbered with a gap of 4: cells start 4 + 4 = 8 apart across
// and 2 + 4 = 6 down, after an outer gap of 4, so cell 1 is read at (12, 4).
std::vector<int> framesOnSheet(const ContactSheet& sheet, int cells, int columns) {
  const Image composed = sheet.compose({0, 0, 0});
  std::vector<int> frames;
  for (int cell = 0; cell < cells; ++cell)
    frames.push_back(composed.pixel(4 + (cell % columns) * 8, 4 + (cell / columns) * 6)[0]);
  return frames;
}

TEST(ContactSheet, KnownLengthKeepsTheEvenlySpacedFrames) {
  ContactSheet sheet({4, 4, 320, 4});
  sheet.start(10);
  for (long frame = 0; frame < 10; ++frame)
    if (sheet.wants(frame)) sheet.add(frame, numbered(frame));
  EXPECT_EQ(framesOnSheet(sheet, 4, 4), (std::vector<int>{0, 3, 6, 9}));
}

TEST(ContactSheet, UnknownLengthSamplesEvenlyAsTheRenderGrows) {
  ContactSheet sheet({4, 4, 320, 4});
  sheet.start(-1);
  // Every frame is added without asking wants, so add itself must drop those off the stride. The
  // stride doubles when frames 7, 14, 28 and 56 arrive as the eighth kept.
  for (long frame = 0; frame < 61; ++frame) sheet.add(frame, numbered(frame));
  // Eight kept thumbnails halve to four and the stride doubles: after 61
  // frames the stride is 16 and frames 0, 16, 32 and 48 are kept.
  EXPECT_EQ(framesOnSheet(sheet, 4, 4), (std::vector<int>{0, 16, 32, 48}));
}

TEST(ContactSheet, GridSizeFollowsCellsColumnsAndGap) {
  ContactSheet sheet({6, 4, 320, 4});
  sheet.start(6);
  for (long frame = 0; frame < 6; ++frame) sheet.add(frame, vyxhosttest::solidPicture(40, 20, 0, 0, 0, 0));
  const Image composed = sheet.compose({0, 0, 0});
  // Gaps also run round the outside, so four columns have five: 160 + 20 = 180 wide. Six cells
  // fill two rows, 40 + 12 = 52 high.
  EXPECT_EQ(composed.width, 4 * 40 + 5 * 4);
  EXPECT_EQ(composed.height, 2 * 20 + 3 * 4);
}

TEST(ContactSheet, WideFramesShrinkToTheCellWidthKeepingTheirShape) {
  ContactSheet sheet({1, 1, 50, 0});
  sheet.start(1);
  sheet.add(0, vyxhosttest::solidPicture(200, 100, 0, 0, 0, 0));
  const Image composed = sheet.compose({0, 0, 0});
  EXPECT_EQ(composed.width, 50);
  EXPECT_EQ(composed.height, 25);
}

TEST(ContactSheet, FramesAreCompositedOverTheBackground) {
  ContactSheet sheet({1, 1, 320, 0});
  sheet.start(1);
  Image frame = vyxhosttest::solidPicture(2, 1, 0, 0, 0, 0);
  vyxhosttest::fillRect(frame, 1, 0, 1, 1, 255, 0, 0, 128);  // half-covering red
  sheet.add(0, frame);
  const Image composed = sheet.compose({0, 0, 200});
  const std::uint8_t* clear = composed.pixel(0, 0);
  const std::uint8_t* red = composed.pixel(1, 0);
  EXPECT_EQ(std::vector<int>(clear, clear + 4), (std::vector<int>{0, 0, 200, 255}));
  // Red is 255 * 128 / 255 = 128; the blue behind keeps 200 * 127 / 255, which rounds to 100.
  EXPECT_EQ(std::vector<int>(red, red + 4), (std::vector<int>{128, 0, 100, 255}));
}

TEST(ShrinkPicture, AveragesThePixelsUnderEachTargetPixel) {
  Image picture = vyxhosttest::solidPicture(4, 2, 0, 0, 0, 0);
  vyxhosttest::fillRect(picture, 0, 0, 1, 2, 255, 255, 255, 255);  // left column white
  const Image small = vyxhost::shrinkPicture(picture, 2, 1);
  // Two of the four pixels beneath are white, so colour and alpha alike average 127.5, rounded up
  // to 128.
  EXPECT_EQ(std::vector<int>(small.pixel(0, 0), small.pixel(0, 0) + 4), (std::vector<int>{128, 128, 128, 128}));
  EXPECT_EQ(std::vector<int>(small.pixel(1, 0), small.pixel(1, 0) + 4), (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace
