#pragma once
#include <string>

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

namespace vyxhost {

// What the graph is fed: packed 8-bit RGB, straight alpha when `alpha`
// (RGBA), else none (RGB0), on a microsecond clock.
struct FilterInput {
  int width = 0;
  int height = 0;
  bool alpha = false;
  double fps = 30.0;  // the nominal rate, for filters that ask for one
};

// An FFmpeg filter graph with one video input and one video output, written
// as ffmpeg's -vf takes it, giving RGBA or RGB0 frames.
class FilterGraph {
 public:
  // Microsecond ticks of the frames pushed.
  static constexpr int kTicksPerSecond = 1000000;

  FilterGraph() = default;
  ~FilterGraph();
  FilterGraph(const FilterGraph&) = delete;
  FilterGraph& operator=(const FilterGraph&) = delete;

  // False with `error` in FFmpeg's own words (the filter named) when the
  // description does not parse, a filter refuses its options or its input,
  // or the graph has not exactly one video input and one video output.
  bool build(const std::string& description, const FilterInput& input, std::string& error);

  // Takes the frame's picture (its reference is moved into the graph).
  bool push(AVFrame* frame, std::string& error);
  // The input ends at `ticks`: when the last frame stops showing, which
  // rate filters need to give the last frames their due.
  bool close(long long ticks, std::string& error);
  // 0 and a frame; AVERROR(EAGAIN) when it needs more input; AVERROR_EOF at the end; else an error code.
  int pull(AVFrame* frame);

  int width() const { return outputWidth; }
  int height() const { return outputHeight; }
  bool hasAlpha() const { return outputAlpha; }
  // The rate the graph announces, 0 when it announces none.
  double announcedFps() const { return announcedRate; }
  // Seconds of one tick of the frames pulled.
  double secondsPerTick() const { return outputTick; }
  // Whether every filter passes each frame on once at its own time (crop,
  // scale, chromakey, eq, ...), so the input's frame count and times hold.
  bool passesEveryFrame() const { return everyFrame; }

 private:
  AVFilterGraph* graph = nullptr;
  AVFilterContext* bufferSource = nullptr;
  AVFilterContext* bufferSink = nullptr;
  int outputWidth = 0;
  int outputHeight = 0;
  bool outputAlpha = false;
  double announcedRate = 0.0;
  double outputTick = 1.0 / kTicksPerSecond;
  bool everyFrame = false;
};

}  // namespace vyxhost
