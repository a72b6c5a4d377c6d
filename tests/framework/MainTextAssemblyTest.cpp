// The main program's whole fragment source, checked as text: preamble,
// parameter uniforms, switch defines, declarations, safe math, library, the
// effect's code renamed and re-pointed at fxUV, then the framework main.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "framework/ShaderAssembly.h"
#include "framework/glsl/FrameworkShaders.h"

namespace {

using fxassembly::AssembleMainSource;
using fxassembly::MainSourceParts;
using fxassembly::MainSwitches;
using fxassembly::RewriteSafeMath;

const std::string kPreamble = "#version 410 core\nout vec4 fragColor;\nin vec2 i_uv;\n";
const std::string kUniforms = "uniform float Amount;\nuniform float Inertia;\n";

// A stand-in for the shared library: it uses i_uv and a math call, so the
// test can see that the library is rewritten but keeps its i_uv.
const std::string kLibrary =
    "\nvec4 libSample(vec2 p) { return texture(inputTexture, i_uv + p); }\n"
    "float libCurve(float x) { return pow(x, 2.0); }\n";
const std::string kLibraryRewritten =
    "\nvec4 libSample(vec2 p) { return texture(inputTexture, i_uv + p); }\n"
    "float libCurve(float x) { return fxPow(x, 2.0); }\n";

const char kEffect[] =
    "#define SETUP vec2 uv = i_uv / maxUV;\n"
    "float shade(vec2 p) { return sqrt(p.x) + log2(p.y) + log (p.x) + inversesqrt(p.y); }\n"
    "void main()\n"
    "{\n"
    "    SETUP\n"
    "    vec2 my_i_uv_copy = i_uv + vec2(i_uvi_uv, i_uv_x);\n"
    "    fragColor = vec4(shade(uv + my_i_uv_copy));\n"
    "}\n";
const char kEffectInMain[] =
    "#define SETUP vec2 uv = fxUV / maxUV;\n"
    "float shade(vec2 p) { return fxSqrt(p.x) + fxLog2(p.y) + fxLog (p.x) + inversesqrt(p.y); }\n"
    "void fxMainVyx()\n"
    "{\n"
    "    SETUP\n"
    "    vec2 my_fxUV_copy = fxUV + vec2(fxUVfxUV, fxUV_x);\n"
    "    fragColor = vec4(shade(uv + my_fxUV_copy));\n"
    "}\n";

// The names the framework injects, one per line.
const char kDeclarations[] =
    "\nvec2 fxUV;\nvec2 fxUV0;\nuniform sampler2D revealField;\nuniform sampler2D inertiaField;\n"
    "uniform float fxInertiaPre;\n";

const char kAllOff[] = "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 0";

// The variant's lines after the effect's three: the general variant keeps every block.
const char kGeneralVariant[] =
    "\n#define FX_INERTIA_PATH 3\n#define FX_STUDIO_3D 1\n#define FX_VOLUME_3D 1\n#define FX_REVEAL 1\n#define FX_MIX "
    "1";

struct MainSourceCase {
  const char* what;
  MainSwitches switches;
  const char* defines;  // the effect's three lines; the general variant's follow them
  std::string parameterUniforms;
  const char* effect;
  const char* effectInMain;  // the effect as it stands between library and framework main
};

void PrintTo(const MainSourceCase& c, std::ostream* os) { *os << c.what; }

const MainSourceCase kMainSourceCases[] = {
    {"all switches off", {}, kAllOff, kUniforms, kEffect, kEffectInMain},
    {"generic inertia only",
     {true, false, false},
     "#define FX_GENERIC_INERTIA 1\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 0",
     kUniforms,
     kEffect,
     kEffectInMain},
    {"studio look only",
     {false, true, false},
     "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 1\n#define FX_MOTION_REVEAL 0",
     kUniforms,
     kEffect,
     kEffectInMain},
    {"motion reveal only",
     {false, false, true},
     "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 1",
     kUniforms,
     kEffect,
     kEffectInMain},
    {"all switches on",
     {true, true, true},
     "#define FX_GENERIC_INERTIA 1\n#define FX_MAKE_3D 1\n#define FX_MOTION_REVEAL 1",
     kUniforms,
     kEffect,
     kEffectInMain},
    {"no parameters: the defines follow the preamble", {}, kAllOff, "", kEffect, kEffectInMain},
    // Differently spaced mains are not the 11 bytes; later exact ones keep their name.
    {"only the first exact main is renamed",
     {},
     kAllOff,
     kUniforms,
     "void  main() {}\nvoid main() { fragColor = vec4(1.0); }\nvoid main() {}\n",
     "void  main() {}\nvoid fxMainVyx() { fragColor = vec4(1.0); }\nvoid main() {}\n"},
    // The real main keeps its name: the program then has two mains and fails
    // to compile, which is how such an effect shows its mistake.
    {"a main named in an earlier comment takes the rename",
     {},
     kAllOff,
     kUniforms,
     "// void main() comes last\nvoid main() { fragColor = vec4(1.0); }\n",
     "// void fxMainVyx() comes last\nvoid main() { fragColor = vec4(1.0); }\n"},
    {"an effect without main is copied unrenamed",
     {},
     kAllOff,
     kUniforms,
     "float helper(float x) { return x; }\n",
     "float helper(float x) { return x; }\n"},
    // The framework main begins with a newline, so it never ends up inside the comment.
    {"an effect ending in a line comment",
     {},
     kAllOff,
     kUniforms,
     "void main() { fragColor = vec4(pow(2.0, 0.5)); } // no newline at the end",
     "void fxMainVyx() { fragColor = vec4(fxPow(2.0, 0.5)); } // no newline at the end"},
};

class MainSource : public ::testing::TestWithParam<MainSourceCase> {};

TEST_P(MainSource, IsTheChunksInOrder) {
  const MainSourceCase& c = GetParam();
  MainSourceParts parts;
  parts.preamble = kPreamble;
  parts.parameterUniforms = c.parameterUniforms;
  parts.switches = c.switches;
  parts.library = kLibrary;
  parts.effectCode = c.effect;

  // The safe-math definitions appear as written: a rewritten fxPow would call
  // itself. The library and the framework main keep reading i_uv itself.
  const std::string wrapper = RewriteSafeMath(kMainWrapFS);
  ASSERT_NE(wrapper.find("i_uv"), std::string::npos);
  const std::string expected = kPreamble + c.parameterUniforms + c.defines + kGeneralVariant + kDeclarations +
                               kSafeMathFS + kLibraryRewritten + c.effectInMain + wrapper;
  EXPECT_EQ(AssembleMainSource(parts), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainSource, ::testing::ValuesIn(kMainSourceCases));

using pipeline::InertiaPath;
using pipeline::MainVariant;

struct VariantCase {
  const char* what;
  MainVariant variant;
  const char* lines;  // the variant's lines, from the newline after FX_MOTION_REVEAL up to the declarations
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.what; }

const VariantCase kVariantCases[] = {
    {"general", pipeline::kGeneralMainVariant, kGeneralVariant},
    {"every block out",
     {InertiaPath::Off, false, false, false, false},
     "\n#define FX_INERTIA_PATH 0\n#define FX_STUDIO_3D 0\n#define FX_VOLUME_3D 0\n#define FX_REVEAL 0\n#define FX_MIX "
     "0"},
    {"inertia field, relief and reveal",
     {InertiaPath::Field, true, false, true, false},
     "\n#define FX_INERTIA_PATH 1\n#define FX_STUDIO_3D 1\n#define FX_VOLUME_3D 0\n#define FX_REVEAL 1\n#define FX_MIX "
     "0"},
    {"inertia disc, volume and mix",
     {InertiaPath::Disc, false, true, false, true},
     "\n#define FX_INERTIA_PATH 2\n#define FX_STUDIO_3D 0\n#define FX_VOLUME_3D 1\n#define FX_REVEAL 0\n#define FX_MIX "
     "1"},
};

class VariantSource : public ::testing::TestWithParam<VariantCase> {};

// Variants are one text with other define values: everything but the
// variant's lines is the general program's text byte for byte, and the
// effect's own switches stay as the effect set them.
TEST_P(VariantSource, DiffersFromTheGeneralTextOnlyInItsDefineLines) {
  const VariantCase& c = GetParam();
  MainSourceParts parts;
  parts.preamble = kPreamble;
  parts.parameterUniforms = kUniforms;
  parts.switches = {true, true, true};
  parts.library = kLibrary;
  parts.effectCode = kEffect;
  const std::string general = AssembleMainSource(parts);
  parts.variant = c.variant;
  const std::string variant = AssembleMainSource(parts);

  const std::string effectLines = "#define FX_GENERIC_INERTIA 1\n#define FX_MAKE_3D 1\n#define FX_MOTION_REVEAL 1";
  const std::string head = kPreamble + kUniforms + effectLines;
  ASSERT_EQ(variant.rfind(head + c.lines + kDeclarations, 0), 0u) << variant.substr(0, 600);
  std::string asGeneral = variant;
  asGeneral.replace(head.size(), std::string(c.lines).size(), kGeneralVariant);
  EXPECT_EQ(asGeneral, general);
}

INSTANTIATE_TEST_SUITE_P(Cases, VariantSource, ::testing::ValuesIn(kVariantCases));

}  // namespace
