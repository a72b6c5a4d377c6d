/*
 * Provides OpenGL 4.1 core contexts through EGL without any window or surface, all on one display
 * that the first successful create() initialises. The usual path is create(), then makeCurrent()
 * on the thread that will draw, then loadHostGL(), which needs that current context. Failures come
 * back as null or false, with a reason in words when the caller passes a string.
 */
#include "hostkit/HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <string>

#include "platform/GlewInitRule.h"

namespace hostkit {

namespace {

// eglGetError reports on the thread's latest EGL call and resets the code, so this has to run
// straight after the failed call.
void setError(std::string* error, const char* what) {
  if (!error) return;
  char code[32];
  std::snprintf(code, sizeof(code), " (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
  *error = std::string(what) + code;
}

// One surfaceless display for the whole process. It is never terminated:
// terminating at exit unloads the driver under the leak checker, which then
// reports the driver's own allocations.
EGLDisplay surfacelessDisplay(std::string* error) {
  static EGLDisplay display = EGL_NO_DISPLAY;
  if (display != EGL_NO_DISPLAY) return display;
  EGLDisplay candidate = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (candidate == EGL_NO_DISPLAY) {
    setError(error, "no surfaceless EGL display");
    return EGL_NO_DISPLAY;
  }
  if (!eglInitialize(candidate, nullptr, nullptr)) {
    setError(error, "eglInitialize failed");
    return EGL_NO_DISPLAY;
  }
  // Stored only once initialisation has worked, so a failed attempt is tried again on the next
  // call.
  display = candidate;
  return display;
}

}  // namespace

std::unique_ptr<HeadlessContext> HeadlessContext::create(std::string* error, const HeadlessContext* shareWith) {
  EGLDisplay display = surfacelessDisplay(error);
  if (display == EGL_NO_DISPLAY) return nullptr;
  // The bound API is per thread and starts as OpenGL ES. eglCreateContext builds for whichever is
  // bound, so this must come before it.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    setError(error, "desktop OpenGL is not available through EGL");
    return nullptr;
  }
  const EGLint attributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 1, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // Sharing needs both contexts on one display, which the process-wide display ensures.
  EGLContext share = shareWith ? static_cast<EGLContext>(shareWith->context) : EGL_NO_CONTEXT;
  // No config and no surface: everything is drawn into framebuffer objects.
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, share, attributes);
  if (context == EGL_NO_CONTEXT) {
    setError(error, "cannot create an OpenGL 4.1 core context");
    return nullptr;
  }
  std::unique_ptr<HeadlessContext> created(new HeadlessContext);
  created->display = display;
  created->context = context;
  return created;
}

HeadlessContext::~HeadlessContext() {
  if (!context) return;
  // A context destroyed while current would linger until the thread let go of it.
  if (eglGetCurrentContext() == static_cast<EGLContext>(context)) releaseCurrent();
  eglDestroyContext(static_cast<EGLDisplay>(display), static_cast<EGLContext>(context));
}

bool HeadlessContext::makeCurrent() {
  return eglMakeCurrent(static_cast<EGLDisplay>(display), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(context)) == EGL_TRUE;
}

// Static, so it asks EGL for the thread's current display. With nothing current there is none, and
// the call does nothing.
void HeadlessContext::releaseCurrent() {
  EGLDisplay display = eglGetCurrentDisplay();
  if (display == EGL_NO_DISPLAY) return;
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool HeadlessContext::loadHostGL(std::string* error) {
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
    if (error) *error = "no context is current";
    return false;
  }
  if (platform::initGlewForCurrentContext()) return true;
  if (error) *error = "the GL entry points could not be loaded (OpenGL 4.1 or later is needed)";
  return false;
}

}  // namespace hostkit
