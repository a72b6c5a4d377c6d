#pragma once
// Which GL object names exist in the current context, kind by kind. Taken
// before an instance is created and after it is destroyed, two censuses show
// whether the plug-in left anything behind without knowing what it made.
#include <GL/glew.h>

#include <string>
#include <vector>

namespace instancetest {

struct GLObjectCensus {
  struct Kind {
    const char* name;
    std::vector<GLuint> names;
  };
  std::vector<Kind> kinds;

  static GLObjectCensus take();
  std::size_t total() const;
  // Names present here but not in `before`, e.g. "program 7, texture 12"; empty when none.
  std::string addedSince(const GLObjectCensus& before) const;
};

}  // namespace instancetest
