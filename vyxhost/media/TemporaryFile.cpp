#include "vyxhost/media/TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>  // renameat2
#include <cstring>
#include <utility>

namespace vyxhost {

namespace {

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Process id plus a counter: unique among concurrent writers, including
// several sinks of one process writing beside the same target.
std::string uniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  char suffix[48];
  std::snprintf(suffix, sizeof(suffix), ".tmp-%ld-%u", static_cast<long>(getpid()), counter++);
  return suffix;
}

// Renames `from` onto `to` unless a file is there, in one step so that a file
// appearing meanwhile is kept too; false with errno EEXIST when one is.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A filesystem without that flag (NFS, some FUSE ones): a hard link is
  // refused just the same when the name is taken.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return false;
  // Nor hard links: look first, the best such a filesystem allows.
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : targetPath(std::move(other.targetPath)), temporaryPath(std::exchange(other.temporaryPath, std::string())) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    discard();
    targetPath = std::move(other.targetPath);
    temporaryPath = std::exchange(other.temporaryPath, std::string());
  }
  return *this;
}

TemporaryFile::~TemporaryFile() { discard(); }

bool TemporaryFile::create(const std::string& target, std::string& error) {
  discard();
  targetPath = target;
  if (baseNameOf(target).empty()) {  // "out/"
    error = "cannot write '" + target + "': the output names a folder, not a file";
    return false;
  }
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    error = "cannot write '" + target + "': it is a folder";
    return false;
  }
  const std::string folder = folderOf(target);
  const std::string base = baseNameOf(target);
  const std::string prefix = target.substr(0, target.size() - base.size()) + "." + base;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = prefix + uniqueSuffix();
    // 0666 before the umask, like any file the user creates.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      temporaryPath = candidate;
      return true;
    }
    if (errno != EEXIST) {
      error = "cannot write to folder '" + folder + "': " + std::strerror(errno);
      return false;
    }
  }
  error = "cannot write to folder '" + folder + "': no free temporary name";
  return false;
}

bool TemporaryFile::commit(Overwrite overwrite, std::string& error) {
  if (temporaryPath.empty()) {
    error = "cannot write '" + targetPath + "': nothing was written";
    return false;
  }
  const bool moved = overwrite == Overwrite::Replace ? std::rename(temporaryPath.c_str(), targetPath.c_str()) == 0
                                                     : renameWithoutReplacing(temporaryPath, targetPath);
  if (!moved) {
    const int reason = errno;
    error = reason == EEXIST && overwrite != Overwrite::Replace
                ? keptOutputMessage(targetPath, overwrite)
                : "cannot write '" + targetPath + "': " + std::strerror(reason);
    discard();
    return false;
  }
  temporaryPath.clear();
  return true;
}

void TemporaryFile::discard() {
  if (!temporaryPath.empty()) {
    std::remove(temporaryPath.c_str());
    temporaryPath.clear();
  }
}

}  // namespace vyxhost
