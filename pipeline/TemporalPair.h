#pragma once
// The two targets of a temporal field: a pass reads the newest entry (its own
// previous result), writes the other, then flips. A warm-up counter, set to 2
// whenever the history becomes invalid, makes the first two frames after that
// pass the current picture through unfiltered.
#include "gl/RenderTarget.h"

namespace pipeline {

constexpr int kWarmUpFrames = 2;

class TemporalPair {
 public:
  // Both targets at `width` x `height` in `format`, cleared to transparent
  // black and the warm-up restarted when they had to be made; nothing happens
  // when they already exist at that size and format. False (and both released)
  // when the driver refuses them.
  bool ensure(int width, int height, GLenum format);
  void release();
  bool exists() const { return targets[0].exists() && targets[1].exists(); }
  // Both targets exist at this size and format.
  bool matches(int width, int height, GLenum format) const;

  const ffglex::RenderTarget& newest() const { return targets[index]; }
  const ffglex::RenderTarget& next() const { return targets[index ^ 1]; }
  // After a draw into next(): it becomes the newest, and the warm-up runs down.
  void flip();

  // 1 once the warm-up has run down (the pass may blend with its history).
  float warmFlag() const { return warm <= 0 ? 1.0f : 0.0f; }
  void restartWarmUp() { warm = kWarmUpFrames; }
  // Both targets back to transparent black, and the warm-up restarted.
  void clear();

  // Entry the pass reads as its history, and the warm-up counter.
  int index = 0;
  int warm = kWarmUpFrames;

 private:
  ffglex::RenderTarget targets[2];
};

// Transparent black over the whole target; the caller's framebuffers,
// viewport and clear colour are kept.
void clearToTransparent(const ffglex::RenderTarget& target);

}  // namespace pipeline
