#pragma once
#include <GL/glew.h>

#include <string>

#include "host/HostRecords.h"

namespace vyxhost {

// The cheapest effect there is: draws the visible part of the input texture
// over the bound framebuffer's viewport. The benchmark's yardstick for what
// a frame costs the host path itself. release() with the context current.
class PassThroughCopy {
 public:
  bool create(std::string& error);
  void release();
  // Draws into whatever framebuffer and viewport are bound, as a plug-in does.
  void draw(const HostTexture& input) const;

 private:
  GLuint program = 0;
  GLuint vertexArray = 0;
  GLint textureLocation = -1;
  GLint maxUVLocation = -1;
};

}  // namespace vyxhost
