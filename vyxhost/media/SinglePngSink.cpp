/*
 * Keeps a copy of the latest frame and encodes it only at the end, into a temporary file that is
 * then renamed onto the requested path. Opening creates that file, write() replaces the kept
 * frame, and finish() needs at least one write and succeeds only once.
 */
#include <utility>

#include "vyxhost/media/PngFile.h"
#include "vyxhost/media/PngSinks.h"
#include "vyxhost/media/TemporaryFile.h"

namespace vyxhost {

namespace {

class SinglePngSink final : public FrameSink {
 public:
  SinglePngSink(const std::string& outputPath, TemporaryFile createdFile, Overwrite overwriteChoice)
      : path(outputPath), temporary(std::move(createdFile)), overwrite(overwriteChoice) {}

  bool write(const Image& premultiplied, std::string& error) override {
    if (finished) {
      error = "cannot write '" + path + "': the output is already finished";
      return false;
    }
    last = premultiplied;
    written = true;
    return true;
  }

  bool finish(std::string& error) override {
    if (finished || !written) {
      error = "cannot write '" + path + "': " + (finished ? "the output is already finished" : "no frame was written");
      return false;
    }
    // Encoding comes first because commit() moves the file away from its temporary path. If
    // encoding fails, the rename is skipped and the target stays untouched.
    if (!encodePngFile(temporary.path(), path, last, error) || !temporary.commit(overwrite, error)) return false;
    finished = true;
    return true;
  }

 private:
  std::string path;
  TemporaryFile temporary;  // made at open so that an unwritable folder shows before the render
  Overwrite overwrite;
  Image last;
  bool written = false;
  bool finished = false;
};

}  // namespace

std::unique_ptr<FrameSink> openSinglePngSink(const std::string& path, const SinkOptions& options, std::string& error) {
  TemporaryFile temporary;
  if (!temporary.create(path, error)) return nullptr;
  // The move empties the local's path, so its destructor leaves the file for the sink.
  return std::make_unique<SinglePngSink>(path, std::move(temporary), options.overwrite);
}

}  // namespace vyxhost
