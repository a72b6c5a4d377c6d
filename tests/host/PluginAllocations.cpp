/*
 * Each allocation is served by malloc, and a block is entered in a fixed table with its size when
 * tracking is on and the caller's address lies in the chosen range. Each free looks the block up
 * there first, so a counted block is subtracted whoever frees it. The table is changed under a
 * spin lock, while the flag, the bounds and the byte total are atomics read without it.
 */
#include "tests/host/PluginAllocations.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace moduletest {
namespace {

// An open-addressed table of the counted blocks, in static storage: the
// allocator must not allocate. Freed slots become tombstones, never reused;
// the table is far larger than the blocks of a test's few rounds.
constexpr std::size_t kSlots = std::size_t{1} << 18;
struct Slot {
  void* block;
  std::size_t size;
};
Slot slots[kSlots];
// No block from malloc has address 1, so the mark cannot be mistaken for a live entry, nor for an
// empty slot.
void* const kTombstone = reinterpret_cast<void*>(1);

std::atomic_flag tableLock = ATOMIC_FLAG_INIT;
std::atomic<bool> tracking{false};
std::atomic<std::uintptr_t> rangeStart{0};
std::atomic<std::uintptr_t> rangeEnd{0};
std::atomic<std::size_t> liveBytes{0};

// Spins on a flag, which needs no heap. Acquire and release make the slots written by one holder
// visible to the next.
struct TableLock {
  TableLock() {
    while (tableLock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~TableLock() { tableLock.clear(std::memory_order_release); }
};

// The shift drops low address bits that alignment leaves at zero, and the multiplication spreads
// neighbours apart: address 0x10 gives slot 227761 and 0x20 gives slot 193378.
std::size_t slotOf(const void* block) { return (reinterpret_cast<std::uintptr_t>(block) >> 4) * 2654435761u % kSlots; }

void remember(void* block, std::size_t size) {
  TableLock lock;
  for (std::size_t i = slotOf(block), n = 0; n < kSlots; i = (i + 1) % kSlots, ++n) {
    if (slots[i].block == nullptr) {
      slots[i] = {block, size};
      liveBytes += size;
      return;
    }
  }
  std::abort();  // the table is full: the test needs a larger one
}

void forget(void* block) {
  TableLock lock;
  for (std::size_t i = slotOf(block), n = 0; n < kSlots; i = (i + 1) % kSlots, ++n) {
    // An empty slot ends the search: the block would have been stored here at the latest, so it
    // was not counted. This holds only because freed slots never become null again while counting.
    if (slots[i].block == nullptr) return;
    if (slots[i].block == block) {
      liveBytes -= slots[i].size;
      slots[i] = {kTombstone, 0};
      return;
    }
  }
}

void* allocate(std::size_t size, const void* caller) {
  // malloc may answer null for 0 bytes, but operator new must return a real pointer, so an empty
  // request takes one byte.
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  const auto address = reinterpret_cast<std::uintptr_t>(caller);
  if (tracking.load(std::memory_order_relaxed) && address >= rangeStart && address < rangeEnd) remember(block, size);
  return block;
}

void release(void* block) {
  if (!block) return;
  // The entry goes before the memory does. After the free, another thread could get the same
  // address and record it while the old entry was still there.
  if (liveBytes.load(std::memory_order_relaxed) != 0 || tracking.load(std::memory_order_relaxed)) forget(block);
  std::free(block);
}

}  // namespace

void trackAllocationsFrom(const void* start, const void* end) {
  {
    TableLock lock;
    // Emptying the whole table also clears the tombstones of an earlier count.
    for (Slot& slot : slots) slot = {nullptr, 0};
    liveBytes = 0;
  }
  rangeStart = reinterpret_cast<std::uintptr_t>(start);
  rangeEnd = reinterpret_cast<std::uintptr_t>(end);
  tracking = true;
}

void stopTrackingNewAllocations() { tracking = false; }

std::size_t trackedLiveBytes() { return liveBytes; }

}  // namespace moduletest

// The caller's address tells whose code asked for the block.
void* operator new(std::size_t size) { return moduletest::allocate(size, __builtin_return_address(0)); }
// The return address is taken in the operator itself, because inside allocate it could name this
// operator as the caller.
void* operator new[](std::size_t size) { return moduletest::allocate(size, __builtin_return_address(0)); }
void operator delete(void* block) noexcept { moduletest::release(block); }
void operator delete[](void* block) noexcept { moduletest::release(block); }
void operator delete(void* block, std::size_t) noexcept { moduletest::release(block); }
void operator delete[](void* block, std::size_t) noexcept { moduletest::release(block); }
