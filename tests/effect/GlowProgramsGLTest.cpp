// GlowFigures set up on real GL in the test process: the main program from
// its assembled text and exactly the seven analysis programs it needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/IMAG_GlowFigures.h"
#include "gl/ShaderProgram.h"
#include "tests/support/GLTest.h"

namespace {

class GlowProgramsProbe : public IMAG_GlowFigures {
 public:
  // Every program the field pipeline can hold, in InitEffect's order, then the late ones.
  std::vector<std::string> builtPrograms() const {
    const pipeline::FieldPipeline& fields = Fields();
    const std::pair<const char*, const ffglex::ShaderProgram*> programs[] = {
        {"mask", &fields.maskPass.maskProgram},   {"blur", &fields.maskPass.blurProgram},
        {"motion", &fields.motionPass.program},   {"physics", &fields.physicsPass.program},
        {"stab", &fields.stabPass.program},       {"maskSmooth", &fields.maskPass.smoothProgram},
        {"inertia", &fields.inertiaPass.program}, {"history", &fields.revealPass.program},
        {"blit", &fields.blitPass.program},
    };
    std::vector<std::string> built;
    for (const auto& [name, program] : programs) {
      if (program->isReady()) built.push_back(name);
    }
    return built;
  }
  bool mainReady() const { return mainProgram.isReady(); }
};

using GlowProgramsGL = testsupport::GLTest;

TEST_F(GlowProgramsGL, SetUpBuildsTheMainProgramAndSevenAnalysisProgramsInOrder) {
  const int registryBefore = ffglex::programRegistrySize();
  GlowProgramsProbe effect;
  ASSERT_EQ(effect.SetUpGL(HostViewport{0, 0, 16, 16}), FF_SUCCESS);
  EXPECT_TRUE(effect.mainReady());
  EXPECT_EQ(effect.builtPrograms(),
            (std::vector<std::string>{"mask", "blur", "motion", "physics", "stab", "maskSmooth", "inertia"}));
  EXPECT_EQ(ffglex::programRegistrySize(), registryBefore + 8);

  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(effect.ReleaseGL(), FF_SUCCESS);
    EXPECT_FALSE(effect.mainReady());
    EXPECT_TRUE(effect.builtPrograms().empty());
    EXPECT_EQ(ffglex::programRegistrySize(), registryBefore);
  }
}

}  // namespace
