#pragma once
#include <memory>
#include <string>

namespace hostkit {

// A headless OpenGL 4.1 core context (EGL, surfaceless: there is no default
// framebuffer, the host renders into framebuffers of its own). Several may
// exist in one process; each is made current explicitly.
class HeadlessContext {
 public:
  // Creates a context; on failure answers null and puts the reason in `error`.
  // With `shareWith`, textures are shared with that context.
  static std::unique_ptr<HeadlessContext> create(std::string* error = nullptr,
                                                 const HeadlessContext* shareWith = nullptr);
  ~HeadlessContext();
  HeadlessContext(const HeadlessContext&) = delete;
  HeadlessContext& operator=(const HeadlessContext&) = delete;

  bool makeCurrent();
  static void releaseCurrent();

  // The EGL context itself: what eglGetCurrentContext answers while this one is
  // current, so tests can compare it with the plug-in's view of the context.
  const void* nativeHandle() const { return context; }

  // Loads the GL entry points the host side uses; call once with a context current.
  static bool loadHostGL(std::string* error = nullptr);

 private:
  HeadlessContext() = default;
  void* display = nullptr;
  void* context = nullptr;
};

}  // namespace hostkit
