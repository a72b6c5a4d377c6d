// A frame whose sizes did not change allocates nothing: no GL object is made
// and no heap memory is taken, with every pass of the driver running (reveal
// history, render scale below 1 with its blit), and with the optional
// services on as well. This binary counts every operator new of the process,
// so it holds nothing but these tests.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/driver/DriverFrameFixture.h"
#include "tests/instance/support/GLObjectCensus.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace drivertest {
namespace {

// With debris the main pass draws into the debris picture instead of the
// scaled target, and three more passes run.
class SteadyFrameTest : public DriverFrameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SteadyFrameTest, SteadyFramesMakeNoGLObjectsAndAllocateNothing) {
  const bool withDebris = GetParam();
  effect->setParam("Motion_Mode", 1.0f);
  effect->setParam("Render_Scale", 3.0f);
  if (withDebris) {
    effect->setParam("Material", 2.0f);
    effect->setParam("Debris", 1.0f);
  }
  const hostkit::InputTexture& still = makeInput(solidPicture(kWidth, kHeight, {0.3f, 0.2f, 0.1f, 0.6f}));
  const hostkit::InputTexture& moved = makeInput(solidPicture(kWidth, kHeight, {0.1f, 0.4f, 0.2f, 0.9f}));
  HostTexture textures[2] = {still.record(), moved.record()};
  HostTexture* pointers[2][1] = {{&textures[0]}, {&textures[1]}};
  const FrameInput records[2] = {{1, pointers[0]}, {1, pointers[1]}};

  // Warm-up frames make the targets, the late programs and every uniform
  // location the driver asks for; the counter sees them.
  const long atStart = allocations.load();
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(renderFrame(records[frame % 2]), FF_SUCCESS);
  ASSERT_GT(allocations.load() - atStart, 0);
  if (withDebris) {
    ASSERT_TRUE(effect->fields().debris.ready());
  } else {
    ASSERT_TRUE(effect->fields().blitPass.blitProgram().isReady());
  }
  const instancetest::GLObjectCensus before = instancetest::GLObjectCensus::take();

  const long allocationsBefore = allocations.load();
  for (int frame = 0; frame < 4; ++frame) {
    hostTime += 1.0 / 60.0;
    effect->SetHostTime(hostTime);
    output.bindAsHostOutput();
    ASSERT_EQ(effect->ProcessFrame(records[frame % 2]), FF_SUCCESS);
  }
  glFinish();
  EXPECT_EQ(allocations.load() - allocationsBefore, 0);

  const instancetest::GLObjectCensus after = instancetest::GLObjectCensus::take();
  EXPECT_EQ(after.addedSince(before), "");
  EXPECT_EQ(after.total(), before.total());
}

INSTANTIATE_TEST_SUITE_P(Frames, SteadyFrameTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithDebris" : "RevealAndHalfScale";
                         });

// The optional services keep the same promise, a capture of the echo
// history included (one every 0.1 s, so within the eight frames counted).
class SteadyServicesFrameTest : public DriverFrameTest {
 protected:
  DriverServices services() const override { return DriverServices::all(); }
};

TEST_F(SteadyServicesFrameTest, SteadyFramesMakeNoGLObjectsAndAllocateNothing) {
  const hostkit::InputTexture& input = makeInput(solidPicture(kWidth, kHeight, {0.3f, 0.2f, 0.1f, 0.6f}));
  HostTexture texture = input.record();
  HostTexture* pointers[1] = {&texture};
  const FrameInput record{1, pointers};
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(renderFrame(record), FF_SUCCESS);
  ASSERT_TRUE(effect->fields().echoPass.ready() && effect->fields().prePass.ready() &&
              effect->fields().statePass.ready());
  const double lastCapture = effect->fields().echoPass.lastCaptureTime();
  const instancetest::GLObjectCensus before = instancetest::GLObjectCensus::take();

  const long allocationsBefore = allocations.load();
  for (int frame = 0; frame < 8; ++frame) {
    hostTime += 1.0 / 60.0;
    effect->SetHostTime(hostTime);
    output.bindAsHostOutput();
    ASSERT_EQ(effect->ProcessFrame(record), FF_SUCCESS);
  }
  glFinish();
  EXPECT_EQ(allocations.load() - allocationsBefore, 0);
  EXPECT_GT(effect->fields().echoPass.lastCaptureTime(), lastCapture);

  const instancetest::GLObjectCensus after = instancetest::GLObjectCensus::take();
  EXPECT_EQ(after.addedSince(before), "");
  EXPECT_EQ(after.total(), before.total());
}

}  // namespace
}  // namespace drivertest
