#pragma once
#include <string>

#include "vyxhost/Image.h"

namespace vyxhost {

// Reads any PNG (palette, grey, 16-bit, interlaced, tRNS) into premultiplied
// RGBA8. `hasAlpha` tells whether the file stores transparency at all.
bool readPngFile(const std::string& path, Image& premultiplied, bool& hasAlpha, std::string& error);

// Writes `premultiplied` as a straight-alpha RGBA8 PNG straight to `filePath`
// (no temporary name: callers that need atomicity pass a TemporaryFile's
// path). Messages name `shownName`, the file the user asked for.
bool encodePngFile(const std::string& filePath, const std::string& shownName, const Image& premultiplied,
                   std::string& error);

}  // namespace vyxhost
