#pragma once
// The few file operations the diagnostics need, on paths held as UTF-8 text.
#include <cstdio>
#include <string>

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

// `path` opened for appending bytes (no newline translation), or null.
std::FILE* openForAppend(const std::string& path);

// The whole file as bytes; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& text);

#if defined(_WIN32)
// UTF-16 from UTF-8, strictly checked; text that is not valid UTF-8 is taken
// in the system's ANSI code page instead. Every path is opened through it.
std::wstring utf8ToWide(const std::string& text);
#endif

}  // namespace platform
