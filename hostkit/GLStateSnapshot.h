#pragma once
// Every piece of GL state a 4.1 core host may have set before it calls a
// plug-in, taken in one go, and the differences between two such takes told
// in words ("blend src RGB was GL_ONE_MINUS_DST_COLOR, now GL_ONE"). A host
// takes one before a call and one after: each difference is a piece the
// plug-in changed and did not give back.
#include <string>
#include <vector>

namespace hostkit {

// How a piece's values read in words.
enum class GLValueKind {
  Number,  // counts, sizes, colours: as numbers
  Enum,    // GL_ONE, GL_LEQUAL, GL_TEXTURE3...
  Switch,  // on / off
};

struct GLStatePiece {
  std::string name;  // "blend src RGB", "2D texture on unit 3", ...
  GLValueKind kind = GLValueKind::Number;
  std::vector<double> values;
};

class GLStateSnapshot {
 public:
  // Needs a current context with the host's GL entry points loaded. Leaves
  // the state as it found it (the active unit is moved to read the units and
  // put back).
  static GLStateSnapshot take();

  const std::vector<GLStatePiece>& pieces() const { return all; }
  // The piece of that name, or null.
  const GLStatePiece* find(const std::string& name) const;
  // The texture units read: the first 32, or fewer if the driver has fewer.
  int unitCount() const { return units; }

 private:
  std::vector<GLStatePiece> all;
  int units = 0;
};

// One line per piece that differs, in the snapshot's order; empty when the
// two agree.
std::vector<std::string> describeDifferences(const GLStateSnapshot& before, const GLStateSnapshot& after);

// A GL enum as its name ("GL_FUNC_REVERSE_SUBTRACT"), or in hex when the
// name is not one a host state uses.
std::string glEnumName(unsigned value);

}  // namespace hostkit
