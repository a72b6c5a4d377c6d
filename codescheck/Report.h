#pragma once
// The canonical text report: "key: value" lines in the order the checks run,
// then one "FAIL: ..." line per broken invariant. Everything is formatted
// without the C library's printf, so Linux and Windows builds print the same
// bytes for the same answers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/HostRecords.h"

namespace codescheck {

class Report {
 public:
  void add(const std::string& key, const std::string& value);
  void fail(const std::string& message);
  bool hasFailures() const { return !failures.empty(); }
  void write(std::FILE* out) const;

 private:
  std::vector<std::string> lines;
  std::vector<std::string> failures;
};

// Lower-case hex with a 0x prefix, zero-padded to `digits`.
std::string hexNumber(std::uint64_t value, int digits);
// The bytes as hex, a space after every fourth byte.
std::string hexBytes(const void* bytes, std::size_t length);
// The bits of the float in hex, then its shortest exact decimal form.
std::string floatText(float value);
// The float a plug-in answered in the low 32 bits of a result.
float floatOfResult(FFResult result);
// "fail" for the failure word, else the number in decimal (hex when the high
// half is set, which no code should answer).
std::string resultText(FFResult result);
// The bytes in double quotes; quotes, backslashes and bytes outside printable
// ASCII as escapes.
std::string quoted(const char* bytes, std::size_t length);

}  // namespace codescheck
