/*
 * Wraps an FFmpeg filter graph between a buffer source, which takes frames in, and a buffer sink,
 * which gives them back as RGBA or RGB0. Building creates both ends, parses the description
 * between them, configures the whole and then records the size, alpha, rate and tick of the
 * output. It must succeed before frames are pushed or pulled, since those calls use the two ends
 * directly. The caller alternates: pull until the graph asks for more, push a frame, and close the
 * input once after the last one.
 */
#include "vyxhost/media/FilterGraph.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstring>

#include "vyxhost/media/FFmpegLogCapture.h"
#include "vyxhost/media/FFmpegSupport.h"

namespace vyxhost {

namespace {

// Filters that pass each frame on once, at its own time: a graph of only
// these keeps the input's frame count and timing. Any other filter may drop,
// add or move frames (fps, setpts, select, trim, ...).
bool passesEachFrameOnce(const char* name) {
  // The two buffer filters are listed because the graph's own ends are checked as well. An
  // unlisted name counts as retiming, which merely makes FilterGraphSource measure the rate; a
  // wrongly listed one would skip that measurement.
  static const char* const kFilters[] = {
      "alphaextract", "avgblur", "boxblur", "buffer", "buffersink", "chromakey", "colorbalance",
      "colorchannelmixer", "colorkey", "colorlevels", "colorspace", "copy", "crop", "curves", "despill",
      "drawbox", "drawgrid", "edgedetect", "eq", "exposure", "format", "gblur", "geq", "hflip", "hue",
      "huesaturation", "lumakey", "lut", "lutrgb", "lutyuv", "monochrome", "negate", "null", "pad",
      "rotate", "scale", "setdar", "setsar", "transpose", "unsharp", "vflip", "vibrance", "vignette"};
  return std::any_of(std::begin(kFilters), std::end(kFilters),
                     [&](const char* known) { return std::strcmp(known, name) == 0; });
}

// What is left unconnected after parsing, in words.
std::string openEnds(const AVFilterInOut* inputs, const AVFilterInOut* outputs, const AVFilterContext* source,
                     const AVFilterContext* sink) {
  // Parts are joined with "; ". An end on pad 1 of a filter named split reads "output 1 of split
  // goes nowhere".
  std::string text;
  const auto add = [&](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
  for (const AVFilterInOut* end = outputs; end; end = end->next) {
    if (end->filter_ctx == source)
      add("no filter takes the input");
    else
      add("output " + std::to_string(end->pad_idx) + " of " + end->filter_ctx->filter->name + " goes nowhere");
  }
  for (const AVFilterInOut* end = inputs; end; end = end->next) {
    if (end->filter_ctx == sink)
      add("no filter gives the output");
    else
      add("input " + std::to_string(end->pad_idx) + " of " + end->filter_ctx->filter->name + " reads nothing");
  }
  return "the graph must have one video input and one video output: " + text;
}

// The graph's [in] and [out], as ffmpeg names them for -vf.
AVFilterInOut* openEnd(const char* label, AVFilterContext* filter) {
  AVFilterInOut* end = avfilter_inout_alloc();
  if (!end) return nullptr;
  // Copied because avfilter_inout_free frees the name along with the entry.
  end->name = av_strdup(label);
  end->filter_ctx = filter;
  end->pad_idx = 0;
  end->next = nullptr;
  return end;
}

std::string sourceArguments(const FilterInput& input) {
  // For 1920x1080 without alpha at 25 fps the result is
  // "video_size=1920x1080:pix_fmt=rgb0:time_base=1/1000000:pixel_aspect=1/1:frame_rate=25/1".
  const AVRational rate = av_d2q(input.fps, 1000000);
  return "video_size=" + std::to_string(input.width) + "x" + std::to_string(input.height) +
         ":pix_fmt=" + av_get_pix_fmt_name(input.alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB0) +
         ":time_base=1/" + std::to_string(FilterGraph::kTicksPerSecond) + ":pixel_aspect=1/1:frame_rate=" +
         std::to_string(rate.num) + "/" + std::to_string(rate.den);
}

}  // namespace

// Frees the filters too, so bufferSource and bufferSink are borrowed pointers that need no
// release.
FilterGraph::~FilterGraph() { avfilter_graph_free(&graph); }

bool FilterGraph::build(const std::string& description, const FilterInput& input, std::string& error) {
  graph = avfilter_graph_alloc();
  if (!graph) {
    error = "out of memory";
    return false;
  }
  // Created ahead of the first filter so that it spans all the steps whose errors are worded
  // through it.
  FFmpegLogCapture said;
  int result = avfilter_graph_create_filter(&bufferSource, avfilter_get_by_name("buffer"), "in",
                                            sourceArguments(input).c_str(), nullptr, graph);
  if (result < 0) {
    error = "cannot feed a " + std::to_string(input.width) + "x" + std::to_string(input.height) +
            " picture to a filter graph: " + said.joined(ffmpegErrorText(result));
    return false;
  }
  // FFmpeg converts to these from whatever the last filter gives; RGBA only
  // when the frames carry alpha.
  bufferSink = avfilter_graph_alloc_filter(graph, avfilter_get_by_name("buffersink"), "out");
  // The list has to be set between allocating and initialising the sink, which is why the sink
  // isn't made in one call like the source.
  const AVPixelFormat readable[] = {AV_PIX_FMT_RGBA, AV_PIX_FMT_RGB0, AV_PIX_FMT_NONE};
  if (!bufferSink ||
      av_opt_set_int_list(bufferSink, "pix_fmts", readable, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN) < 0 ||
      avfilter_init_str(bufferSink, nullptr) < 0) {
    error = "cannot read frames back from a filter graph";
    return false;
  }

  // The names look crossed because they are seen from outside the description: the source's output
  // feeds its [in], and its [out] feeds the sink's input.
  AVFilterInOut* outputs = openEnd("in", bufferSource);
  AVFilterInOut* inputs = openEnd("out", bufferSink);
  result = outputs && inputs ? avfilter_graph_parse_ptr(graph, description.c_str(), &inputs, &outputs, nullptr)
                             : AVERROR(ENOMEM);
  // Parsing leaves in the two lists whatever it couldn't connect, both null when all is linked.
  // The text is made before the lists are freed, since it walks their entries.
  const std::string leftOpen =
      result >= 0 && (inputs || outputs) ? openEnds(inputs, outputs, bufferSource, bufferSink) : "";
  avfilter_inout_free(&outputs);
  avfilter_inout_free(&inputs);
  if (result >= 0 && !leftOpen.empty()) {
    error = leftOpen;
    return false;
  }
  // Links the formats and sizes of neighbouring filters; the sink's properties below are valid
  // only afterwards.
  if (result >= 0) result = avfilter_graph_config(graph, nullptr);
  if (result < 0) {
    error = said.joined(ffmpegErrorText(result));
    return false;
  }

  outputWidth = av_buffersink_get_w(bufferSink);
  outputHeight = av_buffersink_get_h(bufferSink);
  if (outputWidth <= 0 || outputHeight <= 0) {
    error = "the graph gives pictures of no size";
    return false;
  }
  outputAlpha = av_buffersink_get_format(bufferSink) == AV_PIX_FMT_RGBA;
  const AVRational rate = av_buffersink_get_frame_rate(bufferSink);
  // An unknown rate may have a zero numerator or denominator, so it becomes 0.0 instead of being
  // divided.
  announcedRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
  // Filters may change the time base: after fps=15 a tick is 1/15 second, no longer a microsecond,
  // so pulled stamps must be scaled by this value.
  outputTick = av_q2d(av_buffersink_get_time_base(bufferSink));
  // Checked after configuration, so conversion filters FFmpeg inserted by itself are included; one
  // unlisted filter is enough to make it false.
  everyFrame = true;
  for (unsigned index = 0; index < graph->nb_filters; ++index)
    everyFrame = everyFrame && passesEachFrameOnce(graph->filters[index]->filter->name);
  return true;
}

// On success the frame is left empty, on failure it keeps its picture; either way the caller still
// frees the AVFrame itself.
bool FilterGraph::push(AVFrame* frame, std::string& error) {
  FFmpegLogCapture said;
  const int result = av_buffersrc_add_frame_flags(bufferSource, frame, 0);
  if (result < 0) error = said.joined(ffmpegErrorText(result));
  return result >= 0;
}

// With 25 frames at 25 fps the last starts at 960000, so the caller passes 960000 + 40000 =
// 1000000.
bool FilterGraph::close(long long ticks, std::string& error) {
  FFmpegLogCapture said;
  const int result = av_buffersrc_close(bufferSource, ticks, 0);
  if (result < 0) error = said.joined(ffmpegErrorText(result));
  return result >= 0;
}

// Asking the sink is what runs the graph, so a filter's failure can surface here rather than in
// push. The code is returned as it is, because AVERROR(EAGAIN) tells the caller to feed another
// frame.
int FilterGraph::pull(AVFrame* frame) { return av_buffersink_get_frame(bufferSink, frame); }

}  // namespace vyxhost
