#pragma once
#include <string>
#include <vector>

#include "vyxhost/Image.h"

namespace vyxhosttest {

// Every frame of a file as the media layer decodes it (premultiplied);
// empty with a test failure when it cannot be opened.
std::vector<vyxhost::Image> decodeAllFrames(const std::string& path);

// A premultiplied picture of one straight colour.
vyxhost::Image solidPicture(int width, int height, int red, int green, int blue, int alpha);
void fillRect(vyxhost::Image& picture, int left, int top, int width, int height, int red, int green, int blue,
              int alpha);

// Largest difference of any channel of any pixel; -1 for different sizes.
int largestDifference(const vyxhost::Image& a, const vyxhost::Image& b);

}  // namespace vyxhosttest
