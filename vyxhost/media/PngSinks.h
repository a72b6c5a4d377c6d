#pragma once
#include <memory>
#include <string>

#include "vyxhost/FrameSink.h"
#include "vyxhost/media/FrameNumberPattern.h"

namespace vyxhost {

// Every frame as its own PNG, numbered from 1 as FFmpeg numbers its image
// sequences. The files appear under their names only when finish() succeeds.
std::unique_ptr<FrameSink> openPngSequenceSink(const std::string& path, const FrameNumberPattern& pattern,
                                               const SinkOptions& options, std::string& error);

// One PNG holding the last frame written.
std::unique_ptr<FrameSink> openSinglePngSink(const std::string& path, const SinkOptions& options, std::string& error);

}  // namespace vyxhost
