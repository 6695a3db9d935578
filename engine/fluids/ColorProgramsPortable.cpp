// The colour programs for any processor: half floats through a table and exact rounding.
#include "engine/fluids/ColorPrograms.h"

#include <cmath>



namespace Engine::Fluids::ColorPasses::Portable {

namespace {
// Gives the float for each of the 65536 half patterns, indexed by the pattern itself: entry 0x3C00
// holds 1.0. The first call fills the table inside a static initialiser, so when several threads
// arrive at once one fills it and the others wait.
const float* Table() {
    static const float* table = [] {
        static float values[65536];
        for (unsigned i = 0; i < 65536; ++i) values[i] = HalfToFloat(static_cast<Half>(i));
        return values;
    }();
    return table;
}
// The conversion policy handed to the row templates as their parameter. Load and Store move one
// texel of four halves, so both pointers need room for four values.
struct H {
    static void Load(const Half* p, float* out) {
        const float* table = Table();
        out[0] = table[p[0]];
        out[1] = table[p[1]];
        out[2] = table[p[2]];
        out[3] = table[p[3]];
    }
    static void Store(const float* in, Half* p) {
        p[0] = FloatToHalf(in[0]);
        p[1] = FloatToHalf(in[1]);
        p[2] = FloatToHalf(in[2]);
        p[3] = FloatToHalf(in[3]);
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
    const float* table = Table();
    for (std::size_t i = 0; i < count; ++i) target[i] = table[source[i]];
}
// There is no table in this direction, since a float has 2^32 patterns; each value is rounded by
// FloatToHalf.
void FloatToHalfRow(const float* source, Half* target, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) target[i] = FloatToHalf(source[i]);
}
void HalfToBytesRow(const Half* source, std::uint8_t* target, std::size_t count) {
    const float* table = Table();
    for (std::size_t i = 0; i < count; ++i) {
        // NaN and both infinities become 0 before the clamp, so an infinite value shows as 0 and
        // not as 255. A half of 0.25 gives 63.75 and is stored as 64.
        const float v = table[source[i]];
        // A half times 255 is exact in a float, so the one tie is 127.5, which both roundings send up.
        target[i] = static_cast<std::uint8_t>(std::lround(ClampF(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f));
    }
}

} // namespace Engine::Fluids::ColorPasses::Portable
