// The timers on real GL: time-elapsed queries, their order and their line.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/PassTimers.h"
#include "gl/RenderTarget.h"
#include "hostkit/HeadlessContext.h"
#include "tests/support/GLTest.h"

namespace {

using diagnostics::kPassCount;
using diagnostics::PassTimers;

GLuint runningTimeElapsedQuery() {
  GLint query = 0;
  glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &query);
  return static_cast<GLuint>(query);
}

// A draw that keeps a software rasteriser busy for a few milliseconds: a
// full-target triangle whose fragments loop over some arithmetic.
class BusyTarget {
 public:
  BusyTarget() {
    target.allocate(kSide, kSide, GL_RGBA8);
    framebuffer = target.framebufferName();
    glGenVertexArrays(1, &vertexArray);
    program = glCreateProgram();
    const char* vertex =
        "#version 410 core\n"
        "void main() { gl_Position = vec4(vec2(gl_VertexID & 1, gl_VertexID >> 1) * 4.0 - 1.0, 0.0, 1.0); }\n";
    const char* fragment =
        "#version 410 core\n"
        "out vec4 colour;\n"
        "void main() {\n"
        "  float value = gl_FragCoord.x * 0.001;\n"
        "  for (int i = 0; i < 64; ++i) value = fract(sin(value * 12.9898 + float(i)) * 43758.5453);\n"
        "  colour = vec4(value);\n"
        "}\n";
    for (const auto& [type, text] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
      const GLuint shader = glCreateShader(type);
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      glAttachShader(program, shader);
      glDeleteShader(shader);
    }
    glLinkProgram(program);
  }
  void release() {
    glDeleteProgram(program);
    glDeleteVertexArrays(1, &vertexArray);
    target.release();
  }
  void work() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kSide, kSide);
    glUseProgram(program);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

 private:
  static constexpr int kSide = 512;
  ffglex::RenderTarget target;
  GLuint framebuffer = 0;
  GLuint vertexArray = 0;
  GLuint program = 0;
};

class PassTimersTest : public testsupport::GLTest {
 protected:
  PassTimers timers{true, [this](const std::string& line) { lines.push_back(line); }};
  std::vector<std::string> lines;

  // One frame as the driver runs it: every timer begun in order, then the report.
  void frame(int busyPass = -1, const BusyTarget* busy = nullptr) {
    for (int pass = 0; pass < kPassCount; ++pass) {
      timers.begin(pass);
      if (pass == busyPass && busy) busy->work();
    }
    timers.report();
  }
};

TEST_F(PassTimersTest, WritesTheFirstLineAtTheThirtiethReportAndLeavesNoQueryRunning) {
  for (int report = 1; report <= 29; ++report) frame();
  EXPECT_TRUE(lines.empty());
  frame();
  ASSERT_EQ(lines.size(), 1u);
  for (int report = 31; report <= 59; ++report) frame();
  EXPECT_EQ(lines.size(), 1u);
  frame();
  EXPECT_EQ(lines.size(), 2u);
  // Each begin ended the query before it, and the report the last one.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(timers.queryRunning());
  EXPECT_EQ(runningTimeElapsedQuery(), 0u);
}

TEST_F(PassTimersTest, ChargesWorkToThePassWhoseTimerRan) {
  BusyTarget busy;
  for (int report = 0; report < PassTimers::kReportsPerLine; ++report) frame(5, &busy);
  busy.release();
  ASSERT_EQ(lines.size(), 1u);
  double ms[kPassCount] = {};
  ASSERT_EQ(std::sscanf(lines[0].c_str(),
                        "passes ms: stab %lf fields %lf hist %lf pre %lf state %lf main %lf blit %lf debris %lf",
                        &ms[0], &ms[1], &ms[2], &ms[3], &ms[4], &ms[5], &ms[6], &ms[7]),
            kPassCount)
      << lines[0];
  EXPECT_GT(ms[5], 0.05) << lines[0];
  // llvmpipe charges part of each flush to the passes around it, even to
  // those that drew nothing, so only the order is certain here.
  for (int pass = 0; pass < kPassCount; ++pass) {
    if (pass == 5) continue;
    EXPECT_LT(ms[pass], ms[5]) << "pass " << pass << ": " << lines[0];
  }
}

TEST_F(PassTimersTest, AReportWithoutABeginAndABeginOutOfRangeAreHarmless) {
  timers.report();
  timers.begin(-1);
  timers.begin(kPassCount);
  EXPECT_FALSE(timers.queryRunning());
  timers.begin(3);
  timers.report();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(runningTimeElapsedQuery(), 0u);
}

TEST_F(PassTimersTest, InstancesOnTwoContextsEachGetQueriesOfTheirOwnContext) {
  frame();
  std::string error;
  std::unique_ptr<hostkit::HeadlessContext> other = hostkit::HeadlessContext::create(&error);
  ASSERT_TRUE(other) << error;
  ASSERT_TRUE(other->makeCurrent());
  // The first context's names mean nothing here: using them would be an error.
  for (int report = 2; report <= 15; ++report) frame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(runningTimeElapsedQuery(), 0u);
  hostkit::HeadlessContext::releaseCurrent();
  other.reset();
  GLTest::SetUp();  // the shared context again
  for (int report = 16; report <= 30; ++report) frame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(lines.size(), 1u);
}

TEST(PassTimersOff, MakeNoQueryAndWriteNothing) {
  // No GL context needed: switched-off timers make no GL call.
  std::vector<std::string> lines;
  PassTimers timers(false, [&lines](const std::string& line) { lines.push_back(line); });
  for (int report = 0; report < 2 * PassTimers::kReportsPerLine; ++report) {
    for (int pass = 0; pass < kPassCount; ++pass) timers.begin(pass);
    timers.report();
  }
  EXPECT_FALSE(timers.queriesMade());
  EXPECT_FALSE(timers.queryRunning());
  EXPECT_EQ(timers.reports(), 0);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
