#include "platform/GLContextIdentity.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <OpenGL/OpenGL.h>
#else
#include <EGL/egl.h>
#include <dlfcn.h>

#include <initializer_list>
#endif

namespace platform {

#if defined(_WIN32)

GLContextHandle currentGLContext() { return wglGetCurrentContext(); }

#elif defined(__APPLE__)

GLContextHandle currentGLContext() { return CGLGetCurrentContext(); }

#else

namespace {

using GetCurrentGLXContext = void* (*)();

// GLX is only asked when the host already loaded it: linking it would drag a
// windowing library into headless hosts that never use it.
GetCurrentGLXContext findGLXGetCurrentContext() {
  static GetCurrentGLXContext found = nullptr;
  if (found) return found;
  for (const char* library : {"libGLX.so.0", "libGL.so.1"}) {
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) continue;
    found = reinterpret_cast<GetCurrentGLXContext>(dlsym(handle, "glXGetCurrentContext"));
    // The library stays loaded by the host; drop only the reference taken here.
    dlclose(handle);
    if (found) break;
  }
  return found;
}

}  // namespace

GLContextHandle currentGLContext() {
  const EGLContext egl = eglGetCurrentContext();
  if (egl != EGL_NO_CONTEXT) return egl;
  const GetCurrentGLXContext glx = findGLXGetCurrentContext();
  return glx ? glx() : nullptr;
}

#endif

}  // namespace platform
