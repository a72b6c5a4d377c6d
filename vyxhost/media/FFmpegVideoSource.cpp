/*
 * Decodes the best video stream of a file into premultiplied RGBA images, one per call. Opening
 * sets up the demuxer, then the decoder, then the packet and frame buffers, and the destructor
 * releases whatever part was reached. Each call loops: it asks the decoder for a frame and, when
 * the decoder wants input, reads a packet and sends it. A decoded frame is timed first and
 * converted second, using the stream index, size and rate fixed at open. A false result with an
 * empty error means the end of the stream, not a failure.
 */
#include "vyxhost/media/FFmpegVideoSource.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstring>

#include "vyxhost/media/FFmpegSupport.h"
#include "vyxhost/media/Premultiply.h"

namespace vyxhost {

namespace {

bool endsWith(const char* text, const char* ending) {
  const std::size_t length = std::strlen(text);
  const std::size_t endingLength = std::strlen(ending);
  // The length test comes first so that the pointer never lands before text: "png_pipe" is
  // compared from 8 - 5 = 3, "gif" not at all.
  return length >= endingLength && std::strcmp(text + length - endingLength, ending) == 0;
}

// Demuxers that hand over one picture: image2 for a file named like an image,
// the "*_pipe" ones when the content is recognised instead.
bool isStillImageDemuxer(const AVInputFormat& format) {
  return std::strcmp(format.name, "image2") == 0 || endsWith(format.name, "_pipe");
}

bool hasAlphaChannel(int pixelFormat) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(pixelFormat));
  // An unset or unknown format has no descriptor and counts as opaque.
  return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
}

// WebM stores VP9 alpha as a second layer that only libvpx decodes.
bool isVp9WithAlpha(const AVStream& stream) {
  if (stream.codecpar->codec_id != AV_CODEC_ID_VP9) return false;
  const AVDictionaryEntry* alphaMode = av_dict_get(stream.metadata, "alpha_mode", nullptr, 0);
  return alphaMode && std::strcmp(alphaMode->value, "1") == 0;
}

double frameRateOf(const AVStream& stream) {
  // The average rate wins; a rate such as 0/0 is skipped rather than divided. 30000/1001 gives
  // about 29.97.
  for (AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate})
    if (rate.num > 0 && rate.den > 0) return av_q2d(rate);
  return 30.0;
}

// Untagged video follows the usual convention: BT.709 from HD up, BT.601 below.
int swsColourspaceOf(const AVFrame& frame) {
  switch (frame.colorspace) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
    // Unspecified and unlisted tags land here: a 1280x720 frame gets BT.709, a 720x576 one BT.601.
    default: return frame.height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
  }
}

}  // namespace

std::unique_ptr<FFmpegVideoSource> FFmpegVideoSource::open(const std::string& path, double fps, std::string& error) {
  quietFFmpegLogs();
  std::unique_ptr<FFmpegVideoSource> source(new FFmpegVideoSource);
  source->filePath = path;
  const std::string undecodable = "'" + path + "' is not a video or image FFmpeg can decode";
  // A failed avformat_open_input leaves format null, a failed stream probe leaves it open; the
  // destructor copes with both, so the early returns need no cleanup of their own.
  if (avformat_open_input(&source->format, path.c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(source->format, nullptr) < 0) {
    error = undecodable;
    return nullptr;
  }
  const AVCodec* codec = nullptr;
  source->streamIndex = av_find_best_stream(source->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  // Streams exist but none is video, which gets its own message; a file with no streams, or video
  // without a decoder, falls to the general one below.
  if (source->streamIndex == AVERROR_STREAM_NOT_FOUND && source->format->nb_streams > 0) {
    error = "'" + path + "' has no video stream";
    return nullptr;
  }
  if (source->streamIndex < 0 || !codec) {
    error = undecodable;
    return nullptr;
  }
  const AVStream& stream = *source->format->streams[source->streamIndex];
  const bool vp9Alpha = isVp9WithAlpha(stream);
  if (vp9Alpha) {
    // Without libvpx the default decoder stays, and alphaChannel below then ignores the VP9 alpha
    // layer.
    if (const AVCodec* libvpx = avcodec_find_decoder_by_name("libvpx-vp9")) codec = libvpx;
  }

  source->decoder = avcodec_alloc_context3(codec);
  if (!source->decoder || avcodec_parameters_to_context(source->decoder, stream.codecpar) < 0) {
    error = "cannot decode '" + path + "': out of memory";
    return nullptr;
  }
  // Has to be set before avcodec_open2, which sets up the threads.
  source->decoder->thread_count = 0;  // as many as there are cores
  if (avcodec_open2(source->decoder, codec, nullptr) < 0) {
    error = undecodable;
    return nullptr;
  }
  source->packet = av_packet_alloc();
  source->decodedFrame = av_frame_alloc();
  if (!source->packet || !source->decodedFrame) {
    error = "cannot decode '" + path + "': out of memory";
    return nullptr;
  }
  source->frameWidth = stream.codecpar->width;
  source->frameHeight = stream.codecpar->height;
  if (source->frameWidth <= 0 || source->frameHeight <= 0) {
    error = undecodable;
    return nullptr;
  }
  // A forced rate also turns off the stream's own timing: with fps 24, frameTime() answers -1
  // whatever the stamps say.
  source->framesPerSecond = fps > 0.0 ? fps : frameRateOf(stream);
  source->ownTiming = fps <= 0.0;
  // The container gives 0 when it doesn't know the count; callers see -1 instead.
  source->knownFrameCount = stream.nb_frames > 0 ? static_cast<long>(stream.nb_frames) : -1;
  source->alphaChannel =
      hasAlphaChannel(stream.codecpar->format) || (vp9Alpha && std::strcmp(codec->name, "libvpx-vp9") == 0);
  source->stillImage = isStillImageDemuxer(*source->format->iformat);
  return source;
}

FFmpegVideoSource::~FFmpegVideoSource() {
  sws_freeContext(scaler);
  av_frame_free(&decodedFrame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
}

// From the frame's timestamp, counted from the first frame's; a frame
// without one follows the previous at the average rate.
void FFmpegVideoSource::noteFrameTime(const AVFrame& decoded) {
  const long long stamp = decoded.best_effort_timestamp;
  if (stamp == AV_NOPTS_VALUE) {
    // The first frame starts at 0; at 25 fps, an unstamped frame after 0.40 gets 0.44.
    lastFrameTime = lastFrameTime < 0.0 ? 0.0 : lastFrameTime + 1.0 / framesPerSecond;
    return;
  }
  if (!firstTimestampKnown) {
    firstTimestamp = stamp;
    firstTimestampKnown = true;
  }
  // With a time base of 1/1000 and a first stamp of 1000, a stamp of 1040 gives 0.04 seconds.
  const double seconds = static_cast<double>(stamp - firstTimestamp) * av_q2d(format->streams[streamIndex]->time_base);
  // Never backwards: a damaged stamp does not reorder the render.
  lastFrameTime = std::max(seconds, lastFrameTime < 0.0 ? 0.0 : lastFrameTime + 1e-6);
}

bool FFmpegVideoSource::next(Image& frame, std::string& error) {
  error.clear();
  while (!finished) {
    // Receiving comes before reading, since one packet can yield several frames and those must be
    // taken out before more input goes in.
    int result = avcodec_receive_frame(decoder, decodedFrame);
    if (result == 0) {
      noteFrameTime(*decodedFrame);
      const bool converted = convert(*decodedFrame, frame, error);
      // Released on success and failure alike; convert has already written the pixels into the
      // caller's image.
      av_frame_unref(decodedFrame);
      if (converted) ++framesDelivered;
      return converted;
    }
    if (result == AVERROR_EOF) break;
    if (result != AVERROR(EAGAIN)) {
      error = "cannot decode frame " + std::to_string(framesDelivered + 1) + " of '" + filePath +
              "': " + ffmpegErrorText(result);
      return false;
    }
    if (draining) break;  // a decoder that wants input after the flush has nothing more
    result = av_read_frame(format, packet);
    // The null packet starts the flush: frames the decoder still holds back come out through the
    // receive call above until it reports AVERROR_EOF.
    if (result == AVERROR_EOF) {
      draining = true;
      avcodec_send_packet(decoder, nullptr);
      continue;
    }
    if (result < 0) {
      error = "cannot read '" + filePath + "': " + ffmpegErrorText(result);
      return false;
    }
    // Packets of other streams are dropped, with result still holding the successful read. The
    // unref must happen on each pass, because av_read_frame fills the same packet again.
    if (packet->stream_index == streamIndex) result = avcodec_send_packet(decoder, packet);
    av_packet_unref(packet);
    if (result < 0 && result != AVERROR(EAGAIN)) {
      error = "cannot decode frame " + std::to_string(framesDelivered + 1) + " of '" + filePath +
              "': " + ffmpegErrorText(result);
      return false;
    }
  }
  // Makes the end permanent: later calls skip the loop and return false with an empty error.
  finished = true;
  return false;
}

bool FFmpegVideoSource::convert(const AVFrame& decoded, Image& frame, std::string& error) {
  // Frames that change size mid-stream are scaled to the size announced at open.
  scaler = sws_getCachedContext(scaler, decoded.width, decoded.height, static_cast<AVPixelFormat>(decoded.format),
                                frameWidth, frameHeight, AV_PIX_FMT_RGBA,
                                SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
  // The context is reused while size and format stay the same, and otherwise replaced, so null
  // here means this conversion isn't supported or couldn't be set up.
  if (!scaler) {
    const char* formatName = av_get_pix_fmt_name(static_cast<AVPixelFormat>(decoded.format));
    error = "cannot convert frame " + std::to_string(framesDelivered + 1) + " of '" + filePath + "' from " +
            (formatName ? formatName : "an unknown pixel format") + " to RGBA";
    return false;
  }
  // Set again for each frame, since the scaler may be new and the tags may change. The output is
  // full-range RGB; 0 and 1 << 16 (1.0 in 16.16 fixed point) leave brightness, contrast and
  // saturation alone.
  const int* coefficients = sws_getCoefficients(swsColourspaceOf(decoded));
  const int fullRange = decoded.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
  sws_setColorspaceDetails(scaler, coefficients, fullRange, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16,
                           1 << 16);
  // An image that already fits is written over without a resize. The buffer length is checked too,
  // because an image whose pixels were moved out may still carry its old dimensions. 1920x1080
  // needs 8294400 bytes.
  if (frame.width != frameWidth || frame.height != frameHeight ||
      frame.rgba.size() != std::size_t(frameWidth) * frameHeight * 4)
    frame.resize(frameWidth, frameHeight);
  // RGBA is packed, so one plane is used, with rows of width * 4 bytes and no padding; sws_scale
  // still expects arrays of four.
  std::uint8_t* planes[4] = {frame.rgba.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {frameWidth * 4, 0, 0, 0};
  sws_scale(scaler, decoded.data, decoded.linesize, 0, decoded.height, planes, strides);
  // Has to follow the scaling, which writes straight alpha; the count is in pixels, hence the
  // division by 4.
  premultiplyInPlace(frame.rgba.data(), frame.rgba.size() / 4);
  return true;
}

}  // namespace vyxhost
