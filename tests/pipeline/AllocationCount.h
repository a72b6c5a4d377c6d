#pragma once
// Counts heap allocations made through operator new while a scope is open,
// so a test can show that a repeated draw allocates nothing. The counting
// operator new lives in AllocationCount.cpp and serves the whole test binary.

namespace allocationcount {

long& counter();
bool& counting();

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
