#include "vyxhost/media/FilterGraphSource.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vyxhost/media/FFmpegSupport.h"
#include "vyxhost/media/Premultiply.h"

namespace vyxhost {

namespace {

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// A rate measured from microsecond stamps, put back on the whole or NTSC
// (N x 1000/1001) rate it is within a thousandth of.
double tidyRate(double measured) {
  for (double rate : {std::round(measured), std::round(measured * 1.001) / 1.001})
    if (rate > 0.0 && std::abs(measured - rate) < 0.001 * rate) return rate;
  return measured;
}

}  // namespace

std::unique_ptr<FilterGraphSource> FilterGraphSource::open(std::unique_ptr<FrameSource> source,
                                                           const std::string& graph, std::string& error) {
  quietFFmpegLogs();
  std::unique_ptr<FilterGraphSource> filtered(new FilterGraphSource(std::move(source)));
  filtered->filteredFrame = av_frame_alloc();
  if (!filtered->filteredFrame) {
    error = "out of memory";
    return nullptr;
  }
  filtered->inputFps = filtered->input->fps() > 0.0 ? filtered->input->fps() : 30.0;
  FilterInput fed;
  fed.width = filtered->input->width();
  fed.height = filtered->input->height();
  fed.alpha = filtered->input->hasAlpha();
  fed.fps = filtered->inputFps;
  if (!filtered->filters.build(graph, fed, error)) return nullptr;
  filtered->framesPerSecond = filtered->inputFps;
  if (!filtered->filters.passesEveryFrame()) filtered->measureRate();
  return filtered;
}

FilterGraphSource::~FilterGraphSource() { av_frame_free(&filteredFrame); }

// A graph that retimes may announce a rate (fps=15) or keep announcing the
// input's while its stamps say otherwise (setpts=0.5*PTS): the first two
// frames tell.
void FilterGraphSource::measureRate() {
  if (filters.announcedFps() > 0.0) framesPerSecond = filters.announcedFps();
  while (readAhead.size() < 2) {
    Filtered filtered;
    if (!pullFiltered(filtered, readAheadError)) {
      readAheadEnded = true;
      break;
    }
    readAhead.push_back(std::move(filtered));
  }
  if (readAhead.size() < 2) return;
  const double interval = readAhead[1].seconds - readAhead[0].seconds;
  if (interval > 0.0 && std::abs(1.0 / interval - framesPerSecond) > 0.01 * framesPerSecond)
    framesPerSecond = tidyRate(1.0 / interval);
}

bool FilterGraphSource::next(Image& frame, std::string& error) {
  error.clear();
  if (!readAhead.empty()) {
    frame = std::move(readAhead.front().picture);
    lastFrameTime = readAhead.front().seconds;
    readAhead.pop_front();
    ++framesDelivered;
    return true;
  }
  if (readAheadEnded) {
    error = readAheadError;
    return false;
  }
  Filtered filtered;
  filtered.picture = std::move(frame);
  if (!pullFiltered(filtered, error)) return false;
  frame = std::move(filtered.picture);
  lastFrameTime = filtered.seconds;
  ++framesDelivered;
  return true;
}

// The graph's next frame, feeding it the input's frames until it gives one.
bool FilterGraphSource::pullFiltered(Filtered& filtered, std::string& error) {
  for (;;) {
    const int result = filters.pull(filteredFrame);
    if (result >= 0) {
      const double previous = readAhead.empty() ? lastFrameTime : readAhead.back().seconds;
      filtered.seconds = secondsOf(*filteredFrame, previous);
      const bool converted = convert(*filteredFrame, filtered.picture, error);
      av_frame_unref(filteredFrame);
      return converted;
    }
    if (result == AVERROR_EOF) return false;
    if (result != AVERROR(EAGAIN)) {
      error = "the filter graph failed after input frame " + std::to_string(framesFed) + ": " +
              ffmpegErrorText(result);
      return false;
    }
    // A graph that wants more after the end has nothing more to give.
    if (inputEnded) return false;
    if (input->next(inputPicture, error)) {
      if (!feed(inputPicture, error)) return false;
      continue;
    }
    if (!error.empty()) return false;
    inputEnded = true;
    // The last frame shows for one frame at the input's rate.
    const long long end = framesFed == 0 ? 0 : lastFedTicks + std::llround(FilterGraph::kTicksPerSecond / inputFps);
    if (!filters.close(end, error)) {
      error = "the filter graph failed at the end of its input: " + error;
      return false;
    }
  }
}

bool FilterGraphSource::feed(const Image& picture, std::string& error) {
  if (picture.width != input->width() || picture.height != input->height()) {
    error = "input frame " + std::to_string(framesFed + 1) + " is " + sizeText(picture.width, picture.height) +
            ", not the " + sizeText(input->width(), input->height()) + " the filter graph was made for";
    return false;
  }
  AVFrame* frame = av_frame_alloc();
  if (frame) {
    frame->format = input->hasAlpha() ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB0;
    frame->width = picture.width;
    frame->height = picture.height;
    frame->sample_aspect_ratio = AVRational{1, 1};
  }
  if (!frame || av_frame_get_buffer(frame, 0) < 0) {
    av_frame_free(&frame);
    error = "out of memory";
    return false;
  }
  // Filters work on straight colour, as ffmpeg hands them decoded pictures.
  for (int y = 0; y < picture.height; ++y)
    unpremultiply(picture.pixel(0, y), frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
                  static_cast<std::size_t>(picture.width));
  double seconds = input->frameTime();
  if (!input->keepsOwnTiming() || seconds < 0.0) seconds = static_cast<double>(framesFed) / inputFps;
  frame->pts = std::llround(seconds * FilterGraph::kTicksPerSecond);
  lastFedTicks = frame->pts;
  const bool pushed = filters.push(frame, error);
  av_frame_free(&frame);
  if (!pushed) {
    error = "the filter graph refused input frame " + std::to_string(framesFed + 1) + ": " + error;
    return false;
  }
  ++framesFed;
  return true;
}

// From the graph's stamp, in seconds from the input's first frame; a frame
// without one follows the previous at the rate. Never backwards: a graph
// that reorders does not reorder the render.
double FilterGraphSource::secondsOf(const AVFrame& frame, double previous) const {
  if (frame.pts == AV_NOPTS_VALUE) return previous < 0.0 ? 0.0 : previous + 1.0 / framesPerSecond;
  const double seconds = static_cast<double>(frame.pts) * filters.secondsPerTick();
  return previous < 0.0 ? seconds : std::max(seconds, previous + 1e-6);
}

bool FilterGraphSource::convert(const AVFrame& frame, Image& picture, std::string& error) const {
  if (frame.width != width() || frame.height != height()) {
    error = "the filter graph's frame " + std::to_string(framesDelivered + readAhead.size() + 1) + " is " +
            sizeText(frame.width, frame.height) + ", not the " + sizeText(width(), height()) + " it began with";
    return false;
  }
  if (picture.width != width() || picture.height != height() ||
      picture.rgba.size() != static_cast<std::size_t>(width()) * height() * 4)
    picture.resize(width(), height());
  const bool withAlpha = frame.format == AV_PIX_FMT_RGBA;
  const std::size_t rowBytes = static_cast<std::size_t>(width()) * 4;
  for (int y = 0; y < height(); ++y) {
    std::uint8_t* row = picture.pixel(0, y);
    std::memcpy(row, frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0], rowBytes);
    if (withAlpha) {
      premultiplyInPlace(row, static_cast<std::size_t>(width()));
    } else {
      // RGB0's fourth byte is padding, not alpha.
      for (std::size_t x = 3; x < rowBytes; x += 4) row[x] = 255;
    }
  }
  return true;
}

}  // namespace vyxhost
