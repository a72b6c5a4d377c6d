#pragma once
// The input's sound, copied into a rendered video as it is (no re-encoding),
// so a render keeps its music. The effect does not change a clip's timing,
// so the packets go across unchanged, from the render's start in the input.
#include <string>

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace vyxhost {

class AudioCopy {
 public:
  AudioCopy() = default;
  AudioCopy(const AudioCopy&) = delete;
  AudioCopy& operator=(const AudioCopy&) = delete;
  ~AudioCopy();

  // Opens `inputPath` for its best audio stream and, when the output's
  // container can hold that codec, adds a stream for it to `muxer` (before its
  // header is written). False when there is nothing to copy; `note` then says
  // why if the user would want to know (a codec the container cannot hold).
  bool addStream(const std::string& inputPath, double startSeconds, AVFormatContext* muxer, std::string& note);

  // Writes the packets that start before `seconds` of the output (its time
  // from the render's first frame), through the muxer's interleaving.
  bool writeUntil(double seconds, AVFormatContext* muxer, std::string& error);

 private:
  AVFormatContext* input = nullptr;
  AVPacket* packet = nullptr;
  AVStream* output = nullptr;
  int inputIndex = -1;
  long long startTicks = 0;  // the render's start in the input stream's time base
  bool ended = false;
  bool pending = false;  // `packet` holds an audio packet not yet written
};

}  // namespace vyxhost
