#include "vyxhost/media/StillImageSource.h"

namespace vyxhost {

bool StillImageSource::next(Image& frame, std::string& error) {
  error.clear();
  if (delivered >= totalFrames) return false;
  ++delivered;
  // Assigning into the caller's picture reuses its storage after the first frame.
  frame.width = picture.width;
  frame.height = picture.height;
  frame.rgba.assign(picture.rgba.begin(), picture.rgba.end());
  return true;
}

}  // namespace vyxhost
