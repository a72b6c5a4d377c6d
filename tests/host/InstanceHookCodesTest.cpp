// Codes that hand host state to an instance's hooks: frames, connection,
// destruction, time, viewport, beat, identity, sample rate, input status and
// capabilities; and what reaches the host when a hook throws.
#include "tests/host/DispatchFixture.h"

namespace hostprobe {
namespace {

TEST_F(DispatchTest, FirstFrameConnectsOnce) {
  // A frame without inputs is valid even with a null array; the array is required only when the
  // count is above zero.
  FrameInput frame{0, nullptr};
  EXPECT_EQ(callInstance(FF_PROCESS_OPENGL, addressOf(&frame)), FF_SUCCESS);
  EXPECT_EQ(callInstance(FF_PROCESS_OPENGL, addressOf(&frame)), FF_SUCCESS);
  // The instance starts unconnected, so the first frame runs the connect hook and sets the flag,
  // and the second frame finds the flag set and skips the hook.
  EXPECT_EQ(probeLog().connectCalls, 1);
  EXPECT_EQ(probeLog().frames, 2);
  EXPECT_TRUE(instance->connected);
}

TEST_F(DispatchTest, FirstFrameIgnoresTheConnectAnswer) {
  // Any answer other than success would do here. The frame marks the instance connected
  // regardless, unlike FF_CONNECT, which leaves the flag unset after such an answer.
  probeLog().connectAnswer = 7;
  FrameInput frame{0, nullptr};
  EXPECT_EQ(callInstance(FF_PROCESS_OPENGL, addressOf(&frame)), FF_SUCCESS);
  EXPECT_TRUE(instance->connected);
}

TEST_F(DispatchTest, UnusableFrameInputsFailBeforeAnyHook) {
  // Only the hardware sizes, the third and fourth values, are varied, because a zero there is what
  // makes a texture unusable.
  HostTexture good{4, 4, 8, 8, 1};
  HostTexture zeroWide{4, 4, 0, 8, 1};
  HostTexture zeroHigh{4, 4, 8, 0, 1};
  HostTexture* nullArrayEntry[] = {nullptr};
  HostTexture* wide[] = {&zeroWide};
  HostTexture* high[] = {&zeroHigh};
  // The first texture is good, so this case fails only if the check goes on through the whole
  // array.
  HostTexture* secondBad[] = {&good, &zeroHigh};
  const struct {
    const char* what;
    FrameInput frame;
  } cases[] = {
      {"inputs without an array", {1, nullptr}}, {"a null input", {1, nullArrayEntry}},
      {"zero hardware width", {1, wide}},        {"zero hardware height", {1, high}},
      {"a bad second input", {2, secondBad}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(callInstance(FF_PROCESS_OPENGL, addressOf(&c.frame)), FF_FAIL);
  }
  EXPECT_EQ(probeLog().frames, 0);
  // The inputs are checked before the automatic connect, so a refused frame leaves the instance
  // unconnected and the next good frame still connects it.
  EXPECT_EQ(probeLog().connectCalls, 0);
  EXPECT_FALSE(instance->connected);
}

TEST_F(DispatchTest, ConnectAndDisconnectPassHookAnswersOn) {
  probeLog().connectAnswer = 7;
  // The hook's own number is handed to the host unchanged, and the flag changes only after a
  // success. The same holds for disconnecting below: an answer of 5 leaves the instance connected.
  EXPECT_EQ(callInstance(FF_CONNECT), 7u);
  EXPECT_FALSE(instance->connected);
  probeLog().connectAnswer = FF_SUCCESS;
  EXPECT_EQ(callInstance(FF_CONNECT), FF_SUCCESS);
  EXPECT_TRUE(instance->connected);

  probeLog().disconnectAnswer = 5;
  EXPECT_EQ(callInstance(FF_DISCONNECT), 5u);
  EXPECT_TRUE(instance->connected);
  probeLog().disconnectAnswer = FF_SUCCESS;
  EXPECT_EQ(callInstance(FF_DISCONNECT), FF_SUCCESS);
  EXPECT_FALSE(instance->connected);
}

TEST_F(DispatchTest, DestroyDisconnectsReleasesAndDeletes) {
  const struct {
    bool connected;
    int disconnects;
  } cases[] = {{true, 1}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.connected);
    // Each case needs an instance of its own, because the code under test deletes it. The
    // fixture's instance would be deleted a second time in TearDown.
    CFFGLPlugin* created = nullptr;
    ASSERT_EQ(processRegistration()->factory()(&created), FF_SUCCESS);
    // Setting the flag directly chooses the case without running the connect hook.
    created->connected = c.connected;
    probeLog().disconnectCalls = 0;
    probeLog().releaseCalls = 0;
    const int live = probeLog().liveInstances;
    // A failing disconnect hook does not stop the destruction.
    probeLog().disconnectAnswer = 3;
    EXPECT_EQ(call(FF_DEINSTANTIATE_GL, 0, created), FF_SUCCESS);
    // The disconnect hook runs only for a connected instance, while the release hook below runs in
    // both cases.
    EXPECT_EQ(probeLog().disconnectCalls, c.disconnects);
    EXPECT_EQ(probeLog().releaseCalls, 1);
    EXPECT_EQ(probeLog().liveInstances, live - 1);
  }
}

TEST_F(DispatchTest, HostStateReachesTheInstance) {
  double seconds = 12.5;
  EXPECT_EQ(callInstance(FF_SET_TIME, addressOf(&seconds)), FF_SUCCESS);
  EXPECT_EQ(instance->GetHostTime(), 12.5);

  HostViewport viewport{1, 2, 1280, 720};
  EXPECT_EQ(callInstance(FF_RESIZE, addressOf(&viewport)), FF_SUCCESS);
  EXPECT_EQ(instance->GetViewport().width, 1280u);
  EXPECT_EQ(instance->GetViewport().height, 720u);
  EXPECT_EQ(instance->GetViewport().y, 2u);

  // This is the tempo before any beat record has arrived.
  EXPECT_EQ(instance->GetBpm(), 120.0f);
  BeatRecord beat{98.5f, 0.75f};
  EXPECT_EQ(callInstance(FF_SET_BEATINFO, addressOf(&beat)), FF_SUCCESS);
  EXPECT_EQ(instance->GetBpm(), 98.5f);
  EXPECT_EQ(instance->GetBarPhase(), 0.75f);

  HostIdentityRecord identity{"Host", "7.1"};
  EXPECT_EQ(callInstance(FF_SET_HOSTINFO, addressOf(&identity)), FF_SUCCESS);
  EXPECT_EQ(instance->GetHostName(), "Host");
  EXPECT_EQ(instance->GetHostVersion(), "7.1");
  // Null texts are accepted and stored as empty ones, replacing the earlier name and version.
  HostIdentityRecord anonymous{nullptr, nullptr};
  EXPECT_EQ(callInstance(FF_SET_HOSTINFO, addressOf(&anonymous)), FF_SUCCESS);
  EXPECT_EQ(instance->GetHostName(), "");
  EXPECT_EQ(instance->GetHostVersion(), "");

  // The rate is the input value itself, not the address of a record.
  EXPECT_EQ(callInstance(FF_SET_SAMPLERATE, 48000), FF_SUCCESS);
  EXPECT_EQ(instance->GetSampleRate(), 48000u);
  // The rate has to reach each FFT parameter as well as the plug-in. The size is asserted first
  // because the next line indexes the list.
  ASSERT_EQ(instance->fftParams.size(), 1u);
  EXPECT_EQ(instance->fftParams[0].second.GetSampleRate(), 48000u);
}

TEST_F(DispatchTest, InputStatusAndCapabilityEnabling) {
  // The probe declares exactly one input, so channel 0 is valid and channel 1 is already out of
  // range.
  EXPECT_EQ(callInstance(FF_GET_INPUT_STATUS, 0), FF_TRUE);
  EXPECT_EQ(callInstance(FF_GET_INPUT_STATUS, 1), FF_FAIL);

  EXPECT_EQ(callInstance(FF_ENABLE_PLUGIN_CAP, 16), FF_FAIL);
  // Capability 5 is reported as present by FF_GET_PLUGIN_CAPS, yet asking to enable it still
  // fails.
  EXPECT_EQ(callInstance(FF_ENABLE_PLUGIN_CAP, 5), FF_FAIL);
  EXPECT_EQ(instance->IsCapability16Enabled(), 0u);
}

TEST_F(DispatchTest, ThrowingHooksAnswerFailure) {
  // The probe throws for this channel, and the entry point turns the exception into FF_FAIL so
  // that it does not reach the host.
  EXPECT_EQ(callInstance(FF_GET_INPUT_STATUS, kThrowingChannel), FF_FAIL);
}

TEST_F(DispatchTest, AFactoryThatThrowsLeavesNoPrototype) {
  // Set only now, after SetUp has built the fixture's instance, so it affects the prototype and
  // any new instance.
  probeLog().throwOnConstruct = true;
  EXPECT_EQ(call(FF_GET_PARAMETER_NAME, kLevel), 0u);  // an address answer: null
  EXPECT_EQ(call(FF_GET_NUM_PARAMETERS), FF_FAIL);
  EXPECT_EQ(call(FF_INITIALISE_V2), FF_FAIL);
  HostViewport viewport{0, 0, 4, 4};
  EXPECT_EQ(call(FF_INSTANTIATE_GL, addressOf(&viewport)), FF_FAIL);
  EXPECT_EQ(probeLog().liveInstances, 1);  // the fixture's own

  probeLog().throwOnConstruct = false;
  // A failed construction is not remembered: the next call that needs the prototype runs the
  // factory again and succeeds.
  EXPECT_EQ(call(FF_GET_NUM_PARAMETERS), kParamCount);
}

}  // namespace
}  // namespace hostprobe
