#pragma once
// An OpenGL 4.1 core context on Windows, made the way a host makes one for
// its plug-ins: a hidden window, a first plain context to reach
// wglCreateContextAttribsARB, then the core context, current on this thread.
#include <string>

namespace codescheck {

class WglContext {
 public:
  WglContext() = default;
  WglContext(const WglContext&) = delete;
  WglContext& operator=(const WglContext&) = delete;

  // On failure says which step failed and why, and leaves nothing behind.
  bool open(std::string* error);
  // Releases the context and the window; safe to call twice.
  void close();

 private:
  void* window = nullptr;
  void* deviceContext = nullptr;
  void* renderContext = nullptr;
};

}  // namespace codescheck
