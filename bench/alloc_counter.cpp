#include "bench/alloc_counter.h"

#include <cstdlib>
#include <new>

// The replaced new and delete are a malloc/free pair; GCC sees free() inlined behind a
// new-expression and mistakes it for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
thread_local std::uint64_t t_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++t_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace gb::bench {

std::uint64_t allocations() {
  return t_allocations;
}

}  // namespace gb::bench
