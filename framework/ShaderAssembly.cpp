#include "framework/ShaderAssembly.h"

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

// The effect's code with its own main renamed, so that a framework main can be appended.
std::string RenameMain(const std::string& effectCode, const char* newName) {
  std::string copy = effectCode;
  ReplaceFirst(copy, "void main()", std::string("void ") + newName + "()");
  return copy;
}

std::string AssembleSidePassText(const char* decls, const std::string& effectCode, const std::string& commonLibrary,
                                 const char* passMain) {
  // The side passes sample at i_uv as written: inertia belongs to the main picture only.
  const std::string copy = RenameMain(effectCode, "fxUnusedMainVyx");
  return std::string(decls) + kSafeMathFS + RewriteSafeMath(commonLibrary + copy + passMain);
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
      {"smoothstep", "fxSmoothstep"}, {"normalize", "fxNormalize"}, {"sqrt", "fxSqrt"}, {"pow", "fxPow"},
      {"atan", "fxAtan"},             {"log2", "fxLog2"},           {"log", "fxLog"},
  };
  std::string result = text;
  for (const auto& rule : kRules) result = ReplaceCalls(result, rule[0], rule[1]);
  return result;
}

bool DetectGenericInertia(const std::string& effectCode) {
  return effectCode.find("bodyVel") == std::string::npos && effectCode.find("inertia") == std::string::npos;
}

std::string AssembleMainText(const std::string& effectCode, const MainSwitches& switches,
                             const std::string& commonLibrary) {
  std::string copy = RenameMain(effectCode, "fxMainVyx");
  // No identifier boundary check: the effect's code is written for this.
  ReplaceAll(copy, "i_uv", "fxUV");

  std::string text;
  text += "#define FX_GENERIC_INERTIA ";
  text += Flag(switches.genericInertia);
  text += "\n#define FX_MAKE_3D ";
  text += Flag(switches.make3D);
  text += "\n#define FX_MOTION_REVEAL ";
  text += Flag(switches.motionReveal);
  text += kMainDeclsFS;
  // The safe-math definitions stay outside the rewrite: their own pow, sqrt,
  // log calls must remain the built-ins.
  text += kSafeMathFS;
  text += RewriteSafeMath(commonLibrary + copy + kMainWrapFS);
  return text;
}

std::string AssemblePreText(const std::string& effectCode, const std::string& commonLibrary) {
  return AssembleSidePassText(kPreDeclsFS, effectCode, commonLibrary, kPreMainFS);
}

std::string AssembleStateText(const std::string& effectCode, const std::string& commonLibrary) {
  return AssembleSidePassText(kStateDeclsFS, effectCode, commonLibrary, kStateMainFS);
}

}  // namespace fxassembly
