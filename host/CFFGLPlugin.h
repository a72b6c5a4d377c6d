#pragma once
#include <cstdint>
#include <string>

#include "host/CFFGLPluginManager.h"
#include "host/HostRecords.h"

// One instance as the host drives it: every per-instance host call lands in
// one of these hooks. The defaults store what the host sends and answer
// success; the quick-start layer overrides the GL and parameter hooks.
//
// Each hook says whether the host's GL context is current when it runs and
// what comes before it. "No GL" means the hook must not touch GL: the host
// may call it with any context current, or none.
class CFFGLPlugin : public CFFGLPluginManager {
 public:
  explicit CFFGLPlugin(bool capability16Supported);
  ~CFFGLPlugin() override = default;

  // GL current. Code 18, after construction and after every parameter got the prototype's default.
  virtual FFResult SetUpGL(const HostViewport& viewport);
  // GL current. Code 19 (after OnDisconnect when connected), or code 18 after a failed SetUpGL: may run twice.
  virtual FFResult ReleaseGL();
  // No GL. Code 7, any time after SetUpGL. The address of a display text, or FF_FAIL.
  virtual FFResult FormatParamDisplay(std::uint32_t index);
  // No GL. Code 8, and code 18 before SetUpGL to set the defaults; the value counts from the next frame.
  virtual FFResult SetParamFloat(std::uint32_t index, float value);
  // No GL. As SetParamFloat, for text and file parameters.
  virtual FFResult SetParamText(std::uint32_t index, const char* text);
  // No GL. Code 9, any time after SetUpGL.
  virtual float GetParamFloat(std::uint32_t index);
  // No GL. Code 9 for text and file parameters. The address of the parameter's text, or FF_FAIL.
  virtual FFResult GetParamText(std::uint32_t index);
  // GL current, the host's framebuffer bound. Code 17, after OnConnect on the first frame.
  virtual FFResult ProcessFrame(const FrameInput& frameInput);
  // No GL. Code 20, before the frame it is meant for.
  virtual FFResult SetHostTime(double seconds);
  // No GL. Code 38, before the frame it is meant for.
  virtual void SetBeat(float beatsPerMinute, float phase);
  // No GL. Code 39, any time after SetUpGL.
  virtual void SetHostIdentity(const char* name, const char* version);
  // No GL. Code 40, any time after SetUpGL.
  virtual void SetAudioSampleRate(std::uint32_t rate);
  // No GL. Code 46, first, before the pending events are counted or collected.
  virtual void BeforeEventPoll();
  // No GL. Code 16, any time after SetUpGL.
  virtual FFResult GetInputState(std::uint32_t channel);
  // No GL. Code 33, on the prototype only, which never has GL.
  virtual const char* QueryPrototypeText();
  // No GL. Code 21, or code 17 just before the first ProcessFrame.
  virtual FFResult OnConnect();
  // No GL. Code 22, or code 19 just before ReleaseGL.
  virtual FFResult OnDisconnect();
  // No GL. Code 23; the next ProcessFrame draws at the new size.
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
