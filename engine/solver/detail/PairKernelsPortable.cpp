// The neighbour-pair loops for every processor, and the choice between the two builds.
#include "engine/solver/detail/PairKernels.h"

#include <atomic>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Engine::Solver::Detail::PairKernels {

namespace Portable {
#include "engine/solver/detail/PairKernels.inl"
} // namespace Portable

namespace {
std::atomic<bool> Allowed{true};

bool HasWideVectors() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2");
    }();
    return has;
#else
    return false;
#endif
}
} // namespace

bool UseWide() { return Allowed.load(std::memory_order_relaxed) && HasWideVectors(); }
void AllowWide(bool allow) { Allowed.store(allow, std::memory_order_relaxed); }

} // namespace Engine::Solver::Detail::PairKernels
