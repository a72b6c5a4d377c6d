#include "codescheck/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "codescheck/Report.h"

namespace codescheck {

namespace {

std::string failure(const char* step) { return std::string(step) + " failed (" + hexNumber(eglGetError(), 4) + ")"; }

}  // namespace

bool EglContext::open(std::string* error) {
  auto fail = [&](const std::string& reason) {
    *error = reason;
    close();
    return false;
  };
  // The default display needs an X server; the surfaceless platform needs nothing.
  EGLDisplay surfaceless = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (surfaceless == EGL_NO_DISPLAY) return fail(failure("eglGetPlatformDisplay (surfaceless)"));
  if (!eglInitialize(surfaceless, nullptr, nullptr)) return fail(failure("eglInitialize"));
  display = surfaceless;
  if (!eglBindAPI(EGL_OPENGL_API)) return fail(failure("eglBindAPI (OpenGL)"));
  const EGLint attributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 1, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext core = eglCreateContext(surfaceless, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (core == EGL_NO_CONTEXT) return fail(failure("eglCreateContext for 4.1 core"));
  context = core;
  if (!eglMakeCurrent(surfaceless, EGL_NO_SURFACE, EGL_NO_SURFACE, core)) return fail(failure("eglMakeCurrent"));
  return true;
}

void EglContext::close() {
  if (context) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    context = nullptr;
  }
  // The display stays initialised until the process ends: terminating it
  // unloads the driver, whose allocations a leak checker then reports.
  display = nullptr;
}

}  // namespace codescheck
