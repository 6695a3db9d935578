#include "engine/fluids/Half.h"

#include "engine/fluids/ColorPrograms.h"

namespace Engine::Fluids {

bool HasHardwareHalf() {
    static const bool has = [] {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_cpu_init();
        return __builtin_cpu_supports("f16c") && __builtin_cpu_supports("avx");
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

void FloatRowToHalf(const float* source, Half* target, std::size_t count) {
    if (HasHardwareHalf()) ColorPasses::Hardware::FloatToHalfRow(source, target, count);
    else ColorPasses::Portable::FloatToHalfRow(source, target, count);
}

} // namespace Engine::Fluids
