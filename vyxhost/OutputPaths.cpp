#include "vyxhost/OutputPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vyxhost {

bool hasExtension(const std::string& path, const std::string& extension) {
  if (path.size() < extension.size()) return false;
  for (std::size_t position = 0; position < extension.size(); ++position) {
    char c = path[path.size() - extension.size() + position];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != extension[position]) return false;
  }
  return true;
}

bool checkOutputFolder(const std::string& path, Failure& failure) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0)
    return failure.set(kExitRunFailed, "cannot write to folder '" + folder + "': " + std::strerror(errno));
  if (!S_ISDIR(status.st_mode))
    return failure.set(kExitRunFailed, "cannot write to folder '" + folder + "': " + std::strerror(ENOTDIR));
  if (access(folder.c_str(), W_OK) != 0)
    return failure.set(kExitRunFailed, "cannot write to folder '" + folder + "': " + std::strerror(errno));
  return true;
}

}  // namespace vyxhost
