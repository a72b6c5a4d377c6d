// `vyxhost probe` against the built plug-in: the parameter table a user reads,
// and --set/--preset values read back from a live instance with code 9.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/vyxhost/support/InProcessRun.h"
#include "tests/vyxhost/support/VyxhostRun.h"
#include "vyxhost/ParameterNotes.h"

namespace {

using vyxhosttest::RunResult;
using vyxhosttest::runInProcess;

// Runs probe --json in the test process with the extra arguments appended. A failing exit status
// is recorded without stopping, and output that isn't JSON comes back as a discarded value instead
// of an exception, so callers assert is_object() before they index the result.
nlohmann::json probeJson(const std::vector<std::string>& extra = {}) {
  std::vector<std::string> arguments = {"probe", "--json"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const RunResult run = runInProcess(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return nlohmann::json::parse(run.out, nullptr, false);
}

// Linear search by the internal name, such as "Mask_Source", not the display name. The result
// refers into the probe passed in, so that document must outlive it.
const nlohmann::json& parameterNamed(const nlohmann::json& probe, const std::string& name) {
  for (const nlohmann::json& parameter : probe["parameters"])
    if (parameter["name"] == name) return parameter;
  // Static because a reference to it is returned after the failure has been recorded.
  static const nlohmann::json none;
  ADD_FAILURE() << "no parameter " << name;
  return none;
}

TEST(ProbeCommand, ListsTheTwentyFourParametersWithDisplayNamesAndOptionLabels) {
  const nlohmann::json probe = probeJson();
  ASSERT_TRUE(probe.is_object());
  EXPECT_EQ(probe["name"], "Vyx GlowFigures");
  EXPECT_EQ(probe["id"], "ZT61");
  EXPECT_EQ(probe["api_version"], "2.1");
  EXPECT_EQ(probe["type"], "effect");

  // Order matters as much as spelling: the loop below ties each name to its index, and the "8=0"
  // case of ProbeSettings reaches Mix only because Mix is ninth here, counting from 0.
  const std::vector<std::string> names = {
      "Cols",   "Rows",        "Scale",       "Hue",         "Cycle",        "Glow",        "Line",     "Volume_3D",
      "Mix",    "Motion_Mode", "Motion",      "Motion_Sens", "Motion_Decay", "Studio_3D",   "Debris",   "Collide",
      "Ground", "Material",    "Edge_Smooth", "Inertia",     "Scope",        "Mask_Source", "Luma_Key", "Render_Scale"};
  // Fatal, since the loop indexes the array by position and must not run past its end.
  ASSERT_EQ(probe["parameters"].size(), names.size());
  for (std::size_t index = 0; index < names.size(); ++index) {
    const nlohmann::json& parameter = probe["parameters"][index];
    EXPECT_EQ(parameter["index"], index);
    EXPECT_EQ(parameter["name"], names[index]);
    // The display name is the internal name with blanks for underscores: "Motion_Sens" is shown as
    // "Motion Sens".
    std::string shown = names[index];
    for (char& c : shown)
      if (c == '_') c = ' ';
    EXPECT_EQ(parameter["display_name"], shown);
    // What it does to the picture, one line each.
    ASSERT_TRUE(parameter.contains("description")) << names[index];
    const std::string description = parameter["description"];
    EXPECT_GT(description.size(), 20u) << names[index];
    EXPECT_EQ(description.find('\n'), std::string::npos) << names[index];
  }
  // An unknown parameter and an unknown plug-in id both give an empty note, not an error.
  EXPECT_EQ(vyxhost::parameterNote("ZT61", "Zoom"), "");
  EXPECT_EQ(vyxhost::parameterNote("XXXX", "Cols"), "") << "notes belong to the plug-in they describe";

  const nlohmann::json& material = parameterNamed(probe, "Material");
  EXPECT_EQ(material["type"], "option");
  // The order of the labels fixes the numbers that option values read back as: counting from 0,
  // "Leaf Paper" is 4 and "Sparks" is 9, which later tests rely on.
  EXPECT_EQ(material["options"], nlohmann::json({"None", "Auto", "Fragment", "Solid", "Leaf Paper", "Water", "Viscous",
                                                 "Gas Fire", "Light", "Sparks", "Sand Dust", "Digital"}));
  EXPECT_EQ(parameterNamed(probe, "Mask_Source")["options"], nlohmann::json({"Alpha (VyxAlpha)", "Luma Key"}));
  EXPECT_EQ(parameterNamed(probe, "Render_Scale")["options"], nlohmann::json({"Auto", "Full", "75%", "50%"}));
  const nlohmann::json& cols = parameterNamed(probe, "Cols");
  EXPECT_EQ(cols["minimum"], 1.0);
  EXPECT_EQ(cols["maximum"], 10.0);
  EXPECT_EQ(cols["default"], 6.0);
  EXPECT_EQ(cols["value"], 6.0);
}

TEST(ProbeCommand, TableShowsDisplayNamesAndEveryOptionLabel) {
  const RunResult run = runInProcess({"probe"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Vyx GlowFigures"), std::string::npos);
  EXPECT_NE(run.out.find("24 parameters"), std::string::npos);
  // Option labels are searched with their quotation marks, parameter names without.
  for (const char* shown : {"Render Scale", "Motion Decay", "Volume 3D", "\"Leaf Paper\"", "\"Alpha (VyxAlpha)\"",
                            "\"Sand Dust\"", "\"No Motion\"", "\"75%\""})
    EXPECT_NE(run.out.find(shown), std::string::npos) << shown;
}

// One way of writing a setting on the command line, and the parameter and value it must lead to.
struct SetCase {
  const char* label;
  std::vector<std::string> arguments;
  const char* parameter;
  double value;  // as code 9 answers it
};

// Found by GoogleTest through the argument's type, so a failing case prints its label.
void PrintTo(const SetCase& testCase, std::ostream* out) { *out << testCase.label; }

class ProbeSettings : public testing::TestWithParam<SetCase> {};

TEST_P(ProbeSettings, ReachTheInstance) {
  const nlohmann::json probe = probeJson(GetParam().arguments);
  ASSERT_TRUE(probe.is_object());
  // Compared as floats, so 0.15f and 0.9f, widened to double in SetCase, narrow back to the same
  // value.
  EXPECT_FLOAT_EQ(parameterNamed(probe, GetParam().parameter)["value"].get<float>(), GetParam().value);
}

// Each row writes a setting differently. "mask source=luma key" shows that case is ignored and a
// blank stands for the underscore, giving option 1; "--set=Scale=0.15" shows that only the first
// equals sign ends the option. Labels become test names, so they must be unique and free of
// blanks.
INSTANTIATE_TEST_SUITE_P(ByEveryName, ProbeSettings,
                         testing::Values(SetCase{"Name", {"--set", "Cols=3"}, "Cols", 3.0},
                                         SetCase{"DisplayName", {"--set", "Volume 3D=0.25"}, "Volume_3D", 0.25},
                                         SetCase{"OptionLabel", {"--set", "Material=Sparks"}, "Material", 9.0},
                                         SetCase{"LabelAnyCase", {"--set", "mask source=luma key"}, "Mask_Source", 1.0},
                                         SetCase{"OptionIndex", {"--set", "Render_Scale=2"}, "Render_Scale", 2.0},
                                         SetCase{"ParameterIndex", {"--set", "8=0"}, "Mix", 0.0},
                                         SetCase{"AttachedValue", {"--set=Scale=0.15"}, "Scale", 0.15f},
                                         SetCase{
                                             "LaterSetWins", {"--set", "Hue=0.1", "--set", "Hue=0.9"}, "Hue", 0.9f}),
                         [](const testing::TestParamInfo<SetCase>& info) { return info.param.label; });

TEST(ProbeCommand, PresetValuesReachTheInstanceAndSetOverridesThem) {
  vyxhosttest::TemporaryFolder folder;
  vyxhosttest::writeTextFile(folder.file("look.json"),
                             R"({"Cols": 4, "Material": "Leaf Paper", "Glow": 0.5, "Motion Mode": 1})");
  // Cols is 4 in the preset and 9 in --set, so reading 9 proves which one wins. The other three
  // come from the preset alone: a label, a fraction and a display name with a blank.
  const nlohmann::json probe = probeJson({"--preset", folder.file("look.json"), "--set", "Cols=9"});
  ASSERT_TRUE(probe.is_object());
  EXPECT_FLOAT_EQ(parameterNamed(probe, "Cols")["value"].get<float>(), 9.0f);
  EXPECT_FLOAT_EQ(parameterNamed(probe, "Material")["value"].get<float>(), 4.0f);
  EXPECT_FLOAT_EQ(parameterNamed(probe, "Glow")["value"].get<float>(), 0.5f);
  EXPECT_FLOAT_EQ(parameterNamed(probe, "Motion_Mode")["value"].get<float>(), 1.0f);
}

// A look is saved by probing it: the values read back as typed, and the
// document, given back as a preset, sets every parameter to the same value.
TEST(ProbeCommand, JsonOfALookIsAPresetOfIt) {
  vyxhosttest::TemporaryFolder folder;
  const RunResult saved = runInProcess(
      {"probe", "--json", "--set", "Glow=0.15", "--set", "Material=Leaf Paper", "--set", "Hue=0.7", "--set", "Cols=3"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  // 0.15 has no exact float form, and widened to double it would print as 0.15000000596. The comma
  // in the search text makes sure the number ends after 0.15.
  EXPECT_NE(saved.out.find("\"value\": 0.15,"), std::string::npos) << saved.out;
  EXPECT_EQ(saved.out.find("0.15000000"), std::string::npos);
  vyxhosttest::writeTextFile(folder.file("look.json"), saved.out);

  const nlohmann::json original = nlohmann::json::parse(saved.out, nullptr, false);
  // This preset is the whole probe document with its "parameters" array, unlike the flat
  // name-to-value object of the test above.
  const nlohmann::json restored = probeJson({"--preset", folder.file("look.json")});
  ASSERT_TRUE(original.is_object());
  ASSERT_TRUE(restored.is_object());
  ASSERT_EQ(restored["parameters"].size(), original["parameters"].size());
  for (std::size_t index = 0; index < original["parameters"].size(); ++index) {
    // Exact JSON equality without tolerance: the short printed numbers must lead back to the very
    // same values.
    EXPECT_EQ(restored["parameters"][index]["value"], original["parameters"][index]["value"])
        << original["parameters"][index]["name"];
  }
  // Guards against two equal documents that both hold defaults: 4 is "Leaf Paper", the look asked
  // for.
  EXPECT_EQ(parameterNamed(restored, "Material")["value"], 4.0);

  // An entry with a name but no value is refused with status 2 and a message, not skipped.
  vyxhosttest::writeTextFile(folder.file("broken.json"), R"({"parameters": [{"name": "Glow"}]})");
  const RunResult broken = runInProcess({"probe", "--preset", folder.file("broken.json")});
  EXPECT_EQ(broken.status, 2);
  EXPECT_NE(broken.err.find("needs a \"name\" and a \"value\""), std::string::npos) << broken.err;
}

}  // namespace
