/*
 * Builds GLSL programs, shares them through the registry and sets their uniforms. compile() drops
 * the program held, then asks the registry for a match; only on a miss do build(), compileStage()
 * and link() run, and the result is registered. After success the object holds one registry count,
 * which release() gives back. Uniform values live in the GL program itself, so objects sharing an
 * entry overwrite each other's values and each user must set its own before drawing.
 */
#include "gl/ShaderProgram.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "gl/ProgramRegistry.h"
#include "platform/GLContextIdentity.h"

namespace ffglex {

namespace {

bool isEmpty(const char* source) { return source == nullptr || source[0] == '\0'; }

void deleteShader(GLuint& shader) {
  if (shader) {
    glDeleteShader(shader);
    shader = 0;
  }
}

}  // namespace

bool ShaderProgram::compile(const char* vertexSource, const char* fragmentSource) {
  return compile(vertexSource, nullptr, fragmentSource);
}

bool ShaderProgram::compile(const char* vertexSource, const char* geometrySource, const char* fragmentSource) {
  // A caller that lost its text keeps whatever program it had.
  if (isEmpty(vertexSource) || isEmpty(fragmentSource)) return false;
  // From here on a failure leaves no program, unlike the empty-text case above.
  release();

  const platform::GLContextHandle context = platform::currentGLContext();
  std::string key = programRegistryKey(vertexSource, geometrySource, fragmentSource);
  if (ProgramRegistryEntry* entry = retainRegisteredProgram(context, key)) {
    program = entry->program;
    sharedEntry = entry;
    uniformLocations.clear();
    return true;
  }

  // Stages made so far and a program that failed to link stay in the fields, where release() finds
  // and deletes them.
  if (!build(vertexSource, geometrySource, fragmentSource)) {
    release();
    return false;
  }
  // The linked program keeps its code; the stage objects are no longer needed.
  for (GLuint* stage : {&vertexShader, &geometryShader, &fragmentShader}) {
    // geometryShader is 0 when that stage was not given. Detaching matters because GL keeps a
    // deleted shader alive while it is attached to a program.
    if (*stage) {
      glDetachShader(program, *stage);
      deleteShader(*stage);
    }
  }
  sharedEntry = registerProgram(context, std::move(key), program);
  return true;
}

bool ShaderProgram::build(const char* vertexSource, const char* geometrySource, const char* fragmentSource) {
  if (!compileStage(GL_VERTEX_SHADER, "Vertex Shader error: ", vertexSource, vertexShader)) return false;
  // The geometry stage is optional: null or empty text skips it and leaves its field 0, which
  // link() tests.
  if (!isEmpty(geometrySource) &&
      !compileStage(GL_GEOMETRY_SHADER, "Geometry Shader error: ", geometrySource, geometryShader)) {
    return false;
  }
  if (!compileStage(GL_FRAGMENT_SHADER, "Fragment Shader error: ", fragmentSource, fragmentShader)) return false;
  return link();
}

bool ShaderProgram::compileStage(GLenum type, const char* stageWord, const char* source, GLuint& stage) {
  stage = glCreateShader(type);
  glShaderSource(stage, 1, &source, nullptr);
  glCompileShader(stage);
  GLint status = GL_FALSE;
  glGetShaderiv(stage, GL_COMPILE_STATUS, &status);
  if (status == GL_TRUE) return true;

  GLint logLength = 0;
  glGetShaderiv(stage, GL_INFO_LOG_LENGTH, &logLength);
  // The extra byte keeps the text terminated: a reported length of 0 gives a one-byte buffer and
  // so an empty message.
  std::vector<char> log(static_cast<size_t>(logLength > 0 ? logLength : 0) + 1, '\0');
  glGetShaderInfoLog(stage, logLength, nullptr, log.data());
  logBuildError(stageWord, log.data());
  return false;
}

bool ShaderProgram::link() {
  // Locations belong to one linked program, so old ones cannot carry over.
  uniformLocations.clear();
  program = glCreateProgram();
  glAttachShader(program, vertexShader);
  if (geometryShader) glAttachShader(program, geometryShader);
  glAttachShader(program, fragmentShader);
  glLinkProgram(program);
  GLint status = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  if (status == GL_TRUE) return true;

  char log[1024];
  GLsizei length = 0;
  // The size passed, 1023, counts the terminator, so a longer log is cut to 1022 characters.
  glGetProgramInfoLog(program, sizeof(log) - 1, &length, log);
  log[length > 0 ? length : 0] = '\0';
  // Most link failures are a fragment input that the earlier stages do not
  // feed, so they are reported under the fragment stage.
  logBuildError("Fragment Shader error: ", log);
  return false;
}

void ShaderProgram::release() {
  if (sharedEntry) {
    // Answered only when this was the last count and the name is still ours.
    const GLuint last = releaseRegisteredProgram(sharedEntry);
    if (last) glDeleteProgram(last);
    sharedEntry = nullptr;
    // Zeroed so the check below does not delete a program that other holders may still use.
    program = 0;
  }
  deleteShader(vertexShader);
  deleteShader(fragmentShader);
  deleteShader(geometryShader);
  // Left over from a build that failed, which was never registered.
  if (program) {
    glDeleteProgram(program);
    program = 0;
  }
  uniformLocations.clear();
}

void ShaderProgram::logBuildError(const char* stageWord, const char* driverLog) const {
  logLine((std::string(stageWord) + driverLog).c_str());
  // On a line of its own, so the first line keeps the stage's exact words.
  if (!programName.empty()) logLine(("program: " + programName).c_str());
}

GLint ShaderProgram::uniformLocation(const char* name) {
  const auto cached = uniformLocations.find(std::string_view(name));
  if (cached != uniformLocations.end()) return cached->second;
  if (!program) return -1;
  const GLint location = glGetUniformLocation(program, name);
  // A name the program lacks is cached as -1 too, so it costs one driver query; glUniform calls
  // ignore location -1.
  uniformLocations.emplace(name, location);
  return location;
}

// glUniform calls write to the program in use, so this one must be made current with glUseProgram
// before a setter runs.
void ShaderProgram::setFloat(const char* name, float x) { glUniform1f(uniformLocation(name), x); }
void ShaderProgram::setVec2(const char* name, float x, float y) { glUniform2f(uniformLocation(name), x, y); }
void ShaderProgram::setVec3(const char* name, float x, float y, float z) {
  glUniform3f(uniformLocation(name), x, y, z);
}
void ShaderProgram::setVec4(const char* name, float x, float y, float z, float w) {
  glUniform4f(uniformLocation(name), x, y, z, w);
}
void ShaderProgram::setInt(const char* name, int i) { glUniform1i(uniformLocation(name), i); }

}  // namespace ffglex
