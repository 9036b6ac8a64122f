#pragma once
// Heap allocations made by the calling thread, counted through the benchmark binary's replaced
// global operator new. Per thread, so the store's checkpointer does not disturb the figures.
#include <cstdint>

namespace gb::bench {

std::uint64_t allocations();

}  // namespace gb::bench
