#pragma once
// Inside the fluids area: the inner loops of the Jacobi iteration in two builds (GridRows.inl),
// one for the processors HasHardwareHalf() accepts (256-bit vectors), one portable.
#include <cstddef>

namespace Engine::Fluids::GridRows {

#define GAMEHOST_GRID_ROW_DECLARATIONS                                                                                             \
    /* out[i] = (row[i - step] + row[i + step] + down[i] + up[i] + alpha × b[i × bStride]) × invBeta for i in [from, to). */     \
    void Jacobi(const float* row, const float* down, const float* up, const float* b, std::size_t bStride, float* out,           \
                std::size_t from, std::size_t to, std::size_t step, float alpha, float invBeta);

namespace Hardware {
GAMEHOST_GRID_ROW_DECLARATIONS
}
namespace Portable {
GAMEHOST_GRID_ROW_DECLARATIONS
}
#undef GAMEHOST_GRID_ROW_DECLARATIONS

} // namespace Engine::Fluids::GridRows
