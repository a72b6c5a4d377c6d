#pragma once
#include <memory>
#include <string>
#include <vector>

#include "vyxhost/FrameSink.h"

namespace vyxhost {

// How a video file is written: container, encoder, the encoder's pixel
// format and options. Formats with chroma subsampling (yuv420p) need sizes in
// whole chroma blocks; odd sizes are padded by repeating the last column and
// row rather than refused.
struct VideoEncoding {
  std::string muxer;           // FFmpeg's name: "mp4", "mov", "webm", …
  std::string encoder;         // "libx264", "prores_ks", …
  std::string pixelFormat;     // "yuv420p", "yuva444p10le", …
  bool keepsAlpha = false;     // else composited over the background colour
  std::string encoderOptions;  // "key=value:key=value"
  std::string muxerOptions;
};

// H.264 in MP4, yuv420p, composited over the background.
const VideoEncoding& h264Mp4Encoding();
// ProRes 4444 in MOV with its alpha channel (straight alpha).
const VideoEncoding& prores4444MovEncoding();

// Raw RGBA (straight alpha) in NUT: what "-o -" writes to standard output.
const VideoEncoding& standardOutputEncoding();

// One codec a file type offers, by the name --codec takes.
struct NamedEncoding {
  const char* codec;  // "h264", "hevc", "prores", "vp9", "ffv1", "gif", "jpeg"
  VideoEncoding encoding;
};
// The codecs written for a file extension ("mp4", "mkv", ...), the default
// first; empty for an extension vyxhost does not write as video.
const std::vector<NamedEncoding>& encodingsForExtension(const std::string& extension);

// Sets the quality of encoders that take a constant rate factor (H.264, HEVC,
// VP9): lower is better. False, with `error` saying so, for other encoders.
bool setConstantRateFactor(VideoEncoding& encoding, int crf, std::string& error);

std::unique_ptr<FrameSink> openVideoSink(const std::string& path, const VideoEncoding& encoding,
                                         const SinkOptions& options, std::string& error);

}  // namespace vyxhost
