// Option scanning and the strict value readers behind every command.
#include <gtest/gtest.h>

#include <functional>

#include "vyxhost/CommandLine.h"
#include "vyxhost/OptionValues.h"
#include "vyxhost/ValueParsing.h"

namespace {

using namespace vyxhost;

// Checks what the command line accepts and the exact words it refuses with, at three levels.
// parseOptions sorts arguments by a table such as kSpecs into ParsedOptions, which hands values
// back as text. The read functions turn one such text into a typed value and, on failure, fill a
// Failure that names the option. The parse functions judge a bare text and report only success or
// not, so their tests are lists of good and bad spellings.
const std::vector<OptionSpec> kSpecs = {{"input", 'i', OptionType::Path, "", "", "an input"},
                                        {"set", 0, OptionType::Text, "NAME=VALUE", "", "a setting", true},
                                        {"pot", 0, OptionType::Flag, "", "", "a switch"}};

TEST(CommandLine, ReadsEveryFormOfAnOption) {
  ParsedOptions options;
  Failure failure;
  // In --set=B=2 only the first equals sign splits name from value; the rest stays in the value as
  // B=2.
  ASSERT_TRUE(parseOptions({"-i", "a.png", "--set", "A=1", "--set=B=2", "--pot"}, kSpecs, options, failure))
      << failure.message;
  EXPECT_EQ(options.value("input"), "a.png");
  // Only set carries the trailing true in kSpecs, which lets it be repeated; its values keep the
  // order they were given in.
  EXPECT_EQ(options.all("set"), (std::vector<std::string>{"A=1", "B=2"}));
  EXPECT_TRUE(options.has("pot"));
  EXPECT_FALSE(options.has("output"));
  EXPECT_EQ(options.value("output", "none"), "none");
}

struct RefusedLine {
  std::vector<std::string> arguments;
  const char* message;
};

void PrintTo(const RefusedLine& testCase, std::ostream* out) { *out << testCase.message; }

class RefusedCommandLine : public testing::TestWithParam<RefusedLine> {};

TEST_P(RefusedCommandLine, SaysWhy) {
  ParsedOptions options;
  Failure failure;
  EXPECT_FALSE(parseOptions(GetParam().arguments, kSpecs, options, failure));
  EXPECT_EQ(failure.status, kExitBadArguments);
  EXPECT_EQ(failure.message, GetParam().message);
}

// Unknown options are quoted as typed, but a known one is told by its long name even when given as
// -i. The short and long forms count as one option, so -i a --input b is a repeat.
INSTANTIATE_TEST_SUITE_P(Table, RefusedCommandLine,
                         testing::Values(RefusedLine{{"--output", "x"}, "unknown option \"--output\""},
                                         RefusedLine{{"-x"}, "unknown option \"-x\""},
                                         RefusedLine{{"stray"}, "unexpected argument \"stray\""},
                                         RefusedLine{{"--input"}, "option --input needs a value"},
                                         RefusedLine{{"-i", "a", "--input", "b"},
                                                     "option --input is given more than once"},
                                         RefusedLine{{"--pot=1"}, "option --pot takes no value"}));

// Each case wraps its reader in a function that takes only the Failure, so readers with different
// result types and ranges fit in one table.
struct BadValue {
  std::function<bool(Failure&)> read;
  const char* message;
};

TEST(OptionValues, ABadValueIsToldWhatItsTypeExpects) {
  long whole = 0;
  double number = 0;
  Size size;
  std::array<std::uint8_t, 3> colour{};
  // The lambdas write to the locals above by reference, so the table must not outlive them.
  // Passing kNoLargest changes the wording from a range to \"at least\". The text 00 is refused
  // although its value, 0, lies in the range: the spelling counts too.
  const BadValue cases[] = {
      {[&](Failure& f) { return readWholeNumber("frames", "0", 1, kNoLargest, whole, f); },
       "--frames expects a whole number of at least 1, not \"0\""},
      {[&](Failure& f) { return readWholeNumber("warmup", "-1", 0, kNoLargest, whole, f); },
       "--warmup expects a whole number of at least 0, not \"-1\""},
      {[&](Failure& f) { return readWholeNumber("crf", "64", 0, 63, whole, f); },
       "--crf expects a whole number from 0 to 63, not \"64\""},
      {[&](Failure& f) { return readWholeNumber("crf", "00", 0, 63, whole, f); },
       "--crf expects a whole number from 0 to 63, not \"00\""},
      {[&](Failure& f) { return readNumber("bpm", "fast", number, f); }, "--bpm: \"fast\" is not a number"},
      {[&](Failure& f) { return readSize("size", "32by18", size, f); },
       "--size expects WIDTHxHEIGHT (e.g. 1280x720), not \"32by18\""},
      {[&](Failure& f) { return readTimePoint("ss", "1:75", number, f); },
       "--ss expects seconds or [HH:]MM:SS, not \"1:75\""},
      {[&](Failure& f) { return readColour("background", "red-ish", colour, f); },
       "--background expects #RRGGBB or R,G,B, not \"red-ish\""},
  };
  for (const BadValue& bad : cases) {
    // A new Failure for each case, so a message left by the case before can't make this one pass.
    Failure failure;
    EXPECT_FALSE(bad.read(failure)) << bad.message;
    EXPECT_EQ(failure.status, kExitBadArguments) << bad.message;
    EXPECT_EQ(failure.message, bad.message);
  }
}

TEST(OptionValues, AGoodValueIsReadWithinItsRange) {
  Failure failure;
  // Starts at -1, outside the range, so the 0 expected below must have been written by the reader.
  // Both ends of a range are allowed: 0 is the smallest here and 63 the largest for crf.
  long whole = -1;
  ASSERT_TRUE(readWholeNumber("warmup", "0", 0, kNoLargest, whole, failure)) << failure.message;
  EXPECT_EQ(whole, 0);
  ASSERT_TRUE(readWholeNumber("crf", "63", 0, 63, whole, failure)) << failure.message;
  EXPECT_EQ(whole, 63);
  Size size;
  ASSERT_TRUE(readSize("size", "64x36", size, failure)) << failure.message;
  EXPECT_EQ(size.width, 64);
  EXPECT_EQ(size.height, 36);
  double seconds = 0;
  ASSERT_TRUE(readTimePoint("to", "1:02.5", seconds, failure)) << failure.message;
  EXPECT_DOUBLE_EQ(seconds, 62.5);
}

TEST(ValueParsing, SizesAreWholeSidesFromOneUp) {
  Size size;
  ASSERT_TRUE(parseSize("1280x720", size));
  EXPECT_EQ(size.width, 1280);
  EXPECT_EQ(size.height, 720);
  // No spaces, signs or fractions, only a small x between the sides, and nothing after the second
  // side. Sides have an upper limit as well, which 99999 exceeds.
  for (const char* bad : {"", "1280", "1280x", "x720", "0x720", "1280x0", "-1x5", "12.5x4", "1280X720", " 1x1", "1x1 ",
                          "99999x1", "1x2x3"})
    EXPECT_FALSE(parseSize(bad, size)) << bad;
}

TEST(ValueParsing, NumbersAreWholeTextsAndFinite) {
  double value = 0;
  ASSERT_TRUE(parseNumber("-1.5e1", value));
  EXPECT_EQ(value, -15.0);
  // The whole text must be used up, so spaces at either end fail. nan and inf are refused as
  // words, and 1e999 because it overflows a double.
  for (const char* bad : {"", " 1", "1 ", "1,5", "one", "nan", "inf", "1e999"})
    EXPECT_FALSE(parseNumber(bad, value)) << bad;
  long count = 0;
  ASSERT_TRUE(parseCount("12", count));
  EXPECT_EQ(count, 12);
  // A count starts at 1 and is digits only: even a plus sign is refused.
  for (const char* bad : {"0", "-3", "+3", "2.0", "3x"}) EXPECT_FALSE(parseCount(bad, count)) << bad;
}

TEST(ValueParsing, FrameRatesAsNumbersOrRatios) {
  const std::pair<const char*, double> good[] = {
      {"25", 25.0}, {"29.97", 29.97}, {"30000/1001", 30000.0 / 1001.0}, {"24000/1001", 24000.0 / 1001.0}, {"1/2", 0.5}};
  // A ratio must keep its full precision: 30000/1001 is about 29.97003 and would fail if read as
  // 29.97.
  for (const auto& [text, expected] : good) {
    double value = 0;
    ASSERT_TRUE(parseFrameRate(text, value)) << text;
    EXPECT_DOUBLE_EQ(value, expected) << text;
  }
  double value = 0;
  // Both parts of a ratio must be present, whole and above zero, though a plain number may have a
  // fraction.
  for (const char* bad :
       {"", "0", "-25", "30000/0", "0/1001", "/1001", "30000/", "1/2/3", "30000/1001.5", "a/b", "-30000/1001", "nan"})
    EXPECT_FALSE(parseFrameRate(bad, value)) << bad;
}

TEST(ValueParsing, TimePointsInSecondsOrClockForm) {
  const std::pair<const char*, double> good[] = {{"0", 0.0},           {"12.5", 12.5},      {"1:02.5", 62.5},
                                                 {"00:01:02.5", 62.5}, {"2:00:00", 7200.0}, {"90", 90.0}};
  for (const auto& [text, expected] : good) {
    double seconds = -1;
    ASSERT_TRUE(parseTimePoint(text, seconds)) << text;
    EXPECT_DOUBLE_EQ(seconds, expected) << text;
  }
  double seconds = 0;
  // Once there is a colon, the parts after the first must stay below 60, so 1:75 fails while a
  // plain 90 is fine. Only the last part, the seconds, may have a fraction, and no part may be
  // empty.
  for (const char* bad : {"", "-1", "1:60", "1:75:00", "a", "1::2", ":5", "1:2:3:4", "1.5:00", "nan", " 3"})
    EXPECT_FALSE(parseTimePoint(bad, seconds)) << bad;
}

TEST(ValueParsing, ColoursByHexTripleOrName) {
  // Hex digits may be of either case: 10, a0 and Ff give 16, 160 and 255.
  std::array<std::uint8_t, 3> colour{};
  ASSERT_TRUE(parseColour("#10a0Ff", colour));
  EXPECT_EQ(colour, (std::array<std::uint8_t, 3>{16, 160, 255}));
  ASSERT_TRUE(parseColour("0,128,255", colour));
  EXPECT_EQ(colour, (std::array<std::uint8_t, 3>{0, 128, 255}));
  ASSERT_TRUE(parseColour("white", colour));
  EXPECT_EQ(colour, (std::array<std::uint8_t, 3>{255, 255, 255}));
  for (const char* bad : {"", "#12345", "#1234567", "#12345g", "1,2", "1,2,256", "red-ish"})
    EXPECT_FALSE(parseColour(bad, colour)) << bad;
}

}  // namespace
