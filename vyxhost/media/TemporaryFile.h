#pragma once
#include <string>

#include "vyxhost/Overwrite.h"

namespace vyxhost {

// A file created under a fresh hidden name beside its target and renamed onto
// the target by commit(). Until then the target is untouched; destroyed
// without commit(), it removes what it created, so a failed or abandoned
// write never leaves anything behind.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  ~TemporaryFile();

  // Creates the empty file. On failure `error` names the folder and the reason
  // ("cannot write to folder 'out/': Permission denied").
  bool create(const std::string& target, std::string& error);
  // Moves the file onto the target. Unless `overwrite` is Replace a file
  // already there is kept, even one that appeared since create(): the commit
  // fails with keptOutputMessage() and the temporary file is removed.
  bool commit(Overwrite overwrite, std::string& error);
  // Removes the file now (idempotent).
  void discard();

  const std::string& path() const { return temporaryPath; }
  const std::string& target() const { return targetPath; }

 private:
  std::string targetPath;
  std::string temporaryPath;  // empty when nothing is left to clean up
};

// The folder part of `path` as the user wrote it ("out/" for "out/a.png",
// "./" for "a.png"), for messages.
std::string folderOf(const std::string& path);

}  // namespace vyxhost
