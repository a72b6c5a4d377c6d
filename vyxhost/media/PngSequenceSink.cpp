#include <sys/stat.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "vyxhost/media/PngFile.h"
#include "vyxhost/media/PngSinks.h"
#include "vyxhost/media/TemporaryFile.h"

namespace vyxhost {

namespace {

constexpr long kFirstFrameNumber = 1;

class PngSequenceSink final : public FrameSink {
 public:
  PngSequenceSink(const std::string& outputPath, const FrameNumberPattern& framePattern, Overwrite overwriteChoice)
      : path(outputPath), pattern(framePattern), overwrite(overwriteChoice) {}

  bool write(const Image& premultiplied, std::string& error) override {
    if (finished) {
      error = "cannot write '" + path + "': the output is already finished";
      return false;
    }
    const std::string target = pattern.pathFor(kFirstFrameNumber + static_cast<long>(frames.size()));
    // Stops the render at the frame whose name is taken, rather than at its end.
    struct stat existing {};
    if (overwrite != Overwrite::Replace && ::lstat(target.c_str(), &existing) == 0) {
      error = keptOutputMessage(target, overwrite);
      return false;
    }
    TemporaryFile frame;
    if (!frame.create(target, error) || !encodePngFile(frame.path(), target, premultiplied, error)) return false;
    frames.push_back(std::move(frame));
    return true;
  }

  bool finish(std::string& error) override {
    if (finished || frames.empty()) {
      error = "cannot write '" + path + "': " + (finished ? "the output is already finished" : "no frame was written");
      return false;
    }
    for (std::size_t committed = 0; committed < frames.size(); ++committed) {
      if (frames[committed].commit(overwrite, error)) continue;
      // A name taken meanwhile: the frames already in place were free names,
      // so taking them back leaves the folder as it was.
      if (overwrite != Overwrite::Replace)
        for (std::size_t placed = 0; placed < committed; ++placed) std::remove(frames[placed].target().c_str());
      return false;
    }
    finished = true;
    return true;
  }

 private:
  std::string path;
  FrameNumberPattern pattern;
  Overwrite overwrite;
  std::vector<TemporaryFile> frames;  // written, not yet under their names
  bool finished = false;
};

}  // namespace

std::unique_ptr<FrameSink> openPngSequenceSink(const std::string& path, const FrameNumberPattern& pattern,
                                               const SinkOptions& options, std::string& error) {
  // Find out now, not after a whole render, whether the folder takes files.
  TemporaryFile probe;
  if (!probe.create(pattern.pathFor(kFirstFrameNumber), error)) return nullptr;
  return std::make_unique<PngSequenceSink>(path, pattern, options.overwrite);
}

}  // namespace vyxhost
