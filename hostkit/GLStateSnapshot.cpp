/*
 * Reads a large part of the current context's GL state into a flat list of named values, so that
 * two moments can be compared in words. The tables say what to read; readPiece turns one row into
 * a GLStatePiece, and readTextureUnits adds the bindings of the texture units. describeDifferences
 * pairs the pieces of two snapshots by name and compares the stored numbers, and describeValues
 * and glEnumName produce text only for those that differ. Taking a snapshot needs a current
 * context with GLEW loaded; comparing needs none.
 */
#include "hostkit/GLStateSnapshot.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

namespace hostkit {

namespace {

// Bounds the walk over texture units. With seven bindings per unit this is at most 224 pieces, and
// units from 32 up are not recorded.
constexpr int kMostUnitsRead = 32;

// How a piece is read, which also says how its values read in words.
enum class Read {
  Number,         // glGetIntegerv
  Enum,           // glGetIntegerv, an enum
  Float,          // glGetFloatv
  Boolean,        // glGetBooleanv
  Enabled,        // glIsEnabled
  IndexedNumber,  // glGetIntegeri_v at `index`
};

// One row of a table. The name doubles as the key by which two snapshots are matched, so it has to
// be unique across the tables and the texture-unit names.
struct NamedState {
  const char* name;
  Read read;
  GLenum query;   // what glGet asks for, or the capability for Read::Enabled
  // At most 4: readPiece reads into arrays of four and copies this many out. Too small a count
  // would drop values from the comparison.
  int count = 1;  // values in the piece
  GLuint index = 0;
};

constexpr NamedState kFramebuffersAndViewport[] = {
    {"draw framebuffer", Read::Number, GL_DRAW_FRAMEBUFFER_BINDING},
    {"read framebuffer", Read::Number, GL_READ_FRAMEBUFFER_BINDING},
    // Both belong to the bound framebuffers: a plug-in that calls glDrawBuffers
    // or glReadBuffer on the host's framebuffer changes them.
    {"draw buffer", Read::Enum, GL_DRAW_BUFFER0},
    {"read buffer", Read::Enum, GL_READ_BUFFER},
    {"renderbuffer", Read::Number, GL_RENDERBUFFER_BINDING},
    {"viewport", Read::Number, GL_VIEWPORT, 4},
    {"depth range", Read::Float, GL_DEPTH_RANGE, 2},
    {"scissor test", Read::Enabled, GL_SCISSOR_TEST},
    {"scissor box", Read::Number, GL_SCISSOR_BOX, 4},
};

// Colour and alpha have their own factors and equations, because glBlendFuncSeparate and
// glBlendEquationSeparate can change one and leave the other. Where GL keeps blend state per draw
// buffer, these unindexed queries answer for buffer 0.
constexpr NamedState kBlending[] = {
    {"blend", Read::Enabled, GL_BLEND},
    {"blend src RGB", Read::Enum, GL_BLEND_SRC_RGB},
    {"blend dst RGB", Read::Enum, GL_BLEND_DST_RGB},
    {"blend src alpha", Read::Enum, GL_BLEND_SRC_ALPHA},
    {"blend dst alpha", Read::Enum, GL_BLEND_DST_ALPHA},
    {"blend equation RGB", Read::Enum, GL_BLEND_EQUATION_RGB},
    {"blend equation alpha", Read::Enum, GL_BLEND_EQUATION_ALPHA},
    {"blend colour", Read::Float, GL_BLEND_COLOR, 4},
    {"colour mask", Read::Boolean, GL_COLOR_WRITEMASK, 4},
    {"clear colour", Read::Float, GL_COLOR_CLEAR_VALUE, 4},
    {"colour logic op", Read::Enabled, GL_COLOR_LOGIC_OP},
    {"logic op", Read::Enum, GL_LOGIC_OP_MODE},
    {"framebuffer sRGB", Read::Enabled, GL_FRAMEBUFFER_SRGB},
    {"dither", Read::Enabled, GL_DITHER},
};

// The plain stencil queries answer for front faces. The back-face rows are needed besides them, as
// glStencilFuncSeparate, glStencilOpSeparate and glStencilMaskSeparate can alter one side alone.
constexpr NamedState kDepthAndStencil[] = {
    {"depth test", Read::Enabled, GL_DEPTH_TEST},
    {"depth func", Read::Enum, GL_DEPTH_FUNC},
    {"depth mask", Read::Boolean, GL_DEPTH_WRITEMASK},
    {"clear depth", Read::Float, GL_DEPTH_CLEAR_VALUE},
    {"depth clamp", Read::Enabled, GL_DEPTH_CLAMP},
    {"stencil test", Read::Enabled, GL_STENCIL_TEST},
    {"stencil func", Read::Enum, GL_STENCIL_FUNC},
    {"stencil ref", Read::Number, GL_STENCIL_REF},
    {"stencil value mask", Read::Number, GL_STENCIL_VALUE_MASK},
    {"stencil fail op", Read::Enum, GL_STENCIL_FAIL},
    {"stencil depth-fail op", Read::Enum, GL_STENCIL_PASS_DEPTH_FAIL},
    {"stencil pass op", Read::Enum, GL_STENCIL_PASS_DEPTH_PASS},
    {"stencil write mask", Read::Number, GL_STENCIL_WRITEMASK},
    {"back stencil func", Read::Enum, GL_STENCIL_BACK_FUNC},
    {"back stencil ref", Read::Number, GL_STENCIL_BACK_REF},
    {"back stencil value mask", Read::Number, GL_STENCIL_BACK_VALUE_MASK},
    {"back stencil fail op", Read::Enum, GL_STENCIL_BACK_FAIL},
    {"back stencil depth-fail op", Read::Enum, GL_STENCIL_BACK_PASS_DEPTH_FAIL},
    {"back stencil pass op", Read::Enum, GL_STENCIL_BACK_PASS_DEPTH_PASS},
    {"back stencil write mask", Read::Number, GL_STENCIL_BACK_WRITEMASK},
    {"clear stencil", Read::Number, GL_STENCIL_CLEAR_VALUE},
};

// The sample mask is an array of 32-bit words; the row with index 0 reads the first, which covers
// samples 0 to 31.
constexpr NamedState kRasterisation[] = {
    {"cull face", Read::Enabled, GL_CULL_FACE},
    {"cull face mode", Read::Enum, GL_CULL_FACE_MODE},
    {"front face", Read::Enum, GL_FRONT_FACE},
    {"polygon mode", Read::Enum, GL_POLYGON_MODE, 2},
    {"polygon offset fill", Read::Enabled, GL_POLYGON_OFFSET_FILL},
    {"polygon offset factor", Read::Float, GL_POLYGON_OFFSET_FACTOR},
    {"polygon offset units", Read::Float, GL_POLYGON_OFFSET_UNITS},
    {"polygon smooth", Read::Enabled, GL_POLYGON_SMOOTH},
    {"line smooth", Read::Enabled, GL_LINE_SMOOTH},
    {"point size", Read::Float, GL_POINT_SIZE},
    {"program point size", Read::Enabled, GL_PROGRAM_POINT_SIZE},
    {"provoking vertex", Read::Enum, GL_PROVOKING_VERTEX},
    {"primitive restart", Read::Enabled, GL_PRIMITIVE_RESTART},
    {"primitive restart index", Read::Number, GL_PRIMITIVE_RESTART_INDEX},
    {"rasterizer discard", Read::Enabled, GL_RASTERIZER_DISCARD},
    {"multisample", Read::Enabled, GL_MULTISAMPLE},
    {"sample alpha to coverage", Read::Enabled, GL_SAMPLE_ALPHA_TO_COVERAGE},
    {"sample alpha to one", Read::Enabled, GL_SAMPLE_ALPHA_TO_ONE},
    {"sample coverage", Read::Enabled, GL_SAMPLE_COVERAGE},
    {"sample coverage value", Read::Float, GL_SAMPLE_COVERAGE_VALUE},
    {"sample coverage invert", Read::Boolean, GL_SAMPLE_COVERAGE_INVERT},
    {"sample mask", Read::Enabled, GL_SAMPLE_MASK},
    {"sample mask value", Read::IndexedNumber, GL_SAMPLE_MASK_VALUE, 1, 0},
    {"sample shading", Read::Enabled, GL_SAMPLE_SHADING},
    {"seamless cube map", Read::Enabled, GL_TEXTURE_CUBE_MAP_SEAMLESS},
};

// A uniform buffer has a general binding and numbered ones. glBindBufferBase sets both, but
// glBindBuffer changes just the general one, so a plug-in can restore that and still leave a
// numbered slot altered.
constexpr NamedState kBindings[] = {
    {"program", Read::Number, GL_CURRENT_PROGRAM},
    {"program pipeline", Read::Number, GL_PROGRAM_PIPELINE_BINDING},
    {"vertex array", Read::Number, GL_VERTEX_ARRAY_BINDING},
    {"array buffer", Read::Number, GL_ARRAY_BUFFER_BINDING},
    // Part of the bound vertex array: the host's, when it keeps one bound.
    {"element array buffer", Read::Number, GL_ELEMENT_ARRAY_BUFFER_BINDING},
    {"pixel unpack buffer", Read::Number, GL_PIXEL_UNPACK_BUFFER_BINDING},
    {"pixel pack buffer", Read::Number, GL_PIXEL_PACK_BUFFER_BINDING},
    {"uniform buffer", Read::Number, GL_UNIFORM_BUFFER_BINDING},
    {"uniform buffer at binding 0", Read::IndexedNumber, GL_UNIFORM_BUFFER_BINDING, 1, 0},
    {"uniform buffer at binding 1", Read::IndexedNumber, GL_UNIFORM_BUFFER_BINDING, 1, 1},
    {"uniform buffer at binding 2", Read::IndexedNumber, GL_UNIFORM_BUFFER_BINDING, 1, 2},
    {"uniform buffer at binding 3", Read::IndexedNumber, GL_UNIFORM_BUFFER_BINDING, 1, 3},
    {"copy read buffer", Read::Number, GL_COPY_READ_BUFFER_BINDING},
    {"copy write buffer", Read::Number, GL_COPY_WRITE_BUFFER_BINDING},
    {"transform feedback", Read::Number, GL_TRANSFORM_FEEDBACK_BINDING},
};

// These settings stay in the context and shape later uploads and read-backs. With an unpack
// alignment of 4, a row of three RGB byte pixels takes 12 bytes instead of 9, so a changed
// alignment skews the next user's image.
constexpr NamedState kPixelStore[] = {
    {"unpack alignment", Read::Number, GL_UNPACK_ALIGNMENT},
    {"unpack row length", Read::Number, GL_UNPACK_ROW_LENGTH},
    {"unpack image height", Read::Number, GL_UNPACK_IMAGE_HEIGHT},
    {"unpack skip pixels", Read::Number, GL_UNPACK_SKIP_PIXELS},
    {"unpack skip rows", Read::Number, GL_UNPACK_SKIP_ROWS},
    {"unpack skip images", Read::Number, GL_UNPACK_SKIP_IMAGES},
    {"unpack swap bytes", Read::Boolean, GL_UNPACK_SWAP_BYTES},
    {"pack alignment", Read::Number, GL_PACK_ALIGNMENT},
    {"pack row length", Read::Number, GL_PACK_ROW_LENGTH},
    {"pack image height", Read::Number, GL_PACK_IMAGE_HEIGHT},
    {"pack skip pixels", Read::Number, GL_PACK_SKIP_PIXELS},
    {"pack skip rows", Read::Number, GL_PACK_SKIP_ROWS},
    {"pack skip images", Read::Number, GL_PACK_SKIP_IMAGES},
    {"pack swap bytes", Read::Boolean, GL_PACK_SWAP_BYTES},
};

// Brings the different GL types to one form. A double holds each GLint, GLfloat and GLboolean
// value exactly, so comparing pieces later loses nothing to the conversion.
template <typename Value>
GLStatePiece pieceOf(std::string name, GLValueKind kind, const Value* values, int count) {
  GLStatePiece piece{std::move(name), kind, {}};
  for (int i = 0; i < count; ++i) piece.values.push_back(static_cast<double>(values[i]));
  return piece;
}

// Picks the GL query by the row's read mode and tags the result with the kind that decides its
// wording. The arrays start at zero, so a query that fails and writes nothing yields zeros and not
// leftovers.
GLStatePiece readPiece(const NamedState& state) {
  switch (state.read) {
    case Read::Float: {
      GLfloat values[4] = {};
      glGetFloatv(state.query, values);
      return pieceOf(state.name, GLValueKind::Number, values, state.count);
    }
    case Read::Boolean: {
      GLboolean values[4] = {};
      glGetBooleanv(state.query, values);
      return pieceOf(state.name, GLValueKind::Switch, values, state.count);
    }
    case Read::Enabled: {
      const GLboolean on = glIsEnabled(state.query);
      return pieceOf(state.name, GLValueKind::Switch, &on, 1);
    }
    case Read::IndexedNumber: {
      GLint value = 0;
      glGetIntegeri_v(state.query, state.index, &value);
      return pieceOf(state.name, GLValueKind::Number, &value, 1);
    }
    case Read::Number:
    case Read::Enum: break;
  }
  GLint values[4] = {};
  glGetIntegerv(state.query, values);
  return pieceOf(state.name, state.read == Read::Enum ? GLValueKind::Enum : GLValueKind::Number, values, state.count);
}

template <std::size_t Count>
void readAll(const NamedState (&table)[Count], std::vector<GLStatePiece>& pieces) {
  for (const NamedState& state : table) pieces.push_back(readPiece(state));
}

struct UnitBinding {
  const char* kind;
  GLenum query;
};
// Texture targets on one unit are independent, so a unit can have a 2D and a cube map texture
// bound together. A bound sampler object overrides the texture's own sampling parameters, hence
// its row.
constexpr UnitBinding kUnitBindings[] = {
    {"2D texture", GL_TEXTURE_BINDING_2D},
    {"rectangle texture", GL_TEXTURE_BINDING_RECTANGLE},
    {"2D array texture", GL_TEXTURE_BINDING_2D_ARRAY},
    {"3D texture", GL_TEXTURE_BINDING_3D},
    {"cube map texture", GL_TEXTURE_BINDING_CUBE_MAP},
    {"buffer texture", GL_TEXTURE_BINDING_BUFFER},
    {"sampler", GL_SAMPLER_BINDING},
};

// Appends the active unit and the bindings of the units, and answers how many units were visited.
// Finding a unit's bindings means selecting it, so the function changes the active unit for a
// while and has to put it back.
int readTextureUnits(std::vector<GLStatePiece>& pieces) {
  GLint active = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  pieces.push_back(pieceOf("active texture", GLValueKind::Enum, &active, 1));
  GLint available = 0;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &available);
  // A context offering 192 units is read up to 32, one offering 16 up to 16.
  const int units = std::min(kMostUnitsRead, static_cast<int>(available));
  for (int unit = 0; unit < units; ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    for (const UnitBinding& binding : kUnitBindings) {
      GLint name = 0;
      glGetIntegerv(binding.query, &name);
      pieces.push_back(
          pieceOf(std::string(binding.kind) + " on unit " + std::to_string(unit), GLValueKind::Number, &name, 1));
    }
  }
  // Without this, taking a snapshot would itself alter the state it records.
  glActiveTexture(static_cast<GLenum>(active));
  return units;
}

// Puts a piece into words by its kind: blend gives on or off, a viewport gives (0, 0, 1920, 1080).
// Only pieces with several values get brackets.
std::string describeValues(const GLStatePiece& piece) {
  std::string text;
  for (std::size_t i = 0; i < piece.values.size(); ++i) {
    if (i > 0) text += ", ";
    const double value = piece.values[i];
    switch (piece.kind) {
      case GLValueKind::Enum: text += glEnumName(static_cast<unsigned>(value)); break;
      case GLValueKind::Switch: text += value != 0.0 ? "on" : "off"; break;
      case GLValueKind::Number: {
        char number[32];
        // The %g format keeps six significant digits, so 0.5 prints as 0.5 and 1234567 as
        // 1.23457e+06. Only the wording is rounded; the comparison uses the stored values.
        std::snprintf(number, sizeof number, "%g", value);
        text += number;
        break;
      }
    }
  }
  return piece.values.size() > 1 ? "(" + text + ")" : text;
}

}  // namespace

// The order of the calls is the order in which describeDifferences later lists changes.
GLStateSnapshot GLStateSnapshot::take() {
  GLStateSnapshot snapshot;
  readAll(kFramebuffersAndViewport, snapshot.all);
  readAll(kBlending, snapshot.all);
  readAll(kDepthAndStencil, snapshot.all);
  readAll(kRasterisation, snapshot.all);
  readAll(kBindings, snapshot.all);
  readAll(kPixelStore, snapshot.all);
  snapshot.units = readTextureUnits(snapshot.all);
  return snapshot;
}

// The pointer leads into this snapshot's own vector and is good only while the snapshot lives.
const GLStatePiece* GLStateSnapshot::find(const std::string& name) const {
  for (const GLStatePiece& piece : all)
    if (piece.name == name) return &piece;
  return nullptr;
}

// Goes through the earlier snapshot and looks up each piece in the later one, so a piece present
// only in the later one is not reported. A blend switched on gives "blend was off, now on".
std::vector<std::string> describeDifferences(const GLStateSnapshot& before, const GLStateSnapshot& after) {
  std::vector<std::string> differences;
  for (const GLStatePiece& earlier : before.pieces()) {
    const GLStatePiece* later = after.find(earlier.name);
    if (!later) {
      differences.push_back(earlier.name + " was " + describeValues(earlier) + ", now not read");
    } else if (later->values != earlier.values) {
      differences.push_back(earlier.name + " was " + describeValues(earlier) + ", now " + describeValues(*later));
    }
  }
  return differences;
}

// Turns a GL constant into its name, or into hex if unknown. GL reuses numbers, and the first
// match wins: GL_NONE is 0 as well, so a draw buffer set to GL_NONE reads as GL_ZERO.
std::string glEnumName(unsigned value) {
  static const std::pair<unsigned, const char*> kNames[] = {
      {GL_ZERO, "GL_ZERO"},
      {GL_ONE, "GL_ONE"},
      {GL_SRC_COLOR, "GL_SRC_COLOR"},
      {GL_ONE_MINUS_SRC_COLOR, "GL_ONE_MINUS_SRC_COLOR"},
      {GL_SRC_ALPHA, "GL_SRC_ALPHA"},
      {GL_ONE_MINUS_SRC_ALPHA, "GL_ONE_MINUS_SRC_ALPHA"},
      {GL_DST_ALPHA, "GL_DST_ALPHA"},
      {GL_ONE_MINUS_DST_ALPHA, "GL_ONE_MINUS_DST_ALPHA"},
      {GL_DST_COLOR, "GL_DST_COLOR"},
      {GL_ONE_MINUS_DST_COLOR, "GL_ONE_MINUS_DST_COLOR"},
      {GL_SRC_ALPHA_SATURATE, "GL_SRC_ALPHA_SATURATE"},
      {GL_CONSTANT_COLOR, "GL_CONSTANT_COLOR"},
      {GL_ONE_MINUS_CONSTANT_COLOR, "GL_ONE_MINUS_CONSTANT_COLOR"},
      {GL_CONSTANT_ALPHA, "GL_CONSTANT_ALPHA"},
      {GL_ONE_MINUS_CONSTANT_ALPHA, "GL_ONE_MINUS_CONSTANT_ALPHA"},
      {GL_SRC1_COLOR, "GL_SRC1_COLOR"},
      {GL_SRC1_ALPHA, "GL_SRC1_ALPHA"},
      {GL_FUNC_ADD, "GL_FUNC_ADD"},
      {GL_FUNC_SUBTRACT, "GL_FUNC_SUBTRACT"},
      {GL_FUNC_REVERSE_SUBTRACT, "GL_FUNC_REVERSE_SUBTRACT"},
      {GL_MIN, "GL_MIN"},
      {GL_MAX, "GL_MAX"},
      {GL_NEVER, "GL_NEVER"},
      {GL_LESS, "GL_LESS"},
      {GL_EQUAL, "GL_EQUAL"},
      {GL_LEQUAL, "GL_LEQUAL"},
      {GL_GREATER, "GL_GREATER"},
      {GL_NOTEQUAL, "GL_NOTEQUAL"},
      {GL_GEQUAL, "GL_GEQUAL"},
      {GL_ALWAYS, "GL_ALWAYS"},
      {GL_KEEP, "GL_KEEP"},
      {GL_REPLACE, "GL_REPLACE"},
      {GL_INCR, "GL_INCR"},
      {GL_DECR, "GL_DECR"},
      {GL_INVERT, "GL_INVERT"},
      {GL_INCR_WRAP, "GL_INCR_WRAP"},
      {GL_DECR_WRAP, "GL_DECR_WRAP"},
      {GL_FRONT, "GL_FRONT"},
      {GL_BACK, "GL_BACK"},
      {GL_FRONT_AND_BACK, "GL_FRONT_AND_BACK"},
      {GL_CW, "GL_CW"},
      {GL_CCW, "GL_CCW"},
      {GL_POINT, "GL_POINT"},
      {GL_LINE, "GL_LINE"},
      {GL_FILL, "GL_FILL"},
      {GL_FIRST_VERTEX_CONVENTION, "GL_FIRST_VERTEX_CONVENTION"},
      {GL_LAST_VERTEX_CONVENTION, "GL_LAST_VERTEX_CONVENTION"},
      {GL_CLEAR, "GL_CLEAR"},
      {GL_AND, "GL_AND"},
      {GL_COPY, "GL_COPY"},
      {GL_XOR, "GL_XOR"},
      {GL_OR, "GL_OR"},
      {GL_NOR, "GL_NOR"},
      {GL_EQUIV, "GL_EQUIV"},
      {GL_SET, "GL_SET"},
      {GL_NOOP, "GL_NOOP"},
      {GL_COPY_INVERTED, "GL_COPY_INVERTED"},
      {GL_NAND, "GL_NAND"},
  };
  for (const auto& [known, name] : kNames)
    if (known == value) return name;
  // Attachments and texture units are numbered in a row from their first constant, so the name
  // comes from the offset: GL_COLOR_ATTACHMENT0 + 3 gives GL_COLOR_ATTACHMENT3.
  if (value >= GL_COLOR_ATTACHMENT0 && value < GL_COLOR_ATTACHMENT0 + 32)
    return "GL_COLOR_ATTACHMENT" + std::to_string(value - GL_COLOR_ATTACHMENT0);
  if (value >= GL_TEXTURE0 && value < GL_TEXTURE0 + 96) return "GL_TEXTURE" + std::to_string(value - GL_TEXTURE0);
  char hex[16];
  // Pads to four digits, so 0xB44 becomes 0x0B44; the longest result, 0x and eight digits, fits
  // the buffer with its terminator.
  std::snprintf(hex, sizeof hex, "0x%04X", value);
  return hex;
}

}  // namespace hostkit
