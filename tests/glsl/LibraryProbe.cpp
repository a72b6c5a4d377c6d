/*
 * Builds, feeds and reads back the small fragment programs that the GLSL tests draw. A test calls
 * buildProbe, then the setters and bindTexture, which only append to the fixture's lists; draw
 * replays those lists onto the program, renders the quad into a float target and returns its
 * texels. The lists survive from one draw to the next and are not emptied by a rebuild, so a loop
 * over cases need only set what changes. Textures made through the fixture stay in its list until
 * TearDown deletes them.
 */
#include "tests/glsl/LibraryProbe.h"

#include <cmath>
#include <memory>

#include "framework/ShaderAssembly.h"
#include "framework/glsl/FrameworkShaders.h"
#include "gl/EffectScaffold.h"
#include "gl/ScopedGuards.h"

namespace glsltest {

namespace {

// The framework parameters the library reads, declared as the main program
// declares every parameter.
const char* const kLibraryParameterUniforms =
    "uniform float Inertia;\n"
    "uniform float Scope;\n"
    "uniform float Mask_Source;\n"
    "uniform float Luma_Key;\n";

}  // namespace

// Library, globals and main pass through RewriteSafeMath together, while the preamble, inputs,
// uniforms and kSafeMathFS stay as written. kSafeMathFS comes before the rewritten text because
// GLSL wants functions declared ahead of their use.
std::string composeProbeSource(const std::string& globals, const std::string& body) {
  const std::string rewritten =
      std::string(kCommonFS) + globals + "\nvoid main()\n{\n    vec2 uv = i_uv / maxUV;\n" + body + "\n}\n";
  return std::string(ffglex::kPluginPreambleFS) + ffglex::kEffectInputFS + kLibraryParameterUniforms + kSafeMathFS +
         fxassembly::RewriteSafeMath(rewritten);
}

void LibraryProbeTest::TearDown() {
  program.release();
  quad.release();
  target.release();
  for (GLuint& texture : textures) {
    if (texture) {
      glDeleteTextures(1, &texture);
      texture = 0;
    }
  }
  textures.clear();
}

// Also false when the quad cannot be created. The quad is made on the first call and kept, while
// the old program is released each time.
bool LibraryProbeTest::buildProbe(const std::string& body, const std::string& globals) {
  program.release();
  if (!quad.exists() && !quad.create()) return false;
  return program.compile(ffglex::kEffectVS, composeProbeSource(globals, body));
}

void LibraryProbeTest::setFloat(const std::string& name, float x) { uniforms.push_back({name, 1, {x, 0, 0, 0}, 0}); }
void LibraryProbeTest::setVec2(const std::string& name, float x, float y) {
  uniforms.push_back({name, 2, {x, y, 0, 0}, 0});
}
void LibraryProbeTest::setVec3(const std::string& name, float x, float y, float z) {
  uniforms.push_back({name, 3, {x, y, z, 0}, 0});
}
void LibraryProbeTest::setVec4(const std::string& name, const Rgba& v) { uniforms.push_back({name, 4, v, 0}); }
void LibraryProbeTest::setInt(const std::string& name, int i) { uniforms.push_back({name, 0, {}, i}); }

GLuint LibraryProbeTest::makeTexture(int width, int height, const std::vector<float>& texels) {
  GLuint texture = testsupport::makeTextureRGBA32F(width, height, texels);
  textures.push_back(texture);
  return texture;
}

GLuint LibraryProbeTest::makeUniformTexture(int width, int height, const Rgba& value) {
  std::vector<float> texels;
  for (int i = 0; i < width * height; ++i) texels.insert(texels.end(), value.begin(), value.end());
  return makeTexture(width, height, texels);
}

// A second binding for a unit is added, not swapped in; draw binds in list order, so the newest
// texture is the one sampled.
void LibraryProbeTest::bindTexture(const std::string& samplerName, int unit, GLuint texture) {
  bindings.push_back({samplerName, unit, texture});
}

void LibraryProbeTest::setUniform(const UniformValue& uniform) {
  const char* name = uniform.name.c_str();
  const Rgba& v = uniform.value;
  switch (uniform.components) {
    case 0: program.setInt(name, uniform.integer); break;
    case 1: program.setFloat(name, v[0]); break;
    case 2: program.setVec2(name, v[0], v[1]); break;
    case 3: program.setVec3(name, v[0], v[1], v[2]); break;
    default: program.setVec4(name, v[0], v[1], v[2], v[3]); break;
  }
}

// Defaults go first so that a recorded maxUV or resolution overrides them, as when a test asks for
// resolution 200 x 100 on a 1 x 1 target.
void LibraryProbeTest::applyUniforms(int width, int height) {
  program.setVec2("maxUV", 1.0f, 1.0f);
  program.setVec2("resolution", static_cast<float>(width), static_cast<float>(height));
  // In order, so a later value of the same name wins.
  for (const UniformValue& uniform : uniforms) setUniform(uniform);
  for (const TextureBinding& binding : bindings) program.setInt(binding.samplerName.c_str(), binding.unit);
}

std::vector<Rgba> LibraryProbeTest::draw(int width, int height) {
  std::vector<Rgba> result;
  if (!program.isReady()) {
    ADD_FAILURE() << "draw without a built probe";
    return result;
  }
  if (target.exists() && (target.getWidth() != width || target.getHeight() != height)) target.release();
  if (!target.exists() && !target.allocate(width, height, GL_RGBA32F)) {
    ADD_FAILURE() << "no " << width << "x" << height << " RGBA32F target";
    return result;
  }

  GLint previousViewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, previousViewport);
  {
    ffglex::ScopedFramebufferBinding framebuffer(target.framebufferName());
    glViewport(0, 0, width, height);
    // The program has to be current before applyUniforms, since GL uniform uploads go to the
    // program in use.
    ffglex::ScopedProgramUse use(program.programId());
    applyUniforms(width, height);

    // Held outside the loop so that the textures stay bound until the quad is drawn; bound[i]
    // matches bindings[i].
    std::vector<std::unique_ptr<ffglex::Scoped2DTextureBinding>> bound;
    for (const TextureBinding& binding : bindings) {
      ffglex::ScopedTextureUnit unit(static_cast<GLuint>(binding.unit));
      bound.push_back(std::make_unique<ffglex::Scoped2DTextureBinding>(binding.texture));
    }
    quad.draw();
    // A texture binding belongs to the active unit, so each unit is selected again before its
    // texture is let go.
    for (size_t i = 0; i < bound.size(); ++i) {
      ffglex::ScopedTextureUnit unit(static_cast<GLuint>(bindings[i].unit));
      bound[i]->endScope();
    }
  }
  glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);

  const std::vector<float> texels = testsupport::readFramebufferRGBA32F(target.framebufferName(), width, height);
  // Stops before an incomplete group of four, and an empty readback gives an empty result.
  for (size_t i = 0; i + 3 < texels.size(); i += 4)
    result.push_back({texels[i], texels[i + 1], texels[i + 2], texels[i + 3]});
  return result;
}

::testing::AssertionResult nearRgba(const Rgba& actual, const Rgba& expected, float tolerance) {
  // The bound is inclusive, so tolerance 0 accepts only equal components.
  for (int c = 0; c < 4; ++c) {
    // NaN fails the comparison, as it should.
    if (!(std::fabs(actual[c] - expected[c]) <= tolerance)) {
      return ::testing::AssertionFailure() << rgbaText(actual) << " differs from " << rgbaText(expected)
                                           << " in component " << c << " by more than " << tolerance;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace glsltest
