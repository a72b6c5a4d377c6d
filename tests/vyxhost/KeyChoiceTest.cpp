// The key a render uses: a plain input (no alpha) is keyed by luma unless the
// user chose, a forced alpha key on it is warned about, and a render whose
// every frame is empty says so.
#include <gtest/gtest.h>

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

struct KeyCase {
  const char* label;
  KeyMode mode;
  bool inputHasAlpha;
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
      vyxhost::chooseKey(c.mode, KeyParameter{kKeyIndex, kAlpha, kLuma}, c.inputHasAlpha, user, notice);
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
    testing::Values(KeyCase{"AutoKeepsAlphaInput", KeyMode::Auto, true, {}, {}, ""},
                    KeyCase{"AutoLumaForPlainInput", KeyMode::Auto, false, {}, kLuma, "keying by luma"},
                    KeyCase{"AutoLeavesTheUsersLuma", KeyMode::Auto, false, kLuma, kLuma, ""},
                    KeyCase{"AutoWarnsOfTheUsersAlphaOnPlainInput", KeyMode::Auto, false, kAlpha, kAlpha,
                            "finds no figure"},
                    KeyCase{"ForcedAlphaOnPlainInputWarns", KeyMode::Alpha, false, {}, kAlpha, "--key luma"},
                    KeyCase{"ForcedLumaOnAlphaInput", KeyMode::Luma, true, {}, kLuma, ""},
                    KeyCase{"ForcedAlphaOnAlphaInput", KeyMode::Alpha, true, {}, kAlpha, ""}),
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
  EXPECT_NE(bad.err.find("--key expects auto, alpha or luma"), std::string::npos) << bad.err;
}

// The performer carries alpha: nothing to say about the key.
TEST(KeyChoice, AlphaInputKeepsItsKeySilently) {
  vyxhosttest::TemporaryFolder folder;
  const vyxhosttest::RunResult run =
      vyxhosttest::runInProcess({"render", "--size", "96x24", "--frames", "4", "--set", "Cols=1", "--set", "Rows=1",
                               "--set", "Scale=1", "-o", "p.png"},
                              folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

}  // namespace
