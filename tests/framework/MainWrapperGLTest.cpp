// The framework main compiled on real GL around a stand-in library and tiny
// effects, one texel at a time: which switch compiles which step, the
// inertia displacement and its limits, the relief call, the motion reveal,
// and the premultiplied guard on the final colour.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "framework/ShaderAssembly.h"
#include "pipeline/MainVariant.h"
#include "tests/framework/OnePixelDraw.h"

namespace {

using fxassembly::MainSwitches;
using pipeline::InertiaPath;
using pipeline::MainVariant;

// Stands in for the shared library: just the names the framework main uses.
// inertiaD answers one displacement at the centre of the picture, around it,
// or both (standInTaps 1, 2, 0), so the wrapper's disc of taps can be weighed;
// make3DPM reports its arguments.
const char kStandInLibrary[] = R"(
uniform vec2 maxUV;
uniform vec2 standInDisplacement;
uniform int standInTaps;
vec4 srcPM(vec2 p) { return texture(inputTexture, clamp(p, 0.0, 1.0) * maxUV); }
vec2 inertiaD(vec2 p)
{
    bool centre = distance(p, vec2(0.5)) < 1e-6;
    if (standInTaps == 1 && !centre) return vec2(0.0);
    if (standInTaps == 2 && centre) return vec2(0.0);
    return standInDisplacement;
}
vec4 make3DPM(vec4 fx, vec2 uv, float relief, float edge, float shadow) { return vec4(relief, edge, shadow, fx.a); }
vec4 safePM(vec4 c)
{
    if (any(isnan(c)) || any(isinf(c))) return vec4(0.0);
    c = clamp(c, 0.0, 1.0);
    return vec4(min(c.rgb, vec3(c.a)), c.a);
}
)";

// Writes where it samples: i_uv becomes fxUV in the main program.
const char kCoordinateEffect[] = "void main() { fragColor = vec4(i_uv, fxUV0.x, 1.0); }\n";
// The colour comes from a uniform, so one effect text can feed any value into the relief, reveal
// and guard steps.
const char kColourEffect[] = "uniform vec4 effectColour;\nvoid main() { fragColor = effectColour; }\n";

// The scaffold's preamble and the parameter uniforms an effect with these
// switches has: "Studio_3D" and the motion block exist only when switched on,
// so a step that leaked out of its #if would not compile.
std::string ComposeFragmentSource(const char* effect, const MainSwitches& switches,
                                  const MainVariant& variant = pipeline::kGeneralMainVariant) {
  const std::string preamble =
      "#version 410 core\nout vec4 fragColor;\nuniform vec2 resolution;\nuniform float time;\n"
      "in vec2 i_uv;\nuniform sampler2D inputTexture;\n";
  std::string uniforms;
  if (switches.motionReveal) uniforms += "uniform float Motion_Mode;\nuniform float Motion;\n";
  if (switches.make3D) uniforms += "uniform float Studio_3D;\n";
  // Inertia is declared whatever the switches say, so an inertia step outside its #if would still
  // compile. The case "inertia compiled out leaves the coordinate" catches that by value instead:
  // it sets Inertia to 1 and expects 0.25 unchanged.
  uniforms += "uniform float Inertia;\n";
  fxassembly::MainSourceParts parts;
  parts.preamble = preamble;
  parts.parameterUniforms = uniforms;
  parts.switches = switches;
  parts.variant = variant;
  parts.library = kStandInLibrary;
  parts.effectCode = effect;
  return fxassembly::AssembleMainSource(parts);
}

// The inputs of one draw. Most members go to the program as uniforms, but inertiaField and reveal
// become texel values in the textures that run() builds. The zero defaults leave inertia, relief
// and reveal idle, so a case sets just what it is about.
struct Uniforms {
  float inertia = 0.0f;
  // Sent as fxInertiaPre. At 1 the general program takes the displacement from inertiaField, at 0
  // from the taps of inertiaD; a variant with a single inertia path ignores it.
  float inertiaPre = 0.0f;
  std::array<float, 2> displacement = {0.0f, 0.0f};  // stand-in inertiaD
  int taps = 0;                                      // where it answers it
  std::array<float, 2> inertiaField = {0.0f, 0.0f};  // the once-per-frame low-pass texel
  float studio3D = 0.0f;
  float motionMode = 0.0f;
  float motion = 0.0f;
  float reveal = 0.0f;  // red channel of revealField
  float revealMissing = 0.0f;
  std::array<float, 4> effectColour = {0.0f, 0.0f, 0.0f, 0.0f};
};

// One draw and the texel it must give. The variant comes last and has a default, so a case that
// leaves it out draws the general program.
struct WrapperCase {
  const char* what;
  const char* effect;
  MainSwitches switches;
  Uniforms uniforms;
  std::array<float, 4> expected;
  MainVariant variant = pipeline::kGeneralMainVariant;
};

// The texel centre gives vUV = (0.5, 0.5); with maxUV = (0.5, 0.5) that is
// i_uv = (0.25, 0.25), so the coordinate effect shows fxUV and fxUV0.x.
const std::array<float, 4> kInput = {0.0f, 0.0f, 0.5f, 0.5f};
// Opaque, with each channel below alpha, so the final guard passes it unchanged. It differs from
// kInput in every component, which keeps effect, input and an even mix of the two apart.
const std::array<float, 4> kGrey = {0.2f, 0.2f, 0.2f, 1.0f};

// Leaves taps at 0, so the centre and the disc answer the same displacement and the weighted mean,
// (2 + 8) / 10 of it, is the displacement itself.
Uniforms Inertia(float amount, float dx, float dy) {
  Uniforms u;
  u.inertia = amount;
  u.displacement = {dx, dy};
  return u;
}
// Lets either the centre (1) or the ring around it (2) answer, at full Inertia. The result then
// shows the weight of that part alone, because the other part adds zero.
Uniforms InertiaTaps(int taps, float dx) {
  Uniforms u = Inertia(1.0f, dx, 0.0f);
  u.taps = taps;
  return u;
}
Uniforms InertiaFromField(float dx, float dy) {
  Uniforms u;
  u.inertia = 1.0f;
  u.inertiaPre = 1.0f;
  u.inertiaField = {dx, dy};
  u.displacement = {0.3f, 0.3f};  // must not be used
  return u;
}
// Inertia, relief and motion amounts stay 0, so what reaches the texel is the effect's colour
// after the guard.
Uniforms Colour(std::array<float, 4> colour) {
  Uniforms u;
  u.effectColour = colour;
  return u;
}
Uniforms Relief(float studio3D, std::array<float, 4> colour) {
  Uniforms u = Colour(colour);
  u.studio3D = studio3D;
  return u;
}
// The effect is always kGrey, so the result tells how far it has replaced kInput. With Motion_Mode
// 1 and Motion 1, reveal 0 gives the input and reveal 1 the effect.
Uniforms Reveal(float motionMode, float motion, float reveal) {
  Uniforms u = Colour(kGrey);
  u.motionMode = motionMode;
  u.motion = motion;
  u.reveal = reveal;
  return u;
}

// Starts from the values that would otherwise show the input, so a grey texel can come from the
// missing flag alone.
Uniforms RevealMissing() {
  Uniforms u = Reveal(1.0f, 1.0f, 0.0f);
  u.revealMissing = 1.0f;
  return u;
}

// The members are, in order, generic inertia, the 3D look and the motion reveal.
const MainSwitches kInertiaOnly{true, false, false};
const MainSwitches kReliefOnly{false, true, false};
const MainSwitches kRevealOnly{false, false, true};
const MainSwitches kAllOn{true, true, true};

const WrapperCase kWrapperCases[] = {
    {"inertia moves the sampling point against the displacement",
     kCoordinateEffect,
     kInertiaOnly,
     Inertia(1.0f, 0.01f, 0.0f),
     {0.245f, 0.25f, 0.25f, 1.0f}},
    {"inertia scales the displacement",
     kCoordinateEffect,
     kInertiaOnly,
     Inertia(0.5f, 0.01f, 0.0f),
     {0.2475f, 0.25f, 0.25f, 1.0f}},
    {"inertia 0 leaves the coordinate",
     kCoordinateEffect,
     kInertiaOnly,
     Inertia(0.0f, 0.01f, 0.0f),
     {0.25f, 0.25f, 0.25f, 1.0f}},
    {"displacement is limited to 0.02",
     kCoordinateEffect,
     kInertiaOnly,
     Inertia(1.0f, 0.0f, -0.08f),
     {0.25f, 0.26f, 0.25f, 1.0f}},
    {"displacement below 0.0015 vanishes",
     kCoordinateEffect,
     kInertiaOnly,
     Inertia(1.0f, 0.001f, 0.001f),
     {0.25f, 0.25f, 0.25f, 1.0f}},
    {"displacement between the thresholds is eased",
     kCoordinateEffect,
     kInertiaOnly,
     Inertia(1.0f, 0.00325f, 0.0f),
     {0.25f - 0.00325f * 0.5f * 0.5f, 0.25f, 0.25f, 1.0f}},
    {"the centre tap weighs 2 of 10",
     kCoordinateEffect,
     kInertiaOnly,
     InertiaTaps(1, 0.05f),
     {0.245f, 0.25f, 0.25f, 1.0f}},
    {"the eight disc taps weigh 1 of 10 each",
     kCoordinateEffect,
     kInertiaOnly,
     InertiaTaps(2, 0.0125f),
     {0.245f, 0.25f, 0.25f, 1.0f}},
    {"big outputs read the inertia field",
     kCoordinateEffect,
     kInertiaOnly,
     InertiaFromField(0.01f, -0.006f),
     {0.245f, 0.253f, 0.25f, 1.0f}},
    {"inertia compiled out leaves the coordinate",
     kCoordinateEffect,
     MainSwitches{},
     Inertia(1.0f, 0.01f, 0.0f),
     {0.25f, 0.25f, 0.25f, 1.0f}},
    {"colour above alpha is guarded",
     kColourEffect,
     MainSwitches{},
     Colour({2.0f, 0.5f, 0.1f, 0.4f}),
     {0.4f, 0.4f, 0.1f, 0.4f}},
    {"relief gets the effect colour and the scaled amounts",
     kColourEffect,
     kReliefOnly,
     Relief(0.5f, kGrey),
     {0.45f, 0.3f, 0.35f, 1.0f}},
    {"relief output above alpha is guarded",
     kColourEffect,
     kReliefOnly,
     Relief(1.0f, {0.1f, 0.1f, 0.1f, 0.5f}),
     {0.5f, 0.5f, 0.5f, 0.5f}},
    {"relief off at Studio_3D 0", kColourEffect, kReliefOnly, Relief(0.0f, kGrey), kGrey},
    {"relief compiled out", kColourEffect, MainSwitches{}, Relief(1.0f, kGrey), kGrey},
    {"no motion shows the input", kColourEffect, kRevealOnly, Reveal(1.0f, 1.0f, 0.0f), kInput},
    {"full motion shows the effect", kColourEffect, kRevealOnly, Reveal(1.0f, 1.0f, 1.0f), kGrey},
    {"half way up the reveal ramp is an even mix",
     kColourEffect,
     kRevealOnly,
     Reveal(1.0f, 1.0f, 0.26f),
     {0.1f, 0.1f, 0.35f, 0.75f}},
    {"Motion scales the reveal", kColourEffect, kRevealOnly, Reveal(1.0f, 0.5f, 0.0f), {0.1f, 0.1f, 0.35f, 0.75f}},
    {"Motion_Mode off shows the effect", kColourEffect, kRevealOnly, Reveal(0.0f, 1.0f, 0.0f), kGrey},
    {"a missing reveal history shows the effect", kColourEffect, kRevealOnly, RevealMissing(), kGrey},
    {"reveal compiled out shows the effect", kColourEffect, MainSwitches{}, Reveal(1.0f, 1.0f, 0.0f), kGrey},
    {"reveal comes after the relief", kColourEffect, kAllOn,
     [] {
       Uniforms u = Reveal(1.0f, 1.0f, 0.0f);
       u.studio3D = 1.0f;
       return u;
     }(),
     kInput},
    // Variants: a block left out does nothing whatever its uniforms say; a
    // single inertia path ignores fxInertiaPre.
    {"a variant without inertia leaves the coordinate",
     kCoordinateEffect,
     kInertiaOnly,
     Inertia(1.0f, 0.01f, 0.0f),
     {0.25f, 0.25f, 0.25f, 1.0f},
     {InertiaPath::Off, true, true, true, true}},
    {"the field variant reads the inertia field",
     kCoordinateEffect,
     kInertiaOnly,
     [] {
       Uniforms u = InertiaFromField(0.01f, -0.006f);
       // 0 would send the general program to the disc, whose decoy displacement gives another
       // coordinate, so the expected texel proves that the field path was compiled in.
       u.inertiaPre = 0.0f;
       return u;
     }(),
     {0.245f, 0.253f, 0.25f, 1.0f},
     {InertiaPath::Field, true, true, true, true}},
    {"the disc variant weighs the disc",
     kCoordinateEffect,
     kInertiaOnly,
     [] {
       Uniforms u = InertiaTaps(1, 0.05f);
       // The reverse of the case above: 1 asks for the field, which is zero here and would leave
       // the coordinate at 0.25 instead of 0.245.
       u.inertiaPre = 1.0f;
       return u;
     }(),
     {0.245f, 0.25f, 0.25f, 1.0f},
     {InertiaPath::Disc, true, true, true, true}},
    {"a variant without relief",
     kColourEffect,
     kAllOn,
     Relief(0.5f, kGrey),
     kGrey,
     {InertiaPath::Off, false, true, true, true}},
    {"a variant with relief",
     kColourEffect,
     kAllOn,
     Relief(0.5f, kGrey),
     {0.45f, 0.3f, 0.35f, 1.0f},
     {InertiaPath::Off, true, false, false, false}},
    {"a variant without reveal",
     kColourEffect,
     kAllOn,
     Reveal(1.0f, 1.0f, 0.0f),
     kGrey,
     {InertiaPath::Off, true, true, false, true}},
    {"a variant with reveal",
     kColourEffect,
     kAllOn,
     Reveal(1.0f, 1.0f, 0.0f),
     kInput,
     {InertiaPath::Off, false, false, true, false}},
};

// Shared by the table cases, the edge cases and the compile test. It owns the input texture for
// the length of a test, while run() makes and deletes everything that depends on a case.
class MainWrapperOnGL : public frameworktest::OnePixelDraw {
 protected:
  void SetUp() override {
    frameworktest::OnePixelDraw::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure has to be
    // checked here before more GL work is done.
    if (HasFatalFailure()) return;
    // A single texel, so the input reads as kInput wherever the shader samples it.
    inputTexture = testsupport::makeTextureRGBA32F(1, 1, {kInput.begin(), kInput.end()});
  }
  void TearDown() override {
    // GL ignores the name 0, so this also holds when SetUp stopped before making the texture.
    glDeleteTextures(1, &inputTexture);
    inputTexture = 0;
    frameworktest::OnePixelDraw::TearDown();
  }

  // Composes, compiles and draws one case and returns the texel. It does not read c.expected;
  // comparing is left to the caller.
  std::array<float, 4> run(const WrapperCase& c) {
    const Uniforms& u = c.uniforms;
    // 2x2 fields tell the two sampling points apart: i_uv = (0.25, 0.25) is
    // the centre of texel (0, 0), uv0 = (0.5, 0.5) the average of all four.
    // revealField is read at i_uv: texel (0, 0) holds the value, the rest its opposite.
    const float r = u.reveal, q = 1.0f - u.reveal;
    // For reveal 0 the texels are 0, 1, 1, 1: reading at i_uv gives 0, while reading at uv0 by
    // mistake would give 0.75 and a different mix.
    GLuint revealTexture = testsupport::makeTextureRGBA32F(
        2, 2, {r, 0.0f, 0.0f, 1.0f, q, 0.0f, 0.0f, 1.0f, q, 0.0f, 0.0f, 1.0f, q, 0.0f, 0.0f, 1.0f});
    // inertiaField is read at uv0: texel (0, 0) is zero, the average is the value.
    const float x = u.inertiaField[0] * 4.0f / 3.0f, y = u.inertiaField[1] * 4.0f / 3.0f;
    // The factor 4/3 makes up for the zero texel: for 0.01 the other three hold 0.01333, and (0 +
    // 3 * 0.01333) / 4 = 0.01. Reading at i_uv would give no displacement at all.
    GLuint inertiaTexture = testsupport::makeTextureRGBA32F(
        2, 2, {0.0f, 0.0f, 0.0f, 1.0f, x, y, 0.0f, 1.0f, x, y, 0.0f, 1.0f, x, y, 0.0f, 1.0f});
    // Stays at -1 when the program does not compile. The final guard clamps to 0..1, so a negative
    // alpha can only mean that nothing was drawn.
    std::array<float, 4> result = {-1.0f, -1.0f, -1.0f, -1.0f};
    ffglex::ShaderProgram program;
    const std::string fragment = ComposeFragmentSource(c.effect, c.switches, c.variant);
    // EXPECT rather than ASSERT: a fatal assertion needs a function returning void, and the
    // clean-up below must run in any case.
    EXPECT_TRUE(program.compile(frameworktest::kEffectVertexShader, fragment.c_str())) << c.what;
    if (program.isReady()) {
      result = draw(program,
                    [&u](ffglex::ShaderProgram& prog) {
                      // Serves both stages, as the vertex shader and the library declare the same
                      // uniform. Every name is set in every case, though Studio_3D, Motion_Mode,
                      // Motion and effectColour are missing from some programs, so the setters
                      // must tolerate a name the program lacks.
                      prog.setVec2("maxUV", 0.5f, 0.5f);
                      prog.setVec2("resolution", 64.0f, 32.0f);
                      // These three unit numbers must match the texture list passed to draw()
                      // below.
                      prog.setInt("inputTexture", 0);
                      prog.setInt("revealField", 1);
                      prog.setInt("inertiaField", 2);
                      prog.setFloat("Inertia", u.inertia);
                      prog.setFloat("fxInertiaPre", u.inertiaPre);
                      prog.setVec2("standInDisplacement", u.displacement[0], u.displacement[1]);
                      prog.setInt("standInTaps", u.taps);
                      prog.setFloat("Studio_3D", u.studio3D);
                      prog.setFloat("Motion_Mode", u.motionMode);
                      prog.setFloat("Motion", u.motion);
                      prog.setFloat("fxRevealMissing", u.revealMissing);
                      prog.setVec4("effectColour", u.effectColour[0], u.effectColour[1], u.effectColour[2],
                                   u.effectColour[3]);
                    },
                    {{0, inputTexture}, {1, revealTexture}, {2, inertiaTexture}});
    }
    program.release();
    glDeleteTextures(1, &revealTexture);
    glDeleteTextures(1, &inertiaTexture);
    return result;
  }

  GLuint inputTexture = 0;
};

// GoogleTest finds this through the type's namespace and prints the case's name instead of its
// bytes.
void PrintTo(const WrapperCase& c, std::ostream* os) { *os << c.what; }

// The parameter is mixed in here and not in MainWrapperOnGL, so that the base can also serve a
// plain TEST_F.
class MainWrapperCases : public MainWrapperOnGL, public ::testing::WithParamInterface<WrapperCase> {};

TEST_P(MainWrapperCases, WritesTheExpectedTexel) {
  const WrapperCase& c = GetParam();
  const std::array<float, 4> result = run(c);
  // The tolerance is well below the smallest shift a case has to notice: an unsuppressed
  // displacement of 0.001 would move the coordinate by 0.0005, five times as much.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(result[i], c.expected[i], 1e-4f) << c.what << ", component " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, MainWrapperCases, ::testing::ValuesIn(kWrapperCases));

// At the edges of each run-time test, the variant the driver chooses draws
// the texel the general program draws.
struct EdgeCase {
  const char* what;
  const char* effect;
  Uniforms uniforms;
};

// Values on and just past the limits at which a block switches on: 0 for Inertia, 0.001 for
// Studio_3D and Motion, 0.5 for Motion_Mode. There is no expected texel, since the general program
// supplies it.
const EdgeCase kEdgeCases[] = {
    {"Inertia exactly 0", kCoordinateEffect, Inertia(0.0f, 0.01f, 0.0f)},
    {"Inertia just above 0", kCoordinateEffect, Inertia(1e-6f, 0.01f, 0.0f)},
    {"Inertia from the field", kCoordinateEffect, InertiaFromField(0.01f, -0.006f)},
    {"Studio_3D at 0.001", kColourEffect, Relief(0.001f, kGrey)},
    {"Studio_3D just above 0.001", kColourEffect, Relief(0.0011f, kGrey)},
    {"Motion_Mode at 0.5", kColourEffect, Reveal(0.5f, 1.0f, 0.0f)},
    {"Motion at 0.001", kColourEffect, Reveal(1.0f, 0.001f, 0.0f)},
    {"Motion just above 0.001", kColourEffect, Reveal(1.0f, 0.0011f, 0.0f)},
    {"reveal field missing", kColourEffect, RevealMissing()},
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.what; }

class MainVariantEdges : public MainWrapperOnGL, public ::testing::WithParamInterface<EdgeCase> {};

// The same numbers go to chooseMainVariant as frame parameters and to the shader as uniforms. If
// the driver's comparison and the shader's disagree at a limit, for example > against >=, the
// chosen variant lacks a block that the general program still runs, or the other way round.
TEST_P(MainVariantEdges, TheChosenVariantDrawsAsTheGeneralProgram) {
  const EdgeCase& c = GetParam();
  pipeline::FrameParams params;
  params.inertia = c.uniforms.inertia;
  params.studio3D = c.uniforms.studio3D;
  params.motionMode = c.uniforms.motionMode;
  params.motion = c.uniforms.motion;
  pipeline::MainVariantState state;
  // Both must be true to agree with kAllOn, the switches both programs are composed with.
  state.genericInertia = true;
  state.motionReveal = true;
  // These two flags reach the shader as floats, so they are turned back into the booleans the
  // driver works with.
  state.bigOutput = c.uniforms.inertiaPre > 0.5f;
  state.revealFieldReady = c.uniforms.revealMissing < 0.5f;
  const MainVariant chosen = pipeline::chooseMainVariant(params, state);
  // If the general variant were chosen, the test would compare a program with itself and prove
  // nothing.
  ASSERT_NE(pipeline::mainVariantIndex(chosen), pipeline::mainVariantIndex(pipeline::kGeneralMainVariant));

  // The empty braces fill the expected texel, which run() ignores; the omitted variant means the
  // general one.
  const std::array<float, 4> general = run({c.what, c.effect, kAllOn, c.uniforms, {}});
  const std::array<float, 4> variant = run({c.what, c.effect, kAllOn, c.uniforms, {}, chosen});
  // Two programs that both failed to draw would return equal sentinels and pass the comparison
  // below.
  ASSERT_GE(general[3], 0.0f) << "the general program did not draw";
  // Compared exactly: leaving out a block that does nothing must not change even the last bit.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(variant[i], general[i]) << c.what << ", component " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, MainVariantEdges, ::testing::ValuesIn(kEdgeCases));

// First the eight switch combinations with the general variant, then each specialised variant with
// all switches on, so that there only the variant's own defines take blocks out. Compiling is
// enough here; nothing is drawn.
TEST_F(MainWrapperOnGL, EverySwitchCombinationAndVariantCompiles) {
  for (int bits = 0; bits < 8; ++bits) {
    const MainSwitches switches{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    ffglex::ShaderProgram program;
    const std::string fragment = ComposeFragmentSource(kColourEffect, switches);
    EXPECT_TRUE(program.compile(frameworktest::kEffectVertexShader, fragment.c_str()))
        << "inertia " << switches.genericInertia << ", 3D " << switches.make3D << ", reveal " << switches.motionReveal;
    program.release();
  }
  for (int index = 0; index < pipeline::kSpecialisedMainVariantCount; ++index) {
    // Takes the index apart as path * 16 + studio 3D * 8 + volume * 4 + reveal * 2 + mix. Index 37
    // is 2 * 16 + 4 + 1: path 2 with volume and mix.
    const MainVariant variant{static_cast<InertiaPath>(index / 16), (index & 8) != 0, (index & 4) != 0,
                              (index & 2) != 0, (index & 1) != 0};
    // Checks the unpacking against the real numbering. If the two drifted apart, the loop could
    // compile some variants twice and miss others.
    ASSERT_EQ(pipeline::mainVariantIndex(variant), index);
    ffglex::ShaderProgram program;
    const std::string fragment = ComposeFragmentSource(kColourEffect, kAllOn, variant);
    EXPECT_TRUE(program.compile(frameworktest::kEffectVertexShader, fragment.c_str())) << "variant " << index;
    program.release();
  }
}

}  // namespace
