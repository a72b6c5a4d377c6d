#pragma once
// The GL side of one host frame: an input texture holding a figure, and a
// framebuffer object the plug-in draws into, cleared to a canary colour first
// and read back afterwards. Everything here needs the host's context current.
#include <cstddef>
#include <cstdint>
#include <string>

namespace codescheck {

class HostFrame {
 public:
  // On failure says why and leaves nothing behind.
  bool create(std::uint32_t width, std::uint32_t height, std::string* error);
  // Deletes the GL objects; safe to call twice.
  void release();

  // Binds the output framebuffer, sets the viewport to it and clears it to the canary.
  void bindAndClear() const;
  std::uint32_t inputTexture() const { return inputName; }
  std::uint32_t outputFramebuffer() const { return framebufferName; }
  std::uint32_t boundFramebuffer() const;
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
