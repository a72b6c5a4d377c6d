#pragma once
#include <string>

namespace vyxhost {

// FFmpeg's text for an error code ("Invalid data found when processing input").
std::string ffmpegErrorText(int code);

// FFmpeg logs every damaged header and every encoder statistic to standard
// error; the host answers with one line of its own instead. Silences FFmpeg
// once, unless the program already chose a level.
void quietFFmpegLogs();
// For --verbose: FFmpeg's own lines reach standard error (its "verbose" level).
void showFFmpegLogs();

}  // namespace vyxhost
