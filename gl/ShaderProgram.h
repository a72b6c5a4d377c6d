#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "gl/GL.h"

namespace ffglex {

struct ProgramRegistryEntry;

// A GLSL program built from text. Programs with identical sources built in the
// same GL context are shared through a process-wide, reference-counted registry.
// Owners call release() in their GL clean-up; the destructor never touches GL.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  // `name` says which program a build error belongs to (for example a pass).
  explicit ShaderProgram(std::string name) : programName(std::move(name)) {}
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  bool compile(const char* vertexSource, const char* fragmentSource);
  bool compile(const char* vertexSource, const char* geometrySource, const char* fragmentSource);
  bool compile(const std::string& vertexSource, const std::string& fragmentSource) {
    return compile(vertexSource.c_str(), fragmentSource.c_str());
  }
  void release();

  bool isReady() const { return program != 0; }
  const std::string& name() const { return programName; }
  GLuint programId() const { return program; }

  GLint uniformLocation(const char* name);
  void setFloat(const char* name, float x);
  void setVec2(const char* name, float x, float y);
  void setVec3(const char* name, float x, float y, float z);
  void setVec4(const char* name, float x, float y, float z, float w);
  void setInt(const char* name, int i);

 private:
  bool compileStage(GLenum type, const char* stageWord, const char* source, GLuint& stage);
  bool build(const char* vertexSource, const char* geometrySource, const char* fragmentSource);
  bool link();
  // The stage's words and the driver's log, then the program's name when it has one.
  void logBuildError(const char* stageWord, const char* driverLog) const;

  std::string programName;
  GLuint vertexShader = 0;
  GLuint geometryShader = 0;
  GLuint fragmentShader = 0;
  GLuint program = 0;
  // Ordered with a transparent comparator so a per-frame look-up by a literal
  // name builds no std::string.
  std::map<std::string, GLint, std::less<>> uniformLocations;
  ProgramRegistryEntry* sharedEntry = nullptr;
};

// Writes a line to the debugger output and to standard output.
void logLine(const char* text);

// Test and diagnostic view of the registry: number of live entries, and the
// reference count of the entry holding `program` in the current context (0 if none).
int programRegistrySize();
int programRegistryRefCount(GLuint program);

}  // namespace ffglex
