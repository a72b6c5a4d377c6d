#pragma once
#include <deque>
#include <memory>
#include <string>

#include "vyxhost/FrameSource.h"
#include "vyxhost/media/FilterGraph.h"

struct AVFrame;

namespace vyxhost {

// Another source's frames through an FFmpeg filter graph written as ffmpeg's
// -vf takes it ("chromakey=0x00ff00:0.12:0.08,crop=iw/2:ih:iw/4:0"). The
// graph is fed straight RGBA (RGB0 when the source has no alpha, so a graph
// that makes none gives none) and read back premultiplied. Its output decides
// the size and the alpha; when a filter may drop, add or move frames (fps,
// setpts, select), also the rate, the times and the count (then unknown).
class FilterGraphSource final : public FrameSource {
 public:
  // Null with `error` in FFmpeg's words ("No such filter: 'chromakeyy'",
  // "crop: Invalid too big or non positive size ...") when the graph cannot
  // run on this source's frames.
  static std::unique_ptr<FilterGraphSource> open(std::unique_ptr<FrameSource> source, const std::string& graph,
                                                 std::string& error);
  ~FilterGraphSource() override;

  int width() const override { return filters.width(); }
  int height() const override { return filters.height(); }
  double fps() const override { return framesPerSecond; }
  long frameCount() const override { return filters.passesEveryFrame() ? input->frameCount() : -1; }
  bool hasAlpha() const override { return filters.hasAlpha(); }
  bool next(Image& frame, std::string& error) override;
  bool keepsOwnTiming() const override { return input->keepsOwnTiming() || !filters.passesEveryFrame(); }
  double frameTime() const override { return keepsOwnTiming() ? lastFrameTime : -1.0; }

 private:
  struct Filtered {
    Image picture;
    double seconds = 0.0;
  };

  explicit FilterGraphSource(std::unique_ptr<FrameSource> source) : input(std::move(source)) {}
  bool pullFiltered(Filtered& filtered, std::string& error);
  bool feed(const Image& picture, std::string& error);
  bool convert(const AVFrame& frame, Image& picture, std::string& error) const;
  double secondsOf(const AVFrame& frame, double previous) const;
  void measureRate();

  std::unique_ptr<FrameSource> input;
  FilterGraph filters;
  AVFrame* filteredFrame = nullptr;
  Image inputPicture;
  double inputFps = 30.0;
  double framesPerSecond = 30.0;
  long framesFed = 0;
  long long lastFedTicks = 0;
  long framesDelivered = 0;
  double lastFrameTime = -1.0;
  bool inputEnded = false;
  // Frames read ahead to learn the rate of a graph that retimes, and what
  // ended the reading when it ended early.
  std::deque<Filtered> readAhead;
  bool readAheadEnded = false;
  std::string readAheadError;
};

}  // namespace vyxhost
