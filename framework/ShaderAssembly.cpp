#include "framework/ShaderAssembly.h"

#include <initializer_list>

#include "framework/glsl/FrameworkShaders.h"

namespace fxassembly {
namespace {

bool BlocksCallOnTheLeft(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

// A call continues with "(" after blanks on the same line.
bool IsFollowedByParenthesis(const std::string& text, std::size_t i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i < text.size() && text[i] == '(';
}

void ReplaceFirst(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t pos = text.find(from);
  if (pos != std::string::npos) text.replace(pos, from.size(), to);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

const char* Flag(bool on) { return on ? "1" : "0"; }

// The effect's three switch lines, then the variant's; the newline after the
// last one opens kMainDeclsFS.
std::string DefineLines(const MainSwitches& switches, const pipeline::MainVariant& variant) {
  return std::string("#define FX_GENERIC_INERTIA ") + Flag(switches.genericInertia) + "\n#define FX_MAKE_3D " +
         Flag(switches.make3D) + "\n#define FX_MOTION_REVEAL " + Flag(switches.motionReveal) +
         "\n#define FX_INERTIA_PATH " + std::to_string(static_cast<int>(variant.inertia)) + "\n#define FX_STUDIO_3D " +
         Flag(variant.studio3D) + "\n#define FX_VOLUME_3D " + Flag(variant.volume3D) + "\n#define FX_REVEAL " +
         Flag(variant.reveal) + "\n#define FX_MIX " + Flag(variant.mix);
}

// The effect's code with its own main renamed, so that a framework main can be appended.
std::string RenameMain(std::string_view effectCode, const char* newName) {
  std::string copy(effectCode);
  ReplaceFirst(copy, "void main()", std::string("void ") + newName + "()");
  return copy;
}

// The effect's code as the framework main calls it: it samples at fxUV, which
// inertia may have moved. No identifier boundary check: effects are written for this.
std::string EffectUnderFrameworkMain(std::string_view effectCode) {
  std::string copy = RenameMain(effectCode, "fxMainVyx");
  ReplaceAll(copy, "i_uv", "fxUV");
  return copy;
}

enum class Calls { AsWritten, SafeMath };

// One piece of a shader source, and whether its math calls go to the fx forms.
struct Chunk {
  std::string_view text;
  Calls calls = Calls::AsWritten;
};

// Joins the chunks in order. Adjacent safe-math chunks are rewritten as one
// text, so a call is recognised across their seams as the compiler reads it.
std::string JoinChunks(std::initializer_list<Chunk> chunks) {
  std::string source;
  std::string toRewrite;
  for (const Chunk& chunk : chunks) {
    if (chunk.calls == Calls::SafeMath) {
      toRewrite += chunk.text;
      continue;
    }
    source += RewriteSafeMath(toRewrite);
    toRewrite.clear();
    source += chunk.text;
  }
  return source + RewriteSafeMath(toRewrite);
}

std::string AssembleSidePassText(const char* decls, const std::string& effectCode, const std::string& commonLibrary,
                                 const char* passMain) {
  // The side passes sample at i_uv as written: inertia belongs to the main picture only.
  const std::string copy = RenameMain(effectCode, "fxUnusedMainVyx");
  return JoinChunks(
      {{decls}, {kSafeMathFS}, {commonLibrary, Calls::SafeMath}, {copy, Calls::SafeMath}, {passMain, Calls::SafeMath}});
}

}  // namespace

std::string ReplaceCalls(const std::string& text, const std::string& name, const std::string& replacement) {
  if (name.empty()) return text;
  std::string result = text;
  std::size_t pos = result.find(name);
  while (pos != std::string::npos) {
    std::size_t next = pos + 1;
    const bool leftFree = pos == 0 || !BlocksCallOnTheLeft(result[pos - 1]);
    if (leftFree && IsFollowedByParenthesis(result, pos + name.size())) {
      result.replace(pos, name.size(), replacement);
      next = pos + replacement.size();
    }
    pos = result.find(name, next);
  }
  return result;
}

std::string RewriteSafeMath(const std::string& text) {
  // Every replacement starts with "fx" and a capital letter, so no later rule
  // matches inside an earlier one; "log2" goes before "log" only for clarity,
  // since "log" is never followed by "(" inside "log2(".
  static const char* const kRules[][2] = {
      {"smoothstep", "fxSmoothstep"},
      {"normalize", "fxNormalize"},
      {"sqrt", "fxSqrt"},
      {"pow", "fxPow"},
      {"atan", "fxAtan"},
      {"log2", "fxLog2"},
      {"log", "fxLog"},
  };
  std::string result = text;
  for (const auto& rule : kRules) result = ReplaceCalls(result, rule[0], rule[1]);
  return result;
}

bool DetectGenericInertia(const std::string& effectCode) {
  return effectCode.find("bodyVel") == std::string::npos && effectCode.find("inertia") == std::string::npos;
}

bool DetectMotionFieldUse(const std::string& effectCode) {
  return effectCode.find("motionAt") != std::string::npos || effectCode.find("motionField") != std::string::npos;
}

std::string AssembleMainSource(const MainSourceParts& parts) {
  const std::string defines = DefineLines(parts.switches, parts.variant);
  const std::string effect = EffectUnderFrameworkMain(parts.effectCode);
  // The safe-math definitions and everything before them keep their calls as
  // written: fxPow itself must call the built-in pow.
  return JoinChunks({{parts.preamble},
                     {parts.parameterUniforms},
                     {defines},
                     {kMainDeclsFS},
                     {kSafeMathFS},
                     {parts.library, Calls::SafeMath},
                     {effect, Calls::SafeMath},
                     {kMainWrapFS, Calls::SafeMath}});
}

std::string AssemblePreText(const std::string& effectCode, const std::string& commonLibrary) {
  return AssembleSidePassText(kPreDeclsFS, effectCode, commonLibrary, kPreMainFS);
}

std::string AssembleStateText(const std::string& effectCode, const std::string& commonLibrary) {
  return AssembleSidePassText(kStateDeclsFS, effectCode, commonLibrary, kStateMainFS);
}

}  // namespace fxassembly
