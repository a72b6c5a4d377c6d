#pragma once
// An input's sound as one channel of float samples, for listening to it
// (tempo, beats) rather than copying it.
#include <string>
#include <vector>

namespace vyxhost {

struct MonoAudio {
  int rate = 0;
  std::vector<float> samples;
};

// Decodes the first audio stream of `path`, mixed down to mono at `rate`.
// False with `error` set when there is no sound or it cannot be decoded; a
// file without an audio stream says so in `error` ("has no sound").
bool decodeMonoAudio(const std::string& path, int rate, MonoAudio& audio, std::string& error);

}  // namespace vyxhost
