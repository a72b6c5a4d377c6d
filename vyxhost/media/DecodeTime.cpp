/*
 * Accepts a packet's decode time when it fits its neighbours and makes up the next tick when it
 * doesn't. Nothing is remembered here: the caller passes in the previous and first times.
 */
#include "vyxhost/media/DecodeTime.h"

namespace vyxhost {

std::int64_t plausibleDecodeTime(std::int64_t presentationTime, std::int64_t decodeTime,
                                 std::int64_t previousDecodeTime, std::int64_t firstPresentationTime,
                                 std::int64_t reorderAllowance) {
  const bool hasPresentation = presentationTime != kNoTime;
  const bool hasPrevious = previousDecodeTime != kNoTime;
  // A bound whose time is unknown is skipped.
  const bool plausible = decodeTime != kNoTime && (!hasPresentation || decodeTime <= presentationTime) &&
                         (!hasPrevious || decodeTime > previousDecodeTime) &&
                         (firstPresentationTime == kNoTime || decodeTime >= firstPresentationTime - reorderAllowance);
  if (plausible) return decodeTime;
  // With a previous time of 7, a decode time of 7 becomes 8.
  if (hasPrevious) return previousDecodeTime + 1;
  // The first picture decodes at its own time.
  return presentationTime;
}

}  // namespace vyxhost
