#include <cstdio>
#include <string>

#include "vyxhost/Usage.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(vyxhost::usageText().c_str(), stderr);
    return 2;
  }
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") {
    std::fputs(vyxhost::usageText().c_str(), stdout);
    return 0;
  }
  std::fprintf(stderr, "vyxhost: unknown command \"%s\"\n", command.c_str());
  return 2;
}
