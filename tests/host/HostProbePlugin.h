#pragma once
// A plug-in for driving plugMain without GL: it registers one parameter of
// every kind, records which hooks the entry point called, and answers what a
// test tells it to. Its frame and GL hooks do no GL work.
#include <cstdint>

#include "host/PluginRegistration.h"
#include "host/QuickstartPlugin.h"

namespace hostprobe {

enum ProbeParam : std::uint32_t {
  kLevel = 0,      // range 1..10, default 6, group "Motion", display name "Level Amount"
  kMode = 1,       // option A, B, C (own values 10, 20, 30), default 1
  kTitle = 2,      // text "hello"
  kClip = 3,       // file ("mov", "mp4"), path "clip.mov"
  kEnabled = 4,    // bool, true
  kGain = 5,       // plain standard float with value 1.5
  kTint = 6,       // hue colour group: 6..9
  kGlowRed = 10,   // RGB colour group: 10..12
  kBang = 13,      // trigger
  kSpectrum = 14,  // FFT, 4 bins
  kParamCount = 15
};

constexpr std::uint32_t kThrowingChannel = 99;

// What the hooks saw and what they answer; reset by each test.
struct ProbeLog {
  FFResult connectAnswer = FF_SUCCESS;
  FFResult disconnectAnswer = FF_SUCCESS;
  bool throwOnConstruct = false;
  int liveInstances = 0;
  int constructed = 0;
  int connectCalls = 0;
  int disconnectCalls = 0;
  int frames = 0;
  int releaseCalls = 0;
  int eventPolls = 0;
};
ProbeLog& probeLog();

class HostProbePlugin : public ffglqs::Plugin {
 public:
  HostProbePlugin();
  ~HostProbePlugin() override;

  FFResult OnConnect() override;
  FFResult OnDisconnect() override;
  FFResult ProcessFrame(const FrameInput& frameInput) override;
  FFResult ReleaseGL() override;
  void BeforeEventPoll() override;
  FFResult GetInputState(std::uint32_t channel) override;

  using Plugin::fftParams;
};

// The probe's identity and factory. The tests build the registration
// themselves, so that tests with registrations of their own share the process.
PluginRegistrationData probeRegistration();

}  // namespace hostprobe
