/*
 * Collects thumbnails during a render and lays them out as one grid picture. start() resets the
 * state, add() is then called with frames in order, and compose() builds the sheet from what was
 * kept. With a known total the frames are picked up front; with an unknown one the stride grows,
 * so memory stays bounded however long the render runs.
 */
#include "vyxhost/ContactSheet.h"

#include <algorithm>
#include <cmath>

namespace vyxhost {

namespace {

const std::array<std::uint8_t, 3> kGapGrey = {48, 48, 48};

}  // namespace

std::vector<long> ContactSheet::evenlySpaced(long total, int cells) {
  std::vector<long> frames;
  // Returning here also keeps a negative total, meaning unknown, from choosing frames.
  if (total <= 0 || cells <= 0) return frames;
  // With no more frames than cells each frame is taken once; the single-cell case must leave here
  // too, as cells - 1 is a divisor below.
  if (total <= cells || cells == 1) {
    for (long frame = 0; frame < std::min<long>(total, cells); ++frame) frames.push_back(frame);
    return frames;
  }
  // First and last frame are both included: 100 frames in 12 cells gives steps of 99 / 11, so 0,
  // 9, 18 up to 99. The step exceeds 1 here, so no frame repeats.
  for (int cell = 0; cell < cells; ++cell)
    frames.push_back(std::lround(static_cast<double>(cell) * (total - 1) / (cells - 1)));
  return frames;
}

void ContactSheet::start(long total) {
  totalFrames = total;
  chosen = evenlySpaced(total, layout.cells);
  stride = 1;
  thumbnails.clear();
}

bool ContactSheet::wants(long frame) const {
  // The binary search relies on evenlySpaced answering in ascending order.
  if (totalFrames >= 0) return std::binary_search(chosen.begin(), chosen.end(), frame);
  return frame % stride == 0;
}

void ContactSheet::add(long frame, const Image& premultiplied) {
  if (!wants(frame) || premultiplied.width <= 0 || premultiplied.height <= 0) return;
  // Pictures are only ever shrunk; the height follows the aspect ratio and is at least 1 for very
  // wide pictures.
  const int width = std::min(layout.cellWidth, premultiplied.width);
  const int height = std::max(
      1, static_cast<int>(std::lround(static_cast<double>(premultiplied.height) * width / premultiplied.width)));
  thumbnails.push_back({frame, shrinkPicture(premultiplied, width, height)});
  // With 12 cells and an unknown total, the 24th thumbnail is frame 23; the stride becomes 2 and
  // frames 0, 2 up to 22 remain, which is 12 again.
  if (totalFrames >= 0 || static_cast<int>(thumbnails.size()) < 2 * layout.cells) return;
  // Twice as many as needed: keep every other one and sample half as often.
  stride *= 2;
  thumbnails.erase(std::remove_if(thumbnails.begin(), thumbnails.end(),
                                  [&](const Thumbnail& kept) { return kept.frame % stride != 0; }),
                   thumbnails.end());
}

Image ContactSheet::compose(std::array<std::uint8_t, 3> background) const {
  Image sheet;
  if (thumbnails.empty()) return sheet;
  std::vector<const Thumbnail*> shown;
  // An unknown total can leave more thumbnails than cells, so the kept ones are thinned once more.
  for (long position : evenlySpaced(static_cast<long>(thumbnails.size()), layout.cells))
    shown.push_back(&thumbnails[static_cast<std::size_t>(position)]);

  // The first thumbnail sets the cell size; larger pictures are cropped to it below.
  const int cellWidth = shown.front()->picture.width;
  const int cellHeight = shown.front()->picture.height;
  const int columns = std::min(layout.columns, static_cast<int>(shown.size()));
  // Rounds up, so a partly filled last row still counts: 9 pictures in 4 columns need 3 rows.
  const int rows = (static_cast<int>(shown.size()) + columns - 1) / columns;
  sheet.resize(columns * cellWidth + (columns + 1) * layout.gap, rows * cellHeight + (rows + 1) * layout.gap);
  for (std::size_t offset = 0; offset < sheet.rgba.size(); offset += 4) {
    std::copy(kGapGrey.begin(), kGapGrey.end(), sheet.rgba.begin() + offset);
    sheet.rgba[offset + 3] = 255;
  }
  for (std::size_t cell = 0; cell < shown.size(); ++cell) {
    const Image& picture = shown[cell]->picture;
    const int left = layout.gap + static_cast<int>(cell % columns) * (cellWidth + layout.gap);
    const int top = layout.gap + static_cast<int>(cell / columns) * (cellHeight + layout.gap);
    for (int y = 0; y < std::min(cellHeight, picture.height); ++y)
      for (int x = 0; x < std::min(cellWidth, picture.width); ++x) {
        const std::uint8_t* from = picture.pixel(x, y);
        std::uint8_t* to = sheet.pixel(left + x, top + y);
        // Premultiplied over an opaque background: colour + background * (1 - alpha).
        for (int channel = 0; channel < 3; ++channel)
          to[channel] = static_cast<std::uint8_t>(
              std::min(255, from[channel] + (background[channel] * (255 - from[3]) + 127) / 255));
        to[3] = 255;
      }
  }
  return sheet;
}

Image shrinkPicture(const Image& picture, int width, int height) {
  Image small;
  small.resize(width, height);
  for (int y = 0; y < height; ++y) {
    // Integer bounds split the source without gaps when shrinking: 5 rows into 2 gives rows 0-1
    // and 2-4. The max keeps at least one source row when the target is taller than the source.
    const int top = static_cast<int>(static_cast<long>(y) * picture.height / height);
    const int bottom = std::max(top + 1, static_cast<int>(static_cast<long>(y + 1) * picture.height / height));
    for (int x = 0; x < width; ++x) {
      const int left = static_cast<int>(static_cast<long>(x) * picture.width / width);
      const int right = std::max(left + 1, static_cast<int>(static_cast<long>(x + 1) * picture.width / width));
      unsigned sums[4] = {0, 0, 0, 0};
      for (int sy = top; sy < bottom; ++sy)
        for (int sx = left; sx < right; ++sx)
          for (int channel = 0; channel < 4; ++channel) sums[channel] += picture.pixel(sx, sy)[channel];
      const unsigned count = static_cast<unsigned>((bottom - top) * (right - left));
      // Adding half the count rounds to nearest instead of down.
      for (int channel = 0; channel < 4; ++channel)
        small.pixel(x, y)[channel] = static_cast<std::uint8_t>((sums[channel] + count / 2) / count);
    }
  }
  return small;
}

}  // namespace vyxhost
