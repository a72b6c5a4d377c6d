/*
 * Gives the host hooks their default behaviour. Calls that bring host state (viewport, time, beat,
 * identity, sample rate) store it in members that the getters read back. Parameter access and
 * drawing have no default meaning, so those hooks report failure until a subclass overrides them.
 */
#include "host/CFFGLPlugin.h"

CFFGLPlugin::CFFGLPlugin(bool capability16Supported) : CFFGLPluginManager(capability16Supported) {}

FFResult CFFGLPlugin::SetUpGL(const HostViewport& newViewport) {
  viewport = newViewport;
  return FF_SUCCESS;
}

FFResult CFFGLPlugin::ReleaseGL() { return FF_SUCCESS; }

FFResult CFFGLPlugin::FormatParamDisplay(std::uint32_t) { return FF_FAIL; }

FFResult CFFGLPlugin::SetParamFloat(std::uint32_t, float) { return FF_FAIL; }

FFResult CFFGLPlugin::SetParamText(std::uint32_t, const char*) { return FF_FAIL; }

float CFFGLPlugin::GetParamFloat(std::uint32_t) { return 0.0f; }

FFResult CFFGLPlugin::GetParamText(std::uint32_t) { return FF_FAIL; }

FFResult CFFGLPlugin::ProcessFrame(const FrameInput&) { return FF_FAIL; }

FFResult CFFGLPlugin::SetHostTime(double seconds) {
  hostTime = seconds;
  return FF_SUCCESS;
}

void CFFGLPlugin::SetBeat(float beatsPerMinute, float phase) {
  bpm = beatsPerMinute;
  barPhase = phase;
}

// A null pointer is stored as an empty string, because assigning null to a std::string is
// undefined. Both texts are copied, so the host's pointers need not outlive the call.
void CFFGLPlugin::SetHostIdentity(const char* name, const char* version) {
  hostName = name ? name : "";
  hostVersion = version ? version : "";
}

void CFFGLPlugin::SetAudioSampleRate(std::uint32_t rate) { sampleRate = rate; }

void CFFGLPlugin::BeforeEventPoll() {}

FFResult CFFGLPlugin::GetInputState(std::uint32_t channel) {
  // A negative maximum means no inputs at all.
  return GetMaxInputs() > 0 && channel < static_cast<std::uint32_t>(GetMaxInputs()) ? FF_TRUE : FF_FAIL;
}

const char* CFFGLPlugin::QueryPrototypeText() { return nullptr; }

FFResult CFFGLPlugin::OnConnect() { return FF_SUCCESS; }

FFResult CFFGLPlugin::OnDisconnect() { return FF_SUCCESS; }

FFResult CFFGLPlugin::ResizeViewport(const HostViewport& newViewport) {
  viewport = newViewport;
  return FF_SUCCESS;
}
