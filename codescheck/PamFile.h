#pragma once
// A picture as a binary PAM file (RGB_ALPHA, 8 bits a channel): a short text
// header and the bytes as they are, which any script can read back without a
// library.
#include <cstdint>
#include <string>
#include <vector>

namespace codescheck {

// Writes RGBA8 pixels whose rows run from the bottom up (as GL reads them)
// with the top row first, as picture files hold them. On failure says why.
bool writePam(const std::string& path, std::uint32_t width, std::uint32_t height,
              const std::vector<unsigned char>& bottomUpPixels, std::string* error);

}  // namespace codescheck
