#pragma once
#include <string>

namespace vyxhost {

// `text` broken into lines of at most `width` columns at blanks, every line
// but the first indented by `indent` blanks (the first goes where the caller
// already is, `firstColumn` columns in). A newline in `text` starts a new
// line; a word longer than a line stays whole. Each line ends in "\n".
std::string wrapText(const std::string& text, std::size_t firstColumn, std::size_t indent, std::size_t width);

}  // namespace vyxhost
