#pragma once
// A host's inputs for the checks' frames: the textures of a picture and the
// frame record that points at them.
#include <cstdint>
#include <vector>

#include "hostkit/HostFrame.h"
#include "hostkit/InputTexture.h"

namespace vyxhost::validate {

// A frame's inputs: `count` textures of one picture.
class CheckInputs {
 public:
  bool create(std::uint32_t count, const hostkit::TextureLayout& layout, const std::vector<std::uint8_t>& pixels);
  void release();
  hostkit::HostFrameInput& frame() { return input; }

 private:
  std::vector<hostkit::InputTexture> textures;
  hostkit::HostFrameInput input;
};

// A picture with something in it for any effect: smooth colour, a hard-edged
// opaque shape and a half-transparent background, premultiplied; frame
// `frame` moves the shape.
std::vector<std::uint8_t> inputPicture(int width, int height, int frame);

}  // namespace vyxhost::validate
