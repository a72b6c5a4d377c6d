/*
 * Decodes one audio stream of a file and converts it to mono float samples at the requested rate.
 * Packets go to the decoder, its frames go through the resampler, and the result is appended to
 * one growing vector. Both decoder and resampler hold samples back, so both must be flushed after
 * the last packet, the decoder first. A MonoDecoder owns the FFmpeg objects for the length of one
 * call.
 */
#include "vyxhost/media/MonoAudio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "vyxhost/media/FFmpegSupport.h"

namespace vyxhost {

namespace {

// Holds the decoder's pieces so every return path frees them.
struct MonoDecoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int streamIndex = -1;

  // The FFmpeg free functions used here accept null pointers, so this also works after open
  // stopped halfway.
  ~MonoDecoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  bool open(const std::string& path, int rate, std::string& error) {
    int result = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (result < 0 || (result = avformat_find_stream_info(format, nullptr)) < 0) {
      error = "cannot open '" + path + "': " + ffmpegErrorText(result);
      return false;
    }
    const AVCodec* decoder = nullptr;
    // Also picks the decoder that suits the chosen stream.
    streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex < 0) {
      error = "'" + path + "' has no sound";
      return false;
    }
    const AVCodecParameters* parameters = format->streams[streamIndex]->codecpar;
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, parameters) < 0 || avcodec_open2(codec, decoder, nullptr) < 0) {
      error = "cannot decode the sound of '" + path + "'";
      return false;
    }
    // A stream that does not say how its channels lie is taken as the usual layout of its count.
    AVChannelLayout inLayout;
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&inLayout, codec->ch_layout.nb_channels);
    else
      av_channel_layout_copy(&inLayout, &codec->ch_layout);
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    result = swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLT, rate, &inLayout, codec->sample_fmt,
                                 codec->sample_rate, 0, nullptr);
    // The resampler has taken its own copy of the layout, and a copied layout may own memory.
    av_channel_layout_uninit(&inLayout);
    if (result < 0 || swr_init(resampler) < 0) {
      error = "cannot resample the sound of '" + path + "'";
      return false;
    }
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    return packet && frame;
  }

  // Appends the resampled form of one frame to out; a null input flushes what the resampler still
  // holds. The vector is first grown by an upper bound and then cut to the number of samples
  // really made: if 1000 are present, room is 500 and 480 are made, it ends at 1480.
  bool convert(const AVFrame* input, std::vector<float>& out) {
    const int room = swr_get_out_samples(resampler, input ? input->nb_samples : 0);
    if (room <= 0) return true;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(room));
    auto* target = reinterpret_cast<uint8_t*>(out.data() + at);
    const auto** from = input ? const_cast<const uint8_t**>(input->extended_data) : nullptr;
    const int made = swr_convert(resampler, &target, room, from, input ? input->nb_samples : 0);
    if (made < 0) return false;
    out.resize(at + static_cast<std::size_t>(made));
    return true;
  }

  // Drains every frame the decoder holds.
  bool receive(std::vector<float>& out) {
    // Any non-zero answer ends the loop, be it a need for more input, the end of the stream or a
    // decoding error; only a resampling failure is reported as false.
    while (avcodec_receive_frame(codec, frame) == 0) {
      const bool ok = convert(frame, out);
      av_frame_unref(frame);
      if (!ok) return false;
    }
    return true;
  }
};

}  // namespace

bool decodeMonoAudio(const std::string& path, int rate, MonoAudio& audio, std::string& error) {
  MonoDecoder decoder;
  if (!decoder.open(path, rate, error)) return false;
  // Set after open has succeeded, so a file that cannot be opened leaves audio as it was, while a
  // later failure may leave part of the samples in it.
  audio.rate = rate;
  audio.samples.clear();
  // A read error ends the loop just as the end of the file does, and the samples so far are kept.
  while (av_read_frame(decoder.format, decoder.packet) >= 0) {
    const bool ours = decoder.packet->stream_index == decoder.streamIndex;
    // A damaged packet is skipped: the beat of the rest still counts.
    if (ours) avcodec_send_packet(decoder.codec, decoder.packet);
    av_packet_unref(decoder.packet);
    // Draining after each packet makes room in the decoder for the next one.
    if (ours && !decoder.receive(audio.samples)) {
      error = "cannot resample the sound of '" + path + "'";
      return false;
    }
  }
  // A null packet tells the decoder to give out its delayed frames; the resampler is flushed after
  // them so that its tail comes last.
  avcodec_send_packet(decoder.codec, nullptr);
  if (!decoder.receive(audio.samples) || !decoder.convert(nullptr, audio.samples)) {
    error = "cannot resample the sound of '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace vyxhost
