#pragma once
// Where the performance log looks for its switch file and writes its log:
// per-user folders named VyxFX, in order of preference. Nothing here creates
// or tests a folder.
#include <optional>
#include <string>
#include <vector>

#include "platform/Environment.h"

namespace platform {

// Windows: the documents folder the shell reports (empty when it reports
// none), then %OneDrive%, %USERPROFILE% and %PUBLIC%, each with
// "\Documents"; every one followed by "\VyxFX\". The same folder may come
// twice.
std::vector<std::string> windowsPerfFolders(const std::string& shellDocumentsFolder,
                                            const EnvironmentLookup& environment);

// The value of the XDG_DOCUMENTS_DIR line of a user-dirs.dirs text, with a
// leading $HOME expanded; nothing when there is no such line or it needs a
// $HOME that is not set.
std::optional<std::string> xdgDocumentsFromUserDirs(const std::string& userDirsText,
                                                    const std::optional<std::string>& home);

// Reads a file's text; nothing when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

// Linux and macOS: the user's documents folder (XDG_DOCUMENTS_DIR, else the
// XDG_DOCUMENTS_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs or
// ~/.config/user-dirs.dirs, else $HOME/Documents), then $HOME/Documents when
// that is another folder; every one followed by "VyxFX/".
std::vector<std::string> xdgPerfFolders(const EnvironmentLookup& environment, const FileReader& readFile);

// user-dirs.dirs as the process's list reads it: its first 64 KiB, and only
// when it is a regular file, not a link, so that a FIFO or a device left in
// its place can neither stall nor swell the first frame that builds the list.
// Nothing otherwise, as for a missing file.
std::optional<std::string> readUserDirsFile(const std::string& path);

// This platform's list for this process, built on the first call.
const std::vector<std::string>& perfCandidateFolders();

}  // namespace platform
