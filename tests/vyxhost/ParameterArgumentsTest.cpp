// How --set and preset values become code-8 settings, on a parameter table
// shaped like a plug-in's (ranged, option, integer, boolean and text kinds).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/ParameterArguments.h"
#include "vyxhost/PresetFile.h"
#include "vyxhost/PresetLookup.h"

namespace {

using namespace vyxhost;

// Each call returns a fresh table, so a test may change its copy. The index equals the position,
// which makes 6 the first unknown number.
std::vector<ParameterInfo> parameterTable() {
  std::vector<ParameterInfo> table(6);
  table[0] = {0, "Scale", "Scale", FF_TYPE_STANDARD, 0.15f, 1.0f, 0.45f, {}, {}, true};
  // The two names differ in the underscore, so the cases can show that either one finds the
  // parameter.
  table[1] = {1, "Motion_Decay", "Motion Decay", FF_TYPE_STANDARD, 0.0f, 0.99f, 0.92f, {}, {}, true};
  // The range says 0 to 1 but there are three labels, and option 2 is accepted: the labels bound
  // an option, not the range.
  table[2] = {2, "Material", "Material", FF_TYPE_OPTION, 0.0f, 1.0f, 0.0f, {}, {"None", "Leaf Paper", "Sparks"}, true};
  table[3] = {3, "Steps", "Steps", FF_TYPE_INTEGER, 1.0f, 8.0f, 2.0f, {}, {}, true};
  table[4] = {4, "Freeze", "Freeze", FF_TYPE_BOOLEAN, 0.0f, 1.0f, 0.0f, {}, {}, true};
  table[5] = {5, "Caption", "Caption", FF_TYPE_TEXT, 0.0f, 1.0f, 0.0f, "hello", {}, true};
  return table;
}

// An argument that must resolve, with the setting it gives. Options are expected as the label's
// position and booleans as 0 or 1, all of them as floats.
struct Accepted {
  const char* argument;
  std::uint32_t index;
  float value;
};

// Failures show the argument itself rather than the bytes of the struct.
void PrintTo(const Accepted& testCase, std::ostream* out) { *out << testCase.argument; }

class AcceptedSetting : public testing::TestWithParam<Accepted> {};

// Resolving is asserted first, since the setting means nothing after a failure.
TEST_P(AcceptedSetting, ResolvesToIndexAndValue) {
  ParameterSetting setting;
  Failure failure;
  ASSERT_TRUE(resolveSetArgument(parameterTable(), GetParam().argument, setting, failure)) << failure.message;
  EXPECT_EQ(setting.index, GetParam().index);
  EXPECT_FALSE(setting.isText);
  // Compared exactly, not nearly: the text has to become the very float that the literal in the
  // table is.
  EXPECT_EQ(setting.value, GetParam().value);
}

// 0.15f is slightly more than 0.15 (about 0.150000006), so a range check on the typed text as a
// double would refuse "Scale=0.15", the range's own lower end. The other cases cover both names, a
// name in another case, an index in place of a name, and options given by label or by number.
INSTANTIATE_TEST_SUITE_P(Table, AcceptedSetting,
                         testing::Values(Accepted{"Scale=0.5", 0, 0.5f},
                                         // Range ends typed as text are the floats the plug-in reported.
                                         Accepted{"Scale=0.15", 0, 0.15f}, Accepted{"Motion_Decay=0.99", 1, 0.99f},
                                         Accepted{"Motion Decay=0", 1, 0.0f}, Accepted{"motion_decay=0.5", 1, 0.5f},
                                         Accepted{"Material=Sparks", 2, 2.0f}, Accepted{"Material=leaf paper", 2, 1.0f},
                                         Accepted{"Material=1", 2, 1.0f}, Accepted{"2=Sparks", 2, 2.0f},
                                         Accepted{"Steps=8", 3, 8.0f}, Accepted{"Freeze=on", 4, 1.0f},
                                         Accepted{"Freeze=0", 4, 0.0f}, Accepted{"Scale=5e-1", 0, 0.5f}));

// An argument that must be refused, with the whole message the user gets.
struct Refused {
  const char* argument;
  const char* message;
};

void PrintTo(const Refused& testCase, std::ostream* out) { *out << testCase.argument; }

class RefusedSetting : public testing::TestWithParam<Refused> {};

// The message is compared in full and the status is the same for each kind of mistake, so
// rewording an error means changing this table too.
TEST_P(RefusedSetting, NamesTheProblem) {
  ParameterSetting setting;
  Failure failure;
  EXPECT_FALSE(resolveSetArgument(parameterTable(), GetParam().argument, setting, failure));
  EXPECT_EQ(failure.status, kExitBadArguments);
  EXPECT_EQ(failure.message, GetParam().message);
}

// "nan" and "inf" are refused as not being numbers, although the standard conversions from text
// read both. The range is printed as 0.15, not with the float's further digits. Index 6 is one
// past the table's last, and "=1" has a value but no name.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedSetting,
    testing::Values(Refused{"Scale", "--set expects NAME=VALUE, not \"Scale\""},
                    Refused{"=1", "--set expects NAME=VALUE, not \"=1\""},
                    Refused{"Zoom=1", "unknown parameter \"Zoom\" (vyxhost probe lists them)"},
                    Refused{"6=1", "unknown parameter \"6\" (vyxhost probe lists them)"},
                    Refused{"Scale=0.1", "Scale: 0.1 is outside its range 0.15 to 1"},
                    Refused{"Scale=", "Scale: \"\" is not a number"},
                    Refused{"Scale=0.5x", "Scale: \"0.5x\" is not a number"},
                    Refused{"Scale=nan", "Scale: \"nan\" is not a number"},
                    Refused{"Scale=inf", "Scale: \"inf\" is not a number"},
                    Refused{"Material=Plasma",
                            "Material: unknown option \"Plasma\" (options: \"None\", \"Leaf Paper\", \"Sparks\")"},
                    Refused{"Material=3", "Material: option 3 does not exist (0 to 2)"},
                    Refused{"Material=1.5", "Material: option 1.5 does not exist (0 to 2)"},
                    Refused{"Steps=2.5", "Steps: expected a whole number, not 2.5"},
                    Refused{"Freeze=maybe", "Freeze: expected 0 or 1, not \"maybe\""}));

// Only the first equals sign separates name from value: "Caption=a=b c" gives the text "a=b c",
// with the second sign and the space kept.
TEST(ParameterArguments, TextParametersTakeTheTextAsItIs) {
  ParameterSetting setting;
  Failure failure;
  ASSERT_TRUE(resolveSetArgument(parameterTable(), "Caption=a=b c", setting, failure)) << failure.message;
  EXPECT_TRUE(setting.isText);
  EXPECT_EQ(setting.index, 5u);
  EXPECT_EQ(setting.text, "a=b c");
}

TEST(ParameterArguments, SeveralCaseInsensitiveMatchesAreAmbiguous) {
  std::vector<ParameterInfo> table = parameterTable();
  // The copy differs from Scale in index and names only. A vector may be given its own element
  // here, even when it has to grow.
  table.push_back(table[0]);
  table.back().index = 6;
  table.back().name = table.back().displayName = "SCALE";
  std::string error;
  // findParameter returns a pointer into the table it was given, so the result is valid only while
  // that table lives and does not grow.
  EXPECT_EQ(findParameter(table, "Scale", error), &table[0]) << "an exact name wins";
  EXPECT_EQ(findParameter(table, "scale", error), nullptr);
  EXPECT_EQ(error, "parameter \"scale\" is ambiguous: give its exact name");
}

// The text of a preset file and the verdict on it; the label names the test.
struct PresetCase {
  const char* label;
  const char* text;
  const char* message;  // how the message starts; empty: accepted
};

void PrintTo(const PresetCase& testCase, std::ostream* out) { *out << testCase.label; }

class PresetFileCase : public testing::TestWithParam<PresetCase> {};

// Writes the text to a real file and reads it back. The messages match those of --set, with
// "preset", the path and a colon in front.
TEST_P(PresetFileCase, IsCheckedLikeSet) {
  vyxhosttest::TemporaryFolder folder;
  const std::string path = folder.file("preset.json");
  vyxhosttest::writeTextFile(path, GetParam().text);
  std::vector<ParameterSetting> settings;
  Failure failure;
  const bool read = readPresetFile(path, parameterTable(), settings, failure);
  if (std::string(GetParam().message).empty()) {
    EXPECT_TRUE(read) << failure.message;
    return;
  }
  EXPECT_FALSE(read);
  EXPECT_EQ(failure.status, kExitBadArguments);
  // JSON syntax errors end in the parser's own words; the position is ours to check.
  const std::string expected = "preset " + path + ": " + GetParam().message;
  // Only the start is compared. A message shorter than expected gives a shorter substring and
  // fails, where substr from 0 never throws.
  EXPECT_EQ(failure.message.substr(0, expected.size()), expected);
}

// In "NotJson" the brace is column 1, the space column 2 and the unquoted S column 3, where the
// error is reported.
INSTANTIATE_TEST_SUITE_P(
    Table, PresetFileCase,
    testing::Values(PresetCase{"Empty", "{}", ""},
                    PresetCase{"Mixed", R"({"Scale": 0.5, "Material": "Sparks", "Freeze": true})", ""},
                    PresetCase{"NotJson", "{ Scale: 1 }", "parse error at line 1, column 3: syntax error"},
                    PresetCase{"NotAnObject", "[1, 2]", "expected an object of parameter names to values"},
                    PresetCase{"UnknownName", R"({"Zoom": 1})",
                               "unknown parameter \"Zoom\" (vyxhost probe lists them)"},
                    PresetCase{"OutOfRange", R"({"Scale": 2})", "Scale: 2 is outside its range 0.15 to 1"},
                    PresetCase{"UnknownLabel", R"({"Material": "Plasma"})",
                               "Material: unknown option \"Plasma\" (options: \"None\", \"Leaf Paper\", \"Sparks\")"},
                    PresetCase{"NullValue", R"({"Scale": null})", "Scale: expected a number, a text or true/false"}),
    [](const testing::TestParamInfo<PresetCase>& info) { return info.param.label; });

// Sorted by name the settings would have the indices 2, 0, 3; the file's order gives 3, 0, 2. A
// JSON object type that sorts its keys would fail here.
TEST(PresetFile, KeepsTheFileOrder) {
  vyxhosttest::TemporaryFolder folder;
  const std::string path = folder.file("preset.json");
  vyxhosttest::writeTextFile(path, R"({"Steps": 3, "Scale": 0.5, "Material": 2})");
  std::vector<ParameterSetting> settings;
  Failure failure;
  ASSERT_TRUE(readPresetFile(path, parameterTable(), settings, failure)) << failure.message;
  ASSERT_EQ(settings.size(), 3u);
  EXPECT_EQ(settings[0].index, 3u);
  EXPECT_EQ(settings[1].index, 0u);
  EXPECT_EQ(settings[2].index, 2u);
  EXPECT_EQ(settings[2].value, 2.0f);
}

// The test process works in `folder` until the scope ends.
class ScopedWorkingFolder {
 public:
  // The old folder is saved by the initializer, before the change. If the change throws, the
  // working folder is still the old one and nothing needs undoing.
  explicit ScopedWorkingFolder(const std::string& folder) : before(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  // The working folder belongs to the whole process, so later tests depend on its return. In the
  // look test this object is declared after the temporary folder and thus destroyed first: the
  // process has left that folder when the folder's own destructor runs.
  ~ScopedWorkingFolder() { std::filesystem::current_path(before); }

 private:
  std::filesystem::path before;
};

// A look given by name: the file as given, then NAME.json in the current
// folder's looks/, the installed looks and the source tree's looks/ beside a
// build folder; a path is only ever itself.
TEST(PresetFile, ALookByNameIsFoundInTheLooksFolders) {
  vyxhosttest::TemporaryFolder folder;
  std::filesystem::create_directories(folder.file("tree/looks"));
  std::filesystem::create_directories(folder.file("tree/build"));
  std::filesystem::create_directories(folder.file("here/looks"));
  vyxhosttest::writeTextFile(folder.file("tree/looks/bright.json"), R"({"Scale": 0.9})");
  vyxhosttest::writeTextFile(folder.file("here/looks/bright.json"), R"({"Scale": 0.3})");
  // The slash at the end is part of the case: the last candidate must still be tree/looks, beside
  // tree/build and not inside it.
  const std::string buildFolder = folder.file("tree/build/");

  const std::vector<std::string> candidates = presetCandidates("bright", buildFolder);
  // The middle of the list is left open, so only the first two entries and the last are checked.
  // The assertion keeps the index 1 within bounds.
  ASSERT_GE(candidates.size(), 3u);
  EXPECT_EQ(candidates.front(), "bright");
  EXPECT_EQ(candidates[1], "looks/bright.json");
  EXPECT_EQ(candidates.back(), folder.file("tree/looks/bright.json"));
  // A name that already ends in .json does not get the ending twice.
  EXPECT_EQ(presetCandidates("bright.json", buildFolder).back(), folder.file("tree/looks/bright.json"));
  // A slash makes it a path, so there is a single candidate and no search.
  EXPECT_EQ(presetCandidates("looks/bright.json", buildFolder), std::vector<std::string>{"looks/bright.json"});

  // The current folder's look comes first; without it, the tree's.
  ScopedWorkingFolder here(folder.file("here"));
  EXPECT_EQ(findPreset("bright", buildFolder), "looks/bright.json");
  std::filesystem::remove(folder.file("here/looks/bright.json"));
  EXPECT_EQ(findPreset("bright", buildFolder), folder.file("tree/looks/bright.json"));
  // A look that is nowhere gives the empty string.
  EXPECT_EQ(findPreset("dim", buildFolder), "");

  std::vector<ParameterSetting> settings;
  Failure failure;
  // The reader does its own lookup by name. Its message goes on with further folders, so rfind at
  // position 0 tests only how it starts.
  EXPECT_FALSE(readPresetFile("dim", parameterTable(), settings, failure));
  EXPECT_EQ(failure.status, kExitBadArguments);
  EXPECT_EQ(failure.message.rfind("preset dim: No such file or look (tried dim, looks/dim.json, ", 0), 0u)
      << failure.message;
}

}  // namespace
