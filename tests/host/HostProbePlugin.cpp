/*
 * Builds a plug-in with a fixed set of parameters whose hooks count their calls in one shared log
 * and answer from it. Tests set the answers in that log before a call and read the counters
 * afterwards. The log is shared by the whole process, so the prototype and each instance add to
 * the same counts.
 */
#include "tests/host/HostProbePlugin.h"

#include <stdexcept>

#include "host/PluginRegistration.h"

namespace hostprobe {

ProbeLog& probeLog() {
  static ProbeLog log;
  return log;
}

HostProbePlugin::HostProbePlugin() : ffglqs::Plugin(false) {
  // Thrown before any counter moves, because the destructor does not run for an object whose
  // constructor threw, and liveInstances would stay one too high.
  if (probeLog().throwOnConstruct) throw std::runtime_error("probe construction refused");
  SetMinInputs(1);
  SetMaxInputs(1);
  // Registration order decides the indexes and must match ProbeParam.
  RegisterRangeParam(ffglqs::MakeRangeParam("Level", 6.0f, {1.0f, 10.0f}));
  RegisterOptionParam(ffglqs::MakeOptionParam("Mode", {{"A", 10.0f}, {"B", 20.0f}, {"C", 30.0f}}, 1));
  RegisterParam(ffglqs::MakeTextParam("Title", "hello"));
  RegisterParam(ffglqs::MakeFileParam("Clip", {"mov", "mp4"}, "clip.mov"));
  RegisterParam(ffglqs::MakeBoolParam("Enabled", true));
  RegisterParam(ffglqs::MakeParam("Gain", 1.5f));
  RegisterHueColour("Tint");
  RegisterRGBColour("Glow");
  RegisterParam(ffglqs::MakeTriggerParam("Bang"));
  RegisterFFTParam(ffglqs::MakeFFTParam("Spectrum", 4));
  SetParamGroup(kLevel, "Motion");
  SetParamDisplayName(kLevel, "Level Amount", false);
  ++probeLog().constructed;
  ++probeLog().liveInstances;
}

HostProbePlugin::~HostProbePlugin() { --probeLog().liveInstances; }

FFResult HostProbePlugin::OnConnect() {
  ++probeLog().connectCalls;
  return probeLog().connectAnswer;
}

FFResult HostProbePlugin::OnDisconnect() {
  ++probeLog().disconnectCalls;
  return probeLog().disconnectAnswer;
}

FFResult HostProbePlugin::ProcessFrame(const FrameInput&) {
  ++probeLog().frames;
  return FF_SUCCESS;
}

FFResult HostProbePlugin::ReleaseGL() {
  ++probeLog().releaseCalls;
  return FF_SUCCESS;
}

void HostProbePlugin::BeforeEventPoll() { ++probeLog().eventPolls; }

FFResult HostProbePlugin::GetInputState(std::uint32_t channel) {
  if (channel == kThrowingChannel) throw std::runtime_error("probe input state refused");
  return Plugin::GetInputState(channel);
}

PluginRegistrationData probeRegistration() {
  PluginRegistrationData data;
  data.factory = FactoryFor<HostProbePlugin>;
  data.uniqueId = "HPRB";
  data.name = "Host Probe";
  return data;
}

}  // namespace hostprobe
