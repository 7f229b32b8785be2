#pragma once

// Counts heap allocations: replaces the global operator new and delete of
// the program that includes it. Include it in exactly one source file of a
// test or benchmark binary, and read AllocationCount() around the code
// whose allocations matter.
#include <atomic>
#include <cstdlib>
#include <new>

namespace twinsight::testing {
inline std::atomic<long> g_allocationCount{0};
inline long AllocationCount() {
    return g_allocationCount.load(std::memory_order_relaxed);
}
}  // namespace twinsight::testing

// GCC cannot see that these replace the global pair together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    twinsight::testing::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
