#pragma once
// Which GL object names exist in the current context, kind by kind, among the
// names 1..highestName. Two censuses, before and after, show what a plug-in
// made and kept, or deleted, without knowing anything of how it works.
#include <GL/glew.h>

#include <string>
#include <vector>

namespace hostkit {

class GLNameCensus {
 public:
  struct Kind {
    const char* name;  // "texture", "buffer", ...
    std::vector<GLuint> names;
  };

  // Drivers hand out small counters; a few thousand covers what a host and a
  // plug-in make, and each question is cheap.
  static constexpr GLuint kDefaultHighestName = 4096;
  static GLNameCensus take(GLuint highestName = kDefaultHighestName);

  const std::vector<Kind>& kinds() const { return all; }
  std::size_t total() const;
  std::size_t count(const std::string& kind) const;
  // Names present here but not in `other`, e.g. "program 7, texture 12"; empty when none.
  std::string namesNotIn(const GLNameCensus& other) const;
  // Counts that differ from `before`, e.g. "texture 12 -> 14, buffer 3 -> 2"; empty when none.
  std::string countChangesSince(const GLNameCensus& before) const;

 private:
  std::vector<Kind> all;
};

}  // namespace hostkit
