#include "vyxhost/media/FFmpegSupport.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <mutex>

namespace vyxhost {

std::string ffmpegErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, text, sizeof(text));
  return text;
}

void quietFFmpegLogs() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Quiet, not fatal only: some decoders report a damaged file at the fatal
    // level ("No JPEG data found"), which the host's own line already says.
    if (av_log_get_level() == AV_LOG_INFO) av_log_set_level(AV_LOG_QUIET);
  });
}

void showFFmpegLogs() { av_log_set_level(AV_LOG_VERBOSE); }

}  // namespace vyxhost
