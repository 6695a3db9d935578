// The grid loops for any processor.
#include "engine/fluids/GridRows.h"

namespace Engine::Fluids::GridRows::Portable {
#include "engine/fluids/GridRows.inl"
} // namespace Engine::Fluids::GridRows::Portable
