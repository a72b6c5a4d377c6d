#pragma once
#include <cstdint>
#include <string>

#include "host/CFFGLPluginManager.h"
#include "host/HostRecords.h"

// One instance as the host drives it: every per-instance host call lands in
// one of these hooks. The defaults store what the host sends and answer
// success; the quick-start layer overrides the GL and parameter hooks.
class CFFGLPlugin : public CFFGLPluginManager {
 public:
  explicit CFFGLPlugin(bool capability16Supported);
  ~CFFGLPlugin() override = default;

  virtual FFResult SetUpGL(const HostViewport& viewport);
  virtual FFResult ReleaseGL();
  // The address of a display text, or FF_FAIL.
  virtual FFResult FormatParamDisplay(std::uint32_t index);
  virtual FFResult SetParamFloat(std::uint32_t index, float value);
  virtual FFResult SetParamText(std::uint32_t index, const char* text);
  virtual float GetParamFloat(std::uint32_t index);
  // The address of the parameter's text, or FF_FAIL.
  virtual FFResult GetParamText(std::uint32_t index);
  virtual FFResult ProcessFrame(const FrameInput& frameInput);
  virtual FFResult SetHostTime(double seconds);
  virtual void SetBeat(float beatsPerMinute, float phase);
  virtual void SetHostIdentity(const char* name, const char* version);
  virtual void SetAudioSampleRate(std::uint32_t rate);
  virtual void BeforeEventPoll();
  virtual FFResult GetInputState(std::uint32_t channel);
  virtual const char* QueryPrototypeText();
  virtual FFResult OnConnect();
  virtual FFResult OnDisconnect();
  virtual FFResult ResizeViewport(const HostViewport& newViewport);

  const HostViewport& GetViewport() const { return viewport; }
  float GetBpm() const { return bpm; }
  float GetBarPhase() const { return barPhase; }
  const std::string& GetHostName() const { return hostName; }
  const std::string& GetHostVersion() const { return hostVersion; }
  double GetHostTime() const { return hostTime; }
  std::uint32_t GetSampleRate() const { return sampleRate; }

  // Set by the entry point on connect (code 21, or the first frame) and
  // cleared on disconnect.
  bool connected = false;

 protected:
  HostViewport viewport{};
  float bpm = 120.0f;
  float barPhase = 0.0f;
  std::string hostName;
  std::string hostVersion;
  double hostTime = 0.0;
  std::uint32_t sampleRate = 0;
};
