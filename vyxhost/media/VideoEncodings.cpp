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

}  // namespace vyxhost
