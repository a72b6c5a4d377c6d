/*
 * Draws the filled part of a texture over the current viewport with a small OpenGL program. create
 * must succeed before draw is called, and release frees what create made and can be repeated. All
 * of them need a current OpenGL context.
 */
#include "vyxhost/PassThroughCopy.h"

namespace vyxhost {

namespace {

// One triangle that covers the viewport, made from the vertex number alone.
const char* const kCopyVS = R"(#version 410 core
out vec2 uv;
void main() {
  vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  uv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Vertices 0, 1 and 2 have uv (0,0), (2,0) and (0,2) at positions from -1 to 3, so uv runs from 0
// to 1 across the viewport.
const char* const kCopyFS = R"(#version 410 core
uniform sampler2D inputTexture;
uniform vec2 maxUV;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(inputTexture, uv * maxUV); }
)";

GLuint compile(GLenum stage, const char* text, std::string& error) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) return shader;
  char log[512] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  error = std::string("pass-through shader: ") + log;
  glDeleteShader(shader);
  return 0;
}

}  // namespace

bool PassThroughCopy::create(std::string& error) {
  release();
  const GLuint vertex = compile(GL_VERTEX_SHADER, kCopyVS, error);
  // Stays 0 when the vertex shader failed, so one test covers both.
  const GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, kCopyFS, error) : 0;
  if (!fragment) {
    if (vertex) glDeleteShader(vertex);
    return false;
  }
  program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // The program keeps attached shaders alive until it is deleted itself.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    error = "pass-through program does not link";
    release();
    return false;
  }
  textureLocation = glGetUniformLocation(program, "inputTexture");
  maxUVLocation = glGetUniformLocation(program, "maxUV");
  // The core profile needs a vertex array bound to draw, even one without attributes.
  glGenVertexArrays(1, &vertexArray);
  return true;
}

void PassThroughCopy::release() {
  if (vertexArray) {
    glDeleteVertexArrays(1, &vertexArray);
    vertexArray = 0;
  }
  if (program) {
    glDeleteProgram(program);
    program = 0;
  }
}

void PassThroughCopy::draw(const HostTexture& input) const {
  glUseProgram(program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, input.handle);
  glUniform1i(textureLocation, 0);
  // A 1920x1080 picture in a 2048x2048 texture gives about 0.94 and 0.53, which keeps the unused
  // border out.
  glUniform2f(maxUVLocation, static_cast<float>(input.width) / static_cast<float>(input.hardwareWidth),
              static_cast<float>(input.height) / static_cast<float>(input.hardwareHeight));
  glBindVertexArray(vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
}

}  // namespace vyxhost
