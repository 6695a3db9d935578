// The colour programs for processors with half-float conversion instructions; built with them
// enabled and only called after the processor was found to have them.
#include "engine/fluids/ColorPrograms.h"

#include <immintrin.h>

namespace Engine::Fluids::ColorPasses::Hardware {

namespace {
struct H {
    static void Load(const Half* p, float* out) { _mm_storeu_ps(out, _mm_cvtph_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))); }
    static void Store(const float* in, Half* p) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_cvtps_ph(_mm_loadu_ps(in), _MM_FROUND_TO_NEAREST_INT));
    }
};

#include "engine/fluids/ColorPrograms.inl"
} // namespace

void SimpleColor(const Half* source, int sourceW, int sourceH, Half* target, int w, int h, const float* color, float threshold, Rows rows) {
    SimpleColorRows<H>({source, sourceW, sourceH}, {target, w, h}, color, threshold, rows.Begin, rows.End);
}
void Restore(const Half* fresh, int freshW, int freshH, const Half* current, int currentW, int currentH, Half* target, int w, int h,
             float weight, Rows rows) {
    RestoreRows<H>({fresh, freshW, freshH}, {current, currentW, currentH}, {target, w, h}, weight, rows.Begin, rows.End);
}
void AdvectColor(const Half* source, int sourceW, int sourceH, const float* velocity, int velocityW, int velocityH, Half* target, int w,
                 int h, float deltaTime, Rows rows) {
    AdvectColorRows<H>({source, sourceW, sourceH}, {velocity, velocityW, velocityH}, {target, w, h}, deltaTime, rows.Begin, rows.End);
}
void HalfToFloatRow(const Half* source, float* target, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(target + i, _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i))));
    for (; i < count; ++i) target[i] = _cvtsh_ss(source[i]);
}
void FloatToHalfRow(const float* source, Half* target, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm256_cvtps_ph(_mm256_loadu_ps(source + i), _MM_FROUND_TO_NEAREST_INT));
    for (; i < count; ++i) target[i] = _cvtss_sh(source[i], _MM_FROUND_TO_NEAREST_INT);
}

} // namespace Engine::Fluids::ColorPasses::Hardware
