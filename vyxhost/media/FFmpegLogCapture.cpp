/*
 * Diverts FFmpeg's errors on one thread into the innermost living capture, which joins pieces into
 * lines. The logger hook is shared by the whole process, so a thread-local pointer tells it
 * whether the calling thread has a capture.
 */
#include "vyxhost/media/FFmpegLogCapture.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vyxhost {

namespace {

thread_local FFmpegLogCapture* activeCapture = nullptr;

// The filter a logging context belongs to: FFmpeg passes the filter's own
// context for what a filter says.
std::string filterNameOf(void* context) {
  if (!context) return {};
  // A context FFmpeg logs for starts with a pointer to its AVClass, so this reads the class before
  // the context's type is known.
  const AVClass* kind = *static_cast<AVClass**>(context);
  if (!kind || std::strcmp(kind->class_name, "AVFilter") != 0) return {};
  const AVFilterContext* filter = static_cast<AVFilterContext*>(context);
  return filter->filter && filter->filter->name ? filter->filter->name : "";
}

void captureOrPass(void* context, int level, const char* format, va_list arguments) {
  // FFmpeg's level numbers grow as messages get milder.
  if (!activeCapture || level > AV_LOG_ERROR) {
    av_log_default_callback(context, level, format, arguments);
    return;
  }
  char text[1024];
  std::vsnprintf(text, sizeof text, format, arguments);
  activeCapture->add(filterNameOf(context), text);
}

}  // namespace

FFmpegLogCapture::FFmpegLogCapture() : outer(activeCapture) {
  activeCapture = this;
  av_log_set_callback(captureOrPass);
}

// Captures nest, so they must end in reverse order; the outermost puts FFmpeg's own logger back.
FFmpegLogCapture::~FFmpegLogCapture() {
  activeCapture = outer;
  if (!outer) av_log_set_callback(av_log_default_callback);
}

void FFmpegLogCapture::add(const std::string& filter, const std::string& piece) {
  std::string text = piece;
  const bool endsLine = !text.empty() && text.back() == '\n';
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // "abc" and then "def\n" make one line, "abcdef", under the first piece's filter.
  if (lineOpen && !captured.empty())
    captured.back().text += text;
  else if (!text.empty())
    captured.push_back({filter, text});
  lineOpen = !endsLine && !captured.empty();
}

std::string FFmpegLogCapture::joined(const std::string& fallback) const {
  std::string text;
  for (const Line& line : captured) {
    if (!text.empty()) text += "; ";
    text += line.filter.empty() ? line.text : line.filter + ": " + line.text;
  }
  return text.empty() ? fallback : text;
}

}  // namespace vyxhost
