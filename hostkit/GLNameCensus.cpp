/*
 * Takes a census of GL objects by asking the glIs* functions about one name after another, then
 * compares two censuses as text. The take method fills one Kind per object type, and the
 * comparison methods pair kinds by their name text. Taking a census needs a current context with
 * GLEW loaded; the comparisons make no GL calls.
 */
#include "hostkit/GLNameCensus.h"

#include <algorithm>

namespace hostkit {

namespace {

struct KindQuery {
  const char* name;
  GLboolean (*exists)(GLuint);
};

// The glIs* entry points are GLEW pointers, loaded with the context, so the
// table is built when a census is taken.
std::vector<KindQuery> kindQueries() {
  return {{"texture", glIsTexture},           {"buffer", glIsBuffer},   {"framebuffer", glIsFramebuffer},
          {"renderbuffer", glIsRenderbuffer}, {"program", glIsProgram}, {"shader", glIsShader},
          {"vertex array", glIsVertexArray},  {"sampler", glIsSampler}, {"query", glIsQuery}};
}

void appendListed(std::string& text, const std::string& item) {
  if (!text.empty()) text += ", ";
  text += item;
}

}  // namespace

GLNameCensus GLNameCensus::take(GLuint highestName) {
  GLNameCensus census;
  for (const KindQuery& query : kindQueries()) {
    Kind kind{query.name, {}};
    // Starts at 1 because 0 names no object. The rising order leaves names sorted, which the
    // binary search in namesNotIn relies on.
    for (GLuint name = 1; name <= highestName; ++name)
      if (query.exists(name)) kind.names.push_back(name);
    census.all.push_back(std::move(kind));
  }
  return census;
}

std::size_t GLNameCensus::total() const {
  std::size_t sum = 0;
  for (const Kind& kind : all) sum += kind.names.size();
  return sum;
}

std::size_t GLNameCensus::count(const std::string& kind) const {
  for (const Kind& each : all)
    if (kind == each.name) return each.names.size();
  return 0;
}

std::string GLNameCensus::namesNotIn(const GLNameCensus& other) const {
  std::string listed;
  for (const Kind& kind : all) {
    const Kind* counterpart = nullptr;
    for (const Kind& candidate : other.all)
      if (std::string(candidate.name) == kind.name) counterpart = &candidate;
    for (GLuint name : kind.names) {
      // A kind the other census lacks has no counterpart, so its names are listed in full.
      if (counterpart && std::binary_search(counterpart->names.begin(), counterpart->names.end(), name)) continue;
      appendListed(listed, std::string(kind.name) + " " + std::to_string(name));
    }
  }
  return listed;
}

std::string GLNameCensus::countChangesSince(const GLNameCensus& before) const {
  std::string listed;
  for (const Kind& kind : all) {
    const std::size_t earlier = before.count(kind.name);
    // Only totals are compared: deleting texture 5 and making texture 9 shows nothing here, while
    // namesNotIn lists texture 9.
    if (earlier != kind.names.size())
      appendListed(listed,
                   std::string(kind.name) + " " + std::to_string(earlier) + " -> " + std::to_string(kind.names.size()));
  }
  return listed;
}

}  // namespace hostkit
