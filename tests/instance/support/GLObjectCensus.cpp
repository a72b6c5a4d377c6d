#include "tests/instance/support/GLObjectCensus.h"

#include <algorithm>

namespace instancetest {

namespace {

// Names are small counters in Mesa; a few thousand covers every object a test
// process makes, and asking is cheap.
constexpr GLuint kHighestNameAsked = 4096;

struct KindQuery {
  const char* name;
  GLboolean (*exists)(GLuint);
};

// glIs* are GLEW function pointers, so they are read when the census is taken.
std::vector<KindQuery> kindQueries() {
  return {{"texture", glIsTexture},
          {"framebuffer", glIsFramebuffer},
          {"renderbuffer", glIsRenderbuffer},
          {"vertex array", glIsVertexArray},
          {"buffer", glIsBuffer},
          {"program", glIsProgram},
          {"shader", glIsShader},
          {"sampler", glIsSampler},
          {"query", glIsQuery}};
}

}  // namespace

GLObjectCensus GLObjectCensus::take() {
  GLObjectCensus census;
  for (const KindQuery& query : kindQueries()) {
    Kind kind{query.name, {}};
    for (GLuint name = 1; name <= kHighestNameAsked; ++name)
      if (query.exists(name)) kind.names.push_back(name);
    census.kinds.push_back(kind);
  }
  return census;
}

std::size_t GLObjectCensus::total() const {
  std::size_t count = 0;
  for (const Kind& kind : kinds) count += kind.names.size();
  return count;
}

std::string GLObjectCensus::addedSince(const GLObjectCensus& before) const {
  std::string added;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const std::vector<GLuint>& earlier = before.kinds.at(k).names;
    for (GLuint name : kinds[k].names) {
      if (std::binary_search(earlier.begin(), earlier.end(), name)) continue;
      if (!added.empty()) added += ", ";
      added += std::string(kinds[k].name) + " " + std::to_string(name);
    }
  }
  return added;
}

}  // namespace instancetest
