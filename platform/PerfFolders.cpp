/*
 * Builds the ordered list of candidate folders for the performance log. The list rules take the
 * environment, and on the XDG side the file reader, as arguments, so they are plain text work.
 * Only perfCandidateFolders ties them to the real process, and it keeps the result for the life of
 * the process. On the XDG side a documents folder is settled first, from the environment, then
 * user-dirs.dirs, then the home folder, and $HOME/Documents is added when it differs.
 */
#include "platform/PerfFolders.h"

#include "platform/Files.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace platform {

namespace {

constexpr const char* kFolderName = "VyxFX";

// Stops at one character, so the root "/" stays "/" instead of becoming empty.
std::string withoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// A value that is set and not empty.
std::optional<std::string> nonEmpty(const EnvironmentLookup& environment, const char* name) {
  std::optional<std::string> value = environment(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

// Trailing blanks and a carriage return go first, because the closing quote is only recognised as
// the last character. The size check keeps a lone quote from counting as both ends. Text without a
// pair of quotes comes back otherwise unchanged.
std::string unquoted(std::string value) {
  while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) value.pop_back();
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

std::optional<std::string> xdgDocumentsFolder(const EnvironmentLookup& environment, const FileReader& readFile,
                                              const std::optional<std::string>& home) {
  if (std::optional<std::string> folder = nonEmpty(environment, "XDG_DOCUMENTS_DIR")) return folder;
  std::optional<std::string> configFolder = nonEmpty(environment, "XDG_CONFIG_HOME");
  if (!configFolder && home) configFolder = *home + "/.config";
  if (configFolder) {
    if (std::optional<std::string> text = readFile(withTrailingSeparator(*configFolder) + "user-dirs.dirs")) {
      // A file without a usable line does not end the search: control falls through to
      // $HOME/Documents.
      if (std::optional<std::string> folder = xdgDocumentsFromUserDirs(*text, home)) return folder;
    }
  }
  if (home) return *home + "/Documents";
  return std::nullopt;
}

}  // namespace

std::vector<std::string> windowsPerfFolders(const std::string& shellDocumentsFolder,
                                            const EnvironmentLookup& environment) {
  std::vector<std::string> folders;
  if (!shellDocumentsFolder.empty()) folders.push_back(shellDocumentsFolder + "\\" + kFolderName + "\\");
  for (const char* name : {"OneDrive", "USERPROFILE", "PUBLIC"}) {
    if (std::optional<std::string> value = environment(name))
      folders.push_back(*value + "\\Documents\\" + kFolderName + "\\");
  }
  return folders;
}

std::optional<std::string> xdgDocumentsFromUserDirs(const std::string& userDirsText,
                                                    const std::optional<std::string>& home) {
  static const std::string kKey = "XDG_DOCUMENTS_DIR=";
  std::size_t lineStart = 0;
  while (lineStart < userDirsText.size()) {
    std::size_t lineEnd = userDirsText.find('\n', lineStart);
    // A last line without a line feed runs to the end of the text; lineStart then lands past the
    // end and stops the loop.
    if (lineEnd == std::string::npos) lineEnd = userDirsText.size();
    std::string line = userDirsText.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    const std::size_t first = line.find_first_not_of(" \t");
    // The key must come right after any leading blanks and includes the "=", so comment lines and
    // longer variable names do not match.
    if (first == std::string::npos || line.compare(first, kKey.size(), kKey) != 0) continue;
    std::string value = unquoted(line.substr(first + kKey.size()));
    // With home "/home/ana", "$HOME/Dokumente" keeps "/Dokumente" after its first five characters
    // and becomes "/home/ana/Dokumente".
    if (value.compare(0, 5, "$HOME") == 0) {
      if (!home) return std::nullopt;
      value = *home + value.substr(5);
    }
    // The first matching line decides: even when its value is empty, later lines are not looked
    // at.
    if (value.empty()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::vector<std::string> xdgPerfFolders(const EnvironmentLookup& environment, const FileReader& readFile) {
  const std::optional<std::string> home = nonEmpty(environment, "HOME");
  std::vector<std::string> folders;
  const std::optional<std::string> documents = xdgDocumentsFolder(environment, readFile, home);
  if (documents) folders.push_back(withTrailingSeparator(*documents) + kFolderName + "/");
  if (home) {
    const std::string homeDocuments = *home + "/Documents";
    // Compared without trailing slashes, so "/home/ana/Documents/" from user-dirs.dirs and
    // "/home/ana/Documents" count as one folder and are listed once.
    if (!documents || withoutTrailingSlashes(*documents) != withoutTrailingSlashes(homeDocuments))
      folders.push_back(homeDocuments + "/" + kFolderName + "/");
  }
  return folders;
}

std::optional<std::string> readUserDirsFile(const std::string& path) {
  // The file holds a dozen short lines; the XDG_DOCUMENTS_DIR line is among them.
  constexpr std::size_t kMaxBytes = 64 * 1024;
  std::string text;
  if (!readFileStart(path, kMaxBytes, text)) return std::nullopt;
  return text;
}

#if defined(_WIN32)

namespace {

// The documents folder from the shell, looked up at run time so the plug-in
// does not need shell32 to load; empty when it is missing or fails.
std::string shellDocumentsFolder() {
  using GetFolderPathW = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
  HMODULE shell = LoadLibraryW(L"shell32.dll");
  if (!shell) return {};
  // Through void (*)(): the one function type that GCC accepts as a stand-in
  // for any other in a cast.
  const auto getFolderPath =
      reinterpret_cast<GetFolderPathW>(reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHGetFolderPathW")));
  if (!getFolderPath) return {};
  constexpr int kPersonalFolder = 0x0005;  // CSIDL_PERSONAL
  constexpr DWORD kCurrentPath = 0;        // SHGFP_TYPE_CURRENT
  wchar_t path[MAX_PATH] = {};
  if (FAILED(getFolderPath(nullptr, kPersonalFolder, nullptr, kCurrentPath, path))) return {};
  // The input length of -1 makes the count include the terminating null: 0 means the conversion
  // failed and 1 an empty path. The final resize drops that null from the string.
  const int length = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8.data(), length, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(length) - 1);
  return utf8;
}

}  // namespace

const std::vector<std::string>& perfCandidateFolders() {
  // Built once, on the first call; later changes to the environment or the shell folder are not
  // noticed.
  static const std::vector<std::string> folders = windowsPerfFolders(shellDocumentsFolder(), processEnvironment);
  return folders;
}

#else

const std::vector<std::string>& perfCandidateFolders() {
  // The reader runs only while this list is first built, so later edits to user-dirs.dirs have no
  // effect on the running process.
  static const std::vector<std::string> folders = xdgPerfFolders(processEnvironment, readUserDirsFile);
  return folders;
}

#endif

}  // namespace platform
