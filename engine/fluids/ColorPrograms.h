/*
 * Declares one set of colour passes twice from a single macro, so the Hardware and Portable
 * namespaces keep identical signatures and a caller can choose between them by namespace alone.
 */
#pragma once
// Inside the fluids area: the colour programs in the two builds (see ColorPrograms.inl).
#include <cstddef>
#include <cstdint>

#include "engine/fluids/Half.h"

namespace Engine::Fluids::ColorPasses {

// Half-open range of target rows: Begin 2, End 4 covers rows 2 and 3, and equal values do no work.
struct Rows {
    int Begin;
    int End;
};

// Widths and heights count texels of four halves, while the row converters' count is in single
// halves, so a row of w texels needs w * 4.
#define GAMEHOST_COLOR_PASS_DECLARATIONS                                                                                          \
    void SimpleColor(const Half* source, int sourceW, int sourceH, Half* target, int w, int h, const float* color, float threshold, \
                     Rows rows);                                                                                                   \
    void Restore(const Half* fresh, int freshW, int freshH, const Half* current, int currentW, int currentH, Half* target, int w,   \
                 int h, float weight, Rows rows);                                                                                  \
    void AdvectColor(const Half* source, int sourceW, int sourceH, const float* velocity, int velocityW, int velocityH, Half* target, \
                     int w, int h, float deltaTime, Rows rows);                                                                    \
    void HalfToFloatRow(const Half* source, float* target, std::size_t count);                                                       \
    void FloatToHalfRow(const float* source, Half* target, std::size_t count);                                                       \
    void HalfToBytesRow(const Half* source, std::uint8_t* target, std::size_t count);

namespace Hardware {
// Call these only on a processor with half-float conversion, AVX2 and FMA; elsewhere their
// instructions fault.
GAMEHOST_COLOR_PASS_DECLARATIONS
}
namespace Portable {
GAMEHOST_COLOR_PASS_DECLARATIONS
}
#undef GAMEHOST_COLOR_PASS_DECLARATIONS

} // namespace Engine::Fluids::ColorPasses
