// The neighbour-pair loops for processors with 256-bit vectors; built with them enabled and only
// called after the processor was found to have them.
#include "engine/solver/detail/PairKernels.h"

#include <immintrin.h>

namespace Engine::Solver::Detail::PairKernels::Wide {
#include "engine/solver/detail/PairKernels.inl"
} // namespace Engine::Solver::Detail::PairKernels::Wide
