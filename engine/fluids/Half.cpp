/*
 * Chooses, for each row conversion between halves and floats or bytes, the build that uses the
 * processor's own instructions or the portable one. The processor is asked once and the answer is
 * kept, so a call costs one test for the whole row.
 */
#include "engine/fluids/Half.h"

#include "engine/fluids/ColorPrograms.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Engine::Fluids {

bool HasHardwareHalf() {
    static const bool has = [] {
#if defined(__x86_64__) || defined(__i386__)
        // F16C straight from the processor's feature bits: not every compiler's builtin knows it.
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        // A processor without this feature leaf counts as having no support, and the portable code
        // runs.
        if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
        // Fills the data that __builtin_cpu_supports reads, in case the first call comes from a
        // static initialiser.
        __builtin_cpu_init();
        // All four features are required together, because the hardware build may use any of them.
        return (ecx & bit_F16C) != 0 && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
        return false;
#endif
    }();
    return has;
}

void HalfRowToFloat(const Half* source, float* target, std::size_t count) {
    if (HasHardwareHalf()) ColorPasses::Hardware::HalfToFloatRow(source, target, count);
    else ColorPasses::Portable::HalfToFloatRow(source, target, count);
}

void HalfRowToBytes(const Half* source, std::uint8_t* target, std::size_t count) {
    if (HasHardwareHalf()) ColorPasses::Hardware::HalfToBytesRow(source, target, count);
    else ColorPasses::Portable::HalfToBytesRow(source, target, count);
}

void FloatRowToHalf(const float* source, Half* target, std::size_t count) {
    if (HasHardwareHalf()) ColorPasses::Hardware::FloatToHalfRow(source, target, count);
    else ColorPasses::Portable::FloatToHalfRow(source, target, count);
}

} // namespace Engine::Fluids
