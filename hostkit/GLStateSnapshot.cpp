#include "hostkit/GLStateSnapshot.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

namespace hostkit {

namespace {

constexpr int kMostUnitsRead = 32;

// Appends pieces read with the plain glGet calls.
class PieceReader {
 public:
  explicit PieceReader(std::vector<GLStatePiece>& pieces) : pieces(pieces) {}

  void integers(const char* name, GLValueKind kind, GLenum query, int count = 1) {
    GLint values[4] = {};
    glGetIntegerv(query, values);
    add(name, kind, values, count);
  }
  void indexedInteger(const std::string& name, GLValueKind kind, GLenum query, GLuint index) {
    GLint value = 0;
    glGetIntegeri_v(query, index, &value);
    add(name, kind, &value, 1);
  }
  void floats(const char* name, GLenum query, int count = 1) {
    GLfloat values[4] = {};
    glGetFloatv(query, values);
    add(name, GLValueKind::Number, values, count);
  }
  void booleans(const char* name, GLenum query, int count = 1) {
    GLboolean values[4] = {};
    glGetBooleanv(query, values);
    add(name, GLValueKind::Switch, values, count);
  }
  void enabled(const char* name, GLenum capability) {
    const GLboolean on = glIsEnabled(capability);
    add(name, GLValueKind::Switch, &on, 1);
  }

  template <typename Value>
  void add(const std::string& name, GLValueKind kind, const Value* values, int count) {
    GLStatePiece piece{name, kind, {}};
    for (int i = 0; i < count; ++i) piece.values.push_back(static_cast<double>(values[i]));
    pieces.push_back(std::move(piece));
  }

 private:
  std::vector<GLStatePiece>& pieces;
};

void readFramebuffersAndViewport(PieceReader& read) {
  read.integers("draw framebuffer", GLValueKind::Number, GL_DRAW_FRAMEBUFFER_BINDING);
  read.integers("read framebuffer", GLValueKind::Number, GL_READ_FRAMEBUFFER_BINDING);
  // Both belong to the bound framebuffers: a plug-in that calls glDrawBuffers
  // or glReadBuffer on the host's framebuffer changes them.
  read.integers("draw buffer", GLValueKind::Enum, GL_DRAW_BUFFER0);
  read.integers("read buffer", GLValueKind::Enum, GL_READ_BUFFER);
  read.integers("renderbuffer", GLValueKind::Number, GL_RENDERBUFFER_BINDING);
  read.integers("viewport", GLValueKind::Number, GL_VIEWPORT, 4);
  read.floats("depth range", GL_DEPTH_RANGE, 2);
  read.enabled("scissor test", GL_SCISSOR_TEST);
  read.integers("scissor box", GLValueKind::Number, GL_SCISSOR_BOX, 4);
}

void readBlending(PieceReader& read) {
  read.enabled("blend", GL_BLEND);
  read.integers("blend src RGB", GLValueKind::Enum, GL_BLEND_SRC_RGB);
  read.integers("blend dst RGB", GLValueKind::Enum, GL_BLEND_DST_RGB);
  read.integers("blend src alpha", GLValueKind::Enum, GL_BLEND_SRC_ALPHA);
  read.integers("blend dst alpha", GLValueKind::Enum, GL_BLEND_DST_ALPHA);
  read.integers("blend equation RGB", GLValueKind::Enum, GL_BLEND_EQUATION_RGB);
  read.integers("blend equation alpha", GLValueKind::Enum, GL_BLEND_EQUATION_ALPHA);
  read.floats("blend colour", GL_BLEND_COLOR, 4);
  read.booleans("colour mask", GL_COLOR_WRITEMASK, 4);
  read.floats("clear colour", GL_COLOR_CLEAR_VALUE, 4);
  read.enabled("colour logic op", GL_COLOR_LOGIC_OP);
  read.integers("logic op", GLValueKind::Enum, GL_LOGIC_OP_MODE);
  read.enabled("framebuffer sRGB", GL_FRAMEBUFFER_SRGB);
  read.enabled("dither", GL_DITHER);
}

void readDepthAndStencil(PieceReader& read) {
  read.enabled("depth test", GL_DEPTH_TEST);
  read.integers("depth func", GLValueKind::Enum, GL_DEPTH_FUNC);
  read.booleans("depth mask", GL_DEPTH_WRITEMASK);
  read.floats("clear depth", GL_DEPTH_CLEAR_VALUE);
  read.enabled("depth clamp", GL_DEPTH_CLAMP);
  read.enabled("stencil test", GL_STENCIL_TEST);
  read.integers("stencil func", GLValueKind::Enum, GL_STENCIL_FUNC);
  read.integers("stencil ref", GLValueKind::Number, GL_STENCIL_REF);
  read.integers("stencil value mask", GLValueKind::Number, GL_STENCIL_VALUE_MASK);
  read.integers("stencil fail op", GLValueKind::Enum, GL_STENCIL_FAIL);
  read.integers("stencil depth-fail op", GLValueKind::Enum, GL_STENCIL_PASS_DEPTH_FAIL);
  read.integers("stencil pass op", GLValueKind::Enum, GL_STENCIL_PASS_DEPTH_PASS);
  read.integers("stencil write mask", GLValueKind::Number, GL_STENCIL_WRITEMASK);
  read.integers("back stencil func", GLValueKind::Enum, GL_STENCIL_BACK_FUNC);
  read.integers("back stencil ref", GLValueKind::Number, GL_STENCIL_BACK_REF);
  read.integers("back stencil value mask", GLValueKind::Number, GL_STENCIL_BACK_VALUE_MASK);
  read.integers("back stencil fail op", GLValueKind::Enum, GL_STENCIL_BACK_FAIL);
  read.integers("back stencil depth-fail op", GLValueKind::Enum, GL_STENCIL_BACK_PASS_DEPTH_FAIL);
  read.integers("back stencil pass op", GLValueKind::Enum, GL_STENCIL_BACK_PASS_DEPTH_PASS);
  read.integers("back stencil write mask", GLValueKind::Number, GL_STENCIL_BACK_WRITEMASK);
  read.integers("clear stencil", GLValueKind::Number, GL_STENCIL_CLEAR_VALUE);
}

void readRasterisation(PieceReader& read) {
  read.enabled("cull face", GL_CULL_FACE);
  read.integers("cull face mode", GLValueKind::Enum, GL_CULL_FACE_MODE);
  read.integers("front face", GLValueKind::Enum, GL_FRONT_FACE);
  read.integers("polygon mode", GLValueKind::Enum, GL_POLYGON_MODE, 2);
  read.enabled("polygon offset fill", GL_POLYGON_OFFSET_FILL);
  read.floats("polygon offset factor", GL_POLYGON_OFFSET_FACTOR);
  read.floats("polygon offset units", GL_POLYGON_OFFSET_UNITS);
  read.enabled("polygon smooth", GL_POLYGON_SMOOTH);
  read.enabled("line smooth", GL_LINE_SMOOTH);
  read.floats("point size", GL_POINT_SIZE);
  read.enabled("program point size", GL_PROGRAM_POINT_SIZE);
  read.integers("provoking vertex", GLValueKind::Enum, GL_PROVOKING_VERTEX);
  read.enabled("primitive restart", GL_PRIMITIVE_RESTART);
  read.integers("primitive restart index", GLValueKind::Number, GL_PRIMITIVE_RESTART_INDEX);
  read.enabled("rasterizer discard", GL_RASTERIZER_DISCARD);
  read.enabled("multisample", GL_MULTISAMPLE);
  read.enabled("sample alpha to coverage", GL_SAMPLE_ALPHA_TO_COVERAGE);
  read.enabled("sample alpha to one", GL_SAMPLE_ALPHA_TO_ONE);
  read.enabled("sample coverage", GL_SAMPLE_COVERAGE);
  read.floats("sample coverage value", GL_SAMPLE_COVERAGE_VALUE);
  read.booleans("sample coverage invert", GL_SAMPLE_COVERAGE_INVERT);
  read.enabled("sample mask", GL_SAMPLE_MASK);
  read.indexedInteger("sample mask value", GLValueKind::Number, GL_SAMPLE_MASK_VALUE, 0);
  read.enabled("sample shading", GL_SAMPLE_SHADING);
  read.enabled("seamless cube map", GL_TEXTURE_CUBE_MAP_SEAMLESS);
}

void readBindings(PieceReader& read) {
  read.integers("program", GLValueKind::Number, GL_CURRENT_PROGRAM);
  read.integers("program pipeline", GLValueKind::Number, GL_PROGRAM_PIPELINE_BINDING);
  read.integers("vertex array", GLValueKind::Number, GL_VERTEX_ARRAY_BINDING);
  read.integers("array buffer", GLValueKind::Number, GL_ARRAY_BUFFER_BINDING);
  // Part of the bound vertex array: the host's, when it keeps one bound.
  read.integers("element array buffer", GLValueKind::Number, GL_ELEMENT_ARRAY_BUFFER_BINDING);
  read.integers("pixel unpack buffer", GLValueKind::Number, GL_PIXEL_UNPACK_BUFFER_BINDING);
  read.integers("pixel pack buffer", GLValueKind::Number, GL_PIXEL_PACK_BUFFER_BINDING);
  read.integers("uniform buffer", GLValueKind::Number, GL_UNIFORM_BUFFER_BINDING);
  for (GLuint index = 0; index < 4; ++index)
    read.indexedInteger("uniform buffer at binding " + std::to_string(index), GLValueKind::Number,
                        GL_UNIFORM_BUFFER_BINDING, index);
  read.integers("copy read buffer", GLValueKind::Number, GL_COPY_READ_BUFFER_BINDING);
  read.integers("copy write buffer", GLValueKind::Number, GL_COPY_WRITE_BUFFER_BINDING);
  read.integers("transform feedback", GLValueKind::Number, GL_TRANSFORM_FEEDBACK_BINDING);
}

void readPixelStore(PieceReader& read) {
  read.integers("unpack alignment", GLValueKind::Number, GL_UNPACK_ALIGNMENT);
  read.integers("unpack row length", GLValueKind::Number, GL_UNPACK_ROW_LENGTH);
  read.integers("unpack image height", GLValueKind::Number, GL_UNPACK_IMAGE_HEIGHT);
  read.integers("unpack skip pixels", GLValueKind::Number, GL_UNPACK_SKIP_PIXELS);
  read.integers("unpack skip rows", GLValueKind::Number, GL_UNPACK_SKIP_ROWS);
  read.integers("unpack skip images", GLValueKind::Number, GL_UNPACK_SKIP_IMAGES);
  read.booleans("unpack swap bytes", GL_UNPACK_SWAP_BYTES);
  read.integers("pack alignment", GLValueKind::Number, GL_PACK_ALIGNMENT);
  read.integers("pack row length", GLValueKind::Number, GL_PACK_ROW_LENGTH);
  read.integers("pack image height", GLValueKind::Number, GL_PACK_IMAGE_HEIGHT);
  read.integers("pack skip pixels", GLValueKind::Number, GL_PACK_SKIP_PIXELS);
  read.integers("pack skip rows", GLValueKind::Number, GL_PACK_SKIP_ROWS);
  read.integers("pack skip images", GLValueKind::Number, GL_PACK_SKIP_IMAGES);
  read.booleans("pack swap bytes", GL_PACK_SWAP_BYTES);
}

struct UnitBinding {
  const char* kind;
  GLenum query;
};
constexpr UnitBinding kUnitBindings[] = {
    {"2D texture", GL_TEXTURE_BINDING_2D},
    {"rectangle texture", GL_TEXTURE_BINDING_RECTANGLE},
    {"2D array texture", GL_TEXTURE_BINDING_2D_ARRAY},
    {"3D texture", GL_TEXTURE_BINDING_3D},
    {"cube map texture", GL_TEXTURE_BINDING_CUBE_MAP},
    {"buffer texture", GL_TEXTURE_BINDING_BUFFER},
    {"sampler", GL_SAMPLER_BINDING},
};

int readTextureUnits(PieceReader& read) {
  GLint active = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  read.add("active texture", GLValueKind::Enum, &active, 1);
  GLint available = 0;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &available);
  const int units = std::min(kMostUnitsRead, static_cast<int>(available));
  for (int unit = 0; unit < units; ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    for (const UnitBinding& binding : kUnitBindings) {
      GLint name = 0;
      glGetIntegerv(binding.query, &name);
      read.add(std::string(binding.kind) + " on unit " + std::to_string(unit), GLValueKind::Number, &name, 1);
    }
  }
  glActiveTexture(static_cast<GLenum>(active));
  return units;
}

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
        std::snprintf(number, sizeof number, "%g", value);
        text += number;
        break;
      }
    }
  }
  return piece.values.size() > 1 ? "(" + text + ")" : text;
}

}  // namespace

GLStateSnapshot GLStateSnapshot::take() {
  GLStateSnapshot snapshot;
  PieceReader read(snapshot.all);
  readFramebuffersAndViewport(read);
  readBlending(read);
  readDepthAndStencil(read);
  readRasterisation(read);
  readBindings(read);
  readPixelStore(read);
  snapshot.units = readTextureUnits(read);
  return snapshot;
}

const GLStatePiece* GLStateSnapshot::find(const std::string& name) const {
  for (const GLStatePiece& piece : all)
    if (piece.name == name) return &piece;
  return nullptr;
}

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
  if (value >= GL_COLOR_ATTACHMENT0 && value < GL_COLOR_ATTACHMENT0 + 32)
    return "GL_COLOR_ATTACHMENT" + std::to_string(value - GL_COLOR_ATTACHMENT0);
  if (value >= GL_TEXTURE0 && value < GL_TEXTURE0 + 96) return "GL_TEXTURE" + std::to_string(value - GL_TEXTURE0);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%04X", value);
  return hex;
}

}  // namespace hostkit
