#pragma once
// Counts heap allocations made through operator new while a scope is open,
// so a test can show that a repeated draw allocates nothing. Include from
// exactly one source file of a test binary: it replaces the global operator
// new of that binary. The library's operator delete frees with free(), which
// matches the malloc() below.
#include <cstdlib>
#include <new>

namespace allocationcount {

inline long& counter() {
  static long count = 0;
  return count;
}
inline bool& counting() {
  static bool on = false;
  return on;
}

// Allocations made between construction and allocations().
class Scope {
 public:
  Scope() {
    counter() = 0;
    counting() = true;
  }
  ~Scope() { counting() = false; }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  long allocations() const { return counter(); }
};

}  // namespace allocationcount

void* operator new(std::size_t size) {
  if (allocationcount::counting()) ++allocationcount::counter();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
