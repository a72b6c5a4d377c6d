#pragma once
#include <cstdint>
#include <vector>

// What an FFT parameter derives from its spectrum each frame: the mean level
// of the whole spectrum and of its lower, middle and upper thirds. Nothing in
// this plug-in reads them yet; the state exists so FFT parameters behave.
class FFTAnalysis {
 public:
  void SetSampleRate(std::uint32_t rate) { sampleRate = rate; }
  void Update(const std::vector<float>& bins);

  std::uint32_t GetSampleRate() const { return sampleRate; }
  float Level() const { return level; }
  float LowLevel() const { return lowLevel; }
  float MidLevel() const { return midLevel; }
  float HighLevel() const { return highLevel; }

 private:
  std::uint32_t sampleRate = 0;
  float level = 0.0f;
  float lowLevel = 0.0f;
  float midLevel = 0.0f;
  float highLevel = 0.0f;
};
