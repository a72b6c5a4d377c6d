#include "platform/Files.h"

#include <algorithm>
#include <limits>

#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace platform {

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

// `path` opened with `mode` when it is a regular file (or is made as one).
// A reparse point (a symbolic link or a junction) is refused before the
// open; what the open then finds is checked again.
std::FILE* openRegularFile(const std::string& path, const wchar_t* mode) {
  const std::wstring widePath = utf8ToWide(path);
  const DWORD attributes = GetFileAttributesW(widePath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return nullptr;
  std::FILE* file = _wfopen(widePath.c_str(), mode);
  if (!file) return nullptr;
  struct _stat64 status;
  if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace

bool readFileStart(const std::string& path, std::size_t maxBytes, std::string& text) {
  std::FILE* file = openRegularFile(path, L"rb");
  if (!file) return false;
  text.clear();
  char buffer[4096];
  while (text.size() < maxBytes) {
    const std::size_t got = std::fread(buffer, 1, std::min(sizeof buffer, maxBytes - text.size()), file);
    if (got == 0) break;
    text.append(buffer, got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

AppendFile::AppendFile(const std::string& path) : file(openRegularFile(path, L"a+b")) {}

AppendFile::~AppendFile() {
  if (file) std::fclose(file);
}

bool AppendFile::isOpen() const { return file != nullptr; }

std::optional<std::uint64_t> AppendFile::size() const {
  struct _stat64 status;
  if (!file || _fstat64(_fileno(file), &status) != 0 || status.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

bool AppendFile::endsWith(std::string_view text) const {
  const std::optional<std::uint64_t> bytes = size();
  if (!bytes || *bytes < text.size()) return false;
  if (text.empty()) return true;
  if (_fseeki64(file, -static_cast<__int64>(text.size()), SEEK_END) != 0) return false;
  std::string tail(text.size(), '\0');
  return std::fread(tail.data(), 1, tail.size(), file) == tail.size() && tail == text;
}

bool AppendFile::append(std::string_view text) {
  const std::optional<std::uint64_t> before = size();
  if (!before) return false;
  // A read may have come last: a write needs a seek in between.
  if (_fseeki64(file, 0, SEEK_END) != 0) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fflush(file) == 0 && written) return true;
  // No part of a line stays behind.
  _chsize_s(_fileno(file), static_cast<__int64>(*before));
  return false;
}

#else

bool pathHasEntry(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0;
}

namespace {

// A descriptor for the regular file at `path`, or -1. O_NONBLOCK keeps the
// open of a FIFO or a device from waiting (it then fails the check below);
// O_NOFOLLOW refuses a link as the last part of the path.
int openRegularFile(const std::string& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) return -1;
  struct stat status;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return -1;
  }
  // Only the open needed it; reads and writes of a regular file block as usual.
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return descriptor;
}

// The largest size this process may give a file without being sent SIGXFSZ.
std::uint64_t fileSizeLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace

bool readFileStart(const std::string& path, std::size_t maxBytes, std::string& text) {
  const int descriptor = openRegularFile(path, O_RDONLY);
  if (descriptor < 0) return false;
  text.clear();
  char buffer[4096];
  bool failed = false;
  while (text.size() < maxBytes) {
    const ssize_t got = ::read(descriptor, buffer, std::min(sizeof buffer, maxBytes - text.size()));
    if (got < 0 && errno == EINTR) continue;
    failed = got < 0;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  return !failed;
}

AppendFile::AppendFile(const std::string& path) : descriptor(openRegularFile(path, O_RDWR | O_APPEND | O_CREAT)) {}

AppendFile::~AppendFile() {
  if (descriptor >= 0) ::close(descriptor);
}

bool AppendFile::isOpen() const { return descriptor >= 0; }

std::optional<std::uint64_t> AppendFile::size() const {
  struct stat status;
  if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || status.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

bool AppendFile::endsWith(std::string_view text) const {
  const std::optional<std::uint64_t> bytes = size();
  if (!bytes || *bytes < text.size()) return false;
  std::string tail(text.size(), '\0');
  std::size_t got = 0;
  while (got < tail.size()) {
    const ssize_t read = ::pread(descriptor, tail.data() + got, tail.size() - got,
                                 static_cast<off_t>(*bytes - tail.size() + got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return false;
    got += static_cast<std::size_t>(read);
  }
  return tail == text;
}

bool AppendFile::append(std::string_view text) {
  const std::optional<std::uint64_t> before = size();
  const std::uint64_t limit = fileSizeLimit();
  if (!before || *before > limit || text.size() > limit - *before) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(descriptor, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  const bool whole = done == text.size();
  // A full disk can take part of a line: no part of it stays behind.
  if (!whole && done > 0 && ::ftruncate(descriptor, static_cast<off_t>(*before)) != 0) return false;
  return whole;
}

#endif

}  // namespace platform
