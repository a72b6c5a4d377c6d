/*
 * Encodes premultiplied RGBA pictures with FFmpeg and muxes them, with copied sound where there is
 * some, into a file or onto standard output. open() builds the whole chain and writes the header;
 * each write then turns a picture into the encoder's pixel format, sends it through encode() and
 * lets the sound catch up. finish() drains the encoder, writes the trailer and moves the temporary
 * file into place. A failure in any of these steps is remembered, and later writes are refused.
 */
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

#include "vyxhost/FrameSource.h"
#include "vyxhost/media/AudioCopy.h"
#include "vyxhost/media/DecodeTime.h"
#include "vyxhost/media/FFmpegSupport.h"
#include "vyxhost/media/FixedPalette.h"
#include "vyxhost/media/Premultiply.h"
#include "vyxhost/media/TemporaryFile.h"
#include "vyxhost/media/VideoEncoding.h"

namespace vyxhost {

namespace {

// Ticks of 1/90000 s, as MPEG streams count: fine enough for any frame time.
constexpr AVRational kFineTimeBase = {1, 90000};

// Rounds `size` up to a whole number of chroma blocks of 2^log2Block pixels.
int roundUpToBlock(int size, int log2Block) {
  // With log2Block 1 the block is 2, so 1921 becomes 1922 and 1920 stays; with 0 any size stays.
  const int block = 1 << log2Block;
  return (size + block - 1) / block * block;
}

// Owns the FFmpeg objects it points to and frees them in release(). Pictures may be written only
// after open() has succeeded, since writing uses the encoder, the frame and the pixel buffer
// without checking that they exist.
class FFmpegVideoSink final : public FrameSink {
 public:
  FFmpegVideoSink(const std::string& outputPath, const VideoEncoding& videoEncoding, const SinkOptions& sinkOptions)
      : path(outputPath), encoding(videoEncoding), options(sinkOptions) {}
  ~FFmpegVideoSink() override { release(); }

  bool open(std::string& error);
  bool write(const Image& premultiplied, std::string& error) override {
    // Evenly spaced times: at 25 fps the picture after 50 written ones comes at 2 s.
    return writeAt(premultiplied, static_cast<double>(framesWritten) / options.fps, error);
  }
  bool writeAt(const Image& premultiplied, double seconds, std::string& error) override;
  bool finish(std::string& error) override;
  std::string sizeNote() const override {
    if (encodedWidth == options.width && encodedHeight == options.height) return {};
    return "padded to " + std::to_string(encodedWidth) + "x" + std::to_string(encodedHeight) + ": " +
           encoding.pixelFormat + " needs even sides";
  }
  std::string soundNote() const override { return soundNoteText; }

 private:
  bool fail(std::string& error, const std::string& problem);
  bool encode(AVFrame* input, std::string& error);
  void release();

  std::string path;
  VideoEncoding encoding;
  SinkOptions options;
  TemporaryFile temporary;
  AVFormatContext* muxer = nullptr;
  AVCodecContext* encoder = nullptr;
  // Belongs to `muxer` and is freed with it.
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* converter = nullptr;
  std::vector<std::uint8_t> pixels;  // the picture as the converter takes it, at the encoded size
  int encodedWidth = 0;
  int encodedHeight = 0;
  long framesWritten = 0;
  // Starts at -1 so that the first frame may have time 0.
  long long lastPts = -1;
  long long firstPts = kNoTime;      // of the first frame sent, on the encoder's clock
  long long lastDts = kNoTime;       // of the last packet written, on the encoder's clock
  // At a fixed 25 fps, frame 49 starts at 1.96 s and ends at 2 s; finish() uses the last value
  // again.
  double endSeconds = 0.0;  // where the frames written so far end
  AudioCopy audio;
  std::string soundNoteText;
  bool toStandardOutput = false;  // "-": a stream on standard output, no temporary file
  bool paletted = false;          // indexed against the fixed palette instead of converted
  bool failed = false;
  bool finished = false;
};

// Returns false so that a caller can report a problem and leave in one statement. Setting `failed`
// also keeps finish() from committing a broken file.
bool FFmpegVideoSink::fail(std::string& error, const std::string& problem) {
  error = "cannot write '" + path + "': " + problem;
  failed = true;
  return false;
}

bool FFmpegVideoSink::open(std::string& error) {
  quietFFmpegLogs();
  if (options.width <= 0 || options.height <= 0)
    return fail(error,
                "the size " + std::to_string(options.width) + "x" + std::to_string(options.height) + " is empty");
  if (!std::isfinite(options.fps) || options.fps <= 0.0)
    return fail(error, "the frame rate " + std::to_string(options.fps) + " is not positive");
  // An unknown format name gives AV_PIX_FMT_NONE, which has no descriptor, so the null check below
  // catches it too.
  const AVPixelFormat pixelFormat = av_get_pix_fmt(encoding.pixelFormat.c_str());
  const AVPixFmtDescriptor* pixelLayout = av_pix_fmt_desc_get(pixelFormat);
  const AVCodec* codec = avcodec_find_encoder_by_name(encoding.encoder.c_str());
  if (!codec || !pixelLayout) return fail(error, "this FFmpeg has no " + encoding.encoder + " encoder");
  // Standard output is written as it goes; a file appears whole or not at all.
  toStandardOutput = path == kStandardStream;
  // fail() would overwrite the `error` handed to create(), so the flag is set by hand.
  if (!toStandardOutput && !temporary.create(path, error)) {
    failed = true;
    return false;
  }
  const std::string written = toStandardOutput ? "pipe:1" : temporary.path();

  int result = avformat_alloc_output_context2(&muxer, nullptr, encoding.muxer.c_str(), written.c_str());
  if (result < 0 || !muxer) return fail(error, "this FFmpeg has no " + encoding.muxer + " muxer");
  stream = avformat_new_stream(muxer, nullptr);
  encoder = avcodec_alloc_context3(codec);
  packet = av_packet_alloc();
  frame = av_frame_alloc();
  if (!stream || !encoder || !packet || !frame) return fail(error, "out of memory");

  // The shifts say how much coarser the chroma planes are. For 4:2:0 both are 1, so 1921x1081 is
  // encoded as 1922x1082; for 4:2:2 only the width is rounded, giving 1922x1081.
  encodedWidth = roundUpToBlock(options.width, pixelLayout->log2_chroma_w);
  encodedHeight = roundUpToBlock(options.height, pixelLayout->log2_chroma_h);
  // Finds the nearest fraction with terms up to a million, so 30000.0 / 1001 comes back as exactly
  // 30000/1001.
  const AVRational frameRate = av_d2q(options.fps, 1000000);
  encoder->width = encodedWidth;
  encoder->height = encodedHeight;
  encoder->pix_fmt = pixelFormat;
  // Frames with times of their own are placed on a fine clock.
  encoder->time_base = options.variableTiming ? kFineTimeBase : av_inv_q(frameRate);
  encoder->framerate = frameRate;
  encoder->sample_aspect_ratio = AVRational{1, 1};
  // Zero lets FFmpeg choose the number of threads.
  encoder->thread_count = 0;
  const bool yuv = (pixelLayout->flags & AV_PIX_FMT_FLAG_RGB) == 0;
  // The "yuvj" formats (JPEG) use the full 0..255 range; video the limited one.
  const bool fullRange = encoding.pixelFormat.rfind("yuvj", 0) == 0;
  if (yuv) {
    // Tagged, so that players and our own decoder pick the matrix used here.
    encoder->color_primaries = AVCOL_PRI_BT709;
    encoder->color_trc = AVCOL_TRC_BT709;
    encoder->colorspace = AVCOL_SPC_BT709;
    encoder->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  }
  // Such containers keep the codec's headers in their own header instead of in the packets. The
  // encoder must know this before it is opened.
  if (muxer->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  AVDictionary* encoderOptions = nullptr;
  av_dict_parse_string(&encoderOptions, encoding.encoderOptions.c_str(), "=", ":", 0);
  result = avcodec_open2(encoder, codec, &encoderOptions);
  av_dict_free(&encoderOptions);
  if (result < 0) return fail(error, encoding.encoder + " refused the settings: " + ffmpegErrorText(result));
  // Copied after opening, because opening the encoder is what fills in its extra header data.
  if ((result = avcodec_parameters_from_context(stream->codecpar, encoder)) < 0)
    return fail(error, ffmpegErrorText(result));
  // Only a wish: writing the header may replace it with a clock the container prefers, so encode()
  // rescales to whatever stands here afterwards.
  stream->time_base = encoder->time_base;
  stream->avg_frame_rate = frameRate;
  // Matroska readers learn of a VP9 alpha layer only from this tag.
  const bool matroska = encoding.muxer == "webm" || encoding.muxer == "matroska";
  if (matroska && encoding.keepsAlpha && yuv) av_dict_set(&stream->metadata, "alpha_mode", "1", 0);

  // Pictures and streams for another program carry no sound.
  const bool holdsSound = encoding.muxer != "gif" && encoding.muxer != "image2" && !toStandardOutput;
  // The sound's stream has to be added before the header is written, as the header describes the
  // streams.
  if (holdsSound && !options.audioFrom.empty())
    audio.addStream(options.audioFrom, options.audioStart, muxer, soundNoteText);

  // Muxers with AVFMT_NOFILE, such as image2, open their files themselves.
  if (!(muxer->oformat->flags & AVFMT_NOFILE) && (result = avio_open(&muxer->pb, written.c_str(), AVIO_FLAG_WRITE)) < 0)
    return fail(error, ffmpegErrorText(result));
  AVDictionary* muxerOptions = nullptr;
  av_dict_parse_string(&muxerOptions, encoding.muxerOptions.c_str(), "=", ":", 0);
  result = avformat_write_header(muxer, &muxerOptions);
  av_dict_free(&muxerOptions);
  if (result < 0) return fail(error, ffmpegErrorText(result));

  // av_frame_get_buffer() works out the planes from the format and size, so these are set first.
  frame->format = pixelFormat;
  frame->width = encodedWidth;
  frame->height = encodedHeight;
  // Some encoders (ProRes) take the colour tags from each frame, not the context.
  frame->color_primaries = encoder->color_primaries;
  frame->color_trc = encoder->color_trc;
  frame->colorspace = encoder->colorspace;
  frame->color_range = encoder->color_range;
  if ((result = av_frame_get_buffer(frame, 0)) < 0) return fail(error, ffmpegErrorText(result));

  paletted = pixelFormat == AV_PIX_FMT_PAL8;
  // Three or four bytes a pixel, padding included: 1922x1080 with alpha takes 8,303,040 bytes. The
  // cast comes first so that the product is not computed as an int.
  pixels.resize(static_cast<std::size_t>(encodedWidth) * encodedHeight * (encoding.keepsAlpha ? 4 : 3));
  // Paletted pictures are indexed here, against one palette for every frame.
  if (paletted) return true;
  const AVPixelFormat inputFormat = encoding.keepsAlpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
  // Both sizes are the same, so nothing is scaled and only the pixel format changes.
  converter = sws_getContext(encodedWidth, encodedHeight, inputFormat, encodedWidth, encodedHeight, pixelFormat,
                             SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
  if (!converter) return fail(error, "cannot convert RGBA to " + encoding.pixelFormat);
  if (yuv) {
    // Takes full-range RGB and applies BT.709's matrix, to match the tags set on the encoder;
    // swscale's default is BT.601's, which would shift the colours. 1 << 16 is 1.0 in its fixed
    // point and leaves contrast and saturation alone.
    sws_setColorspaceDetails(converter, sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(SWS_CS_ITU709),
                             fullRange ? 1 : 0, 0, 1 << 16, 1 << 16);
  }
  return true;
}

bool FFmpegVideoSink::writeAt(const Image& premultiplied, double seconds, std::string& error) {
  // `finished` is asked first, so a write after finish() gets that message even once the refusal
  // itself has set `failed`.
  if (failed || finished) return fail(error, finished ? "the output is already finished" : "an earlier write failed");
  // The row loops below read the picture by the output's size, so one of another size must be
  // refused here.
  if (premultiplied.width != options.width || premultiplied.height != options.height ||
      premultiplied.rgba.size() != static_cast<std::size_t>(options.width) * options.height * 4)
    return fail(error, "frame " + std::to_string(framesWritten + 1) + " is " + std::to_string(premultiplied.width) +
                           "x" + std::to_string(premultiplied.height) + ", the output is " +
                           std::to_string(options.width) + "x" + std::to_string(options.height));

  const std::size_t channels = encoding.keepsAlpha ? 4 : 3;
  const std::size_t rowBytes = static_cast<std::size_t>(encodedWidth) * channels;
  for (int y = 0; y < encodedHeight; ++y) {
    std::uint8_t* row = pixels.data() + y * rowBytes;
    // Rows past the picture repeat its last one: at height 1081 encoded as 1082, row 1081 is read
    // from row 1080.
    const std::uint8_t* source = premultiplied.pixel(0, std::min(y, options.height - 1));
    // With alpha kept, the row becomes straight RGBA; without it, the picture is laid over the
    // background and leaves three bytes a pixel.
    if (encoding.keepsAlpha)
      unpremultiply(source, row, static_cast<std::size_t>(options.width));
    else
      compositeOver(source, options.background, row, static_cast<std::size_t>(options.width));
    // Padding for chroma blocks repeats the last column.
    for (int x = options.width; x < encodedWidth; ++x)
      std::copy(row + (x - 1) * channels, row + x * channels, row + x * channels);
  }

  // The encoder may still hold the previous picture's buffer. This gives the frame a buffer of its
  // own in that case, so it has to come before anything is written into `data`.
  int result = av_frame_make_writable(frame);
  if (result < 0) return fail(error, ffmpegErrorText(result));
  if (paletted) {
    // A PAL8 frame holds its 32-bit colours in data[1] and one index per pixel in data[0], whose
    // rows may be longer than the picture is wide.
    fillFixedPalette(reinterpret_cast<std::uint32_t*>(frame->data[1]));
    for (int y = 0; y < encodedHeight; ++y)
      indexWithFixedPalette(pixels.data() + y * rowBytes, frame->data[0] + y * frame->linesize[0],
                            static_cast<std::size_t>(encodedWidth));
  } else {
    const std::uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(rowBytes), 0, 0, 0};
    sws_scale(converter, planes, strides, 0, encodedHeight, frame->data, frame->linesize);
  }
  if (options.variableTiming) {
    const long long pts = std::llround(seconds / av_q2d(kFineTimeBase));
    // Times must keep rising. Two frames at 0.5 s both come to 45000 ticks, so the second is moved
    // to 45001.
    frame->pts = std::max(pts, lastPts + 1);
  } else {
    // One tick is one frame here, so the count is the time and `seconds` is not used.
    frame->pts = framesWritten;
  }
  lastPts = frame->pts;
  // Set before encode(), which measures decode times against it.
  if (firstPts == kNoTime) firstPts = frame->pts;
  if (!encode(frame, error)) return false;
  ++framesWritten;
  // The sound up to the end of this frame, interleaved with the pictures.
  endSeconds = static_cast<double>(frame->pts) * av_q2d(encoder->time_base) + 1.0 / options.fps;
  std::string problem;
  if (!audio.writeUntil(endSeconds, muxer, problem)) return fail(error, problem);
  return true;
}

// Sends one frame, or null to drain the encoder, and writes the packets that are ready. Encoders
// hold pictures back, so a frame may yield no packet or several, and packets may belong to earlier
// frames.
bool FFmpegVideoSink::encode(AVFrame* input, std::string& error) {
  int result = avcodec_send_frame(encoder, input);
  if (result < 0) return fail(error, "cannot encode: " + ffmpegErrorText(result));
  while ((result = avcodec_receive_packet(encoder, packet)) == 0) {
    // On the fine clock an encoder may leave durations out; the last frame
    // then shows for an average frame's time.
    if (options.variableTiming && packet->duration <= 0)
      packet->duration = std::llround(1.0 / (options.fps * av_q2d(kFineTimeBase)));
    // No encoder holds a picture back for 16 frames.
    const long long reorderAllowance = std::llround(16.0 / (options.fps * av_q2d(encoder->time_base)));
    // Has to come before the rescaling, as all these times are on the encoder's clock. The
    // allowance of 16 frames is 16 ticks at fixed timing and 57600 on the fine clock at 25 fps.
    packet->dts = plausibleDecodeTime(packet->pts, packet->dts, lastDts, firstPts, reorderAllowance);
    // Remembers the time as corrected, so that the next packet is compared with what was really
    // written.
    lastDts = packet->dts;
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    result = av_interleaved_write_frame(muxer, packet);  // takes the packet's data
    if (result < 0) return fail(error, ffmpegErrorText(result));
  }
  // EAGAIN means the encoder wants another frame and EOF that it is drained; both end the loop
  // normally.
  if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
    return fail(error, "cannot encode: " + ffmpegErrorText(result));
  return true;
}

// The order matters: the encoder's last packets and the sound must be in before the trailer, and
// the file must be closed before it is committed.
bool FFmpegVideoSink::finish(std::string& error) {
  if (failed || finished) return fail(error, finished ? "the output is already finished" : "an earlier write failed");
  if (framesWritten == 0) return fail(error, "no frame was written");
  if (!encode(nullptr, error)) return false;
  std::string problem;
  if (!audio.writeUntil(endSeconds, muxer, problem)) return fail(error, problem);
  int result = av_write_trailer(muxer);
  if (result < 0) return fail(error, ffmpegErrorText(result));
  // Closing flushes what is still buffered, so a write error can show up here and must stop the
  // commit. It also sets `pb` to null, so release() does not close it twice.
  if (!(muxer->oformat->flags & AVFMT_NOFILE) && (result = avio_closep(&muxer->pb)) < 0)
    return fail(error, ffmpegErrorText(result));
  if (!toStandardOutput && !temporary.commit(options.overwrite, error)) {
    failed = true;
    return false;
  }
  finished = true;
  return true;
}

// Works after open() has stopped at any step, since these FFmpeg calls accept null. The muxer
// needs its own check because its flags are read, and its output is closed before the context
// holding it is freed.
void FFmpegVideoSink::release() {
  sws_freeContext(converter);
  converter = nullptr;
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&encoder);
  if (muxer) {
    if (!(muxer->oformat->flags & AVFMT_NOFILE)) avio_closep(&muxer->pb);
    avformat_free_context(muxer);
    muxer = nullptr;
  }
  // The temporary file goes with `temporary`, after everything writing to it is closed.
}

}  // namespace

// Null with `error` set when the sink cannot be opened; the half-built sink then cleans up after
// itself.
std::unique_ptr<FrameSink> openVideoSink(const std::string& path, const VideoEncoding& encoding,
                                         const SinkOptions& options, std::string& error) {
  auto sink = std::make_unique<FFmpegVideoSink>(path, encoding, options);
  if (!sink->open(error)) return nullptr;
  return sink;
}

}  // namespace vyxhost
