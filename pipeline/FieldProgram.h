#pragma once
// The program of one kind of field pass draw, with the uniforms its draws
// set found once after each build: a frame sets them by location and looks
// up no name.
#include <array>
#include <cstddef>

#include "gl/FullscreenQuad.h"
#include "gl/ProgramUniforms.h"
#include "gl/RenderTarget.h"
#include "gl/ShaderProgram.h"
#include "pipeline/PassCommon.h"

namespace pipeline {

// The samplers of a table in one build of its program, row for row.
class SamplerUniforms {
 public:
  // Units 0 to 15: no pass binds a unit above them.
  static constexpr std::size_t kMaxRows = 16;

  // Finds each row's sampler in `program`; every handle is inactive when it
  // is not built, and so is each row past kMaxRows.
  void resolve(const ffglex::ShaderProgram& program, SamplerTable table);
  // Each sampler the program has, pointed at its row's unit. No program
  // needs to be in use, so the one that is stays so.
  void pointAtUnits(const ffglex::ShaderProgram& program) const;

  SamplerTable table() const { return rows; }
  const ffglex::IntUniform& operator[](std::size_t row) const { return handles[row]; }

 private:
  SamplerTable rows;
  std::array<ffglex::IntUniform, kMaxRows> handles{};
};

// A field pass program: the field vertex shader with one fragment text. After
// each build its samplers point at the units of its table (the one its
// pass's draws bind and its warm-up reads), and the class of each kind finds
// the handles of the uniforms its draws set.
class FieldProgram {
 public:
  // `name` says which program a build error belongs to.
  FieldProgram(const char* name, SamplerTable samplers) : shader(name), samplerTable(samplers) {}
  virtual ~FieldProgram() = default;
  FieldProgram(const FieldProgram&) = delete;
  FieldProgram& operator=(const FieldProgram&) = delete;

  // False when `fragmentSource` does not build.
  bool build(const char* fragmentSource);
  // The same for a program made on first use: true when it is ready; a
  // failed build sets `failed`, and no build is tried again until the owner
  // clears it.
  bool buildOnce(const char* fragmentSource, bool& failed);
  void release();

  bool isReady() const { return shader.isReady(); }
  const ffglex::ShaderProgram& program() const { return shader; }
  const SamplerUniforms& samplers() const { return samplerUniforms; }

 protected:
  // The kind's own handles, found in `program` after each build and after
  // release (every handle inactive then). A kind that sets only its
  // samplers has none.
  virtual void resolveUniforms(const ffglex::ShaderProgram& program) { static_cast<void>(program); }

 private:
  void resolveAll();

  ffglex::ShaderProgram shader;
  SamplerTable samplerTable;
  SamplerUniforms samplerUniforms;
};

}  // namespace pipeline
