#pragma once
// The GL side of one host frame: an input texture holding a figure, and a
// framebuffer object the plug-in draws into, cleared to a canary colour first
// and read back afterwards. Everything here needs the host's context current.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace codescheck {

class HostFrame {
 public:
  // The figure starts in the middle. On failure says why and leaves nothing behind.
  bool create(std::uint32_t width, std::uint32_t height, std::string* error);
  // Deletes the GL objects; safe to call twice.
  void release();

  std::uint32_t frameWidth() const { return width; }
  std::uint32_t frameHeight() const { return height; }
  // Draws the figure into the input anew, centred at this point (fractions of the frame, from the top left).
  void placeFigure(float centreX, float centreY) const;
  // Binds the output framebuffer, sets the viewport to it and clears it to the canary.
  void bindAndClear() const;
  std::uint32_t inputTexture() const { return inputName; }
  std::uint32_t outputFramebuffer() const { return framebufferName; }
  std::uint32_t boundFramebuffer() const;
  // The output as RGBA8, rows from the bottom up as GL reads them.
  std::vector<unsigned char> readPixels() const;
  // Pixels of the output that no longer hold the canary.
  std::size_t pixelsDrawn() const;
  // glGetError, "none" for no error, else its number in hex.
  std::string glErrorText() const;

 private:
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t inputName = 0;
  std::uint32_t outputName = 0;
  std::uint32_t framebufferName = 0;
};

}  // namespace codescheck
