/*
 * Splices shared text into a program text behind its first line.
 */
#include "pipeline/ProgramText.h"

namespace pipeline {

std::string insertAfterVersionLine(const char* program, const std::string& inserted) {
  std::string text = program;
  const std::size_t lineBreak = text.find('\n');
  // Past the break, so the first line stays whole.
  text.insert(lineBreak == std::string::npos ? text.size() : lineBreak + 1, inserted);
  return text;
}

}  // namespace pipeline
