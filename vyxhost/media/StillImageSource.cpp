#include "vyxhost/media/StillImageSource.h"

namespace vyxhost {

bool StillImageSource::next(Image& frame, std::string& error) {
  error.clear();
  if (delivered_ >= frames_) return false;
  ++delivered_;
  // Assigning into the caller's picture reuses its storage after the first frame.
  frame.width = picture_.width;
  frame.height = picture_.height;
  frame.rgba.assign(picture_.rgba.begin(), picture_.rgba.end());
  return true;
}

}  // namespace vyxhost
