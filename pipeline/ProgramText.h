#pragma once
// Program texts assembled from more than one embedded GLSL file: a program's
// own text keeps its #version line first, and what it shares with another
// program (defines, a common chunk) goes in right after that line.
#include <string>

namespace pipeline {

// `program` with `inserted` placed after its first line, the #version line.
// A text without a line break gets `inserted` at its end.
std::string insertAfterVersionLine(const char* program, const std::string& inserted);

}  // namespace pipeline
