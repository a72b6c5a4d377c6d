// The 24 parameters as a host reads them from the built module: the effect's
// nine, then the framework's fifteen, each with its type, range, default,
// options and display name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/effect/GlowHost.h"

namespace glowtest {
namespace {

// What the host should read for one parameter. An empty options list marks a plain value, and the
// test branches on that list, not on the type.
struct ParamRow {
  const char* name;
  const char* displayName;
  std::uint32_t type;
  float minimum;  // option parameters report 0..1
  float maximum;
  float defaultValue;  // option parameters: the default index
  std::vector<const char*> options;
};

// A row's position is its parameter index, so the rows must keep the order of the Param enum. A
// new parameter needs its row and its enum entry at the same place, with kParamCount staying last.
const std::vector<ParamRow>& expectedRows() {
  static const std::vector<ParamRow> rows = {
      {"Cols", "Cols", FF_TYPE_STANDARD, 1.0f, 10.0f, 6.0f, {}},
      {"Rows", "Rows", FF_TYPE_STANDARD, 1.0f, 4.0f, 2.0f, {}},
      {"Scale", "Scale", FF_TYPE_STANDARD, 0.15f, 1.0f, 0.45f, {}},
      {"Hue", "Hue", FF_TYPE_STANDARD, 0.0f, 1.0f, 0.46f, {}},
      {"Cycle", "Cycle", FF_TYPE_STANDARD, 0.0f, 2.0f, 0.3f, {}},
      {"Glow", "Glow", FF_TYPE_STANDARD, 0.0f, 1.0f, 0.9f, {}},
      {"Line", "Line", FF_TYPE_STANDARD, 0.0f, 1.0f, 0.85f, {}},
      {"Volume_3D", "Volume 3D", FF_TYPE_STANDARD, 0.0f, 1.0f, 0.0f, {}},
      {"Mix", "Mix", FF_TYPE_STANDARD, 0.0f, 1.0f, 1.0f, {}},
      {"Motion_Mode", "Motion Mode", FF_TYPE_OPTION, 0.0f, 1.0f, 0.0f, {"No Motion", "Motion"}},
      {"Motion", "Motion", FF_TYPE_STANDARD, 0.0f, 1.0f, 1.0f, {}},
      {"Motion_Sens", "Motion Sens", FF_TYPE_STANDARD, 0.0f, 1.0f, 0.6f, {}},
      {"Motion_Decay", "Motion Decay", FF_TYPE_STANDARD, 0.0f, 0.99f, 0.92f, {}},
      {"Studio_3D", "Studio 3D", FF_TYPE_STANDARD, 0.0f, 1.0f, 0.0f, {}},
      {"Debris", "Debris", FF_TYPE_STANDARD, 0.0f, 1.0f, 0.35f, {}},
      {"Collide", "Collide", FF_TYPE_STANDARD, 0.0f, 1.0f, 1.0f, {}},
      {"Ground", "Ground", FF_TYPE_STANDARD, 0.0f, 1.0f, 1.0f, {}},
      {"Material",
       "Material",
       FF_TYPE_OPTION,
       0.0f,
       1.0f,
       0.0f,
       {"None", "Auto", "Fragment", "Solid", "Leaf Paper", "Water", "Viscous", "Gas Fire", "Light", "Sparks",
        "Sand Dust", "Digital"}},
      {"Edge_Smooth", "Edge Smooth", FF_TYPE_STANDARD, 0.0f, 1.0f, 0.8f, {}},
      {"Inertia", "Inertia", FF_TYPE_STANDARD, 0.0f, 2.0f, 1.0f, {}},
      {"Scope", "Scope", FF_TYPE_OPTION, 0.0f, 1.0f, 1.0f, {"Full Frame", "Person"}},
      {"Mask_Source", "Mask Source", FF_TYPE_OPTION, 0.0f, 1.0f, 0.0f, {"Alpha (VyxAlpha)", "Luma Key"}},
      {"Luma_Key", "Luma Key", FF_TYPE_STANDARD, 0.0f, 1.0f, 0.12f, {}},
      {"Render_Scale", "Render Scale", FF_TYPE_OPTION, 0.0f, 1.0f, 0.0f, {"Auto", "Full", "75%", "50%"}},
  };
  return rows;
}

// Walks the table by index and compares each answer of the module with its row. Most questions go
// to the module itself; the current value and the display name need a live instance, which is why
// a small rig is made although no frame is drawn.
TEST_F(GlowModuleTest, TheHostSeesTheEffectsNineParametersThenTheFrameworksFifteen) {
  const hostkit::PluginLibrary& module = glowModule();
  const std::vector<ParamRow>& rows = expectedRows();
  // The table is checked against the enum, then the module against the table, before any index is
  // used. A mismatch stops the test here, so the loop does not ask for an index the module lacks.
  ASSERT_EQ(rows.size(), std::size_t(kParamCount));
  ASSERT_EQ(module.parameterCount(), FFResult(rows.size()));

  GlowRig rig(8, 8);  // display names are answered by an instance
  ASSERT_TRUE(rig.ok());

  for (std::uint32_t index = 0; index < rows.size(); ++index) {
    const ParamRow& row = rows[index];
    SCOPED_TRACE(std::to_string(index) + " " + row.name);

    const char* name = module.parameterName(index);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, row.name);
    EXPECT_EQ(module.parameterType(index), FFResult(row.type));
    // Defaults and current values come back as floats packed in the result and are unpacked before
    // comparing, while types and element counts are compared as plain integers.
    EXPECT_FLOAT_EQ(hostkit::floatFromResult(module.parameterDefault(index)), row.defaultValue);
    // A new instance starts at the default.
    EXPECT_FLOAT_EQ(hostkit::floatFromResult(module.parameter(rig.handle(), index)), row.defaultValue);

    // No row expects -1, so a range call that reports success without writing its outputs still
    // fails the comparisons below.
    float minimum = -1.0f, maximum = -1.0f;
    ASSERT_EQ(module.range(index, &minimum, &maximum), FF_SUCCESS);
    EXPECT_FLOAT_EQ(minimum, row.minimum);
    // For an option parameter this is not the highest index: Material has twelve options, indices
    // 0 to 11, and still expects a maximum of 1.
    EXPECT_FLOAT_EQ(maximum, row.maximum);

    if (row.options.empty()) {
      // A parameter without options still counts as one element, not zero.
      EXPECT_EQ(module.elementCount(index), FFResult(1));
    } else {
      // Must hold before the loop, which asks the module for a label and a value at each index of
      // the row's list.
      ASSERT_EQ(module.elementCount(index), FFResult(row.options.size()));
      for (std::uint32_t option = 0; option < row.options.size(); ++option) {
        const char* label = module.elementName(index, option);
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ(label, row.options[option]);
        // Hosts send the element value back, so element i carries i.
        EXPECT_FLOAT_EQ(hostkit::floatFromResult(module.elementValue(index, option)), float(option));
      }
    }

    // Zero-filled, so a call that writes nothing leaves an empty string, which matches no row. The
    // longest expected names, such as Motion Decay, have 12 characters and fit easily.
    char shown[64] = {};
    ASSERT_EQ(module.parameterDisplayName(rig.handle(), index, shown, sizeof shown), FF_SUCCESS);
    EXPECT_STREQ(shown, row.displayName);
  }
}

}  // namespace
}  // namespace glowtest
