#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <vector>

#include "host/HostRecords.h"

namespace hostkit {

// The framebuffer a host hands a plug-in to draw into: one colour texture,
// GL_RGBA8 or a float format (GL_RGBA16F, GL_RGBA32F) for exact read-back.
// release() must run with the creating context current; the destructor does
// not touch GL.
class OutputTarget {
 public:
  bool create(int width, int height, GLenum internalFormat = GL_RGBA8);
  void release();

  // As a host does before a frame call: binds the framebuffer for drawing and
  // reading and sets the viewport over the whole target (or `viewport`).
  void bindAsHostOutput() const;
  void bindAsHostOutput(const HostViewport& viewport) const;

  // Fills the target with one colour; leaves the host's bindings as they were.
  void clear(float red, float green, float blue, float alpha) const;

  // Rows bottom first, four channels per texel. Leave the read binding as it was.
  std::vector<std::uint8_t> readRGBA8() const;
  std::vector<float> readFloat() const;

  GLuint framebufferName() const { return framebuffer; }
  GLuint textureName() const { return colorTexture; }
  int width() const { return targetWidth; }
  int height() const { return targetHeight; }

 private:
  void readInto(GLenum pixelType, void* pixels) const;

  int targetWidth = 0;
  int targetHeight = 0;
  GLuint framebuffer = 0;
  GLuint colorTexture = 0;
};

}  // namespace hostkit
