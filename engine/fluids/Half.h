#pragma once
// IEEE half floats as the colour buffers store them: 16-bit patterns, converted to and from
// 32-bit floats. The row conversions use the processor's conversion instructions when it has
// them; the scalar forms are exact and portable.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Engine::Fluids {

using Half = std::uint16_t;

inline float HalfToFloat(Half h) {
    const std::uint32_t sign = static_cast<std::uint32_t>(h & 0x8000u) << 16;
    std::uint32_t exponent = (h >> 10) & 0x1fu;
    std::uint32_t mantissa = h & 0x3ffu;
    std::uint32_t bits;
    if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else { // subnormal: normalise
            exponent = 127 - 15 + 1;
            while ((mantissa & 0x400u) == 0) {
                mantissa <<= 1;
                --exponent;
            }
            bits = sign | (exponent << 23) | ((mantissa & 0x3ffu) << 13);
        }
    } else if (exponent == 0x1f) {
        bits = sign | 0x7f800000u | (mantissa << 13);
    } else {
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    }
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Round to nearest even; values past the half range become infinity, NaN stays NaN.
inline Half FloatToHalf(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const std::uint32_t sign = (bits >> 16) & 0x8000u;
    const std::uint32_t absolute = bits & 0x7fffffffu;
    if (absolute >= 0x7f800000u) return static_cast<Half>(sign | 0x7c00u | (absolute > 0x7f800000u ? 0x200u : 0u));
    if (absolute >= 0x477ff000u) return static_cast<Half>(sign | 0x7c00u); // rounds past 65504
    if (absolute < 0x38800000u) {                                         // subnormal or zero
        if (absolute < 0x33000000u) return static_cast<Half>(sign);
        const std::uint32_t exponent = absolute >> 23;
        std::uint32_t mantissa = (absolute & 0x7fffffu) | 0x800000u;
        const std::uint32_t shift = 126 - exponent;
        // value = mantissa * 2^(exponent - 150) = half * 2^-24, so half = mantissa >> shift.
        const std::uint32_t dropped = shift;
        std::uint32_t half = mantissa >> dropped;
        const std::uint32_t remainder = mantissa & ((1u << dropped) - 1);
        const std::uint32_t halfway = 1u << (dropped - 1);
        if (remainder > halfway || (remainder == halfway && (half & 1u))) ++half;
        return static_cast<Half>(sign | half);
    }
    std::uint32_t half = ((absolute - 0x38000000u) >> 13);
    const std::uint32_t remainder = absolute & 0x1fffu;
    if (remainder > 0x1000u || (remainder == 0x1000u && (half & 1u))) ++half;
    return static_cast<Half>(sign | half);
}

// Rows of values: count halves to floats and back.
void HalfRowToFloat(const Half* source, float* target, std::size_t count);
void FloatRowToHalf(const float* source, Half* target, std::size_t count);
// Values clamped to 0..1 (what is not finite as 0) and scaled to bytes, rounded to nearest:
// colours for display.
void HalfRowToBytes(const Half* source, std::uint8_t* target, std::size_t count);
// Whether the row conversions (and the colour programs) use the processor's instructions: half
// conversion with 256-bit integer and fused multiply-add instructions beside it.
bool HasHardwareHalf();

} // namespace Engine::Fluids
