#include <map>

#include "vyxhost/media/VideoEncoding.h"

namespace vyxhost {

const VideoEncoding& h264Mp4Encoding() {
  // crf 18 looks the same as the render to most eyes; faststart lets players
  // begin before the whole file has arrived.
  static const VideoEncoding encoding{"mp4", "libx264", "yuv420p", false, "crf=18:preset=fast", "movflags=+faststart"};
  return encoding;
}

const VideoEncoding& prores4444MovEncoding() {
  // Profile 4 is 4444; 16 alpha bits keep soft edges smooth.
  static const VideoEncoding encoding{"mov", "prores_ks", "yuva444p10le", true, "profile=4:alpha_bits=16:vendor=apl0",
                                      ""};
  return encoding;
}

const VideoEncoding& standardOutputEncoding() {
  static const VideoEncoding encoding{"nut", "rawvideo", "rgba", true, "", ""};
  return encoding;
}

namespace {

// HEVC at crf 20 matches H.264 at 18 in look at a smaller size. x265 writes
// its own report to standard error unless told not to.
VideoEncoding hevcIn(const char* muxer, const char* muxerOptions) {
  return {muxer, "libx265", "yuv420p", false, "crf=20:preset=fast:x265-params=log-level=error", muxerOptions};
}

VideoEncoding h264In(const char* muxer, const char* muxerOptions) {
  return {muxer, "libx264", "yuv420p", false, "crf=18:preset=fast", muxerOptions};
}

}  // namespace

const std::vector<NamedEncoding>& encodingsForExtension(const std::string& extension) {
  static const std::map<std::string, std::vector<NamedEncoding>> table = {
      {"mp4", {{"h264", h264Mp4Encoding()}, {"hevc", hevcIn("mp4", "movflags=+faststart")}}},
      {"mov", {{"prores", prores4444MovEncoding()}, {"h264", h264In("mov", "movflags=+faststart")}}},
      // Matroska holds anything: H.264 by default, or lossless FFV1 with alpha.
      {"mkv",
       {{"h264", h264In("matroska", "")},
        {"hevc", hevcIn("matroska", "")},
        {"ffv1", {"matroska", "ffv1", "bgra", true, "level=3:slicecrc=1", ""}}}},
      // VP9 keeps the alpha channel, which browsers and most VJ hosts read in WebM.
      {"webm", {{"vp9", {"webm", "libvpx-vp9", "yuva420p", true, "crf=30:b=0:deadline=good:cpu-used=4:row-mt=1", ""}}}},
      // 252 fixed colours, over the background; plays in a loop.
      {"gif", {{"gif", {"gif", "gif", "pal8", false, "", "loop=0"}}}},
      // One picture, the last frame, rewritten at every frame.
      {"jpg", {{"jpeg", {"image2", "mjpeg", "yuvj444p", false, "qmin=1:qmax=3", "update=1"}}}},
      {"jpeg", {{"jpeg", {"image2", "mjpeg", "yuvj444p", false, "qmin=1:qmax=3", "update=1"}}}},
  };
  static const std::vector<NamedEncoding> none;
  const auto found = table.find(extension);
  return found == table.end() ? none : found->second;
}

bool setConstantRateFactor(VideoEncoding& encoding, int crf, std::string& error) {
  const std::string key = "crf=";
  const std::size_t start = encoding.encoderOptions.find(key);
  if (start == std::string::npos) {
    error = "--crf applies to H.264, HEVC and VP9, not to " + encoding.encoder;
    return false;
  }
  const std::size_t end = encoding.encoderOptions.find(':', start);
  encoding.encoderOptions.replace(start, end == std::string::npos ? std::string::npos : end - start,
                                  key + std::to_string(crf));
  return true;
}

}  // namespace vyxhost
