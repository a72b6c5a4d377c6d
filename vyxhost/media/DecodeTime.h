#pragma once

#include <cstdint>

namespace vyxhost {

// FFmpeg's "no time" value.
constexpr std::int64_t kNoTime = INT64_MIN;

// x265 leaves the decode times of a clip shorter than its reorder delay
// undefined (it reads presentation times of frames that never came), and the
// MP4 muxer then refuses the clip. A decode time must come after the one
// before it, not after its own presentation time, and never lie further before
// the first frame than any encoder delays a picture (`reorderAllowance`, in
// the same clock). Returns `decodeTime` when it keeps those rules, otherwise
// the tick after `previousDecodeTime` (or, for the first packet, its
// presentation time).
std::int64_t plausibleDecodeTime(std::int64_t presentationTime, std::int64_t decodeTime,
                                 std::int64_t previousDecodeTime, std::int64_t firstPresentationTime,
                                 std::int64_t reorderAllowance);

}  // namespace vyxhost
