#include "tests/pipeline/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace allocationcount {

long& counter() {
  static long count = 0;
  return count;
}
bool& counting() {
  static bool on = false;
  return on;
}

}  // namespace allocationcount

// The library's operator delete frees with free(), which matches malloc().
void* operator new(std::size_t size) {
  if (allocationcount::counting()) ++allocationcount::counter();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
