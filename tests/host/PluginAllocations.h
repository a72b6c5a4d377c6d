#pragma once
// Counts the bytes that code inside one loaded module allocates with
// operator new and has not freed yet. This binary replaces the global
// operator new and delete, which the module's calls reach too (the
// executable's definitions come first in symbol lookup).
#include <cstddef>

namespace moduletest {

// Starts counting allocations made from code in [start, end), from zero.
void trackAllocationsFrom(const void* start, const void* end);
// Stops attributing new allocations; frees of counted blocks still count.
void stopTrackingNewAllocations();
// Bytes counted and not yet freed.
std::size_t trackedLiveBytes();

}  // namespace moduletest
