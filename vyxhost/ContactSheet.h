#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "vyxhost/Image.h"

namespace vyxhost {

// A grid of evenly spaced frames of a render, so a person sees the whole
// result at a glance. Frames are kept as small thumbnails while rendering.
class ContactSheet {
 public:
  struct Layout {
    int cells = 12;
    int columns = 4;
    int cellWidth = 320;  // at most; a smaller picture keeps its own width
    int gap = 4;
  };

  ContactSheet() = default;
  explicit ContactSheet(const Layout& layout) : layout(layout) {}

  // Starts a render of `total` frames, or -1 when the count is not known:
  // then frames are sampled at a stride that doubles as the render goes on.
  void start(long total);
  // Whether `frame` (0-based, in order) belongs on the sheet.
  bool wants(long frame) const;
  void add(long frame, const Image& premultiplied);

  // The sheet, opaque: each frame composited over `background`, gaps in grey.
  Image compose(std::array<std::uint8_t, 3> background) const;

  // The frames a render of `total` frames puts on a sheet of `cells` cells.
  static std::vector<long> evenlySpaced(long total, int cells);

 private:
  struct Thumbnail {
    long frame = 0;
    Image picture;
  };

  Layout layout;
  long totalFrames = -1;
  std::vector<long> chosen;  // known total: the frames to keep
  long stride = 1;           // unknown total: keep every stride-th frame
  std::vector<Thumbnail> thumbnails;
};

// Shrinks a premultiplied picture to `width` x `height` by averaging the
// source pixels under each target pixel.
Image shrinkPicture(const Image& picture, int width, int height);

}  // namespace vyxhost
