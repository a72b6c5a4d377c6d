#include <utility>

#include "vyxhost/media/PngFile.h"
#include "vyxhost/media/PngSinks.h"
#include "vyxhost/media/TemporaryFile.h"

namespace vyxhost {

namespace {

class SinglePngSink final : public FrameSink {
 public:
  SinglePngSink(const std::string& path, TemporaryFile temporary) : path_(path), temporary_(std::move(temporary)) {}

  bool write(const Image& premultiplied, std::string& error) override {
    if (finished_) {
      error = "cannot write '" + path_ + "': the output is already finished";
      return false;
    }
    last_ = premultiplied;
    written_ = true;
    return true;
  }

  bool finish(std::string& error) override {
    if (finished_ || !written_) {
      error =
          "cannot write '" + path_ + "': " + (finished_ ? "the output is already finished" : "no frame was written");
      return false;
    }
    if (!encodePngFile(temporary_.path(), path_, last_, error) || !temporary_.commit(error)) return false;
    finished_ = true;
    return true;
  }

 private:
  std::string path_;
  TemporaryFile temporary_;  // made at open so that an unwritable folder shows before the render
  Image last_;
  bool written_ = false;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<FrameSink> openSinglePngSink(const std::string& path, const SinkOptions&, std::string& error) {
  TemporaryFile temporary;
  if (!temporary.create(path, error)) return nullptr;
  return std::make_unique<SinglePngSink>(path, std::move(temporary));
}

}  // namespace vyxhost
