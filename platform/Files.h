#pragma once
// The few file operations the diagnostics need, on paths held as UTF-8 text.
// Files named by a user's folders may be anything another program left there:
// every open here refuses a link as the path's last part, never waits on a
// FIFO or a device, and keeps only a regular file.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The platform's folder separator.
#if defined(_WIN32)
constexpr char kFolderSeparator = '\\';
#else
constexpr char kFolderSeparator = '/';
#endif

// `folder` ending in a separator ('/' or, on Windows, '\\' too); empty stays empty.
std::string withTrailingSeparator(const std::string& folder);

// True when a status query of `path` succeeds: a file, a folder or a link to
// one. A link that leads nowhere does not count.
bool pathHasEntry(const std::string& path);

// At most the first `maxBytes` of the regular file at `path`; false when it
// is anything else or cannot be read.
bool readFileStart(const std::string& path, std::size_t maxBytes, std::string& text);

// A regular file opened to append to (made when missing), and to read its end
// back. Closed when the object goes.
class AppendFile {
 public:
  explicit AppendFile(const std::string& path);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  bool isOpen() const;
  // The file's size now; nothing when it cannot be told.
  std::optional<std::uint64_t> size() const;
  // Whether the file's last bytes are `text`.
  bool endsWith(std::string_view text) const;
  // Appends the whole of `text` or nothing. Nothing either when the file
  // would grow past the process's file-size limit, which would otherwise
  // end the whole process (SIGXFSZ).
  bool append(std::string_view text);

 private:
#if defined(_WIN32)
  std::FILE* file = nullptr;
#else
  int descriptor = -1;
#endif
};

#if defined(_WIN32)
// UTF-16 from UTF-8, strictly checked; text that is not valid UTF-8 is taken
// in the system's ANSI code page instead. Every path is opened through it.
std::wstring utf8ToWide(const std::string& text);
#endif

}  // namespace platform
