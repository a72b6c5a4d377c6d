/*
 * Checks that the pixel buffer has exactly the size the dimensions call for, writes the text
 * header, then the rows from last to first. Each failure sets the error text and returns false.
 */
#include "codescheck/PamFile.h"

#include <cstdio>
#include <memory>

namespace codescheck {

bool writePam(const std::string& path, std::uint32_t width, std::uint32_t height,
              const std::vector<unsigned char>& bottomUpPixels, std::string* error) {
  // Widened before multiplying, so the product is not cut to 32 bits first. A 2x3 picture has rows
  // of 8 bytes and needs 24 in all.
  const std::size_t rowBytes = std::size_t{width} * 4;
  if (bottomUpPixels.size() != rowBytes * height) {
    *error = "the pixels do not fill " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  // Binary mode: on Windows a text-mode file would turn every 0x0a byte into two.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    *error = "cannot open " + path + " for writing";
    return false;
  }
  const std::string header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                             "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  bool written = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size();
  // Testing before decrementing lets an unsigned counter reach row 0 and stop: height 3 writes
  // rows 2, 1, 0.
  for (std::uint32_t row = height; written && row-- > 0;) {
    written = std::fwrite(&bottomUpPixels[row * rowBytes], 1, rowBytes, file.get()) == rowBytes;
  }
  // Buffered bytes may only reach the disk in fclose, so its result counts too. release() keeps
  // the unique_ptr from closing the file a second time.
  if (!written || std::fclose(file.release()) != 0) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace codescheck
