/*
 * Loads a library file, looks up its two entry points and ties the library's lifetime to the
 * PluginModule object. Each platform supplies the same helpers, loadFile, findSymbol and
 * unloadFile, so open() and the destructor need no platform branches. The function pointers handed
 * out are valid only while the module object lives.
 */
#include "codescheck/PluginModule.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX  // libstdc++ may have defined it already
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace codescheck {

namespace {

// A symbol address as the function type it is: going through the generic
// function pointer type keeps the compiler from warning about the cast.
using AnyFunction = void (*)();

#if defined(_WIN32)

// GetLastError comes first because later calls may replace the code. FormatMessageA allocates the
// buffer itself and stores its address in text, hence the cast of &text and the LocalFree. If no
// message is found, the bare number is used.
std::string lastErrorText() {
  const DWORD code = GetLastError();
  char* text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length ? std::string(text, length) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

// The command line arrives in the ANSI code page; LoadLibraryW wants UTF-16.
std::wstring widePath(const std::string& path) {
  // With -1 as input length the count includes the terminator: "ab" gives 3, and the pop_back
  // below leaves 2 characters.
  const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
  wide.pop_back();  // the terminator MultiByteToWideChar counted
  return wide;
}

void* loadFile(const std::string& path, std::string* reason) {
  HMODULE module = LoadLibraryW(widePath(path).c_str());
  if (!module) *reason = lastErrorText();
  return module;
}

AnyFunction findSymbol(void* handle, const char* name) {
  return reinterpret_cast<AnyFunction>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void unloadFile(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

#else

void* loadFile(const std::string& path, std::string* reason) {
  // RTLD_NOW resolves the file's undefined functions at once, so a missing one fails here and not
  // in the middle of a check. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* text = dlerror();
    *reason = text ? text : "unknown reason";
  }
  return module;
}

AnyFunction findSymbol(void* handle, const char* name) { return reinterpret_cast<AnyFunction>(dlsym(handle, name)); }

void unloadFile(void* handle) { dlclose(handle); }

#endif

}  // namespace

std::unique_ptr<PluginModule> PluginModule::open(const std::string& path, std::string* error) {
  std::string reason;
  void* handle = loadFile(path, &reason);
  if (!handle) {
    *error = "cannot load " + path + ": " + reason;
    return nullptr;
  }
  // The constructor is private, which std::make_unique could not reach.
  std::unique_ptr<PluginModule> module(new PluginModule());
  module->handle = handle;  // from here on the destructor unloads it
  module->plugMainFn = reinterpret_cast<PlugMainFn>(findSymbol(handle, "plugMain"));
  module->setLogCallbackFn = reinterpret_cast<SetLogCallbackFn>(findSymbol(handle, "SetLogCallback"));
  // Returning null destroys the module and so unloads the file. If both entry points are missing,
  // the message names plugMain.
  if (!module->plugMainFn || !module->setLogCallbackFn) {
    *error = path + " does not export " + (module->plugMainFn ? "SetLogCallback" : "plugMain");
    return nullptr;
  }
  return module;
}

PluginModule::~PluginModule() {
  if (handle) unloadFile(handle);
}

}  // namespace codescheck
