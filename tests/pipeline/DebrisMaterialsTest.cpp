// The ten debris materials: the table holds the values each material was
// tuned with, and every value of the chosen row reaches the debris programs
// as the uniform of its name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pipeline/DebrisFixture.h"

namespace debristest {
namespace {

using pipeline::DebrisMaterial;
using pipeline::debrisMaterials;

// One line per value, materials in "Material" option order (Fragment, Solid,
// Leaf Paper, Water, Viscous, Gas Fire, Light, Sparks, Sand Dust, Digital),
// written out apart from the table so a slipped digit or a swapped column
// shows.
struct ExpectedField {
  const char* name;
  std::vector<float> values;
};

const std::vector<ExpectedField>& expectedFields() {
  static const std::vector<ExpectedField> fields = {
      {"mG", {0.03f, 4.9f, 4.9f, 4.9f, 4.9f, -0.9f, 0.0f, 2.2f, 4.9f, 3.0f}},
      {"mTau", {0.3f, 2.5f, 0.09f, 1.5f, 0.9f, 0.45f, 0.35f, 0.7f, 0.22f, 0.6f}},
      {"mInherit", {2.0f, 1.2f, 1.4f, 1.3f, 0.9f, 0.8f, 0.7f, 1.6f, 1.1f, 1.0f}},
      {"mPop", {0.13f, 0.35f, 0.2f, 0.45f, 0.15f, 0.1f, 0.08f, 0.3f, 0.15f, 0.12f}},
      {"mSpin", {3.5f, 6.0f, 1.5f, 0.0f, 0.0f, 0.8f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"mFlutA", {0.0f, 0.0f, 0.28f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"mFlutW", {0.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"mStretch", {0.0f, 0.0f, 0.0f, 0.12f, 0.25f, 0.0f, 0.0f, 0.35f, 0.05f, 0.0f}},
      {"mExpand", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.2f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"mTwinkle", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.3f, 0.0f, 0.0f}},
      {"mAdditive", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f}},
      {"mLife", {1.8f, 2.2f, 3.0f, 1.4f, 1.6f, 2.0f, 1.0f, 0.9f, 1.6f, 1.2f}},
      {"mSizeMin", {0.012f, 0.012f, 0.016f, 0.004f, 0.008f, 0.02f, 0.006f, 0.004f, 0.003f, 0.008f}},
      {"mSizeMax", {0.034f, 0.03f, 0.032f, 0.012f, 0.022f, 0.045f, 0.016f, 0.01f, 0.007f, 0.02f}},
      {"mSpawn", {1.0f, 1.0f, 1.0f, 2.2f, 1.0f, 1.2f, 1.6f, 2.0f, 3.0f, 1.2f}},
      {"mDrip", {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"mQuant", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
      {"mTurb", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25f, 0.05f, 0.0f, 0.02f, 0.0f}},
      {"mShape", {0.0f, 1.0f, 2.0f, 3.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}},
      {"mSizeBy", {0.3f, 1.0f, 0.5f, -1.0f, -0.5f, 1.0f, 0.0f, -0.3f, 0.0f, 0.5f}},
      {"mRest", {0.25f, 0.45f, 0.1f, 0.05f, 0.0f, 0.0f, 0.0f, 0.5f, 0.2f, 0.3f}},
      {"mFric", {0.4f, 0.3f, 0.6f, 0.25f, 0.9f, 0.05f, 0.0f, 0.2f, 0.5f, 0.3f}},
      {"mCollide", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f}},
  };
  return fields;
}

float valueOf(const DebrisMaterial& material, const std::string& name) {
  if (name == "mShape") return static_cast<float>(material.mShape);
  for (const pipeline::DebrisMaterialField& field : pipeline::debrisMaterialFloats) {
    if (name == field.name) return material.*field.value;
  }
  ADD_FAILURE() << "no field " << name;
  return 0.0f;
}

TEST(DebrisMaterialTableTest, EveryMaterialHoldsItsTunedValues) {
  ASSERT_EQ(expectedFields().size(), pipeline::debrisMaterialFloats.size() + 1) << "a field without expectations";
  for (const ExpectedField& field : expectedFields()) {
    for (std::size_t row = 0; row < debrisMaterials.size(); ++row)
      EXPECT_EQ(valueOf(debrisMaterials[row], field.name), field.values[row]) << field.name << ", row " << row;
  }
}

TEST(DebrisMaterialTableTest, OptionsPickTheirRowAndAutoPicksTheEffectsOwn) {
  struct Case {
    int option;
    int autoMaterial;
    int row;
  };
  const Case cases[] = {{2, 6, 0}, {11, 6, 9}, {7, 0, 5}, {1, 6, 6}, {1, 3, 3}, {0, 4, 4}, {12, 6, 9}, {1, 42, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(pipeline::debrisMaterialRow(c.option, c.autoMaterial), c.row)
        << "option " << c.option << ", auto " << c.autoMaterial;
  }
}

class DebrisMaterialUniformsTest : public DebrisFixture {
 protected:
  // The value `program` holds for `name`, or nothing when the program does
  // not use it.
  static bool uniformValue(const ffglex::ShaderProgram& program, const char* name, float& value) {
    const GLint location = glGetUniformLocation(program.programId(), name);
    if (location < 0) return false;
    if (std::string(name) == "mShape") {
      GLint integer = 0;
      glGetUniformiv(program.programId(), location, &integer);
      value = static_cast<float>(integer);
    } else {
      glGetUniformfv(program.programId(), location, &value);
    }
    return true;
  }
};

// With either renderer: the loop program or the per-piece program of the
// row's shape, whichever drew, holds the row's values.
TEST_F(DebrisMaterialUniformsTest, EveryValueOfTheRowReachesTheProgramsThatUseIt) {
  const float collide = 0.5f;
  for (const bool loop : {false, true}) {
    debris.useLoopRenderer(loop);
    for (int row = 0; row < static_cast<int>(debrisMaterials.size()); ++row) {
      const ffglex::ShaderProgram& renderer =
          loop ? debris.loopRenderProgram()
               : debris.pieceRenderer().pieceProgram(pipeline::debrisShapeVariant(debrisMaterials[row].mShape));
      pipeline::DebrisSystem::Inputs inputs;
      inputs.row = row;
      inputs.collide = collide;
      inputs.amount = 0.5f;
      const ffglex::RenderTarget& out = makeTarget(kPictureWidth, kPictureHeight);
      {
        ffglex::ScopedFramebufferBinding binding(out.framebufferName(), true);
        debris.draw(quad, inputs, {0, 0, kPictureWidth, kPictureHeight});
      }
      for (const ExpectedField& field : expectedFields()) {
        const float expected = field.values[static_cast<std::size_t>(row)];
        int users = 0;
        float value = 0.0f;
        if (uniformValue(debris.simulationProgram(), field.name, value)) {
          ++users;
          // "Collide" scales the material's collision strength in the simulation.
          EXPECT_FLOAT_EQ(value, std::string(field.name) == "mCollide" ? expected * collide : expected)
              << "simulation " << field.name << ", row " << row;
        }
        if (uniformValue(renderer, field.name, value)) {
          ++users;
          EXPECT_FLOAT_EQ(value, expected)
              << (loop ? "loop" : "piece") << " renderer " << field.name << ", row " << row;
        }
        // A program made for one shape may leave out what that shape never
        // reads; the loop program reads every value for some shape.
        if (loop) {
          EXPECT_GE(users, 1) << field.name << " reaches no program";
        }
      }
    }
  }
}

}  // namespace
}  // namespace debristest
