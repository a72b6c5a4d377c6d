/*
 * Copies compressed audio packets from the input into the muxer, shifting their times so that the
 * render's start becomes 0. addStream comes first; writeUntil is then called with growing times
 * and reads on from where the last call stopped. The object owns the opened input and one reused
 * packet, while the new stream belongs to the muxer.
 */
#include "vyxhost/media/AudioCopy.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "vyxhost/media/FFmpegSupport.h"

namespace vyxhost {

// Both calls accept null pointers, so this also works after addStream gave up early.
AudioCopy::~AudioCopy() {
  av_packet_free(&packet);
  avformat_close_input(&input);
}

bool AudioCopy::addStream(const std::string& inputPath, double startSeconds, AVFormatContext* muxer,
                          std::string& note) {
  if (avformat_open_input(&input, inputPath.c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(input, nullptr) < 0)
    return false;
  inputIndex = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (inputIndex < 0) return false;
  const AVStream& source = *input->streams[inputIndex];
  if (avformat_query_codec(muxer->oformat, source.codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1) {
    note = std::string("the input's ") + avcodec_get_name(source.codecpar->codec_id) +
           " sound is not copied: " + muxer->oformat->name + " cannot hold it";
    return false;
  }
  packet = av_packet_alloc();
  output = avformat_new_stream(muxer, nullptr);
  if (!packet || !output || avcodec_parameters_copy(output->codecpar, source.codecpar) < 0) return false;
  // Another container's tag may mean something else here.
  output->codecpar->codec_tag = 0;
  // Only a request: the muxer may pick another base when it writes its header, hence the rescaling
  // in writeUntil.
  output->time_base = source.time_base;
  // A stream's clock need not begin at 0, so the render's start is counted from its first
  // timestamp.
  const long long firstTicks = source.start_time == AV_NOPTS_VALUE ? 0 : source.start_time;
  startTicks =
      firstTicks + av_rescale_q(static_cast<long long>(startSeconds * AV_TIME_BASE), AV_TIME_BASE_Q, source.time_base);
  return true;
}

bool AudioCopy::writeUntil(double seconds, AVFormatContext* muxer, std::string& error) {
  // Without a stream to copy, the call succeeds and does nothing.
  if (!output) return true;
  const AVRational inputBase = input->streams[inputIndex]->time_base;
  const long long limit =
      startTicks + av_rescale_q(static_cast<long long>(seconds * AV_TIME_BASE), AV_TIME_BASE_Q, inputBase);
  while (!ended) {
    // A packet at or past the limit stays in `packet` for the next call; reading again would lose
    // it.
    if (!pending) {
      if (av_read_frame(input, packet) < 0) {
        ended = true;
        break;
      }
      if (packet->stream_index != inputIndex || packet->pts == AV_NOPTS_VALUE) {
        av_packet_unref(packet);
        continue;
      }
      pending = true;
    }
    if (packet->pts >= limit) break;
    if (packet->pts < startTicks) {
      // Before the render's start.
      av_packet_unref(packet);
      pending = false;
      continue;
    }
    // Shifted before rescaling, because startTicks is in the input's time base.
    packet->pts -= startTicks;
    if (packet->dts != AV_NOPTS_VALUE) packet->dts -= startTicks;
    av_packet_rescale_ts(packet, inputBase, output->time_base);
    packet->stream_index = output->index;
    packet->pos = -1;
    // Cleared before the result is checked, since the write takes the packet's data even when it
    // fails.
    pending = false;
    const int result = av_interleaved_write_frame(muxer, packet);  // takes the packet's data
    if (result < 0) {
      error = "cannot copy the input's sound: " + ffmpegErrorText(result);
      return false;
    }
  }
  return true;
}

}  // namespace vyxhost
