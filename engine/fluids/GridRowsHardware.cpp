// The grid loops for processors with 256-bit vectors and fused multiply-add; built with them
// enabled and only called after the processor was found to have them.
#include "engine/fluids/GridRows.h"

namespace Engine::Fluids::GridRows::Hardware {
#include "engine/fluids/GridRows.inl"
} // namespace Engine::Fluids::GridRows::Hardware
