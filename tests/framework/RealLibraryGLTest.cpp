// The assembled texts around the real shared library: every switch
// combination of the main program and the pre and state programs compile and
// link, and the final guard holds with the real safePM.
#include <gtest/gtest.h>

#include <string>

#include "framework/ShaderAssembly.h"
#include "framework/glsl/FrameworkShaders.h"
#include "tests/framework/OnePixelDraw.h"

namespace {

using fxassembly::MainSwitches;

// An effect in the style the framework expects: a SETUP macro reading i_uv,
// library calls and math that the rewrite routes to the safe forms, and the
// optional pre and state functions guarded as effects do.
const char kFrameworkStyleEffect[] = R"(
uniform vec4 effectColour;
#define SETUP vec2 uv = i_uv / maxUV; vec4 s4 = srcPM(uv); float L = luma(srcRGB(uv));
vec4 fxPre(vec2 uv) { return vec4(fbm2(uv * 4.0), pow(uv.x, 0.5), 0.0, 1.0); }
vec4 fxState(vec2 uv) { return stateCell(uv) * 0.9 + vec4(field(uv).r); }
void main()
{
    SETUP
    vec2 g = normalize(fieldGrad(uv, 1));
    float edge = smoothstep(0.2, 0.8, field(uv).g) + sqrt(L) * log2(1.0 + s4.a) + atan(g.y, g.x) * 0.0;
#if defined(FX_PRE) || defined(FX_STATE)
    fragColor = vec4(edge);
#else
    fragColor = effectColour;
#endif
}
)";

// The scaffold's preamble.
const char kScaffoldPreamble[] =
    "#version 410 core\nout vec4 fragColor;\nuniform vec2 resolution;\nuniform float time;\n"
    "uniform float deltaTime;\nuniform int frame;\nuniform float bpm;\nuniform float phase;\n"
    "in vec2 i_uv;\nuniform sampler2D inputTexture;\n";

// The uniforms of the framework's parameters as registered with these
// switches (the motion block and "Studio_3D" only when switched on).
std::string FrameworkUniforms(const MainSwitches& switches) {
  std::string uniforms;
  if (switches.motionReveal) {
    uniforms +=
        "uniform float Motion_Mode;\nuniform float Motion;\nuniform float Motion_Sens;\n"
        "uniform float Motion_Decay;\n";
  }
  if (switches.make3D) uniforms += "uniform float Studio_3D;\n";
  return uniforms +
         "uniform float Debris;\nuniform float Collide;\nuniform float Ground;\nuniform float Material;\n"
         "uniform float Edge_Smooth;\nuniform float Inertia;\nuniform float Scope;\n"
         "uniform float Mask_Source;\nuniform float Luma_Key;\nuniform float Render_Scale;\n";
}

std::string MainSource(const MainSwitches& switches) {
  const std::string uniforms = FrameworkUniforms(switches);
  fxassembly::MainSourceParts parts;
  parts.preamble = kScaffoldPreamble;
  parts.parameterUniforms = uniforms;
  parts.switches = switches;
  parts.library = kCommonFS;
  parts.effectCode = kFrameworkStyleEffect;
  return fxassembly::AssembleMainSource(parts);
}

// The side passes get the preamble and uniforms from the scaffold when built.
std::string SidePassSource(const std::string& text) {
  return kScaffoldPreamble + FrameworkUniforms(MainSwitches{}) + text;
}

class RealLibraryOnGL : public frameworktest::OnePixelDraw {};

TEST_F(RealLibraryOnGL, MainTextCompilesForEverySwitchCombination) {
  for (int bits = 0; bits < 8; ++bits) {
    const MainSwitches switches{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    const std::string fragment = MainSource(switches);
    ffglex::ShaderProgram program;
    EXPECT_TRUE(program.compile(frameworktest::kEffectVertexShader, fragment.c_str()))
        << "inertia " << switches.genericInertia << ", 3D " << switches.make3D << ", reveal " << switches.motionReveal;
    program.release();
  }
}

TEST_F(RealLibraryOnGL, PreAndStateTextsCompile) {
  const std::string pre = SidePassSource(fxassembly::AssemblePreText(kFrameworkStyleEffect, kCommonFS));
  const std::string state = SidePassSource(fxassembly::AssembleStateText(kFrameworkStyleEffect, kCommonFS));
  ffglex::ShaderProgram preProgram;
  ffglex::ShaderProgram stateProgram;
  EXPECT_TRUE(preProgram.compile(frameworktest::kEffectVertexShader, pre.c_str()));
  EXPECT_TRUE(stateProgram.compile(frameworktest::kEffectVertexShader, state.c_str()));
  preProgram.release();
  stateProgram.release();
}

TEST_F(RealLibraryOnGL, FinalColourIsValidPremultiplied) {
  const std::string fragment = MainSource(MainSwitches{true, true, true});
  ffglex::ShaderProgram program;
  ASSERT_TRUE(program.compile(frameworktest::kEffectVertexShader, fragment.c_str()));
  // Every framework step is off at run time; only the guard acts.
  const std::array<float, 4> result = draw(program, [](ffglex::ShaderProgram& prog) {
    prog.setVec2("maxUV", 1.0f, 1.0f);
    prog.setVec2("resolution", 1.0f, 1.0f);
    prog.setVec4("effectColour", 2.0f, 0.5f, 0.1f, 0.4f);
  });
  program.release();
  const std::array<float, 4> expected = {0.4f, 0.4f, 0.1f, 0.4f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(result[i], expected[i], 1e-5f) << "component " << i;
}

}  // namespace
