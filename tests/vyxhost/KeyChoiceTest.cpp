// The key a render uses: an input whose alpha separates nothing is keyed by
// luma unless the user chose, a forced alpha key on it is warned about, a dark
// figure is keyed by vyxhost, and a key that finds the background says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/vyxhost/support/Pictures.h"
#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/FrameSink.h"
#include "vyxhost/KeyChoice.h"

namespace {

using vyxhost::KeyMode;
using vyxhost::KeyParameter;
using vyxhost::ParameterSetting;

constexpr float kAlpha = 0.0f;
constexpr float kLuma = 1.0f;
constexpr std::uint32_t kKeyIndex = 13;

using vyxhost::InputAlpha;

// Alpha channels: none, one with a few translucent pixels, one with a figure.
const InputAlpha kNoAlpha{false, 0.0};
const InputAlpha kSpeckledAlpha{true, 0.002};
const InputAlpha kFigureAlpha{true, 0.4};

struct KeyCase {
  const char* label;
  KeyMode mode;
  InputAlpha alpha;
  std::optional<float> userChoice;  // a preset or --set on the key
  std::optional<float> expected;    // the setting sent, if any
  const char* noticeHas;            // "" for no notice
};

void PrintTo(const KeyCase& testCase, std::ostream* out) { *out << testCase.label; }

class KeyChoiceCase : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyChoiceCase, SendsTheKeyAndSaysWhyWhenItMatters) {
  const KeyCase& c = GetParam();
  std::vector<ParameterSetting> user;
  if (c.userChoice) user.push_back(ParameterSetting{kKeyIndex, false, *c.userChoice, {}});
  std::string notice;
  const std::optional<ParameterSetting> sent =
      vyxhost::chooseKey(c.mode, KeyParameter{kKeyIndex, kAlpha, kLuma}, c.alpha, user, notice);
  ASSERT_EQ(sent.has_value(), c.expected.has_value());
  if (sent) {
    EXPECT_EQ(sent->index, kKeyIndex);
    EXPECT_EQ(sent->value, *c.expected);
  }
  if (*c.noticeHas == '\0') {
    EXPECT_EQ(notice, "");
  } else {
    EXPECT_NE(notice.find(c.noticeHas), std::string::npos) << notice;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyChoiceCase,
    testing::Values(KeyCase{"AutoTakesAlphaThatSeparates", KeyMode::Auto, kFigureAlpha, {}, kAlpha, "40 %"},
                    KeyCase{"AutoLumaForPlainInput", KeyMode::Auto, kNoAlpha, {}, kLuma, "keying by luma"},
                    KeyCase{"AutoLumaWhenAlphaHidesAlmostNothing", KeyMode::Auto, kSpeckledAlpha, {}, kLuma,
                            "only 0.2 % of the first frame: keying by luma"},
                    KeyCase{"AutoLeavesTheUsersLuma", KeyMode::Auto, kNoAlpha, kLuma, kLuma, ""},
                    KeyCase{"AutoWarnsOfTheUsersAlphaOnPlainInput", KeyMode::Auto, kNoAlpha, kAlpha, kAlpha,
                            "finds no figure"},
                    KeyCase{"ForcedAlphaOnPlainInputWarns", KeyMode::Alpha, kNoAlpha, {}, kAlpha, "--key luma"},
                    KeyCase{"ForcedAlphaOnSpeckledInputWarns", KeyMode::Alpha, kSpeckledAlpha, {}, kAlpha,
                            "hides almost nothing"},
                    KeyCase{"ForcedLumaOnAlphaInput", KeyMode::Luma, kFigureAlpha, {}, kLuma, ""},
                    KeyCase{"ForcedAlphaOnAlphaInput", KeyMode::Alpha, kFigureAlpha, {}, kAlpha, ""},
                    // vyxhost makes the alpha of a dark figure; the plug-in keys by it.
                    KeyCase{"DarkSendsTheAlphaKey", KeyMode::Dark, kNoAlpha, {}, kAlpha, ""},
                    // So does a figure keyed against a learned background.
                    KeyCase{"BackgroundSendsTheAlphaKey", KeyMode::Background, kNoAlpha, kLuma, kAlpha, ""}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.label; });

TEST(KeyChoice, FoundByNameAndLabelsOnly) {
  vyxhost::ParameterInfo source;
  source.index = 4;
  source.name = "Mask_Source";
  source.displayName = "Mask Source";
  source.type = FF_TYPE_OPTION;
  source.optionLabels = {"Luma Key", "Alpha (straight)"};
  const std::optional<KeyParameter> key = vyxhost::findKeyParameter({source});
  ASSERT_TRUE(key);
  EXPECT_EQ(key->index, 4u);
  EXPECT_EQ(key->lumaOption, 0.0f);
  EXPECT_EQ(key->alphaOption, 1.0f);

  source.optionLabels = {"Alpha", "Depth"};
  EXPECT_FALSE(vyxhost::findKeyParameter({source})) << "no luma option";
  source.optionLabels = {"Alpha", "Luma"};
  source.type = FF_TYPE_STANDARD;
  EXPECT_FALSE(vyxhost::findKeyParameter({source})) << "not an option";
}

// A bright figure on a dark, opaque ground, as a camera shot without alpha.
vyxhost::Image plainShot() {
  vyxhost::Image picture = vyxhosttest::solidPicture(96, 54, 10, 10, 12, 255);
  vyxhosttest::fillRect(picture, 36, 8, 24, 40, 235, 230, 220, 255);
  return picture;
}

bool anyVisible(const std::vector<vyxhost::Image>& frames) {
  for (const vyxhost::Image& frame : frames)
    if (!vyxhost::looksEmpty(frame)) return true;
  return false;
}

// An opaque picture (alpha channel, every pixel opaque) and a plain H.264
// clip (no alpha channel at all).
TEST(KeyChoice, PlainInputIsKeyedByLumaAndForcedAlphaIsWarnedAbout) {
  vyxhosttest::TemporaryFolder folder;
  std::string error;
  ASSERT_TRUE(vyxhost::writePngFile(folder.file("shot.png"), plainShot(), error)) << error;
  vyxhost::SinkOptions clip;
  clip.width = plainShot().width;
  clip.height = plainShot().height;
  std::unique_ptr<vyxhost::FrameSink> sink = vyxhost::openFileSink(folder.file("shot.mp4"), clip, error);
  ASSERT_TRUE(sink) << error;
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(sink->write(plainShot(), error)) << error;
  ASSERT_TRUE(sink->finish(error)) << error;

  for (const std::string input : {"shot.png", "shot.mp4"}) {
    const std::vector<std::string> common = {"render", "-y",     "-i",    input,    "--frames", "3",
                                             "--set",  "Cols=1", "--set", "Rows=1", "--set",    "Scale=1"};
    std::vector<std::string> automatic = common;
    automatic.insert(automatic.end(), {"-o", "auto/%04d.png"});
    std::filesystem::remove_all(folder.file("auto"));
    std::filesystem::create_directory(folder.file("auto"));
    const vyxhosttest::RunResult keyed = vyxhosttest::runInProcess(automatic, folder.path());
    ASSERT_EQ(keyed.status, 0) << input << ": " << keyed.err;
    EXPECT_NE(keyed.err.find("the input has no alpha: keying by luma"), std::string::npos) << input << keyed.err;
    EXPECT_EQ(keyed.err.find("came out empty"), std::string::npos) << input << keyed.err;
    EXPECT_TRUE(anyVisible(vyxhosttest::decodeAllFrames(folder.file("auto/%04d.png")))) << input;

    std::vector<std::string> forced = common;
    forced.insert(forced.end(), {"--key", "alpha", "-o", "alpha.png"});
    const vyxhosttest::RunResult warned = vyxhosttest::runInProcess(forced, folder.path());
    ASSERT_EQ(warned.status, 0) << input << ": " << warned.err;
    EXPECT_NE(warned.err.find("the alpha key finds no figure in it; try --key luma"), std::string::npos)
        << input << warned.err;
  }

  const vyxhosttest::RunResult bad = vyxhosttest::runInProcess({"render", "--key", "green", "-o", "x.png"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--key expects auto, alpha, luma, dark or background"), std::string::npos) << bad.err;
}

// The performer carries alpha that separates it: auto says so on one line,
// and the summary names the key.
TEST(KeyChoice, AlphaInputIsKeyedByItsAlphaAndSaysWhy) {
  vyxhosttest::TemporaryFolder folder;
  const vyxhosttest::RunResult run =
      vyxhosttest::runInProcess({"render", "--size", "96x24", "--frames", "4", "--set", "Cols=1", "--set", "Rows=1",
                                 "--set", "Scale=1", "-o", "p.png"},
                                folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.rfind("vyxhost: keying by the input's alpha: ", 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.out.find("; key: alpha\n"), std::string::npos) << run.out;
}

// A photo whose alpha is opaque but for a dozen corner pixels: the alpha key
// would find nothing, so auto keys the bright figure by luma.
TEST(KeyChoice, SpeckledAlphaIsKeyedByLuma) {
  vyxhosttest::TemporaryFolder folder;
  vyxhost::Image photo = plainShot();
  vyxhosttest::fillRect(photo, 0, 0, 4, 3, 5, 5, 6, 128);
  std::string error;
  ASSERT_TRUE(vyxhost::writePngFile(folder.file("photo.png"), photo, error)) << error;
  const vyxhosttest::RunResult run =
      vyxhosttest::runInProcess({"render", "-i", "photo.png", "--set", "Cols=1", "--set", "Rows=1", "--set",
                                 "Scale=1", "-o", "out.png"},
                                folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("keying by luma"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("came out empty"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("; key: luma"), std::string::npos) << run.out;
  EXPECT_TRUE(anyVisible(vyxhosttest::decodeAllFrames(folder.file("out.png"))));
}

// A dark figure on a light floor. The luma key finds the floor, and the hint
// says so; the dark key finds the figure: its mask view is light inside the
// figure and dark around it.
TEST(KeyChoice, DarkFigureIsFoundByTheDarkKeyAndTheLumaKeyIsCaughtOnTheFloor) {
  vyxhosttest::TemporaryFolder folder;
  vyxhost::Image floor = vyxhosttest::solidPicture(96, 54, 225, 222, 215, 255);
  vyxhosttest::fillRect(floor, 36, 8, 24, 40, 20, 18, 24, 255);
  std::string error;
  ASSERT_TRUE(vyxhost::writePngFile(folder.file("floor.png"), floor, error)) << error;
  const std::vector<std::string> common = {"render", "-i", "floor.png", "--frames", "3"};

  std::vector<std::string> luma = common;
  luma.insert(luma.end(), {"--key", "luma", "-o", "luma.png"});
  const vyxhosttest::RunResult lumaRun = vyxhosttest::runInProcess(luma, folder.path());
  ASSERT_EQ(lumaRun.status, 0) << lumaRun.err;
  EXPECT_NE(lumaRun.err.find("it probably found the background, not the figure; try --key dark"), std::string::npos)
      << lumaRun.err;

  std::vector<std::string> dark = common;
  dark.insert(dark.end(), {"--key", "dark", "--view", "mask", "-o", "dark.png"});
  const vyxhosttest::RunResult darkRun = vyxhosttest::runInProcess(dark, folder.path());
  ASSERT_EQ(darkRun.status, 0) << darkRun.err;
  EXPECT_EQ(darkRun.err.find("probably"), std::string::npos) << darkRun.err;
  EXPECT_NE(darkRun.out.find("; key: dark figure"), std::string::npos) << darkRun.out;
  const std::vector<vyxhost::Image> mask = vyxhosttest::decodeAllFrames(folder.file("dark.png"));
  ASSERT_EQ(mask.size(), 1u);
  EXPECT_GT(mask[0].pixel(48, 28)[0], 200) << "inside the figure";
  EXPECT_LT(mask[0].pixel(10, 28)[0], 40) << "on the floor";
  EXPECT_LT(mask[0].pixel(85, 45)[0], 40) << "on the floor";
}

// What counts as a picture that shows nothing.
TEST(KeyChoice, EmptyMeansBlackOrNothingAboveAFifthCoverage) {
  struct Case {
    const char* label;
    vyxhost::Image picture;
    bool empty;
  };
  vyxhost::Image oneStroke = vyxhosttest::solidPicture(8, 8, 0, 0, 0, 0);
  vyxhosttest::fillRect(oneStroke, 3, 3, 1, 1, 60, 60, 60, 60);
  const Case cases[] = {
      {"transparent", vyxhosttest::solidPicture(8, 8, 0, 0, 0, 0), true},
      {"opaque black", vyxhosttest::solidPicture(8, 8, 0, 0, 0, 255), true},
      {"faint veil", vyxhosttest::solidPicture(8, 8, 40, 40, 40, 40), true},
      {"one stroke above a fifth", oneStroke, false},
      {"opaque grey", vyxhosttest::solidPicture(8, 8, 90, 90, 90, 255), false},
  };
  for (const Case& c : cases) EXPECT_EQ(vyxhost::looksEmpty(c.picture), c.empty) << c.label;
}

}  // namespace
