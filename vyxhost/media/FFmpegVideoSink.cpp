#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "vyxhost/media/FFmpegSupport.h"
#include "vyxhost/media/Premultiply.h"
#include "vyxhost/media/TemporaryFile.h"
#include "vyxhost/media/VideoEncoding.h"

namespace vyxhost {

namespace {

// Rounds `size` up to a whole number of chroma blocks of 2^log2Block pixels.
int roundUpToBlock(int size, int log2Block) {
  const int block = 1 << log2Block;
  return (size + block - 1) / block * block;
}

class FFmpegVideoSink final : public FrameSink {
 public:
  FFmpegVideoSink(const std::string& path, const VideoEncoding& encoding, const SinkOptions& options)
      : path_(path), encoding_(encoding), options_(options) {}
  ~FFmpegVideoSink() override { release(); }

  bool open(std::string& error);
  bool write(const Image& premultiplied, std::string& error) override;
  bool finish(std::string& error) override;

 private:
  bool fail(std::string& error, const std::string& problem);
  bool encode(AVFrame* frame, std::string& error);
  void release();

  std::string path_;
  VideoEncoding encoding_;
  SinkOptions options_;
  TemporaryFile temporary_;
  AVFormatContext* muxer_ = nullptr;
  AVCodecContext* encoder_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* converter_ = nullptr;
  std::vector<std::uint8_t> pixels_;  // the picture as the converter takes it, at the encoded size
  int encodedWidth_ = 0;
  int encodedHeight_ = 0;
  long framesWritten_ = 0;
  bool failed_ = false;
  bool finished_ = false;
};

bool FFmpegVideoSink::fail(std::string& error, const std::string& problem) {
  error = "cannot write '" + path_ + "': " + problem;
  failed_ = true;
  return false;
}

bool FFmpegVideoSink::open(std::string& error) {
  quietFFmpegLogs();
  if (options_.width <= 0 || options_.height <= 0)
    return fail(error,
                "the size " + std::to_string(options_.width) + "x" + std::to_string(options_.height) + " is empty");
  if (!std::isfinite(options_.fps) || options_.fps <= 0.0)
    return fail(error, "the frame rate " + std::to_string(options_.fps) + " is not positive");
  const AVPixelFormat pixelFormat = av_get_pix_fmt(encoding_.pixelFormat.c_str());
  const AVPixFmtDescriptor* pixelLayout = av_pix_fmt_desc_get(pixelFormat);
  const AVCodec* codec = avcodec_find_encoder_by_name(encoding_.encoder.c_str());
  if (!codec || !pixelLayout) return fail(error, "this FFmpeg has no " + encoding_.encoder + " encoder");
  if (!temporary_.create(path_, error)) {
    failed_ = true;
    return false;
  }

  int result = avformat_alloc_output_context2(&muxer_, nullptr, encoding_.muxer.c_str(), temporary_.path().c_str());
  if (result < 0 || !muxer_) return fail(error, "this FFmpeg has no " + encoding_.muxer + " muxer");
  stream_ = avformat_new_stream(muxer_, nullptr);
  encoder_ = avcodec_alloc_context3(codec);
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (!stream_ || !encoder_ || !packet_ || !frame_) return fail(error, "out of memory");

  encodedWidth_ = roundUpToBlock(options_.width, pixelLayout->log2_chroma_w);
  encodedHeight_ = roundUpToBlock(options_.height, pixelLayout->log2_chroma_h);
  const AVRational frameRate = av_d2q(options_.fps, 1000000);
  encoder_->width = encodedWidth_;
  encoder_->height = encodedHeight_;
  encoder_->pix_fmt = pixelFormat;
  encoder_->time_base = av_inv_q(frameRate);
  encoder_->framerate = frameRate;
  encoder_->sample_aspect_ratio = AVRational{1, 1};
  encoder_->thread_count = 0;
  const bool yuv = (pixelLayout->flags & AV_PIX_FMT_FLAG_RGB) == 0;
  // The "yuvj" formats (JPEG) use the full 0..255 range; video the limited one.
  const bool fullRange = encoding_.pixelFormat.rfind("yuvj", 0) == 0;
  if (yuv) {
    // Tagged, so that players and our own decoder pick the matrix used here.
    encoder_->color_primaries = AVCOL_PRI_BT709;
    encoder_->color_trc = AVCOL_TRC_BT709;
    encoder_->colorspace = AVCOL_SPC_BT709;
    encoder_->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  }
  if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  AVDictionary* encoderOptions = nullptr;
  av_dict_parse_string(&encoderOptions, encoding_.encoderOptions.c_str(), "=", ":", 0);
  result = avcodec_open2(encoder_, codec, &encoderOptions);
  av_dict_free(&encoderOptions);
  if (result < 0) return fail(error, encoding_.encoder + " refused the settings: " + ffmpegErrorText(result));
  if ((result = avcodec_parameters_from_context(stream_->codecpar, encoder_)) < 0)
    return fail(error, ffmpegErrorText(result));
  stream_->time_base = encoder_->time_base;
  stream_->avg_frame_rate = frameRate;
  // Matroska readers learn of a VP9 alpha layer only from this tag.
  const bool matroska = encoding_.muxer == "webm" || encoding_.muxer == "matroska";
  if (matroska && encoding_.keepsAlpha && yuv) av_dict_set(&stream_->metadata, "alpha_mode", "1", 0);

  if (!(muxer_->oformat->flags & AVFMT_NOFILE) &&
      (result = avio_open(&muxer_->pb, temporary_.path().c_str(), AVIO_FLAG_WRITE)) < 0)
    return fail(error, ffmpegErrorText(result));
  AVDictionary* muxerOptions = nullptr;
  av_dict_parse_string(&muxerOptions, encoding_.muxerOptions.c_str(), "=", ":", 0);
  result = avformat_write_header(muxer_, &muxerOptions);
  av_dict_free(&muxerOptions);
  if (result < 0) return fail(error, ffmpegErrorText(result));

  frame_->format = pixelFormat;
  frame_->width = encodedWidth_;
  frame_->height = encodedHeight_;
  // Some encoders (ProRes) take the colour tags from each frame, not the context.
  frame_->color_primaries = encoder_->color_primaries;
  frame_->color_trc = encoder_->color_trc;
  frame_->colorspace = encoder_->colorspace;
  frame_->color_range = encoder_->color_range;
  if ((result = av_frame_get_buffer(frame_, 0)) < 0) return fail(error, ffmpegErrorText(result));

  const AVPixelFormat inputFormat = encoding_.keepsAlpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
  converter_ = sws_getContext(encodedWidth_, encodedHeight_, inputFormat, encodedWidth_, encodedHeight_, pixelFormat,
                              SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
  if (!converter_) return fail(error, "cannot convert RGBA to " + encoding_.pixelFormat);
  if (yuv) {
    sws_setColorspaceDetails(converter_, sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(SWS_CS_ITU709),
                             fullRange ? 1 : 0, 0, 1 << 16, 1 << 16);
  }
  pixels_.resize(static_cast<std::size_t>(encodedWidth_) * encodedHeight_ * (encoding_.keepsAlpha ? 4 : 3));
  return true;
}

bool FFmpegVideoSink::write(const Image& premultiplied, std::string& error) {
  if (failed_ || finished_)
    return fail(error, finished_ ? "the output is already finished" : "an earlier write failed");
  if (premultiplied.width != options_.width || premultiplied.height != options_.height ||
      premultiplied.rgba.size() != static_cast<std::size_t>(options_.width) * options_.height * 4)
    return fail(error, "frame " + std::to_string(framesWritten_ + 1) + " is " + std::to_string(premultiplied.width) +
                           "x" + std::to_string(premultiplied.height) + ", the output is " +
                           std::to_string(options_.width) + "x" + std::to_string(options_.height));

  const std::size_t channels = encoding_.keepsAlpha ? 4 : 3;
  const std::size_t rowBytes = static_cast<std::size_t>(encodedWidth_) * channels;
  for (int y = 0; y < encodedHeight_; ++y) {
    std::uint8_t* row = pixels_.data() + y * rowBytes;
    const std::uint8_t* source = premultiplied.pixel(0, std::min(y, options_.height - 1));
    if (encoding_.keepsAlpha)
      unpremultiply(source, row, static_cast<std::size_t>(options_.width));
    else
      compositeOver(source, options_.background, row, static_cast<std::size_t>(options_.width));
    // Padding for chroma blocks repeats the last column.
    for (int x = options_.width; x < encodedWidth_; ++x)
      std::copy(row + (x - 1) * channels, row + x * channels, row + x * channels);
  }

  int result = av_frame_make_writable(frame_);
  if (result < 0) return fail(error, ffmpegErrorText(result));
  const std::uint8_t* planes[4] = {pixels_.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {static_cast<int>(rowBytes), 0, 0, 0};
  sws_scale(converter_, planes, strides, 0, encodedHeight_, frame_->data, frame_->linesize);
  frame_->pts = framesWritten_;
  if (!encode(frame_, error)) return false;
  ++framesWritten_;
  return true;
}

bool FFmpegVideoSink::encode(AVFrame* frame, std::string& error) {
  int result = avcodec_send_frame(encoder_, frame);
  if (result < 0) return fail(error, "cannot encode: " + ffmpegErrorText(result));
  while ((result = avcodec_receive_packet(encoder_, packet_)) == 0) {
    av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    result = av_interleaved_write_frame(muxer_, packet_);  // takes the packet's data
    if (result < 0) return fail(error, ffmpegErrorText(result));
  }
  if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
    return fail(error, "cannot encode: " + ffmpegErrorText(result));
  return true;
}

bool FFmpegVideoSink::finish(std::string& error) {
  if (failed_ || finished_)
    return fail(error, finished_ ? "the output is already finished" : "an earlier write failed");
  if (framesWritten_ == 0) return fail(error, "no frame was written");
  if (!encode(nullptr, error)) return false;
  int result = av_write_trailer(muxer_);
  if (result < 0) return fail(error, ffmpegErrorText(result));
  if (!(muxer_->oformat->flags & AVFMT_NOFILE) && (result = avio_closep(&muxer_->pb)) < 0)
    return fail(error, ffmpegErrorText(result));
  if (!temporary_.commit(error)) {
    failed_ = true;
    return false;
  }
  finished_ = true;
  return true;
}

void FFmpegVideoSink::release() {
  sws_freeContext(converter_);
  converter_ = nullptr;
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&encoder_);
  if (muxer_) {
    if (!(muxer_->oformat->flags & AVFMT_NOFILE)) avio_closep(&muxer_->pb);
    avformat_free_context(muxer_);
    muxer_ = nullptr;
  }
  // The temporary file goes with temporary_, after everything writing to it is closed.
}

}  // namespace

std::unique_ptr<FrameSink> openVideoSink(const std::string& path, const VideoEncoding& encoding,
                                         const SinkOptions& options, std::string& error) {
  auto sink = std::make_unique<FFmpegVideoSink>(path, encoding, options);
  if (!sink->open(error)) return nullptr;
  return sink;
}

}  // namespace vyxhost
