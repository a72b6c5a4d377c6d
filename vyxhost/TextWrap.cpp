/*
 * Wraps greedily, adding words while a running column says they fit. Words are split at any
 * whitespace, so runs of blanks shrink to one.
 */
#include "vyxhost/TextWrap.h"

#include <sstream>

namespace vyxhost {

std::string wrapText(const std::string& text, std::size_t firstColumn, std::size_t indent, std::size_t width) {
  std::string wrapped;
  std::size_t column = firstColumn;
  bool lineHasWords = false;
  std::istringstream lines(text);
  std::string line;
  bool firstLine = true;
  while (std::getline(lines, line)) {
    if (!firstLine) {
      wrapped += "\n" + std::string(indent, ' ');
      column = indent;
      lineHasWords = false;
    }
    firstLine = false;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      // The 1 is the blank before the word: at column 75 of 80 a 4-letter word just fits. A line's
      // first word skips the test, so an overlong word never leaves an empty line before it.
      if (lineHasWords && column + 1 + word.size() > width) {
        wrapped += "\n" + std::string(indent, ' ');
        column = indent;
        lineHasWords = false;
      }
      if (lineHasWords) {
        wrapped += ' ';
        ++column;
      }
      wrapped += word;
      column += word.size();
      lineHasWords = true;
    }
  }
  return wrapped + "\n";
}

}  // namespace vyxhost
