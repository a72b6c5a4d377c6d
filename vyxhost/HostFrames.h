#pragma once
#include <cstdint>
#include <vector>

#include "hostkit/HostFrame.h"
#include "hostkit/InputTexture.h"
#include "hostkit/OutputTarget.h"
#include "vyxhost/Image.h"
#include "vyxhost/ValueParsing.h"

namespace vyxhost {

// The GL side of a host's frame: one input texture updated in place with each
// picture, one framebuffer the plug-in draws into, and the row flips between
// pictures (row 0 at the top) and GL (row 0 at the bottom). Needs the
// session's context current; release() before the context goes.
class HostFrames {
 public:
  // `powerOfTwo` allocates the input texture at power-of-two sides, as some
  // hosts do; the picture then covers only part of it.
  bool create(Size input, Size output, bool powerOfTwo);
  void release();

  // Uploads a premultiplied picture of the input size.
  bool upload(const Image& picture);
  // The framebuffer's contents, premultiplied, row 0 at the top.
  void readBack(Image& picture) const;

  hostkit::HostFrameInput& frameInput() { return input; }
  const hostkit::InputTexture& inputTexture() const { return texture; }
  const hostkit::OutputTarget& output() const { return target; }

 private:
  Size inputSize;
  hostkit::InputTexture texture;
  hostkit::OutputTarget target;
  hostkit::HostFrameInput input;
  std::vector<std::uint8_t> glRows;  // reused every frame
};

// The smallest power of two that is at least `side`.
std::uint32_t powerOfTwoAtLeast(std::uint32_t side);

}  // namespace vyxhost
