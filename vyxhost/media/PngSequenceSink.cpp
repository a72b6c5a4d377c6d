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
  PngSequenceSink(const std::string& path, const FrameNumberPattern& pattern) : path_(path), pattern_(pattern) {}

  bool write(const Image& premultiplied, std::string& error) override {
    if (finished_) {
      error = "cannot write '" + path_ + "': the output is already finished";
      return false;
    }
    const std::string target = pattern_.pathFor(kFirstFrameNumber + static_cast<long>(frames_.size()));
    TemporaryFile frame;
    if (!frame.create(target, error) || !encodePngFile(frame.path(), target, premultiplied, error)) return false;
    frames_.push_back(std::move(frame));
    return true;
  }

  bool finish(std::string& error) override {
    if (finished_ || frames_.empty()) {
      error =
          "cannot write '" + path_ + "': " + (finished_ ? "the output is already finished" : "no frame was written");
      return false;
    }
    for (TemporaryFile& frame : frames_)
      if (!frame.commit(error)) return false;
    finished_ = true;
    return true;
  }

 private:
  std::string path_;
  FrameNumberPattern pattern_;
  std::vector<TemporaryFile> frames_;  // written, not yet under their names
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<FrameSink> openPngSequenceSink(const std::string& path, const FrameNumberPattern& pattern,
                                               const SinkOptions&, std::string& error) {
  // Find out now, not after a whole render, whether the folder takes files.
  TemporaryFile probe;
  if (!probe.create(pattern.pathFor(kFirstFrameNumber), error)) return nullptr;
  return std::make_unique<PngSequenceSink>(path, pattern);
}

}  // namespace vyxhost
