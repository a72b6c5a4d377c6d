#pragma once
// An OpenGL 4.1 core context on Linux without any display server: Mesa's
// surfaceless EGL platform, no config and no surface, current on this thread.
// The host renders into framebuffer objects of its own only.
#include <string>

namespace codescheck {

class EglContext {
 public:
  EglContext() = default;
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  // On failure says which step failed and why, and leaves nothing behind.
  bool open(std::string* error);
  // Releases the context; safe to call twice.
  void close();

 private:
  void* display = nullptr;
  void* context = nullptr;
};

}  // namespace codescheck
