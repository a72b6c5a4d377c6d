// Apart from the other picture helpers: decoding reaches FFmpeg, whose
// libraries a test binary then loads at every start.
#include <gtest/gtest.h>

#include <memory>

#include "tests/vyxhost/support/Pictures.h"
#include "vyxhost/FrameSource.h"

namespace vyxhosttest {

std::vector<vyxhost::Image> decodeAllFrames(const std::string& path) {
  std::vector<vyxhost::Image> frames;
  std::string error;
  std::unique_ptr<vyxhost::FrameSource> source = vyxhost::openFileSource(path, {}, error);
  if (!source) {
    ADD_FAILURE() << "cannot open " << path << ": " << error;
    return frames;
  }
  vyxhost::Image frame;
  while (source->next(frame, error)) frames.push_back(frame);
  EXPECT_EQ(error, "") << path;
  return frames;
}

}  // namespace vyxhosttest
