#pragma once
#include <string>

#include "vyxhost/Image.h"

namespace vyxhost {

// Fails with "cannot open input 'PATH': REASON" unless `path` is a regular
// file this process can read, so that later failures can only mean the
// content is not understood.
bool checkReadableFile(const std::string& path, std::string& error);

// One picture from a file: PNG through libpng, anything else through FFmpeg
// (its first frame). Premultiplied; `hasAlpha` tells whether the file stores
// transparency.
bool readImageFile(const std::string& path, Image& premultiplied, bool& hasAlpha, std::string& error);

}  // namespace vyxhost
