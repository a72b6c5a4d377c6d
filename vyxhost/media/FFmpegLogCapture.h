#pragma once
#include <string>
#include <vector>

namespace vyxhost {

// While it lives, what FFmpeg logs at error level or worse from this thread
// is kept instead of printed, with the name of the filter that said it, so a
// refusal can be shown as FFmpeg worded it. Other threads (a decoder's) and
// milder lines go on to FFmpeg's own logger.
class FFmpegLogCapture {
 public:
  struct Line {
    std::string filter;  // the filter's name ("chromakey"), empty when no filter said it
    std::string text;    // without the trailing line break
  };

  FFmpegLogCapture();
  ~FFmpegLogCapture();
  FFmpegLogCapture(const FFmpegLogCapture&) = delete;
  FFmpegLogCapture& operator=(const FFmpegLogCapture&) = delete;

  const std::vector<Line>& lines() const { return captured; }
  // "chromakey: Option 'x' not found; Error initializing filter ..." or `fallback` when nothing was said.
  std::string joined(const std::string& fallback) const;

  // Called by the logger hook; public only for it. FFmpeg may log one line
  // in pieces: a piece without a line break at its end is continued by the next.
  void add(const std::string& filter, const std::string& piece);

 private:
  FFmpegLogCapture* outer;
  std::vector<Line> captured;
  bool lineOpen = false;
};

}  // namespace vyxhost
