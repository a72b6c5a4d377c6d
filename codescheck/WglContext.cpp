/*
 * open() builds a chain of window, device context, pixel format, plain context and core context,
 * in which each step needs the one before. Each handle that must outlast open() is stored in a
 * member as soon as it exists, so a failure at any later step can call close() to undo what was
 * made so far.
 */
#include "codescheck/WglContext.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX  // libstdc++ may have defined it already
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace codescheck {

namespace {

constexpr char kWindowClass[] = "VyxCodesCheckGL";

// wglCreateContextAttribsARB and its attribute names, from WGL_ARB_create_context.
using CreateContextAttribsFn = HGLRC(WINAPI*)(HDC, HGLRC, const int*);
constexpr int kContextMajorVersion = 0x2091;
constexpr int kContextMinorVersion = 0x2092;
constexpr int kContextProfileMask = 0x9126;
constexpr int kContextCoreProfileBit = 0x1;

// Must run straight after the failing step, before another call changes the thread's last error.
// In open() it is evaluated as the argument of fail(), so before close() runs.
std::string failure(const char* step) {
  return std::string(step) + " failed (error " + std::to_string(GetLastError()) + ")";
}

bool registerWindowClass() {
  WNDCLASSA windowClass = {};
  // CS_OWNDC gives the window a device context of its own for its whole life.
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClass;
  // close() leaves the class registered, so a second open() in the same process finds it there,
  // which is as good as registering it.
  return RegisterClassA(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool WglContext::open(std::string* error) {
  auto fail = [&](const std::string& reason) {
    *error = reason;
    close();
    return false;
  };
  if (!registerWindowClass()) return fail(failure("RegisterClassA"));
  // Never shown: it only carries the pixel format the contexts need.
  HWND hiddenWindow = CreateWindowExA(0, kWindowClass, "vyxcodescheck", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!hiddenWindow) return fail(failure("CreateWindowExA"));
  window = hiddenWindow;
  HDC dc = GetDC(hiddenWindow);
  if (!dc) return fail(failure("GetDC"));
  deviceContext = dc;

  PIXELFORMATDESCRIPTOR format = {};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.cDepthBits = 24;
  format.cStencilBits = 8;
  const int formatIndex = ChoosePixelFormat(dc, &format);
  if (!formatIndex) return fail(failure("ChoosePixelFormat"));
  // Must come before wglCreateContext, which takes the pixel format from the device context.
  if (!SetPixelFormat(dc, formatIndex, &format)) return fail(failure("SetPixelFormat"));

  HGLRC plain = wglCreateContext(dc);
  if (!plain) return fail(failure("wglCreateContext"));
  // wglGetProcAddress finds extension functions only while a context is current. The plain context
  // has no member, so this failure path deletes it itself.
  if (!wglMakeCurrent(dc, plain)) {
    wglDeleteContext(plain);
    return fail(failure("wglMakeCurrent (plain context)"));
  }
  const auto createContextAttribs = reinterpret_cast<CreateContextAttribsFn>(
      reinterpret_cast<void (*)()>(wglGetProcAddress("wglCreateContextAttribsARB")));
  // Name and value pairs, ended by a 0: version 4.1, core profile.
  const int attributes[] = {kContextMajorVersion,   4, kContextMinorVersion, 1, kContextProfileMask,
                            kContextCoreProfileBit, 0};
  HGLRC core = createContextAttribs ? createContextAttribs(dc, nullptr, attributes) : nullptr;
  // Saved now because the two calls below may overwrite it, while the message is built only after
  // the plain context is gone.
  const DWORD coreError = GetLastError();
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(plain);
  if (!createContextAttribs) return fail("wglGetProcAddress(\"wglCreateContextAttribsARB\") answered null");
  if (!core) return fail("wglCreateContextAttribsARB for 4.1 core failed (error " + std::to_string(coreError) + ")");
  // Stored before it is made current, so that close() deletes it if that step fails.
  renderContext = core;
  if (!wglMakeCurrent(dc, core)) return fail(failure("wglMakeCurrent (core context)"));
  return true;
}

// Undoes open() in reverse order: the context is released before it is deleted, and the window
// goes last. Null members are skipped and freed ones set to null, which covers a half-finished
// open() and a repeated call. DestroyWindow works only on the thread that created the window, so
// call this on the thread that called open().
void WglContext::close() {
  if (renderContext) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(static_cast<HGLRC>(renderContext));
    renderContext = nullptr;
  }
  if (deviceContext) {
    ReleaseDC(static_cast<HWND>(window), static_cast<HDC>(deviceContext));
    deviceContext = nullptr;
  }
  if (window) {
    DestroyWindow(static_cast<HWND>(window));
    window = nullptr;
  }
}

}  // namespace codescheck
