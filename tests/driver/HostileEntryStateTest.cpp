// A host calls a frame with whatever GL state its own drawing left: blending
// with odd factors, a scissor box, culling, a colour mask, its textures,
// samplers, program and buffers bound. The frame must draw the same pixels as
// from GL's initial state, leave no GL error, and hand every piece of the
// host's state back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/HostileGLState.h"
#include "tests/driver/DriverFrameFixture.h"
#include "tests/driver/GLStateSnapshot.h"

namespace drivertest {
namespace {

// What a host has made and keeps bound between its own draws.
struct HostObjects {
  std::array<GLuint, 3> textures{};
  GLuint sampler = 0;
  GLuint program = 0;
  GLuint vertexArray = 0;
  GLuint arrayBuffer = 0;
  GLuint unpackBuffer = 0;
  hostkit::OutputTarget readSide;
  // The host kit's hostile host, with every habit a 4.1 core host can have.
  hostkit::HostileGLState kit;
};

// A host's habits, in groups.
void oddBlending(const HostObjects&) {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE, GL_DST_ALPHA, GL_ONE_MINUS_SRC_COLOR);
  glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_MAX);
}
void smallScissorBox(const HostObjects&) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(3, 2, 5, 3);
}
void depthAndStencilTests(const HostObjects&) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_NEVER);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_NEVER, 1, 0xFF);
}
void cullFrontAndBack(const HostObjects&) {
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT_AND_BACK);
  glFrontFace(GL_CW);
}
// GL's own cull settings (back faces, counter-clockwise front): the screen
// quad is wound clockwise, so this alone drops it.
void plainBackCulling(const HostObjects&) { glEnable(GL_CULL_FACE); }
void partialColourMask(const HostObjects&) { glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE); }
void hostBindings(const HostObjects& objects) {
  const GLuint units[] = {0, 1, 3, 5, 6, 15};
  for (std::size_t i = 0; i < std::size(units); ++i) {
    glActiveTexture(GL_TEXTURE0 + units[i]);
    glBindTexture(GL_TEXTURE_2D, objects.textures[i % objects.textures.size()]);
  }
  for (GLuint unit = 0; unit < 16; ++unit) glBindSampler(unit, objects.sampler);
  glActiveTexture(GL_TEXTURE9);
  glUseProgram(objects.program);
  glBindVertexArray(objects.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, objects.arrayBuffer);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, objects.unpackBuffer);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, objects.readSide.framebufferName());
  glClearColor(0.9f, 0.1f, 0.8f, 0.7f);
}
void rasterModes(const HostObjects&) {
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glEnable(GL_COLOR_LOGIC_OP);
  glLogicOp(GL_XOR);
  glEnable(GL_POLYGON_SMOOTH);
  glEnable(GL_FRAMEBUFFER_SRGB);
  glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  glEnable(GL_SAMPLE_COVERAGE);
  glSampleCoverage(0.25f, GL_TRUE);
  glEnable(GL_SAMPLE_MASK);
  glSampleMaski(0, 0);
}
void rasterizerDiscard(const HostObjects&) { glEnable(GL_RASTERIZER_DISCARD); }
void everything(const HostObjects& objects) {
  for (auto habit : {oddBlending, smallScissorBox, depthAndStencilTests, cullFrontAndBack, partialColourMask,
                     hostBindings, rasterModes, rasterizerDiscard}) {
    habit(objects);
  }
}

// Every habit of the host kit's hostile host but the offset viewport (the
// frame draws over the host's viewport, which is the output here).
void everyHostKitHabit(const HostObjects& objects) {
  static std::mt19937_64 random(7);
  GLint drawFramebuffer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
  objects.kit.apply(hostkit::HostileGLState::kAllHabits & ~(1u << hostkit::HostileGLState::kOffsetViewport), random,
                    static_cast<GLuint>(drawFramebuffer), kWidth, kHeight);
}

struct HostileState {
  const char* name;
  void (*apply)(const HostObjects& objects);
};

// Blending alone is the commonest leftover; plain back-face culling is GL's
// own setting once culling is on; the last row has every habit above at once.
// Left on during the frame, each habit changes the picture, except the depth
// and stencil tests on a host framebuffer without those buffers. Each row
// costs a run of frames, so the habits share one.
const HostileState kHostileStates[] = {
    {"OddBlending", oddBlending},
    {"PlainBackCulling", plainBackCulling},
    {"Everything", everything},
    {"EveryHostKitHabit", everyHostKitHabit},
};

// Back to GL's initial state for everything the rows change.
void resetHostState() {
  for (GLenum capability :
       {GL_BLEND, GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_COLOR_LOGIC_OP, GL_POLYGON_SMOOTH,
        GL_FRAMEBUFFER_SRGB, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_COVERAGE, GL_SAMPLE_MASK, GL_RASTERIZER_DISCARD}) {
    glDisable(capability);
  }
  glBlendFunc(GL_ONE, GL_ZERO);
  glBlendEquation(GL_FUNC_ADD);
  glDepthFunc(GL_LESS);
  glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFFu);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glLogicOp(GL_COPY);
  glSampleCoverage(1.0f, GL_FALSE);
  glSampleMaski(0, 0xFFFFFFFFu);
  for (GLuint unit = 0; unit < 16; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(unit, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  // And what the host kit's habits set besides, the output bound again.
  GLint drawFramebuffer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
  hostkit::HostileGLState::reset(static_cast<GLuint>(drawFramebuffer), kWidth, kHeight);
}

// One frame of the sequence: the figure's right edge and the parameters set
// before it. The effect shows the input (an opaque figure beside a
// half-transparent background), then the mask field made from it, then with
// motion reveal on (the history pass), then at half render scale (the blit),
// then with debris.
struct SequenceFrame {
  int figureEdge;
  std::vector<std::pair<const char*, float>> parameters;
};

const SequenceFrame kFrames[] = {
    {12, {{"Show", 0.0f}}},
    {20, {}},
    {12, {{"Show", 1.0f}}},
    // Reveal history from the third frame on, after its warm-up.
    {12, {{"Motion_Mode", 1.0f}}},
    {20, {}},
    {12, {}},
    {20, {{"Show", 0.0f}, {"Render_Scale", 3.0f}}},
    {12, {}},
    // Debris: the debris picture, the simulation, the atlas and the pieces.
    {20, {{"Material", 2.0f}, {"Debris", 1.0f}}},
    {12, {}},
    {20, {}},
};

// An opaque figure over the columns left of `edge`, a half-transparent
// background (premultiplied) beyond it.
std::vector<std::uint8_t> figureUpTo(int edge) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (x < edge) {
        pixels.insert(pixels.end(), {204, 77, 26, 255});
      } else {
        pixels.insert(pixels.end(), {13, 38, 64, 128});
      }
    }
  }
  return pixels;
}

// Where two pictures first differ, or "" when they are the same.
std::string firstDifference(const std::vector<float>& drawn, const std::vector<float>& expected) {
  if (drawn.size() != expected.size()) return "the sizes differ";
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i] == expected[i]) continue;
    const std::size_t texel = i / 4;
    return "texel (" + std::to_string(texel % kWidth) + ", " + std::to_string(texel / kWidth) + ") channel " +
           std::to_string(i % 4) + ": " + std::to_string(drawn[i]) + " instead of " + std::to_string(expected[i]);
  }
  return "";
}

class HostileEntryStateTest : public DriverFrameTest {
 protected:
  void SetUp() override {
    DriverFrameTest::SetUp();
    makeHostObjects();
    for (int edge : {12, 20}) figures[edge] = &makeInput(figureUpTo(edge));
  }
  void TearDown() override {
    resetHostState();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    releaseHostObjects();
    DriverFrameTest::TearDown();
  }

  // Runs the sequence with `instance`, the host state set by `hostile` (none:
  // GL's initial state) right before each frame call; answers each frame's
  // pixels, read back in GL's initial state.
  std::vector<std::vector<float>> renderSequence(DriverTestEffect& instance, const HostileState* hostile) {
    std::vector<std::vector<float>> pictures;
    for (std::size_t frame = 0; frame < std::size(kFrames); ++frame) {
      for (const auto& [name, value] : kFrames[frame].parameters) instance.setParam(name, value);
      HostTexture texture = figures.at(kFrames[frame].figureEdge)->record();
      HostTexture* pointers[1] = {&texture};
      const FrameInput record{1, pointers};
      instance.SetHostTime(10.0 + static_cast<double>(frame) / 60.0);
      // Whatever is not drawn shows this.
      output.clear(0.25f, 0.5f, 0.75f, 0.5f);
      output.bindAsHostOutput();
      if (hostile) hostile->apply(hostObjects);
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the host state itself is not valid GL";
      const GLStateSnapshot before = GLStateSnapshot::take();

      EXPECT_EQ(instance.ProcessFrame(record), FF_SUCCESS) << "frame " << frame;
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
      if (hostile) expectEveryPieceAsTheHostHadIt(before, GLStateSnapshot::take(), "frame " + std::to_string(frame));

      resetHostState();
      glFinish();
      pictures.push_back(readOutput());
    }
    return pictures;
  }

 private:
  void makeHostObjects() {
    for (GLuint& texture : hostObjects.textures) {
      const std::vector<float> grey(4 * 4, 0.6f);
      texture = testsupport::makeTextureRGBA32F(2, 2, grey);
    }
    glGenSamplers(1, &hostObjects.sampler);
    glSamplerParameteri(hostObjects.sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(hostObjects.sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(hostObjects.sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(hostObjects.sampler, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
    hostObjects.program = linkedHostProgram();
    glGenVertexArrays(1, &hostObjects.vertexArray);
    // A pixel-unpack buffer far too small for any texture the frame makes.
    const std::array<std::uint8_t, 16> bytes{};
    for (auto [buffer, target] : {std::pair{&hostObjects.arrayBuffer, GL_ARRAY_BUFFER},
                                  std::pair{&hostObjects.unpackBuffer, GL_PIXEL_UNPACK_BUFFER}}) {
      glGenBuffers(1, buffer);
      glBindBuffer(target, *buffer);
      glBufferData(target, bytes.size(), bytes.data(), GL_STATIC_DRAW);
      glBindBuffer(target, 0);
    }
    ASSERT_TRUE(hostObjects.readSide.create(4, 4));
    ASSERT_TRUE(hostObjects.kit.create());
  }

  void releaseHostObjects() {
    glDeleteTextures(static_cast<GLsizei>(hostObjects.textures.size()), hostObjects.textures.data());
    glDeleteSamplers(1, &hostObjects.sampler);
    glDeleteProgram(hostObjects.program);
    glDeleteVertexArrays(1, &hostObjects.vertexArray);
    glDeleteBuffers(1, &hostObjects.arrayBuffer);
    glDeleteBuffers(1, &hostObjects.unpackBuffer);
    hostObjects.readSide.release();
    hostObjects.kit.release();
  }

  static GLuint linkedHostProgram() {
    const char* vertex = "#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* fragment = "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    const GLuint stages[] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    glShaderSource(stages[0], 1, &vertex, nullptr);
    glShaderSource(stages[1], 1, &fragment, nullptr);
    const GLuint program = glCreateProgram();
    for (GLuint stage : stages) {
      glCompileShader(stage);
      glAttachShader(program, stage);
    }
    glLinkProgram(program);
    for (GLuint stage : stages) glDeleteShader(stage);
    return program;
  }

 protected:
  HostObjects hostObjects;
  std::map<int, const hostkit::InputTexture*> figures;
};

// Each host state with an instance of its own, against one run from GL's
// initial state; programs are shared, so only the first run builds them.
TEST_F(HostileEntryStateTest, DrawsAsFromTheInitialStateAndGivesTheStateBack) {
  const std::vector<std::vector<float>> expected = renderSequence(*effect, nullptr);
  for (const HostileState& hostile : kHostileStates) {
    SCOPED_TRACE(hostile.name);
    DriverTestEffect instance;
    ASSERT_EQ(instance.SetUpGL(HostViewport{0, 0, kWidth, kHeight}), FF_SUCCESS);
    const std::vector<std::vector<float>> drawn = renderSequence(instance, &hostile);
    instance.ReleaseGL();
    for (std::size_t frame = 0; frame < expected.size(); ++frame)
      EXPECT_EQ(firstDifference(drawn[frame], expected[frame]), "") << "frame " << frame;
  }
}

// Instance creation draws each program once into a tiny target of its own
// (so a driver that compiles at the first draw does it there): under
// whatever the host left on, it leaves no GL error and every piece of the
// host's state as it was.
TEST_F(HostileEntryStateTest, InstanceCreationGivesTheStateBack) {
  for (const HostileState& hostile : kHostileStates) {
    SCOPED_TRACE(hostile.name);
    output.bindAsHostOutput();
    hostile.apply(hostObjects);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the host state itself is not valid GL";
    const GLStateSnapshot before = GLStateSnapshot::take();
    DriverTestEffect instance;
    EXPECT_EQ(instance.SetUpGL(HostViewport{0, 0, kWidth, kHeight}), FF_SUCCESS);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    expectEveryPieceAsTheHostHadIt(before, GLStateSnapshot::take(), "instance creation");
    resetHostState();
    instance.ReleaseGL();
  }
}

}  // namespace
}  // namespace drivertest
