#include "gl/FullscreenQuad.h"

#include <utility>

#include "gl/ScopedGuards.h"

namespace ffglex {

namespace {

constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kUVAttribute = 1;

// u, v, x, y, z per vertex. UV (0, 0) sits at the lower left of clip space,
// where GL's texture origin is, so a texture drawn through the quad is upright.
constexpr GLfloat kVertices[6][5] = {
    {0, 1, -1, 1, 0}, {1, 1, 1, 1, 0}, {0, 0, -1, -1, 0}, {0, 0, -1, -1, 0}, {1, 1, 1, 1, 0}, {1, 0, 1, -1, 0},
};
constexpr GLsizei kStride = sizeof(kVertices[0]);
const void* const kUVOffset = reinterpret_cast<const void*>(0);
const void* const kPositionOffset = reinterpret_cast<const void*>(2 * sizeof(GLfloat));

}  // namespace

FullscreenQuad::FullscreenQuad(FullscreenQuad&& other) noexcept
    : vertexArray(std::exchange(other.vertexArray, 0)), vertexBuffer(std::exchange(other.vertexBuffer, 0)) {}

FullscreenQuad& FullscreenQuad::operator=(FullscreenQuad&& other) noexcept {
  if (this == &other) return *this;
  release();
  vertexArray = std::exchange(other.vertexArray, 0);
  vertexBuffer = std::exchange(other.vertexBuffer, 0);
  return *this;
}

bool FullscreenQuad::create() {
  // A quad that exists stays as it is: making new names would lose the old ones.
  if (exists()) return true;
  glGenVertexArrays(1, &vertexArray);
  glGenBuffers(1, &vertexBuffer);
  if (!vertexArray || !vertexBuffer) {
    release();
    return false;
  }
  ScopedVertexArrayBinding vertexArrayBinding(vertexArray);
  ScopedVBOBinding bufferBinding(vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
  glEnableVertexAttribArray(kPositionAttribute);
  glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, kStride, kPositionOffset);
  glEnableVertexAttribArray(kUVAttribute);
  glVertexAttribPointer(kUVAttribute, 2, GL_FLOAT, GL_FALSE, kStride, kUVOffset);
  // The guards unbind the buffer first, then the vertex array.
  return true;
}

void FullscreenQuad::draw() {
  if (!exists()) return;
  ScopedVertexArrayBinding binding(vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

void FullscreenQuad::release() {
  if (vertexBuffer) {
    glDeleteBuffers(1, &vertexBuffer);
    vertexBuffer = 0;
  }
  if (vertexArray) {
    glDeleteVertexArrays(1, &vertexArray);
    vertexArray = 0;
  }
}

}  // namespace ffglex
