#include "platform/Files.h"

#if defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace platform {

namespace {

// Reads and closes `file`; false when it was not opened.
bool readAll(std::FILE* file, std::string& text) {
  if (!file) return false;
  text.clear();
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
  std::fclose(file);
  return true;
}

}  // namespace

std::string withTrailingSeparator(const std::string& folder) {
  if (folder.empty()) return folder;
  const char last = folder.back();
#if defined(_WIN32)
  if (last == '\\' || last == '/') return folder;
#else
  if (last == '/') return folder;
#endif
  return folder + kFolderSeparator;
}

#if defined(_WIN32)

std::wstring utf8ToWide(const std::string& text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  UINT codePage = CP_UTF8;
  int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  DWORD flags = MB_ERR_INVALID_CHARS;
  if (wideLength <= 0) {
    codePage = CP_ACP;
    flags = 0;
    wideLength = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    if (wideLength <= 0) return {};
  }
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), length, wide.data(), wideLength);
  return wide;
}

bool pathHasEntry(const std::string& path) {
  struct _stat64 status;
  return _wstat64(utf8ToWide(path).c_str(), &status) == 0;
}

namespace {
std::FILE* openFile(const std::string& path, const wchar_t* mode) { return _wfopen(utf8ToWide(path).c_str(), mode); }
}  // namespace

std::FILE* openForAppend(const std::string& path) { return openFile(path, L"ab"); }

bool readWholeFile(const std::string& path, std::string& text) { return readAll(openFile(path, L"rb"), text); }

#else

bool pathHasEntry(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0;
}

std::FILE* openForAppend(const std::string& path) { return std::fopen(path.c_str(), "ab"); }

bool readWholeFile(const std::string& path, std::string& text) { return readAll(std::fopen(path.c_str(), "rb"), text); }

#endif

}  // namespace platform
