/*
 * Puts a GL context into deliberately awkward states and back to GL's initial ones. create() makes
 * the objects to bind, apply() sets the groups of state chosen by a bit mask, with details drawn
 * from the caller's random generator, and reset() undoes every group whether or not it was
 * applied. The helpers change only the current context, so one context must stay current
 * throughout. A setting added to a helper needs its counterpart in reset(), or it leaks into
 * whatever runs next.
 */
#include "hostkit/HostileGLState.h"

#include <cstdint>
#include <vector>

namespace hostkit {

namespace {

// A slot indexes both kBufferTargets and the `buffers` member, so the two must keep this order,
// and kSlots must match the size of `buffers`.
enum BufferSlot { kArray, kElementArray, kUniform, kCopyRead, kCopyWrite, kPixelUnpack, kPixelPack, kSlots };
constexpr GLenum kBufferTargets[kSlots] = {GL_ARRAY_BUFFER,     GL_ELEMENT_ARRAY_BUFFER, GL_UNIFORM_BUFFER,
                                           GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER,    GL_PIXEL_UNPACK_BUFFER,
                                           GL_PIXEL_PACK_BUFFER};

// Both ends of the distribution are inclusive, hence N - 1: with 4 choices it yields 0 to 3.
template <typename Value, std::size_t N>
Value pick(const Value (&choices)[N], std::mt19937_64& random) {
  return choices[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

// Compile results are not queried one by one: a stage that failed to compile makes the link fail,
// and the answer is then 0.
GLuint linkedProgram() {
  const char* vertex = "#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n";
  const char* fragment = "#version 410 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
  const GLuint stages[] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
  glShaderSource(stages[0], 1, &vertex, nullptr);
  glShaderSource(stages[1], 1, &fragment, nullptr);
  const GLuint linked = glCreateProgram();
  for (GLuint stage : stages) {
    glCompileShader(stage);
    glAttachShader(linked, stage);
  }
  glLinkProgram(linked);
  // An attached shader is only marked here. GL frees it once the program that holds it is deleted.
  for (GLuint stage : stages) glDeleteShader(stage);
  GLint status = GL_FALSE;
  glGetProgramiv(linked, GL_LINK_STATUS, &status);
  if (status == GL_TRUE) return linked;
  glDeleteProgram(linked);
  return 0;
}

// Works on the active unit and leaves its binding for `target` at 0. The alignment stays at 4,
// GL's initial value.
GLuint smallTexture(GLenum target) {
  // Mid grey, so a plug-in that samples the host's texture by mistake shows it.
  const std::vector<std::uint8_t> grey(2 * 2 * 4, 150);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(target, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(target, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey.data());
  // A 2D texture's initial minifying filter expects mipmaps. With only level 0 uploaded, the
  // texture would be incomplete without this.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(target, 0);
  return texture;
}

// GL starts with source factor GL_ONE and equation GL_FUNC_ADD. Neither is in the lists, so each
// variant differs from the initial state. GL_MIN and GL_MAX ignore the factors.
void setBlending(std::mt19937_64& random) {
  const GLenum factors[] = {GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE,      GL_DST_ALPHA,
                            GL_ONE_MINUS_SRC_COLOR, GL_CONSTANT_COLOR,          GL_ZERO,
                            GL_SRC_COLOR,           GL_ONE_MINUS_CONSTANT_ALPHA};
  const GLenum equations[] = {GL_FUNC_REVERSE_SUBTRACT, GL_MAX, GL_MIN, GL_FUNC_SUBTRACT};
  glEnable(GL_BLEND);
  glBlendFuncSeparate(pick(factors, random), pick(factors, random), pick(factors, random), pick(factors, random));
  glBlendEquationSeparate(pick(equations, random), pick(equations, random));
  glBlendColor(0.2f, 0.9f, 0.4f, 0.3f);
}

// GL_LESS, the initial function, is left out. The range squeezes depth: a point at the middle of
// clip space lands at 0.45 instead of 0.5.
void setDepth(std::mt19937_64& random) {
  const GLenum functions[] = {GL_NEVER, GL_GREATER, GL_EQUAL, GL_NOTEQUAL};
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(pick(functions, random));
  glDepthMask(GL_FALSE);
  glDepthRange(0.3, 0.6);
}

// The faces get different values, so a plug-in that saves only one of them is caught. In front the
// reference is 3 & 0x0F = 3, so GL_GREATER passes stored low bits 0 to 2. At the back 5 & 0xF0 =
// 0, so GL_GREATER never passes and GL_LESS needs a high bit set.
void setStencil(std::mt19937_64& random) {
  const GLenum functions[] = {GL_NEVER, GL_GREATER, GL_EQUAL, GL_LESS};
  const GLenum operations[] = {GL_INVERT, GL_INCR_WRAP, GL_DECR, GL_ZERO, GL_REPLACE};
  glEnable(GL_STENCIL_TEST);
  glStencilFuncSeparate(GL_FRONT, pick(functions, random), 3, 0x0F);
  glStencilFuncSeparate(GL_BACK, pick(functions, random), 5, 0xF0);
  glStencilOpSeparate(GL_FRONT, pick(operations, random), pick(operations, random), pick(operations, random));
  glStencilOpSeparate(GL_BACK, pick(operations, random), pick(operations, random), pick(operations, random));
  glStencilMaskSeparate(GL_FRONT, 0x0F);
  glStencilMaskSeparate(GL_BACK, 0x3C);
}

// The corner falls at x 1 to 3 and y 1 to 2, so the 2 x 3 box lets at most six pixels through and
// never reaches the first column or row.
void setScissor(std::mt19937_64& random) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(1 + static_cast<GLint>(random() % 3), 1 + static_cast<GLint>(random() % 2), 2, 3);
}

// Clockwise becomes the front, the reverse of GL's start. With GL_BACK, counter-clockwise
// triangles vanish; with GL_FRONT_AND_BACK all triangles do.
void setCulling(std::mt19937_64& random) {
  const GLenum faces[] = {GL_FRONT_AND_BACK, GL_FRONT, GL_BACK};
  glEnable(GL_CULL_FACE);
  glCullFace(pick(faces, random));
  glFrontFace(GL_CW);
}

void setColourMask(std::mt19937_64& random) {
  // Never all four on: that would be GL's own setting.
  const unsigned mask = static_cast<unsigned>(random() % 15);
  glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
}

// Shifts where a transfer starts and how far apart its rows lie. An RGBA8 upload steps 7 * 4 = 28
// bytes a row and starts at 2 * 28 + 4 = 60. An RGBA8 read-back has 20-byte rows padded to 24 and
// starts at 24 + 8 = 32. Byte swapping shows only with components wider than a byte.
void setPixelStore() {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 3);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 1);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
  glPixelStorei(GL_UNPACK_SKIP_IMAGES, 1);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_TRUE);
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  glPixelStorei(GL_PACK_ROW_LENGTH, 5);
  glPixelStorei(GL_PACK_IMAGE_HEIGHT, 2);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 2);
  glPixelStorei(GL_PACK_SKIP_ROWS, 1);
  glPixelStorei(GL_PACK_SKIP_IMAGES, 1);
  glPixelStorei(GL_PACK_SWAP_BYTES, GL_TRUE);
}

void setClearValues() {
  glClearColor(0.9f, 0.1f, 0.8f, 0.7f);
  glClearDepth(0.25);
  glClearStencil(3);
}

// Some of these mask others. An enabled logic op switches blending off, the point size is ignored
// while programs set it, and the fill offset acts only after the polygon mode returns to fill.
// Restart index 7 cuts an indexed draw wherever it uses vertex 7.
void setRasterModes() {
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glEnable(GL_COLOR_LOGIC_OP);
  glLogicOp(GL_XOR);
  glEnable(GL_POLYGON_SMOOTH);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 3.0f);
  glPointSize(4.0f);
  glEnable(GL_PROGRAM_POINT_SIZE);
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glEnable(GL_PRIMITIVE_RESTART);
  glPrimitiveRestartIndex(7);
  glEnable(GL_DEPTH_CLAMP);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
}

// With multisampling off, GL skips the coverage and mask steps, so they strike once a plug-in
// turns it on: the zero mask then drops every sample on a multisampled target. Dither and
// multisample start enabled in GL, so here the odd setting is off.
void setSampleSwitches() {
  glEnable(GL_FRAMEBUFFER_SRGB);
  glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  glEnable(GL_SAMPLE_ALPHA_TO_ONE);
  glEnable(GL_SAMPLE_COVERAGE);
  glSampleCoverage(0.25f, GL_TRUE);
  glEnable(GL_SAMPLE_MASK);
  glSampleMaski(0, 0);
  glEnable(GL_SAMPLE_SHADING);
  glMinSampleShading(0.5f);
  glDisable(GL_DITHER);
  glDisable(GL_MULTISAMPLE);
}

}  // namespace

// The names follow the order of Habit, so a new habit needs its name at the same position. Numbers
// from kHabitCount up answer "?".
const char* HostileGLState::habitName(unsigned habit) {
  static const char* const kNames[kHabitCount] = {"blending",
                                                  "depth",
                                                  "stencil",
                                                  "scissor",
                                                  "culling",
                                                  "colour mask",
                                                  "textures and samplers on many units",
                                                  "program",
                                                  "vertex array and buffers",
                                                  "pixel pack and unpack buffers",
                                                  "pixel store",
                                                  "separate read framebuffer",
                                                  "offset viewport",
                                                  "clear values",
                                                  "raster modes",
                                                  "sample switches",
                                                  "rasterizer discard"};
  return habit < kHabitCount ? kNames[habit] : "?";
}

bool HostileGLState::create() {
  // Calling create() again replaces the earlier objects instead of leaking them.
  release();
  for (GLuint& texture : textures2D) texture = smallTexture(GL_TEXTURE_2D);
  rectangleTexture = smallTexture(GL_TEXTURE_RECTANGLE);
  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
  program = linkedProgram();
  glGenVertexArrays(1, &vertexArray);
  // Each far too small for anything a plug-in would upload or read through it.
  const std::uint8_t bytes[16] = {};
  glGenBuffers(kSlots, buffers.data());
  // All are filled through the copy-write target, which no draw reads and no vertex array records,
  // so the element array slot needs no vertex array bound here.
  for (int slot = 0; slot < kSlots; ++slot) {
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffers[slot]);
    glBufferData(GL_COPY_WRITE_BUFFER, sizeof bytes, bytes, GL_STATIC_DRAW);
  }
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);

  readTexture = smallTexture(GL_TEXTURE_2D);
  GLint previousRead = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
  glGenFramebuffers(1, &readFramebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, readTexture, 0);
  const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
  // GL keeps an error flag until it is read, so an error raised before create() also counts as
  // failure. Callers should start with none pending.
  if (!complete || !program || glGetError() != GL_NO_ERROR) {
    release();
    return false;
  }
  return true;
}

// Names are zeroed as they go, so a second call has nothing to delete. The two arrays need no
// check because GL ignores zero names in those calls.
void HostileGLState::release() {
  glDeleteTextures(static_cast<GLsizei>(textures2D.size()), textures2D.data());
  textures2D = {};
  for (GLuint* name : {&rectangleTexture, &readTexture}) {
    if (*name) glDeleteTextures(1, name);
    *name = 0;
  }
  if (sampler) glDeleteSamplers(1, &sampler);
  sampler = 0;
  if (program) glDeleteProgram(program);
  program = 0;
  if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
  vertexArray = 0;
  glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
  buffers = {};
  if (readFramebuffer) glDeleteFramebuffers(1, &readFramebuffer);
  readFramebuffer = 0;
}

// Habits outside the mask are left as they are, not reset. Only chosen habits draw from `random`,
// in the order below, so adding one to the mask can change the variant of those after it under the
// same seed.
void HostileGLState::apply(unsigned habits, std::mt19937_64& random, GLuint drawFramebuffer, int width,
                           int height) const {
  auto has = [habits](Habit habit) { return (habits >> habit) & 1u; };
  // Only the draw binding moves. The read binding stays the caller's unless the separate read
  // framebuffer habit is chosen.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
  if (has(kBlending)) setBlending(random);
  if (has(kDepth)) setDepth(random);
  if (has(kStencil)) setStencil(random);
  if (has(kScissor)) setScissor(random);
  if (has(kCulling)) setCulling(random);
  if (has(kColourMask)) setColourMask(random);
  if (has(kTexturesAndSamplers)) {
    // Even units get the first 2D texture and odd units the second, so a unit restored from its
    // neighbour shows up.
    for (GLuint unit = 0; unit < kUnitsBound; ++unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, textures2D[unit % textures2D.size()]);
      glBindTexture(GL_TEXTURE_RECTANGLE, rectangleTexture);
      glBindSampler(unit, sampler);
    }
    // Any unit but the first, which is GL's own.
    glActiveTexture(GL_TEXTURE1 + static_cast<GLenum>(random() % (kUnitsBound - 1)));
  }
  if (has(kProgram)) glUseProgram(program);
  if (has(kVertexArrayAndBuffers)) {
    // The element array binding belongs to the bound vertex array, so the array has to be bound
    // before the buffers.
    glBindVertexArray(vertexArray);
    for (BufferSlot slot : {kArray, kElementArray, kCopyRead, kCopyWrite})
      glBindBuffer(kBufferTargets[slot], buffers[slot]);
    // This also sets the general uniform buffer binding, which is why kUniform is missing from the
    // loop above.
    for (GLuint index = 0; index < 4; ++index) glBindBufferBase(GL_UNIFORM_BUFFER, index, buffers[kUniform]);
  }
  if (has(kPixelBuffers)) {
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffers[kPixelUnpack]);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers[kPixelPack]);
  }
  if (has(kPixelStore)) setPixelStore();
  if (has(kSeparateReadFramebuffer)) glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
  // At 64 x 48 this is 59 x 45 from (3, 2), leaving two columns free at the right and one row at
  // the top. Small targets get a size of 1 instead of zero or a negative, which GL rejects.
  if (has(kOffsetViewport)) glViewport(3, 2, width > 5 ? width - 5 : 1, height > 3 ? height - 3 : 1);
  if (has(kClearValues)) setClearValues();
  if (has(kRasterModes)) setRasterModes();
  if (has(kSampleSwitches)) setSampleSwitches();
  // Drops primitives before rasterization and makes GL ignore clears as well.
  if (has(kRasterizerDiscard)) glEnable(GL_RASTERIZER_DISCARD);
}

void HostileGLState::reset(GLuint framebuffer, int width, int height) {
  // Must name each capability the helpers and apply() enable. The two they disable are turned on
  // below.
  for (GLenum capability : {GL_BLEND,
                            GL_DEPTH_TEST,
                            GL_STENCIL_TEST,
                            GL_SCISSOR_TEST,
                            GL_CULL_FACE,
                            GL_COLOR_LOGIC_OP,
                            GL_POLYGON_SMOOTH,
                            GL_LINE_SMOOTH,
                            GL_POLYGON_OFFSET_FILL,
                            GL_PROGRAM_POINT_SIZE,
                            GL_PRIMITIVE_RESTART,
                            GL_DEPTH_CLAMP,
                            GL_TEXTURE_CUBE_MAP_SEAMLESS,
                            GL_FRAMEBUFFER_SRGB,
                            GL_SAMPLE_ALPHA_TO_COVERAGE,
                            GL_SAMPLE_ALPHA_TO_ONE,
                            GL_SAMPLE_COVERAGE,
                            GL_SAMPLE_MASK,
                            GL_SAMPLE_SHADING,
                            GL_RASTERIZER_DISCARD}) {
    glDisable(capability);
  }
  glEnable(GL_DITHER);
  glEnable(GL_MULTISAMPLE);
  glBlendFunc(GL_ONE, GL_ZERO);
  glBlendEquation(GL_FUNC_ADD);
  glBlendColor(0.0f, 0.0f, 0.0f, 0.0f);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDepthRange(0.0, 1.0);
  // The calls without a face set front and back together, which undoes the separate values of
  // setStencil().
  glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFFu);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glStencilMask(0xFFFFFFFFu);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glLogicOp(GL_COPY);
  glPolygonOffset(0.0f, 0.0f);
  glPointSize(1.0f);
  glProvokingVertex(GL_LAST_VERTEX_CONVENTION);
  glPrimitiveRestartIndex(0);
  glSampleCoverage(1.0f, GL_FALSE);
  glSampleMaski(0, 0xFFFFFFFFu);
  glMinSampleShading(0.0f);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  glClearStencil(0);
  // Covers the same units as apply(). Bindings belong to the active unit, so each is visited, and
  // unit 0 is made active last.
  for (GLuint unit = 0; unit < kUnitsBound; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    glBindSampler(unit, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(0);
  // Released before the buffers, so that clearing the element array binding does not alter the
  // vertex array's own record of it.
  glBindVertexArray(0);
  for (GLenum target : kBufferTargets) glBindBuffer(target, 0);
  // The indexed bindings are separate from the general one cleared above, and the range matches
  // the four that apply() fills.
  for (GLuint index = 0; index < 4; ++index) glBindBufferBase(GL_UNIFORM_BUFFER, index, 0);
  for (GLenum unpack : {GL_UNPACK_ROW_LENGTH, GL_UNPACK_IMAGE_HEIGHT, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_ROWS,
                        GL_UNPACK_SKIP_IMAGES, GL_UNPACK_SWAP_BYTES, GL_PACK_ROW_LENGTH, GL_PACK_IMAGE_HEIGHT,
                        GL_PACK_SKIP_PIXELS, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_IMAGES, GL_PACK_SWAP_BYTES}) {
    glPixelStorei(unpack, 0);
  }
  // Alignment stays out of the zero loop: GL accepts only 1, 2, 4 or 8 for it.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Binds for drawing and reading at once, which ends a separate read framebuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glScissor(0, 0, width, height);
}

}  // namespace hostkit
