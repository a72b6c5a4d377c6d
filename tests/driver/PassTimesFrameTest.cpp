// The process's pass timers inside whole frames. This binary runs with
// FX_PASS_TIMES in its environment, so the timers are on from the start.
#include <cstdio>
#include <string>

#include "diagnostics/PassTimers.h"
#include "tests/driver/DriverFrameFixture.h"

namespace drivertest {
namespace {

// Runs two effect instances side by side and checks that they share one process-wide set of pass
// timers. Each round draws one frame per instance and collects what both print to stderr. The
// report count must rise by two per round, and the text must stay empty until round fifteen, when
// it is parsed and checked.
GLuint runningTimeElapsedQuery() {
  GLint query = 0;
  glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &query);
  return static_cast<GLuint>(query);
}

using PassTimesFrameTest = DriverFrameTest;

TEST_F(PassTimesFrameTest, TwoInstancesWriteTheFirstLineAfterFifteenFramesEach) {
  diagnostics::PassTimers& timers = diagnostics::processPassTimers();
  ASSERT_TRUE(timers.enabled()) << "run this binary with FX_PASS_TIMES set, as ctest does";
  // The count belongs to the process, so a frame reported earlier in the same run would shift
  // every expected number below.
  ASSERT_EQ(timers.reports(), 0) << "the count must start with this test";

  DriverTestEffect second;
  ASSERT_EQ(second.SetUpGL(HostViewport{0, 0, kWidth, kHeight}), FF_SUCCESS);
  const hostkit::InputTexture& input = makeInput(solidPicture(kWidth, kHeight, {0.5f, 0.5f, 0.5f, 1.0f}));
  HostTexture texture = input.record();
  HostTexture* pointers[1] = {&texture};

  // A frame that fails before its groups run reports nothing.
  const FrameInput noInput{0, nullptr};
  EXPECT_EQ(renderFrame(noInput), FF_FAIL);
  EXPECT_EQ(timers.reports(), 0);

  std::string written;
  for (int frame = 1; frame <= 15; ++frame) {
    testing::internal::CaptureStderr();
    const FFResult first = renderFrame(input);
    second.SetHostTime(hostTime);
    output.bindAsHostOutput();
    const FFResult other = second.ProcessFrame(FrameInput{1, pointers});
    glFinish();
    // Capturing ends before the assertions because a failed ASSERT returns from the test and would
    // leave stderr redirected.
    written += testing::internal::GetCapturedStderr();
    ASSERT_EQ(first, FF_SUCCESS);
    ASSERT_EQ(other, FF_SUCCESS);
    // Both instances add to the same count: 2 after the first round, 30 after the fifteenth.
    EXPECT_EQ(timers.reports(), 2 * frame);
    // GL allows one active query per target, so one left running would make the next glBeginQuery
    // on it fail.
    EXPECT_EQ(runningTimeElapsedQuery(), 0u) << "frame " << frame;
    EXPECT_FALSE(timers.queryRunning());
    if (frame < 15) {
      EXPECT_EQ(written, "") << "frame " << frame;
    }
  }
  second.ReleaseGL();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  double ms[diagnostics::kPassCount] = {};
  ASSERT_EQ(std::sscanf(written.c_str(),
                        "passes ms: stab %lf fields %lf hist %lf pre %lf state %lf main %lf blit %lf debris %lf",
                        &ms[0], &ms[1], &ms[2], &ms[3], &ms[4], &ms[5], &ms[6], &ms[7]),
            diagnostics::kPassCount)
      << written;
  // sscanf ignores trailing text, so formatting the parsed numbers again also catches a second
  // line or lost digits.
  EXPECT_EQ(written, diagnostics::formatPassTimesLine({ms[0], ms[1], ms[2], ms[3], ms[4], ms[5], ms[6], ms[7]}));
  // The analysis passes drew every frame.
  EXPECT_GT(ms[1], 0.0) << written;
}

}  // namespace
}  // namespace drivertest
